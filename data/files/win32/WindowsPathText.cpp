#include "data/files/win32/WindowsPathText.h"

#include <windows.h>

#include <cwchar>
#include <vector>

#include "core/text/WideText.h"

namespace kavu {
namespace win32 {

namespace {

const wchar_t kLongPathPrefix[] = L"\\\\?\\";
const wchar_t kLongUncPrefix[] = L"\\\\?\\UNC\\";
const wchar_t kDevicePrefix[] = L"\\\\.\\";

bool startsWith(const std::wstring& text, const wchar_t* prefix) {
    return text.compare(0, wcslen(prefix), prefix) == 0;
}

bool isSeparator(wchar_t c) {
    return c == L'\\' || c == L'/';
}

bool isDriveLetter(wchar_t c) {
    return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z');
}

bool isAbsolute(const std::wstring& path) {
    return (path.size() >= 3 && isDriveLetter(path[0]) && path[1] == L':' && isSeparator(path[2])) ||
           (path.size() >= 2 && isSeparator(path[0]) && isSeparator(path[1]));
}

// GetFullPathNameW of a path that names a folder only (".", "\", "C:"), so its trimming of trailing
// dots and blanks cannot change the entry the caller named; empty unless that gives a drive or
// network path.
std::wstring fullFolderPathOf(const wchar_t* folder) {
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD length = GetFullPathNameW(folder, static_cast<DWORD>(buffer.size()), buffer.data(), nullptr);
        if (length == 0)
            return std::wstring();
        // On success the length leaves out the final null, so it is below the buffer size. When
        // the buffer is too small the length is the size needed, and the loop asks again, as the
        // current folder may have changed meanwhile.
        if (length < buffer.size()) {
            const std::wstring full(buffer.data(), length);
            return isAbsolute(full) ? full : std::wstring();
        }
        buffer.resize(length + 1);
    }
}

// The segments of rest joined below root, with "." and ".." resolved and empty segments dropped.
std::wstring joinSegments(const std::wstring& root, const std::wstring& rest) {
    std::vector<std::wstring> segments;
    size_t start = 0;
    while (start <= rest.size()) {
        size_t end = start;
        while (end < rest.size() && !isSeparator(rest[end]))
            ++end;
        const std::wstring segment = rest.substr(start, end - start);
        if (segment == L"..") {
            // With no segment left, ".." is dropped, so the result cannot climb out of root.
            if (!segments.empty())
                segments.pop_back();
        } else if (!segment.empty() && segment != L".") {
            segments.push_back(segment);
        }
        start = end + 1;
    }
    std::wstring result = root + L'\\';
    for (size_t i = 0; i < segments.size(); ++i) {
        if (i > 0)
            result += L'\\';
        result += segments[i];
    }
    // A separator at the end of rest is kept, but not when no segment remains: the root already
    // ends in one.
    if (!segments.empty() && !rest.empty() && isSeparator(rest.back()))
        result += L'\\';
    return result;
}

}  // namespace

std::wstring wideOf(const String& text) {
    return wideNameOf(text, "path holding U+0000", "Windows file operation");
}

std::wstring withoutTrailingSeparators(const std::wstring& path) {
    size_t end = path.size();
    while (end > 0 && isSeparator(path[end - 1]))
        --end;
    if (end > 0 && end < path.size() && path[end - 1] == L':')
        ++end;
    return path.substr(0, end);
}

std::wstring withoutLongPathPrefix(const std::wstring& path) {
    // The network prefix is tested first because it also begins with the shorter one, which would
    // turn \\?\UNC\s\h into UNC\s\h instead of \\s\h.
    if (startsWith(path, kLongUncPrefix))
        return L"\\\\" + path.substr(wcslen(kLongUncPrefix));
    if (startsWith(path, kLongPathPrefix))
        return path.substr(wcslen(kLongPathPrefix));
    return path;
}

bool hasWildcard(const std::wstring& path) {
    // The prefix itself holds a question mark, so the search starts behind it.
    const size_t from = startsWith(path, kLongPathPrefix) ? wcslen(kLongPathPrefix) : 0;
    return path.find_first_of(L"*?", from) != std::wstring::npos;
}

// An empty result means that the path was empty or that its base folder could not be found;
// callers test for it.
std::wstring longPathOf(const std::wstring& path) {
    if (path.empty() || startsWith(path, kLongPathPrefix) || startsWith(path, kDevicePrefix))
        return path;
    if (path.size() >= 2 && isSeparator(path[0]) && isSeparator(path[1])) {
        // "\\server\share\rest": server and share form the root that ".." never leaves.
        size_t server = 2;
        while (server < path.size() && !isSeparator(path[server]))
            ++server;
        size_t share = server < path.size() ? server + 1 : server;
        while (share < path.size() && !isSeparator(path[share]))
            ++share;
        // For \\s\h\x the root becomes \\?\UNC\s\h and the rest \x. Without a share the root ends
        // at the server.
        std::wstring root = kLongUncPrefix + path.substr(2, server - 2);
        if (server < path.size())
            root += L'\\' + path.substr(server + 1, share - server - 1);
        return joinSegments(root, path.substr(share));
    }
    if (path.size() >= 2 && isDriveLetter(path[0]) && path[1] == L':') {
        if (path.size() == 2 || isSeparator(path[2]))
            return joinSegments(kLongPathPrefix + path.substr(0, 2), path.substr(2));
        // "C:name" is relative to the drive's current folder.
        const std::wstring drive = path.substr(0, 2);
        const std::wstring base = fullFolderPathOf(drive.c_str());
        // The base is absolute, so the second call cannot come back to this branch. Only the
        // folder went through GetFullPathNameW: with base C:\w, the name in "C:x." keeps its dot.
        return base.empty() ? std::wstring() : longPathOf(base + L'\\' + path.substr(2));
    }
    const std::wstring base = fullFolderPathOf(isSeparator(path[0]) ? L"\\" : L".");
    return base.empty() ? std::wstring() : longPathOf(base + L'\\' + path);
}

// The root's length includes its closing backslash when there is one: 7 for \\?\C:\a, 12 for
// \\?\UNC\s\h\a. 0 means that the path has no root in long form.
size_t longPathRootLength(const std::wstring& longPath) {
    if (startsWith(longPath, kLongUncPrefix)) {
        const size_t server = longPath.find(L'\\', wcslen(kLongUncPrefix));
        if (server == std::wstring::npos)
            return longPath.size();
        const size_t share = longPath.find(L'\\', server + 1);
        return share == std::wstring::npos ? longPath.size() : share + 1;
    }
    if (startsWith(longPath, kLongPathPrefix) && longPath.size() >= 6 && longPath[5] == L':')
        return longPath.size() > 6 && longPath[6] == L'\\' ? 7 : 6;
    return 0;
}

std::wstring parentOfLongPath(const std::wstring& longPath) {
    const size_t root = longPathRootLength(longPath);
    if (root == 0)
        return std::wstring();
    size_t end = longPath.size();
    while (end > root && longPath[end - 1] == L'\\')
        --end;
    if (end <= root)
        return std::wstring();
    const size_t separator = longPath.rfind(L'\\', end - 1);
    // The separator found lies inside the root, as in \\?\C:x, so the whole root is the parent.
    if (separator == std::wstring::npos || separator + 1 < root)
        return longPath.substr(0, root);
    // The parent keeps its backslash: \\?\C:\a\b gives \\?\C:\a\, then \\?\C:\, then an empty
    // string.
    return longPath.substr(0, separator + 1);
}

std::wstring lastSegmentOf(const std::wstring& path) {
    size_t end = path.size();
    while (end > 0 && isSeparator(path[end - 1]))
        --end;
    size_t start = end;
    while (start > 0 && !isSeparator(path[start - 1]))
        --start;
    return path.substr(start, end - start);
}

std::wstring temporaryPathBeside(const std::wstring& path, unsigned processId, unsigned number, const wchar_t* suffix) {
    const size_t separator = path.find_last_of(L"\\/");
    const std::wstring folder = separator == std::wstring::npos ? std::wstring() : path.substr(0, separator + 1);
    wchar_t name[48];
    // isTemporaryName reads this pattern back, with lower-case hex before the dash and decimal
    // after it, so the two must change together. Process 255 with number 3 gives ~kavuff-3.
    swprintf(name, 48, L"~kavu%x-%u", processId, number);
    const std::wstring result = folder + name + suffix;
    // MAX_PATH counts the final null, so 259 characters still fit without the prefix. A longer
    // drive or network path gets it below; a relative one cannot carry it and is returned as it
    // is.
    if (result.size() < MAX_PATH || startsWith(result, kLongPathPrefix))
        return result;
    if (result.size() > 2 && result[1] == L':' && result[2] == L'\\')
        return kLongPathPrefix + result;
    if (startsWith(result, L"\\\\"))
        return kLongUncPrefix + result.substr(2);
    return result;
}

}  // namespace win32
}  // namespace kavu
