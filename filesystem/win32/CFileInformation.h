// CFileInformation: what a disk file says about itself (the version resource's eight strings and
// fixed version, its size and times), read once by the constructor. The Windows file system's
// getFileInformation makes one for a "file" URI.
#pragma once

#include <cstdint>

#include "core/object/CObject.h"
#include "core/object/P.h"
#include "core/text/String.h"
#include "data/uri/IURI.h"
#include "filesystem/IFileInformation.h"

namespace kavu {
namespace win32 {

class CFileInformation : public CObject, public virtual IFileInformation {
public:
    // A missing file raises CFileNotFoundError; a file without a version resource has empty
    // strings and no version. The strings are those of the first language and code page of the
    // resource's translation table.
    explicit CFileInformation(IURI* uri);

    String getCompanyName() const override { return m_strings[0]; }
    String getLegalCopyright() const override { return m_strings[1]; }
    String getLegalTrademarks() const override { return m_strings[2]; }
    String getOriginalFilename() const override { return m_strings[3]; }
    String getProductName() const override { return m_strings[4]; }
    String getProductVersion() const override { return m_strings[5]; }
    String getFileDescription() const override { return m_strings[6]; }
    String getInternalName() const override { return m_strings[7]; }
    bool hasVersion() const override { return !m_version.isNull(); }
    P<IVersion> getVersion() const override { return m_version; }
    int64_t getSize() const override { return m_size; }
    P<IFileTimes> getFileTimes() const override { return m_times; }

private:
    void readVersionResource(IURI* uri);

    String m_strings[8];
    P<IVersion> m_version;
    int64_t m_size = 0;
    P<IFileTimes> m_times;
};

}  // namespace win32
}  // namespace kavu
