// IFileTypeVisitor: the caller's callback of IFileTypesManager::enumFileTypes, called once per type.
#pragma once

#include "filesystem/filetypes/IFileType.h"

namespace kavu {

class IFileTypeVisitor {
public:
    // Returning false stops the enumeration.
    virtual bool visit(IFileType* type, int data) = 0;

protected:
    ~IFileTypeVisitor() = default;
};

}  // namespace kavu
