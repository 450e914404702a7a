// systemWindowsPathOf: a URI's Windows path for the texts that name files (the file errors among
// them). It asks the paths object, as the system object's own conversion does, and never makes the
// system object: an error on a host's thread must not leave windows and a timer there.
#pragma once

#include "core/text/String.h"
#include "data/uri/IURI.h"

namespace kavu {

// The Windows path of a "file" or scheme-less URI; for other URIs their text when uriTextIfNotFile
// is set, else the empty text.
String systemWindowsPathOf(IURI* uri, bool uriTextIfNotFile);

}  // namespace kavu
