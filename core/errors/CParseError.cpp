/*
 * Builds the parse error by handing CError the caller's description and a fixed title.
 */
#include "core/errors/CParseError.h"

namespace kavu {

CParseError::CParseError(const String& description) : CError(description, String("Parse error")) {}

}  // namespace kavu
