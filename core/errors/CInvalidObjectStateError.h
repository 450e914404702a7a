// Raised when an object is asked for something its current state does not allow (a multi enumerator
// that is already being read, an enumeration past its end).
#pragma once

#include <typeinfo>

#include "core/errors/CObjectError.h"

namespace kavu {

class CInvalidObjectStateError : public CObjectError {
public:
    // "The object is in an invalid state (<object>): <detail>." (a detail that ends with a full stop
    // gets no second one); object and class may be null.
    CInvalidObjectStateError(const String& detail, IBase* object = nullptr,
                             const std::type_info* objectClass = nullptr);

    String getDetail() const { return m_detail; }

private:
    String m_detail;
};

}  // namespace kavu
