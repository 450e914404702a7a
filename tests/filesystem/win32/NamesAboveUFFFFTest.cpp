// Names with characters above U+FFFF, two UTF-16 units each, on every road of the Windows file system:
// the shell's parse, its cursors, icons and ancestors, the disk's file objects and cursors. Two
// folders whose names differ only after such characters tell a name cut short from the whole one.
#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <string>

#include "core/collections/IConstEnum.h"
#include "core/errors/CException.h"
#include "core/object/New.h"
#include "core/text/WideText.h"
#include "data/uri/IURI.h"
#include "filesystem/shell/win32/CItemIDList.h"
#include "filesystem/shell/win32/CShellFolder.h"
#include "filesystem/shell/win32/CShellFolderCursor.h"
#include "filesystem/shell/win32/ShellItemURIs.h"
#include "filesystem/win32/CFileSystem.h"
#include "tests/support/NamesOutsideASCII.h"
#include "tests/support/TempFolder.h"

namespace kavu {
namespace win32 {
namespace {

// Three characters but five UTF-16 units; kShorter is the first four. A length one unit short
// therefore turns this name into that of the other folder, which exists: the lookup succeeds and
// lists "in b.txt" where an error might have been expected. The differing file names make that
// visible.
const wchar_t kLonger[] = L"\U0001F600\U0001F600a";
const wchar_t kShorter[] = L"\U0001F600\U0001F600";
const wchar_t kLongersFile[] = L"in a \U0001F3AC.srt";
const wchar_t kShortersFile[] = L"in b.txt";

// The names a cursor walks, each followed by "|".
std::wstring namesOf(IFileObjectCursor& cursor) {
    // Uses the cursor up. No Windows file name can contain "|", so the joined text shows exactly
    // where each name ends, and an empty folder gives an empty string.
    std::wstring names;
    while (cursor.next())
        names += wideTextOf(cursor.getName()) + L"|";
    return names;
}

std::wstring textOf(const P<IURI>& uri) {
    return uri ? wideTextOf(uri->toString()) : std::wstring(L"(none)");
}

class NamesAboveUFFFFTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Leaving SetUp early does not stop the test body from running, so the flag tells it that
        // no folders were made. A failed ASSERT_TRUE below does stop it.
        stored = test::storesName(folder.path(), kLonger);
        if (!stored)
            return;
        ASSERT_TRUE(CreateDirectoryW(folder.pathOf(kLonger).c_str(), nullptr));
        ASSERT_TRUE(CreateDirectoryW(folder.pathOf(kShorter).c_str(), nullptr));
        folder.write(std::wstring(kLonger) + L"\\" + kLongersFile, "a");
        folder.write(std::wstring(kShorter) + L"\\" + kShortersFile, "b");
    }

    P<IURI> folderURIOf(const std::wstring& name) const { return folder.uriOf(name + L"\\"); }
    P<IURI> fileURI() const { return folder.uriOf(std::wstring(kLonger) + L"\\" + kLongersFile); }

    test::TempFolder folder;
    P<CFileSystem> fileSystem = New<CFileSystem>();
    bool stored = false;
};

TEST_F(NamesAboveUFFFFTest, EveryRoadFindsTheFolderItWasAskedFor) {
    if (!stored)
        return test::runWhereNamesAreStored(L"NamesAboveUFFFFTest.*");
    const std::wstring listed = std::wstring(kLongersFile) + L"|";
    // The result is a function so that each road runs inside the loop's try block, where an
    // exception counts against that road alone. The expected text is worked out earlier, while the
    // array is built.
    struct Road {
        const char* name;
        std::function<std::wstring()> result;
        std::wstring expected;
    };
    // The lambdas capture by reference and so may run only within this test. The pattern road
    // needs the whole pair of U+1F3AC matched after the "*", and the icon road checks only that
    // some URI comes back.
    const Road roads[] = {
        {"the shell's parse and back",
         [&] { return wideTextOf(itemIDListToPath(*itemIDListOfPath(stringOfWide(folder.pathOf(kLonger))), false)); },
         folder.pathOf(kLonger)},
        {"the shell cursor of a file URI",
         [&] { return namesOf(*New<CShellFolderCursor>(folderURIOf(kLonger).get())); }, listed},
        {"the shell cursor of a shell URI",
         [&] {
             const P<IURI> shell = itemIDListToURI(*itemIDListOfPath(stringOfWide(folder.pathOf(kLonger))), true);
             return namesOf(*fileSystem->createShellCursor(shell.get()));
         },
         listed},
        {"the disk cursor", [&] { return namesOf(*fileSystem->createCursor(folderURIOf(kLonger).get(), String())); },
         listed},
        {"the disk cursor with a pattern",
         [&] { return namesOf(*fileSystem->createCursor(folderURIOf(kLonger).get(), String(L"*\U0001F3AC.srt"))); },
         listed},
        {"the file object", [&] { return wideTextOf(fileSystem->getFileObject(fileURI().get())->getName()); },
         kLongersFile},
        {"the last ancestor",
         [&] {
             // The ancestors are walked to the end because the last level must be the folder
             // itself, whose name is the one at risk. With no levels the text stays empty and the
             // comparison fails.
             const P<IConstEnum> levels = fileSystem->getAncestors(folderURIOf(kLonger).get());
             std::wstring last;
             while (levels->hasMore()) {
                 const PC<IBase> level = levels->next();
                 // A level that is not an IURI casts to null, which textOf turns into "(none)" for
                 // the failure message.
                 last = textOf(P<IURI>(const_cast<IURI*>(dynamic_cast<const IURI*>(level.get()))));
             }
             return last;
         },
         textOf(folderURIOf(kLonger))},
        {"the shell's icon", [&] { return getShellIconURIOf(fileURI().get(), false) ? L"found" : L"none"; }, L"found"},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        std::wstring result;
        try {
            result = road.result();
        } catch (const CException& error) {
            // The error becomes the road's result: it cannot equal the expected text, so the road
            // fails with its description shown and the remaining roads still run.
            result = L"error: " + wideTextOf(error.getDescription());
        }
        EXPECT_EQ(result, road.expected);
    }
}

}  // namespace
}  // namespace win32
}  // namespace kavu
