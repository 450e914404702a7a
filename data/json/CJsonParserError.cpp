/*
 * Passes the caller's description on to CError with a fixed title.
 */
#include "data/json/CJsonParserError.h"

namespace kavu {

CJsonParserError::CJsonParserError(const String& description) : CError(description, String("JSONParser Error")) {}

}  // namespace kavu
