/*
 * Looks up the localised default only for a null description; an empty one stays empty.
 */
#include "core/errors/CNoSuchObjectError.h"

#include "core/errors/Localize.h"

namespace kavu {

CNoSuchObjectError::CNoSuchObjectError(const String& description)
    : CError(description->isNull() ? localize("kavu.CNoSuchObjectError.desc", "No such object.") : description) {}

}  // namespace kavu
