// systemWindowsPathOf and systemUriOfWindowsPath: the conversions between URIs and Windows paths
// for the texts that name files (the file errors among them) and the folders found on the machine.
// They ask the paths object, as the system object's own conversions do, and never make the system
// object: an error on a host's thread must not leave windows and a timer there.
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
