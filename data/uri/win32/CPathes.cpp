#include "data/uri/win32/CPathes.h"

#include <windows.h>

#include <shlwapi.h>

#include <string>
#include <vector>

#include "core/errors/CError.h"
#include "core/object/New.h"
#include "core/text/WideText.h"
#include "core/text/win32/GrowingText.h"
#include "core/win32/CScopedHandle.h"
#include "core/win32/WindowsVersion.h"
#include "data/uri/CURI.h"

namespace kavu {
namespace win32 {

namespace {

// Long enough for any expansion Windows makes of an environment string; most are far shorter.
const DWORD kEnvironmentBufferLength = 32000;
const DWORD kFirstExpansionLength = 520;
// More than a folder's replacement by the longest variable reference adds to a text.
const size_t kUnexpandGrowth = 64;
// From this length on a path needs the long-path prefix: the limit leaves room for a file name
// below a folder of that length.
const size_t kLongPathLength = 240;

void replaceAll(std::wstring& text, wchar_t what, wchar_t with) {
    for (wchar_t& c : text) {
        if (c == what)
            c = with;
    }
}

bool startsWith(const std::wstring& text, const wchar_t* prefix) {
    return text.compare(0, wcslen(prefix), prefix) == 0;
}

// The path as the comparison sees it: dot segments removed (the components constructor does that),
// and backslashes read as the separators Windows takes them for.
String comparablePath(IURI* uri) {
    String path = New<CURI>(null, uri->getPath(), null, null, null, null, null)->getPath();
    if (path->isNull())
        return String();
    return path.replace(L"\\", L"/");
}

String comparableHost(IURI* uri) {
    String host = uri->getHost();
    return host->isNull() ? String() : host;
}

// A NUL ends a Windows path early, so a host or path holding one names no file that could be compared.
bool holdsNul(const String& text) {
    return text->find(0u, 0).charIndex != -1;
}

}  // namespace

String CPathes::toWindowsPath(IURI* uri, bool uriTextIfNotFile) {
    if (!uri || uri->isEmpty())
        return String();
    if (uri->hasScheme() && !uri->hasScheme("file"))
        return uriTextIfNotFile ? uri->toString() : String();

    std::wstring path = wideTextOf(uri->getPath());
    if (!path.empty() && path[0] == L'/')
        path.erase(0, 1);
    std::wstring host = wideTextOf(uri->getHost());
    if (!host.empty())
        path = L"\\\\" + host + L"\\" + path;
    replaceAll(path, L'/', L'\\');
    // Windows reads a path up to its first NUL: what follows an escaped "%00" would be dropped
    // unseen, and the file opened would not be the one the URI (and the inside test) names.
    if (path.find(L'\0') != std::wstring::npos)
        throw CError(String("Error: a Windows path cannot hold the character U+0000 (uri='") + uri->toString() + "').");
    if (path.size() < kLongPathLength)
        return stringOfWide(path);

    if (isWindowsNT()) {
        if (startsWith(path, L"\\\\"))
            return stringOfWide(L"\\\\?\\UNC\\" + path.substr(2));
        if (path.size() > 1 && path[1] == L':')
            return stringOfWide(L"\\\\?\\" + path);
    }
    throw CError(stringOfWide(
        L"Error: Windows path is longer than MAX_PATH and the limit cannot be circumvented (path='" + path + L"')."));
}

P<IURI> CPathes::fromWindowsPath(const String& path) {
    if (path->isNull())
        return New<CURI>();
    std::wstring p = wideTextOf(path);
    if (startsWith(p, L"\\\\?\\")) {
        p.erase(0, 4);
        if (startsWith(p, L"UNC\\"))
            p = L"\\\\" + p.substr(4);
    }
    replaceAll(p, L'\\', L'/');

    if (startsWith(p, L"//")) {
        size_t slash = p.find(L'/', 2);
        String host = stringOfWide(p.substr(2, slash == std::wstring::npos ? std::wstring::npos : slash - 2));
        if (slash == std::wstring::npos)
            return New<CURI>(String("file"), null, host, null, null, null, null);
        return New<CURI>(String("file"), stringOfWide(p.substr(slash)), host, null, null, null, null);
    }
    if (p.size() > 1 && p[1] == L':')
        return New<CURI>(String("file"), stringOfWide(L"/" + p), String(), null, null, null, null);
    return New<CURI>(null, stringOfWide(p), null, null, null, null, null);
}

bool CPathes::exists(IURI* uri) {
    String path;
    try {
        path = toWindowsPath(uri, false);
    } catch (const CException&) {
        return false;
    }
    if (path->isEmpty())
        return false;
    DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE;
    if (isWindowsNT())
        share |= FILE_SHARE_DELETE;
    // Without the backup-semantics flag a folder cannot be opened, and would read as missing.
    const CScopedHandle handle(CreateFileW(String::toUTF16(path).wideChars(), 0, share, nullptr, OPEN_EXISTING,
                                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    return handle.isValid();
}

bool CPathes::isValidFileName(const String& name, String& invalidCharacters) {
    static const wchar_t kReserved[] = L"\"*/:<>?\\|";
    bool valid = true;
    IString::Position pos;
    for (int i = 0, length = name->getLength(); i < length; ++i) {
        unsigned int c = name->nextChar(pos);
        if (c == 0 || c >= 0x80 || !wcschr(kReserved, static_cast<wchar_t>(c)))
            continue;
        valid = false;
        const wchar_t found[] = {static_cast<wchar_t>(c), 0};
        if (!invalidCharacters->isEmpty())
            invalidCharacters += L", ";
        invalidCharacters += String::copyOf(found);
    }
    return valid;
}

bool CPathes::isSamePath(IURI* first, IURI* second) {
    if (!first || !second || first->isRelative() || second->isRelative())
        return false;
    if (!first->getScheme()->equalsAt(second->getScheme().get(), 0, -1))
        return false;
    // A path names a file only together with its host.
    if (!comparableHost(first)->equalsAtIgnoreCase(comparableHost(second).get(), 0, -1))
        return false;
    String firstPath = comparablePath(first);
    String secondPath = comparablePath(second);
    if (holdsNul(firstPath) || holdsNul(secondPath) || holdsNul(comparableHost(first)))
        return false;
    if (secondPath->endsWith("/")) {
        return firstPath->startsWithIgnoreCase(secondPath.get(), 0) ||
               (firstPath + "/")->equalsAtIgnoreCase(secondPath.get(), 0, -1);
    }
    return firstPath->equalsAtIgnoreCase(secondPath.get(), 0, -1);
}

String CPathes::expandEnvironmentStrings(const String& text) {
    const std::wstring source = wideNameOf(text, "text holding U+0000", "CPathes::expandEnvironmentStrings");
    DWORD error = ERROR_SUCCESS;
    const String expanded = readGrowingText(
        kFirstExpansionLength, kEnvironmentBufferLength,
        [&source](DWORD size, wchar_t* buffer, DWORD* answer) {
            // The count includes the NUL, both of the text written and of the room it needs.
            const DWORD count = ExpandEnvironmentStringsW(source.c_str(), buffer, size);
            *answer = count <= size ? count - 1 : count;
            return count != 0;
        },
        &error);
    if (expanded->isNull())
        throw CError("error expanding environmental string");
    return expanded;
}

String CPathes::unexpandEnvironmentStrings(const String& text) {
    std::vector<wchar_t> buffer(kEnvironmentBufferLength);
    const std::wstring source = wideNameOf(text, "text holding U+0000", "CPathes::unexpandEnvironmentStrings");
    if (!PathUnExpandEnvStringsW(source.c_str(), buffer.data(), kEnvironmentBufferLength)) {
        // The call also fails when no known folder occurs in the text. With room to spare in the
        // buffer (one replacement grows the text by a few characters at most) that is the only
        // reason left, and the text has nothing to unexpand.
        if (source.size() + kUnexpandGrowth < kEnvironmentBufferLength)
            return stringOfWide(source);
        throw CError("error unexpanding environmental string");
    }
    return String::fromUTF16(buffer.data());
}

}  // namespace win32
}  // namespace kavu
