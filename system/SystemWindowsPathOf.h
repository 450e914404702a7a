// systemWindowsPathOf: a URI's Windows path through the global system object, for the texts that
// name files (the file errors among them). Asking makes the system object when it does not exist.
#pragma once

#include "core/text/String.h"
#include "data/uri/IURI.h"

namespace kavu {

// The Windows path of a "file" or scheme-less URI; for other URIs their text when uriTextIfNotFile
// is set, else the empty text.
String systemWindowsPathOf(IURI* uri, bool uriTextIfNotFile);

}  // namespace kavu
