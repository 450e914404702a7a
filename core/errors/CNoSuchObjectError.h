// Raised when an object asked for by name or id does not exist.
#pragma once

#include "core/errors/CError.h"

namespace kavu {

class CNoSuchObjectError : public CError {
public:
    // A null description reads the localised "No such object.".
    explicit CNoSuchObjectError(const String& description = null);
};

}  // namespace kavu
