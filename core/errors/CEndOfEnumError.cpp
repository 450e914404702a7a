/*
 * Passes a localised detail to the invalid-state base, which wraps it and closes the sentence if
 * needed.
 */
#include "core/errors/CEndOfEnumError.h"

#include "core/errors/Localize.h"

namespace kavu {

CEndOfEnumError::CEndOfEnumError(IBase* object, const std::type_info* objectClass)
    : CInvalidObjectStateError(localize("kavu.CEndOfEnumError.desc", "end of enumeration already reached"), object,
                               objectClass) {}

}  // namespace kavu
