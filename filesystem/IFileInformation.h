// IFileInformation: what a file says about itself: the eight standard strings of its version
// resource, its version number, its size and its times, read once when the object is made. File
// systems and the system object hand it out for a URI.
#pragma once

#include <cstdint>

#include "core/object/IBase.h"
#include "core/object/P.h"
#include "core/text/String.h"
#include "filesystem/IFileTimes.h"
#include "system/info/IVersion.h"

namespace kavu {

// The order of these operations is part of the layout.
class IFileInformation : public virtual IBase {
public:
    // The version strings are empty (not null) when the file does not carry them.
    virtual String getCompanyName() const = 0;
    virtual String getLegalCopyright() const = 0;
    virtual String getLegalTrademarks() const = 0;
    virtual String getOriginalFilename() const = 0;
    virtual String getProductName() const = 0;
    virtual String getProductVersion() const = 0;
    virtual String getFileDescription() const = 0;
    virtual String getInternalName() const = 0;
    // The file has a fixed version record.
    virtual bool hasVersion() const = 0;
    // Null when hasVersion is false.
    virtual P<IVersion> getVersion() const = 0;
    virtual int64_t getSize() const = 0;
    virtual P<IFileTimes> getFileTimes() const = 0;
};

}  // namespace kavu
