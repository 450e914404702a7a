/*
 * Edits Windows path texts as plain strings, without asking the disk whether anything exists. The
 * edits share the two long-path prefixes: one removes them, one looks past the "?" they hold, and
 * one adds them to a temporary name that grew too long.
 */
#include "filesystem/win32/WindowsPathText.h"

#include <windows.h>

#include <cwchar>

#include "core/text/WideText.h"

namespace kavu {
namespace win32 {

namespace {

const wchar_t kLongPathPrefix[] = L"\\\\?\\";
const wchar_t kLongUncPrefix[] = L"\\\\?\\UNC\\";

bool startsWith(const std::wstring& text, const wchar_t* prefix) {
    return text.compare(0, wcslen(prefix), prefix) == 0;
}

bool isSeparator(wchar_t c) {
    return c == L'\\' || c == L'/';
}

}  // namespace

std::wstring wideOf(const String& text) {
    return wideNameOf(text, "path holding U+0000", "Windows file operation");
}

std::wstring withoutTrailingSeparators(const std::wstring& path) {
    size_t end = path.size();
    while (end > 0 && isSeparator(path[end - 1]))
        --end;
    // "C:\" is stripped to "C:", which means the drive's current folder, so one separator is taken
    // back. A plain "C:" lost nothing and stays as it is.
    if (end > 0 && end < path.size() && path[end - 1] == L':')
        ++end;
    return path.substr(0, end);
}

std::wstring withoutLongPathPrefix(const std::wstring& path) {
    // The UNC form is tested first because it also starts with the shorter prefix, which would
    // leave "UNC\s\x".
    if (startsWith(path, kLongUncPrefix))
        return L"\\\\" + path.substr(wcslen(kLongUncPrefix));
    if (startsWith(path, kLongPathPrefix))
        return path.substr(wcslen(kLongPathPrefix));
    return path;
}

bool hasWildcard(const std::wstring& path) {
    const size_t from = startsWith(path, kLongPathPrefix) ? wcslen(kLongPathPrefix) : 0;
    return path.find_first_of(L"*?", from) != std::wstring::npos;
}

std::wstring temporaryPathBeside(const std::wstring& path, unsigned processId, unsigned number) {
    const size_t separator = path.find_last_of(L"\\/");
    const std::wstring folder = separator == std::wstring::npos ? std::wstring() : path.substr(0, separator + 1);
    wchar_t name[48];
    // At most 28 characters with 32-bit numbers, so the name fits with its NUL.
    swprintf(name, 48, L"~kavu%x-%u.tmp", processId, number);
    const std::wstring result = folder + name;
    // MAX_PATH counts the NUL, so the text itself must stay below it.
    if (result.size() < MAX_PATH || startsWith(result, kLongPathPrefix))
        return result;
    if (result.size() > 2 && result[1] == L':' && result[2] == L'\\')
        return kLongPathPrefix + result;
    // The prefix brings its own final backslash, so both leading ones go: "\\s\x" becomes
    // "\\?\UNC\s\x".
    if (startsWith(result, L"\\\\"))
        return kLongUncPrefix + result.substr(2);
    return result;
}

}  // namespace win32
}  // namespace kavu
