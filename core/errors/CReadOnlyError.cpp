/*
 * Builds the read-only error's text by putting the caller's object text into a localised sentence.
 */
#include "core/errors/CReadOnlyError.h"

#include "core/errors/Localize.h"

namespace kavu {

CReadOnlyError::CReadOnlyError(const String& objectText)
    : CError(localize("kavu.readOnlyErrorObjectDesc", "The object (%DESC%) is read-only and cannot be changed.")
                 .replace(String("%DESC%"), objectText)) {}

}  // namespace kavu
