// The filter's "uri" parameter as a URI. Hosts pass either a URI or, as users type them, a Windows
// path of a drive or a network share; Exports.cpp reads the parameter through here.
#pragma once

#include "core/object/P.h"
#include "data/uri/IURI.h"

// A value that starts with a drive letter and ":\" ("C:\Movies\a.srt") or with "\\"
// ("\\server\share\a.srt") names that file, through the paths object's conversion; any other value
// is read as a URI. The value is UTF-8.
kavu::P<kavu::IURI> uriOfParameter(const char* value);

// Whether the UTF-8 value is such a Windows path.
bool isWindowsPathParameter(const char* value);
