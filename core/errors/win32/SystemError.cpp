/*
 * Turns a Windows error code into an exception: the code picks the error class, and the text comes
 * from the caller's message, the system's message or both.
 */
#include "core/errors/win32/SystemError.h"

#include <windows.h>

#include "core/errors/CError.h"
#include "core/errors/CFileNotFoundError.h"
#include "core/object/Cast.h"
#include "core/win32/CScopedLocalMemory.h"
#include "data/uri/IURI.h"

namespace kavu {
namespace win32 {

String getSystemErrorText(uint32_t code) {
    CScopedLocalMemory memory;
    // Without FORMAT_MESSAGE_IGNORE_INSERTS a message with "%1" would read arguments nobody passed.
    DWORD length =
        FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, code, 0, reinterpret_cast<wchar_t*>(memory.receive()), 0, nullptr);
    const wchar_t* buffer = static_cast<const wchar_t*>(memory.get());
    if (length == 0 || !buffer)
        return String();
    int end = static_cast<int>(length);
    // A text of 12 characters ending in "\r\n" gives an end of 10. The tests on end come first, so
    // a very short text is not read before its start.
    if (end >= 2 && buffer[end - 2] == L'\r' && buffer[end - 1] == L'\n')
        end -= 2;
    else if (end >= 1 && buffer[end - 1] == L'\n')
        end -= 1;
    return String::fromUTF16(buffer, end);
}

void throwSystemError(uint32_t code, const String& message, IBase* context) {
    if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) {
        // The object the failure is about names the missing file when it is, or holds, a URI.
        IURI* uri = cast<IURI>(context);
        if (message->getLength() == 0) {
            if (uri)
                throw CFileNotFoundError(uri);
            throw CFileNotFoundError();
        }
        // Only "%ERRORDESC%" is filled here; a "%URI%" in the message goes on to
        // CFileNotFoundError as it stands.
        const String text = message.replace(String("%ERRORDESC%"), getSystemErrorText(code));
        if (uri)
            throw CFileNotFoundError(text, uri);
        throw CFileNotFoundError(text);
    }
    if (message->isNull())
        throw CError(getSystemErrorText(code));
    // For code 5 (access denied), "Cannot write: %ERRORDESC%" keeps its first words and ends with
    // the system's text.
    throw CError(message.replace(String("%ERRORDESC%"), getSystemErrorText(code)));
}

}  // namespace win32
}  // namespace kavu
