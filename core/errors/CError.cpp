/*
 * Tests for null rather than for length, so an empty text reaches the base unchanged.
 */
#include "core/errors/CError.h"

namespace kavu {

CError::CError(const String& description, const String& title)
    : CException(description->isNull() ? String("Unspecified error") : description,
                 title->isNull() ? String("Error") : title) {}

}  // namespace kavu
