// systemWindowsPathOf and systemUriOfWindowsPath: the conversions between URIs and Windows paths
// through the global system object, for the texts that name files (the file errors among them) and
// the folders found on the machine. Asking makes the system object when it does not exist.
#pragma once

#include "core/object/P.h"
#include "core/text/String.h"
#include "data/uri/IURI.h"

namespace kavu {

// The Windows path of a "file" or scheme-less URI; for other URIs their text when uriTextIfNotFile
// is set, else the empty text.
String systemWindowsPathOf(IURI* uri, bool uriTextIfNotFile);
// The "file" URI of a drive or network path, else a relative URI with that path.
P<IURI> systemUriOfWindowsPath(const String& path);

}  // namespace kavu
