// Texts for the assertions of the shell objects' tests: strings and URIs as narrow text.
#pragma once

#include <string>

#include "core/object/P.h"
#include "core/text/String.h"
#include "data/uri/IURI.h"
#include "tests/support/StringText.h"

namespace kavu {
namespace win32 {

using kavu::test::narrow;

// "(none)" for a null URI, so a missing URI fails a comparison instead of the test.
inline std::string textOf(const P<IURI>& uri) {
    return uri ? narrow(uri->toString()) : std::string("(none)");
}

}  // namespace win32
}  // namespace kavu
