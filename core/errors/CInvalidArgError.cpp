/*
 * Names method, object and argument in the message, though the constructor takes the argument
 * first. The placeholders go only into the message; the getters return the texts as passed.
 */
#include "core/errors/CInvalidArgError.h"

namespace kavu {

CInvalidArgError::CInvalidArgError(const String& argument, const String& method, IBase* object,
                                   const std::type_info* objectClass)
    : CObjectError(object, objectClass, OwnText()), m_method(method), m_argument(argument) {
    const String methodText = method->getLength() == 0 ? String("unspecified method") : method;
    const String argumentText = argument->getLength() == 0 ? String("unspecified argument") : argument;
    // Without object and class the fallback is empty, so the text reads "of ''".
    setDescription(String("An invalid argument was passed to method '") + methodText + "' of '" +
                   describeObject(String("")) + "': " + argumentText);
}

}  // namespace kavu
