// A folder tree on the disk for the tests of the folder cursors and file objects: files of known
// sizes and last-write times, folders, a hidden file, a read-only file, a name with "[" and a name
// that looks like a pattern. It goes, with everything in it, when the object does.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/object/New.h"
#include "core/object/P.h"
#include "core/text/String.h"
#include "core/win32/CScopedHandle.h"
#include "data/uri/IURI.h"
#include "tests/support/TempFolder.h"

namespace kavu {
namespace test {

struct FixtureEntry {
    std::wstring name;
    bool folder;
    int64_t size;
    // IFileObject's bits: 1 hidden, 2 read-only.
    int attributeBits;
    // Microseconds since 1900-01-01 00:00 UTC.
    int64_t lastWrite;
};

class FixtureTree {
public:
    FixtureTree() {
        for (const FixtureEntry& entry : entries()) {
            const std::wstring path = m_folder.pathOf(entry.name);
            if (entry.folder)
                CreateDirectoryW(path.c_str(), nullptr);
            if (entry.name == L"sub")
                m_folder.write(L"sub\\inner.txt", "inner");
            if (!entry.folder)
                m_folder.write(entry.name, std::string(static_cast<size_t>(entry.size), 'k'));
            setLastWrite(path, entry.lastWrite);
            DWORD attributes = entry.folder ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
            if (entry.attributeBits & 1)
                attributes |= FILE_ATTRIBUTE_HIDDEN;
            if (entry.attributeBits & 2)
                attributes |= FILE_ATTRIBUTE_READONLY;
            SetFileAttributesW(path.c_str(), attributes);
        }
    }

    // Every entry of the top folder; "sub" holds one more file, inner.txt (5 bytes).
    static const std::vector<FixtureEntry>& entries() {
        static const std::vector<FixtureEntry> list = {
            {L"a.txt", false, 5, 0, kBase + 1000000},        {L"b.doc", false, 1000, 0, kBase + 2000000},
            {L"file[1].txt", false, 12, 0, kBase + 3000000}, {L"[ab].txt", false, 7, 0, kBase + 4000000},
            {L"hidden.txt", false, 3, 1, kBase + 5000000},   {L"readonly.txt", false, 4, 2, kBase + 6000000},
            {L"x.txt", true, 0, 0, kBase + 7000000},         {L"sub", true, 0, 0, kBase + 8000000},
        };
        return list;
    }

    // Without a trailing backslash.
    const std::wstring& path() const { return m_folder.path(); }
    std::wstring pathOf(const std::wstring& name) const { return m_folder.pathOf(name); }
    // The "file" URI of an entry; folderURIOf gives the form with the trailing "/".
    P<IURI> uriOf(const std::wstring& name) const { return m_folder.uriOf(name); }
    P<IURI> folderURIOf(const std::wstring& name) const {
        return getGlobal<IPathes>()->fromWindowsPath(
            String::fromUTF16((name.empty() ? path() + L"\\" : pathOf(name) + L"\\").c_str()));
    }
    // The tree's own folder, with the trailing "/".
    P<IURI> folderURI() const { return folderURIOf(std::wstring()); }

private:
    // 2020-01-01 00:00 UTC.
    static constexpr int64_t kBase = 3786825600000000LL;

    static void setLastWrite(const std::wstring& path, int64_t microseconds) {
        const uint64_t value = static_cast<uint64_t>((microseconds + 9435484800000000LL) * 10);
        FILETIME time;
        time.dwLowDateTime = static_cast<DWORD>(value);
        time.dwHighDateTime = static_cast<DWORD>(value >> 32);
        win32::CScopedHandle entry(CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES,
                                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                               OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
        SetFileTime(entry.get(), nullptr, nullptr, &time);
    }

    TempFolder m_folder;
};

}  // namespace test
}  // namespace kavu
