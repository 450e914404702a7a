// Raised by the JSON parser when a text is not JSON it can read; its title is "JSONParser Error".
// The JSON value store lets it reach whoever opened or reloaded a malformed file.
#pragma once

#include "core/errors/CError.h"

namespace kavu {

class CJsonParserError : public CError {
public:
    explicit CJsonParserError(const String& description);
};

}  // namespace kavu
