// CSubtitleException: the error a subtitle parser raises for malformed input (a wrong extension, an
// unreadable index or timestamp line). Thrown by value and caught as kavu::CException.
#pragma once

#include "core/errors/CError.h"
#include "core/object/P.h"
#include "core/text/String.h"

namespace subtitle {

class CSubtitleException : public kavu::CError {
public:
    // Title "CSubtitleException"; a null description reads "Unspecified error".
    explicit CSubtitleException(const kavu::String& description);

    // A heap copy that is a CSubtitleException too.
    kavu::P<kavu::CException> clone() const override;
};

}  // namespace subtitle
