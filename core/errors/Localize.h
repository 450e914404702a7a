// localize: the text shown for a localisation key, given with its English default. Every user-visible
// error text passes through it before its placeholders are filled.
#pragma once

#include "core/text/String.h"

namespace kavu {

// The global string localizer's text for the key, or the default when it has none.
String localize(const String& key, const String& defaultText);

}  // namespace kavu
