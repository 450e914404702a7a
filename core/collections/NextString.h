// nextString: reads the next element of an enumeration of strings (the names of a value list, the
// parameters of a URI) as a string. Reading past the end passes on CEndOfEnumError.
#pragma once

#include "core/collections/IConstEnum.h"
#include "core/collections/IEnum.h"
#include "core/object/P.h"
#include "core/text/IString.h"

namespace kavu {

// The next element as a string; null when it is not one.
P<IString> nextString(P<IConstEnum>& source);
P<IString> nextString(P<IEnum>& source);

}  // namespace kavu
