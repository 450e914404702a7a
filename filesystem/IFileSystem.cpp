// The one operation with a body in the file system interface.

#include "filesystem/IFileSystem.h"

#include "core/errors/CMethodNotImplementedError.h"

namespace kavu {

void IFileSystem::copyFile(IURI*, IURI*, bool, ICopyProgress*) {
    throw CMethodNotImplementedError(String("IFileSystem::copyFile"), this);
}

}  // namespace kavu
