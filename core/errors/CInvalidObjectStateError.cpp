#include "core/errors/CInvalidObjectStateError.h"

namespace kavu {

CInvalidObjectStateError::CInvalidObjectStateError(const String& detail, IBase* object,
                                                   const std::type_info* objectClass)
    : CObjectError(object, objectClass, OwnText()), m_detail(detail) {
    // A detail that is a whole sentence already ends with its full stop.
    const String text = String("The object is in an invalid state (") + describeObject(String("")) + "): " + detail;
    setDescription(detail->endsWith(".") ? text : text + ".");
}

}  // namespace kavu
