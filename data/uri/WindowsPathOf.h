// windowsPathOf: the Windows path of a "file" URI, or of one without a scheme, through the global
// paths object. The disk streams and the XML value store open their files by it; uriOfWindowsPath
// is the way back.
#pragma once

#include "core/object/P.h"
#include "core/text/String.h"
#include "data/uri/IURI.h"

namespace kavu {

// IPathes::toWindowsPath of the global instance: for any other scheme the URI's text when
// uriTextIfNotFile is set, else the empty text.
String windowsPathOf(IURI* uri, bool uriTextIfNotFile);
// The same, stored in out; returns out.
String& windowsPathOf(String& out, IURI* uri, bool uriTextIfNotFile);
// IPathes::fromWindowsPath of the global instance: the "file" URI of a drive or network path, else a
// relative URI with that path.
P<IURI> uriOfWindowsPath(const String& path);

}  // namespace kavu
