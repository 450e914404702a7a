// The cleaning of file and path names into names that Windows accepts, behind the system object's
// toValidFileName and toValidPathName (ISystem.h tells the rules).
#pragma once

#include "core/text/String.h"

namespace kavu {

String cleanFileName(const String& name, const String& replacement);
String cleanPathName(const String& name, const String& replacement, bool allowDriveColon);

}  // namespace kavu
