// Raised when a method gets an argument it cannot work with: names the method, the object (or class)
// and the argument.
#pragma once

#include "core/errors/CObjectError.h"

namespace kavu {

class CInvalidArgError : public CObjectError {
public:
    // Empty texts read "unspecified method" and "unspecified argument"; object and class may be null.
    CInvalidArgError(const String& argument, const String& method, IBase* object = nullptr,
                     const std::type_info* objectClass = nullptr);

    String getMethod() const { return m_method; }
    String getArgument() const { return m_argument; }

private:
    String m_method;
    String m_argument;
};

}  // namespace kavu
