// CPathes: the Windows implementation of IPathes. It holds no state, so the global instance and the
// ones the Windows file system makes for itself may be used from any thread.
#pragma once

#include "core/object/CObject.h"
#include "data/uri/IPathes.h"

namespace kavu {
namespace win32 {

class CPathes : public CObject, public virtual IPathes {
public:
    CPathes() = default;

    String toWindowsPath(IURI* uri, bool uriTextIfNotFile) override;
    P<IURI> fromWindowsPath(const String& path) override;
    bool exists(IURI* uri) override;
    bool isValidFileName(const String& name, String& invalidCharacters) override;
    bool isSamePath(IURI* first, IURI* second) override;
    String expandEnvironmentStrings(const String& text) override;
    String unexpandEnvironmentStrings(const String& text) override;
};

}  // namespace win32
}  // namespace kavu
