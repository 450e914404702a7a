// A folder of the test prefix's temporary folder with two files and two subfolders, removed again at
// the end of the test, for the tests that ask the real shell about real items.
#pragma once

#include <string>
#include <vector>

#include "tests/support/TempFolder.h"

namespace kavu {
namespace win32 {

class FixtureFolder {
public:
    FixtureFolder() {
        for (const wchar_t* folder : folders())
            m_folder.makeFolder(folder);
        for (const wchar_t* file : files())
            m_folder.write(file, "text");
    }

    static std::vector<const wchar_t*> files() { return {L"first.txt", L"second.srt"}; }
    static std::vector<const wchar_t*> folders() { return {L"sub one", L"sub2"}; }

    // Without a trailing backslash.
    const std::wstring& path() const { return m_folder.path(); }
    std::wstring pathOf(const wchar_t* name) const { return m_folder.pathOf(name); }

private:
    test::TempFolder m_folder{L"kavu-shell"};
};

}  // namespace win32
}  // namespace kavu
