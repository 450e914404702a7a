// The one conversion of Windows error codes (a registry function's result, GetLastError after a failed
// call) into framework errors, so that every Windows failure reaches callers as an error class with
// the system's own message. Signals, threads, disk streams and the registry store use it.
#pragma once

#include <cstdint>

#include "core/object/IBase.h"
#include "core/text/String.h"

namespace kavu {
namespace win32 {

// The system's message text for the code without its trailing line break, or the empty string when
// the system has none. Insert markers ("%1") stay in the text as they are. Never raises.
String getSystemErrorText(uint32_t code);

// Raises the error for the code. Codes 2 and 3 (file or path not found) raise CFileNotFoundError,
// with the message as its description when the message is not empty; every other code raises
// CError whose description is the system text when the message is null, else the message. In both
// cases every "%ERRORDESC%" in the message reads the system text. The context is the object the
// failure is about and may be null.
[[noreturn]] void throwSystemError(uint32_t code, const String& message, IBase* context);

}  // namespace win32
}  // namespace kavu
