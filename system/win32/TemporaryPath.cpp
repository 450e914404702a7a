#include "system/win32/TemporaryPath.h"

#include "core/errors/CError.h"
#include "core/errors/win32/SystemError.h"
#include "core/text/win32/GrowingText.h"

namespace kavu {
namespace win32 {

namespace {

// Paths stop at 32767 characters; a size past that is an answer not to trust.
const DWORD kMaxPathUnits = 0x10000;
const DWORD kFirstSize = 200;

bool isBlankOrSeparator(unsigned int c) {
    return c == ' ' || c == '\t' || c == '\\' || c == '/';
}

bool isBlank(const String& path) {
    IString::Position at;
    for (unsigned int c = path->nextChar(at); c != 0; c = path->nextChar(at)) {
        if (!isBlankOrSeparator(c))
            return false;
    }
    return true;
}

[[noreturn]] void throwBlankPath() {
    throw CError(String("The temporary folder's path (TMP or TEMP) is empty or blank."));
}

}  // namespace

String readTemporaryPath(GetTempPathFunction getTempPath) {
    DWORD error = ERROR_SUCCESS;
    SetLastError(ERROR_SUCCESS);
    const String path = readGrowingText(
        kFirstSize, kMaxPathUnits,
        [getTempPath](DWORD size, wchar_t* buffer, DWORD* answer) {
            *answer = getTempPath(size, buffer);
            return *answer != 0;
        },
        &error);
    if (path->isNull()) {
        if (error == ERROR_SUCCESS)
            throwBlankPath();
        throwSystemError(error, null, nullptr);
    }
    // The length counts what Windows wrote; a NUL within it would end the path early everywhere else.
    if (!path->find(0u, 0).isNone())
        throw CError(String("The temporary folder's path holds the character U+0000."));
    if (isBlank(path))
        throwBlankPath();
    return path;
}

}  // namespace win32
}  // namespace kavu
