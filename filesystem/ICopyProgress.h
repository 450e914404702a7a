// ICopyProgress: the progress callback that callers of copyFile and moveFile supply; returning false
// asks the copy to stop. It runs under the file system manager's lock, so it must not wait for another
// thread that uses the manager.
#pragma once

#include <cstdint>

#include "core/object/IBase.h"
#include "core/text/String.h"

namespace kavu {

// The order of these operations is part of the layout.
class ICopyProgress : public virtual IBase {
public:
    // How far the copy of one file has come.
    virtual bool onProgress(int64_t bytesDone, int64_t bytesTotal) = 0;
    // The same with the name of the file being copied.
    virtual bool onFileProgress(const String& fileName, int64_t bytesDone, int64_t bytesTotal) = 0;
};

}  // namespace kavu
