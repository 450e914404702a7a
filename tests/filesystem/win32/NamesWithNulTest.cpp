// A name holding U+0000 on its way to Windows, which would read it only up to the NUL and so find
// another item than the one asked for: every road refuses it.
#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <string>

#include "core/errors/CInvalidArgError.h"
#include "core/globals/CGlobalObjFactory.h"
#include "core/object/New.h"
#include "core/text/WideText.h"
#include "data/uri/IPathes.h"
#include "filesystem/shell/win32/ShellItemURIs.h"
#include "filesystem/win32/CFileSystemFolderCursor.h"
#include "tests/support/TempFolder.h"

namespace kavu {
namespace win32 {
namespace {

TEST(NamesWithNulTest, EveryRoadRefusesWhatWindowsWouldCutShort) {
    test::TempFolder folder;
    folder.write(L"a", "a");
    const std::wstring cut(L"a\0b", 3);
    const struct {
        const char* name;
        std::function<void()> road;
    } roads[] = {
        {"the shell's parse", [&] { itemIDListOfPath(stringOfWide(folder.pathOf(cut))); }},
        {"the disk cursor's pattern",
         [&] { New<CFileSystemFolderCursor>(folder.uriOf(L"").get(), stringOfWide(std::wstring(L"a\0*", 3))); }},
        {"the expansion of environment strings",
         [] { getGlobal<IPathes>()->expandEnvironmentStrings(stringOfWide(std::wstring(L"x\0%PATH%", 8))); }},
        {"the unexpansion of environment strings",
         [] { getGlobal<IPathes>()->unexpandEnvironmentStrings(stringOfWide(std::wstring(L"x\0C:\\", 5))); }},
    };
    for (const auto& r : roads) {
        SCOPED_TRACE(r.name);
        EXPECT_THROW(r.road(), CInvalidArgError);
    }
}

}  // namespace
}  // namespace win32
}  // namespace kavu
