// Raised by an operation that a class does not support, with the method's qualified name
// ("IFileSystem::copyFile", "CRegistryValueStore::load"), rather than doing nothing.
#pragma once

#include "core/errors/CObjectError.h"

namespace kavu {

class CMethodNotImplementedError : public CObjectError {
public:
    // An empty method name reads "unspecified method"; object and class may be null.
    explicit CMethodNotImplementedError(const String& method, IBase* object = nullptr,
                                        const std::type_info* objectClass = nullptr);

    String getMethod() const { return m_method; }

private:
    String m_method;
};

}  // namespace kavu
