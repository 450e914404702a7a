/*
 * Tells Windows paths from URIs by the value's first bytes, and makes the URI object through the
 * global paths object or directly from the decoded text.
 */
#include "filter/UriParameter.h"

#include "core/globals/CGlobalObjFactory.h"
#include "core/object/New.h"
#include "core/text/String.h"
#include "data/uri/CURI.h"
#include "data/uri/IPathes.h"

bool isWindowsPathParameter(const char* value) {
    if (!value)
        return false;
    const char first = value[0];
    const bool driveLetter = (first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z');
    // The checks run left to right, so a value of "C" stops at its terminating zero.
    if (driveLetter && value[1] == ':' && value[2] == '\\')
        return true;
    return first == '\\' && value[1] == '\\';
}

kavu::P<kavu::IURI> uriOfParameter(const char* value) {
    const kavu::String text = kavu::String::decodeUTF8(value, -1);
    if (isWindowsPathParameter(value))
        return kavu::getGlobal<kavu::IPathes>()->fromWindowsPath(text);
    return kavu::New<kavu::CURI>(text);
}
