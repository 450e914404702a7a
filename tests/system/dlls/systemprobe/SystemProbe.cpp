// systemprobe.dll: a small library over the framework for the test that loads, uses, unloads and
// loads it again in one process. One export writes the text of a missing-file error, which names the
// file by its Windows path without the system object; the other makes the library's own system
// object, with its hidden windows, on the calling thread. Nothing but plain C crosses the boundary.
#include <windows.h>

#include "core/errors/CException.h"
#include "core/errors/CFileNotFoundError.h"
#include "core/globals/CGlobalObjFactory.h"
#include "core/object/New.h"
#include "data/uri/CURI.h"
#include "system/ISystem.h"

// Writes the description of the missing-file error for the URI (UTF-8) into buffer and returns
// its length in characters; -1 when something else went wrong.
extern "C" __declspec(dllexport) int systemProbeMissingFileText(const char* uriText, wchar_t* buffer, int capacity) {
    try {
        try {
            throw kavu::CFileNotFoundError(kavu::New<kavu::CURI>(kavu::String::decodeUTF8(uriText, -1)));
        } catch (const kavu::CFileNotFoundError& error) {
            const kavu::String text = kavu::String::toUTF16(error.getDescription());
            lstrcpynW(buffer, text.wideChars(), capacity);
            return text->getLength();
        }
    } catch (...) {
        return -1;
    }
}

// Makes the system object on the calling thread; 0, or -1 when that failed.
extern "C" __declspec(dllexport) int systemProbeMakeSystem() {
    try {
        return kavu::getGlobal<kavu::ISystem>() ? 0 : -1;
    } catch (...) {
        return -1;
    }
}
