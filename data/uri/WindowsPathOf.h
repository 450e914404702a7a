// windowsPathOf: the Windows path of a "file" URI, or of one without a scheme, through the global
// paths object. The disk streams and the XML value store open their files by it.
#pragma once

#include "core/text/String.h"
#include "data/uri/IURI.h"

namespace kavu {

// IPathes::toWindowsPath of the global instance: for any other scheme the URI's text when
// uriTextIfNotFile is set, else the empty text.
String windowsPathOf(IURI* uri, bool uriTextIfNotFile);
// The same, stored in out; returns out.
String& windowsPathOf(String& out, IURI* uri, bool uriTextIfNotFile);

}  // namespace kavu
