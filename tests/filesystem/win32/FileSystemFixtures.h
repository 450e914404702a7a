// Fixture trees for the tests of the Windows file system: a fresh folder under the prefix's temporary
// folder (process id and counter in its name, as tests run in parallel), links to folders, and a
// stand-in for CopyFileExW that copies in blocks, calls the progress routine and honours the cancel
// flag, which Wine's own CopyFileExW does not.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "core/object/P.h"
#include "data/uri/IURI.h"
#include "tests/data/store/TempFiles.h"
#include "tests/support/ChildProcess.h"

namespace kavu {
namespace test {

inline bool isLinkPath(const std::wstring& path) {
    WIN32_FIND_DATAW entry;
    HANDLE search = FindFirstFileW(path.c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE)
        return false;
    FindClose(search);
    return (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

inline bool runUnixCommand(const std::wstring& program, const std::wstring& arguments) {
    std::wstring command = L"\\\\?\\unix" + program + L" " + arguments;
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return false;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}

// A link at linkPath to target: CreateSymbolicLinkW where it works, else (on Wine) a Unix symbolic
// link made by ln, which Wine shows as a reparse point when it points to a folder and as the file it
// points to otherwise. False when neither can be made.
inline bool makeLink(const std::wstring& linkPath, const std::wstring& target, DWORD flags) {
    // Wine 8 answers TRUE without making the link.
    if (CreateSymbolicLinkW(linkPath.c_str(), target.c_str(), flags) && isLinkPath(linkPath))
        return true;
    const std::wstring unixTarget = testing::unixFileNameOf(target);
    const std::wstring unixLink = testing::unixFileNameOf(linkPath);
    if (unixTarget.empty() || unixLink.empty())
        return false;
    if (!runUnixCommand(L"\\bin\\ln", L"-s \"" + unixTarget + L"\" \"" + unixLink + L"\""))
        return false;
    // Wine cannot wait for a Unix process: the link shows up when ln is done.
    for (int i = 0; i < 500; ++i) {
        if (isLinkPath(linkPath) || (!(flags & SYMBOLIC_LINK_FLAG_DIRECTORY) &&
                                     GetFileAttributesW(linkPath.c_str()) != INVALID_FILE_ATTRIBUTES))
            return true;
        Sleep(10);
    }
    return false;
}

inline bool makeFolderLink(const std::wstring& linkPath, const std::wstring& target) {
    return makeLink(linkPath, target, SYMBOLIC_LINK_FLAG_DIRECTORY);
}

inline bool makeFileLink(const std::wstring& linkPath, const std::wstring& target) {
    return makeLink(linkPath, target, 0);
}

// Removes a link made by makeLink without touching its target; Wine removes a Unix link to a
// folder through neither RemoveDirectoryW nor DeleteFileW, so rm does it there.
inline void removeFolderLink(const std::wstring& linkPath) {
    if (!isLinkPath(linkPath) || RemoveDirectoryW(linkPath.c_str()) || DeleteFileW(linkPath.c_str()))
        return;
    const std::wstring unixLink = testing::unixFileNameOf(linkPath);
    if (unixLink.empty() || !runUnixCommand(L"\\bin\\rm", L"\"" + unixLink + L"\""))
        return;
    // Wine cannot wait for a Unix process: the link is gone when rm is done.
    for (int i = 0; i < 500 && isLinkPath(linkPath); ++i)
        Sleep(10);
}

// Removes a link made by makeFileLink without touching its target. Wine's DeleteFileW deletes the file
// a Unix link points to, so rm removes the link there.
inline void removeFileLink(const std::wstring& linkPath) {
    const std::wstring unixLink = testing::unixFileNameOf(linkPath);
    if (unixLink.empty()) {
        DeleteFileW(linkPath.c_str());
        return;
    }
    if (!runUnixCommand(L"\\bin\\rm", L"\"" + unixLink + L"\""))
        return;
    for (int i = 0; i < 500 && GetFileAttributesW(linkPath.c_str()) != INVALID_FILE_ATTRIBUTES; ++i)
        Sleep(10);
}

// The temporaries of the process's temporary-name generator ("~kavu...") in the folder.
inline int countTemporaries(const std::wstring& folder) {
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((folder + L"\\~kavu*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return 0;
    int count = 0;
    do {
        ++count;
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return count;
}

inline bool writeFile(const std::wstring& path, const std::string& bytes) {
    return TempFolder::writePath(path, bytes);
}

// The 8.3 name of the path's last segment, for tests of aliased spellings; empty when the volume makes
// none.
inline std::wstring shortNameOf(const std::wstring& path) {
    wchar_t shortPath[MAX_PATH] = {};
    const DWORD length = GetShortPathNameW(path.c_str(), shortPath, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return std::wstring();
    const std::wstring text(shortPath, length);
    const std::wstring name = text.substr(text.find_last_of(L'\\') + 1);
    return name == path.substr(path.find_last_of(L'\\') + 1) ? std::wstring() : name;
}

inline bool pathExists(const std::wstring& path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// CopyFileExW as Windows documents it, for the tests of progress and cancel: the destination is
// written in blocks of kCopyBlock bytes, the progress routine is called after each block (and once
// before the first, as Windows does), and a cancel flag that is set or a routine that answers
// PROGRESS_CANCEL ends the copy with ERROR_REQUEST_ABORTED and no destination. kCopyPause
// milliseconds pass between blocks so that other threads can act while a copy runs.
struct RecordedCopy {
    static constexpr DWORD kCopyBlock = 4096;
    static DWORD pauseMs;
    static BOOL WINAPI copyFileEx(LPCWSTR source, LPCWSTR destination, LPPROGRESS_ROUTINE progress, LPVOID data,
                                  LPBOOL cancel, DWORD flags) {
        HANDLE in = CreateFileW(source, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        if (in == INVALID_HANDLE_VALUE)
            return FALSE;
        LARGE_INTEGER total;
        GetFileSizeEx(in, &total);
        HANDLE out = CreateFileW(destination, GENERIC_WRITE, 0, nullptr,
                                 (flags & COPY_FILE_FAIL_IF_EXISTS) ? CREATE_NEW : CREATE_ALWAYS, 0, nullptr);
        if (out == INVALID_HANDLE_VALUE) {
            const DWORD code = GetLastError();
            CloseHandle(in);
            SetLastError(code);
            return FALSE;
        }
        LARGE_INTEGER done;
        done.QuadPart = 0;
        bool aborted = false;
        std::vector<char> buffer(kCopyBlock);
        for (bool first = true;; first = false) {
            if (cancel && *cancel) {
                aborted = true;
                break;
            }
            if (progress &&
                progress(total, done, total, done, 1, first ? CALLBACK_STREAM_SWITCH : CALLBACK_CHUNK_FINISHED, in, out,
                         data) != PROGRESS_CONTINUE) {
                aborted = true;
                break;
            }
            if (done.QuadPart == total.QuadPart && !first)
                break;
            DWORD got = 0;
            if (!ReadFile(in, buffer.data(), kCopyBlock, &got, nullptr))
                break;
            DWORD written = 0;
            WriteFile(out, buffer.data(), got, &written, nullptr);
            done.QuadPart += got;
            if (got == 0)
                break;
            if (pauseMs)
                Sleep(pauseMs);
        }
        CloseHandle(out);
        CloseHandle(in);
        if (aborted) {
            DeleteFileW(destination);
            SetLastError(ERROR_REQUEST_ABORTED);
            return FALSE;
        }
        return TRUE;
    }
};
inline DWORD RecordedCopy::pauseMs = 0;

}  // namespace test
}  // namespace kavu
