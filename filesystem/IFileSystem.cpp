// The one operation with a body in the file system interface.

#include "filesystem/IFileSystem.h"

#include "core/errors/CMethodNotImplementedError.h"

namespace kavu {

void IFileSystem::copyFile(IURI*, IURI*, bool, ICopyProgress*) {
    // No object and no class: the text names the interface's method alone.
    throw CMethodNotImplementedError(String("IFileSystem::copyFile"));
}

}  // namespace kavu
