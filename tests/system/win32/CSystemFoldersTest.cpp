/*
 * Checks the Windows side of the global ISystem: the URIs it gives for special folders, folder
 * kinds, the current and temporary folders and the running program, and how it cleans names that
 * Windows would refuse, change or open as a device. Expected folders mostly come from asking
 * Windows directly and turning the answer into a folder URI. Name cleaning is driven by tables,
 * then by generated names that ntdll itself judges. Tests that change process-wide state restore
 * it or run in a child process.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <shlobj.h>

#include <string>
#include <vector>

#include "core/errors/CInvalidArgError.h"
#include "core/errors/COutOfmemoryException.h"
#include "core/globals/CGlobalObjFactory.h"
#include "core/object/Cast.h"
#include "core/object/New.h"
#include "core/text/WideText.h"
#include "core/win32/ProcAddress.h"
#include "data/uri/CURI.h"
#include "data/uri/WindowsPathOf.h"
#include "filesystem/shell/win32/ShellItemURIs.h"
#include "system/ISystem.h"
#include "system/SystemWindowsPathOf.h"
#include "system/win32/CSystem.h"
#include "system/win32/IWin32System.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/StringText.h"
#include "tests/support/TempFolder.h"

namespace kavu {
namespace win32 {
namespace {

using kavu::test::narrow;
using kavu::test::uriTextOf;

// The URI that a folder of that Windows path must have.
std::string folderURIOf(const std::wstring& path) {
    // The path must not be empty, as back() would then have no last character to read. A path that
    // already ends in a separator, such as "C:\", is taken as it is.
    std::wstring withSlash = path;
    if (withSlash.back() != L'\\' && withSlash.back() != L'/')
        withSlash += L'\\';
    return uriTextOf(uriOfWindowsPath(String(withSlash.c_str())));
}

// Empty when Windows has no path for the folder. SHGFP_TYPE_CURRENT asks for the folder's present
// place, not its default one.
std::wstring specialFolderPath(int csidl) {
    wchar_t path[MAX_PATH + 1] = {};
    if (SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path) != S_OK)
        return std::wstring();
    return path;
}

// 32768 characters hold the longest value a variable can have, so one call is enough. A length of
// 0, from an unset variable or an empty one, makes present false.
std::wstring environment(const wchar_t* name, bool* present) {
    wchar_t value[32768] = {};
    const DWORD length = GetEnvironmentVariableW(name, value, 32768);
    *present = length > 0;
    return value;
}

class SystemFoldersTest : public ::testing::Test {
protected:
    void SetUp() override { system = castOrThrow<IWin32System>(getGlobal<ISystem>().get()); }

    // Borrowed, not owned: the reference that getGlobal returned is gone after SetUp, so the
    // pointer relies on the global object living through the test.
    IWin32System* system = nullptr;
};

TEST_F(SystemFoldersTest, SpecialFoldersWithAPathAreFileFolders) {
    for (int csidl : {CSIDL_PERSONAL, CSIDL_DESKTOPDIRECTORY, CSIDL_LOCAL_APPDATA, CSIDL_PROFILE, CSIDL_WINDOWS}) {
        SCOPED_TRACE(csidl);
        const std::wstring path = specialFolderPath(csidl);
        ASSERT_FALSE(path.empty());
        P<IURI> folder = system->getSpecialFolderURI(csidl);
        ASSERT_TRUE(folder);
        EXPECT_TRUE(folder->hasScheme(String("file")));
        EXPECT_TRUE(folder->isFolder());
        EXPECT_EQ(uriTextOf(folder), folderURIOf(path));
    }
    EXPECT_EQ(uriTextOf(system->getDesktopFolder()), folderURIOf(specialFolderPath(CSIDL_DESKTOPDIRECTORY)));
    EXPECT_EQ(uriTextOf(system->getLocalAppDataFolder()), folderURIOf(specialFolderPath(CSIDL_LOCAL_APPDATA)));

    // The computer folder has no path: its shell item names it.
    P<IURI> computer = system->getSpecialFolderURI(CSIDL_DRIVES);
    ASSERT_TRUE(computer);
    EXPECT_TRUE(computer->hasScheme(String("shellid")));
    EXPECT_TRUE(computer->isFolder());
    EXPECT_EQ(uriTextOf(computer), uriTextOf(getSpecialFolderItemURI(CSIDL_DRIVES)));

    EXPECT_FALSE(system->getSpecialFolderURI(0x7F));
}

TEST_F(SystemFoldersTest, FolderKindsNameTheirSpecialFolders) {
    // The index is the folder kind, 0 to 9. Kinds 0 and 4 both stand for the documents folder.
    const int csidlOfKind[] = {CSIDL_PERSONAL,     CSIDL_MYMUSIC, CSIDL_MYVIDEO,         CSIDL_MYPICTURES,
                               CSIDL_PERSONAL,     CSIDL_STARTUP, CSIDL_COMMON_PICTURES, CSIDL_COMMON_VIDEO,
                               CSIDL_COMMON_MUSIC, CSIDL_PROFILE};
    const std::string documents = uriTextOf(system->getSpecialFolderURI(CSIDL_PERSONAL));
    // A null URI has the text "<null>". Without this guard two nulls would compare equal, and the
    // fallback checks below would pass on nothing.
    ASSERT_NE(documents, "<null>");
    for (int kind = 0; kind < 10; ++kind) {
        SCOPED_TRACE(kind);
        P<IURI> own = system->getSpecialFolderURI(csidlOfKind[kind]);
        // A kind whose special folder is not there on this machine must answer the documents
        // folder.
        EXPECT_EQ(uriTextOf(system->getFolder(kind)), own ? uriTextOf(own) : documents);
    }
    EXPECT_EQ(uriTextOf(system->getFolder(0)), documents);
    EXPECT_EQ(uriTextOf(system->getFolder(4)), documents);
    // Kind 11 is the computer folder, which has no path.
    EXPECT_EQ(uriTextOf(system->getFolder(11)), uriTextOf(getSpecialFolderItemURI(CSIDL_DRIVES)));
    // So is kind 10, the network folder.
    EXPECT_EQ(uriTextOf(system->getFolder(10)), uriTextOf(getSpecialFolderItemURI(CSIDL_NETWORK)));
    // Unknown kinds fall back to the documents folder.
    for (int kind : {12, -1, 1000})
        EXPECT_EQ(uriTextOf(system->getFolder(kind)), documents) << kind;
}

TEST_F(SystemFoldersTest, FolderItemsAreShellURIsOfTheSameFolders) {
    const std::string documentsItem = uriTextOf(getSpecialFolderItemURI(CSIDL_PERSONAL));
    ASSERT_EQ(documentsItem.rfind("shellid:/", 0), 0u);
    for (int kind = 0; kind < 10; ++kind) {
        SCOPED_TRACE(kind);
        P<IURI> item = system->getFolderItem(kind);
        ASSERT_TRUE(item);
        EXPECT_TRUE(item->hasScheme(String("shellid")));
        EXPECT_TRUE(item->isFolder());
        // The item and the folder of a kind are the same place.
        P<IURI> folder = system->getFolder(kind);
        if (folder->hasScheme(String("file"))) {
            EXPECT_EQ(uriTextOf(toFileURI(item)), uriTextOf(folder));
        }
    }
    EXPECT_EQ(uriTextOf(system->getFolderItem(0)), documentsItem);
    // The network and computer kinds have no item of their own, nor have unknown kinds.
    for (int kind : {10, 11, 12, -1})
        EXPECT_EQ(uriTextOf(system->getFolderItem(kind)), documentsItem) << kind;
}

TEST_F(SystemFoldersTest, WindowsFolderIsTheSystemsOne) {
    wchar_t windows[MAX_PATH + 1] = {};
    ASSERT_GT(GetWindowsDirectoryW(windows, MAX_PATH), 0u);
    P<IURI> folder = system->getWindowsFolder();
    EXPECT_EQ(uriTextOf(folder), folderURIOf(windows));
    EXPECT_TRUE(folder->isFolder());
}

// Set to 1 by the parent test below. While it is unset the child test skips, so a plain run of the
// suite never changes its current folder.
const wchar_t kCurrentFolderChildVariable[] = L"KAVU_SYSTEM_FOLDERS_CURRENT_CHILD";

// Changing the current folder would change where the tests that follow find their DLLs, so this runs
// in a child process of its own.
TEST_F(SystemFoldersTest, CurrentFolderChildFollowsTheProcess) {
    if (kavu::test::environmentValue(kCurrentFolderChildVariable).empty())
        GTEST_SKIP() << "runs in the child process of CurrentFolderFollowsTheProcess";
    const std::wstring temp = test::tempFolderPath();
    const std::wstring base = temp + L"kavu-current-" + std::to_wstring(GetCurrentProcessId());
    // Folders nested past the first buffer of 520 characters, for systems that let a process be there.
    std::vector<std::wstring> folders = {base};
    // Each level adds a backslash and 100 letters, so single names stay short while the whole path
    // grows: a base of 60 characters gives 161, 262, 363, 464 and 565, and stops at 666.
    while (folders.back().size() < 600)
        folders.push_back(folders.back() + L"\\" + std::wstring(100, L'd'));
    for (const std::wstring& folder : folders)
        CreateDirectoryW((L"\\\\?\\" + folder).c_str(), nullptr);
    ASSERT_TRUE(SetCurrentDirectoryW(base.c_str()));
    EXPECT_EQ(uriTextOf(system->getCurrentFolder()), folderURIOf(base));
    if (SetCurrentDirectoryW((L"\\\\?\\" + folders.back()).c_str())) {
        EXPECT_EQ(uriTextOf(system->getCurrentFolder()), folderURIOf(folders.back()));
    }
    // Windows does not remove a folder that is a process's current one, so the process leaves the
    // tree first.
    SetCurrentDirectoryW(temp.c_str());
    // Deepest first, because RemoveDirectoryW takes only empty folders.
    for (auto folder = folders.rbegin(); folder != folders.rend(); ++folder)
        EXPECT_TRUE(RemoveDirectoryW((L"\\\\?\\" + *folder).c_str()));
}

TEST_F(SystemFoldersTest, CurrentFolderFollowsTheProcess) {
    const kavu::test::ChildResult child = kavu::test::runThisProgram(
        L"SystemFoldersTest.CurrentFolderChildFollowsTheProcess", {{kCurrentFolderChildVariable, L"1"}});
    ASSERT_TRUE(child.started) << child.startError;
    // The exit code is not enough: a child that skipped its test, or whose filter matched none,
    // would also end with 0.
    EXPECT_NE(child.output.find("[  PASSED  ] 1 test"), std::string::npos) << child.output;
    EXPECT_EQ(0u, child.exitCode) << child.output;
}

// Sets an environment variable for the life of the object and puts the former state back on
// destruction, also when an assertion or an exception leaves the block early. A variable that was
// absent is deleted again by passing null.
class TemporaryVariable {
public:
    TemporaryVariable(const wchar_t* name, const std::wstring& value) : m_name(name) {
        m_old = environment(name, &m_present);
        SetEnvironmentVariableW(name, value.c_str());
    }
    ~TemporaryVariable() { SetEnvironmentVariableW(m_name, m_present ? m_old.c_str() : nullptr); }

private:
    const wchar_t* m_name;
    std::wstring m_old;
    bool m_present = false;
};

TEST_F(SystemFoldersTest, TempFolderFollowsTheEnvironment) {
    const std::wstring temp = test::tempFolderPath();
    ASSERT_FALSE(temp.empty());
    EXPECT_EQ(uriTextOf(system->getTempFolder()), folderURIOf(temp));

    // Past the first buffer of 200 characters.
    const std::wstring longer = L"C:\\" + std::wstring(230, L'x') + L"\\";
    {
        // TMP is the first variable that GetTempPathW looks at. The value has 3 + 230 + 1 = 234
        // characters: over 200, yet below MAX_PATH. The folder need not exist, as only the text is
        // compared.
        const TemporaryVariable tmp(L"TMP", longer);
        P<IURI> folder = system->getTempFolder();
        EXPECT_EQ(uriTextOf(folder), folderURIOf(longer));
    }
    // Past what GetTempPathW answers on some systems: the path, or an error, never the current folder.
    const std::wstring tooLong = L"C:\\" + std::wstring(300, L'y') + L"\\";
    {
        const TemporaryVariable tmp(L"TMP", tooLong);
        // The value is 304 characters long, above MAX_PATH. Either outcome passes, the exact path
        // or a CException; any other path fails the comparison.
        try {
            P<IURI> folder = system->getTempFolder();
            EXPECT_EQ(uriTextOf(folder), folderURIOf(tooLong));
        } catch (const CException& error) {
            SUCCEED() << narrow(error.getDescription());
        }
    }
}

TEST_F(SystemFoldersTest, ABlankTemporaryPathIsNamedAsSuch) {
    const TemporaryVariable tmp(L"TMP", L"   ");
    try {
        P<IURI> folder = system->getTempFolder();
        // Windows may fall back to another folder; a blank one never passes.
        ASSERT_TRUE(folder);
        EXPECT_NE(narrow(windowsPathOf(folder, false)).find_first_not_of(" \\/"), std::string::npos);
    } catch (const CException& error) {
        EXPECT_NE(narrow(error.getDescription()).find("empty or blank"), std::string::npos)
            << narrow(error.getDescription());
    }
}

TEST_F(SystemFoldersTest, TheFirstFixedDriveIsTheSystemDrive) {
    CSystem* windows = dynamic_cast<CSystem*>(system);
    ASSERT_NE(windows, nullptr);
    EXPECT_EQ(uriTextOf(windows->getFirstFixedDrive()), "file:///C:/");
}

TEST_F(SystemFoldersTest, PathConversionsGoThroughTheGlobalObjects) {
    EXPECT_EQ(uriTextOf(systemUriOfWindowsPath(String("C:\\a b\\c.txt"))), "file:///C:/a%20b/c.txt");
    EXPECT_EQ(uriTextOf(uriOfWindowsPath(String("C:\\a b\\c.txt"))), "file:///C:/a%20b/c.txt");
    EXPECT_EQ(uriTextOf(systemUriOfWindowsPath(String("\\\\host\\share\\x"))), "file://host/share/x");
}

// A null replacement asks for percent escapes, an empty one for removal; a null expected means
// that the call must throw.
struct NameCase {
    const char* name;
    const char* replacement;
    const char* expected;
};

// Keeps null apart from empty, as the results differ: "a:b" with null becomes "a%3Ab", while a
// control character with an empty replacement just disappears.
String replacementOf(const NameCase& c) {
    return c.replacement ? String(c.replacement) : String(null);
}

TEST_F(SystemFoldersTest, FileNamesLoseWhatWindowsRefuses) {
    // A replacement that itself holds a refused character throws, as "[?]" does. Each trailing dot
    // or space counts: "name. ." has three and becomes "name___". There an empty replacement does
    // not remove but escapes, so "name." becomes "name%2E". A device name is changed before its
    // extension: "con.txt" becomes "con_.txt", and with null its last letter is escaped, "Nul" to
    // "Nu%6C". The literal "a\x7f" "b" is split because the hex escape would swallow the b as a
    // digit.
    const NameCase cases[] = {
        {"a:b", "_", "a_b"},
        {"a:b", nullptr, "a%3Ab"},
        {"<>:\"/\\|?*", "-", "---------"},
        {"tab\there", nullptr, "tab%09here"},
        {"a\x7f"
         "b",
         "", "ab"},
        {"ok name.txt", "_", "ok name.txt"},
        {"x?y", "[?]", nullptr},
        // Replacements of more than one character are used whole.
        {"x?y", "--", "x--y"},
        // Names that Windows would change or take for a device.
        {".", "_", "_"},
        {"..", "_", "__"},
        {"..", nullptr, "%2E%2E"},
        {"name.", "_", "name_"},
        {"name. .", "_", "name___"},
        {"name ", nullptr, "name%20"},
        {"name.", "", "name%2E"},
        {"CON", "_", "CON_"},
        {"con.txt", "_", "con_.txt"},
        {"Nul", nullptr, "Nu%6C"},
        {"LPT9.log", "-", "LPT9-.log"},
        {"COM1 .txt", "_", "COM1_ .txt"},
        {"COM0", "_", "COM0_"},
        {"console", "_", "console"},
        {"AUX.", "_", "AUX_"},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.expected) {
            EXPECT_THROW(system->toValidFileName(String(c.name), replacementOf(c)), CInvalidArgError);
            continue;
        }
        EXPECT_EQ(narrow(system->toValidFileName(String(c.name), replacementOf(c))), c.expected);
    }
}

TEST_F(SystemFoldersTest, PathNamesKeepTheirSeparatorsAndDriveColon) {
    struct PathCase {
        const char* name;
        const char* replacement;
        bool allowDriveColon;
        const char* expected;
    };
    // Each part between slashes is cleaned like a file name, so ".." becomes "__" and "CON"
    // becomes "CON_". A colon stays only after a single letter at the start, with or without a
    // slash before it, and only if the flag allows it: "C:/" and "/C:/" keep theirs, "ab:/" does
    // not. A backslash is no separator here. The last case throws though "a/b" needs no mending:
    // the replacement is checked for itself.
    const PathCase cases[] = {
        {"C:/x?y", "-", true, "C:/x-y"},
        {"C:/x?y", "-", false, "C-/x-y"},
        {"/C:/x", "-", true, "/C:/x"},
        {"/C:/x:y", nullptr, true, "/C:/x%3Ay"},
        {"ab:/c", "-", true, "ab-/c"},
        // A control character is never the drive colon.
        {"C\x01/x", "_", true, "C_/x"},
        {"C\\x", "_", true, "C_x"},
        {"a/../b/./c.", "_", true, "a/__/b/_/c_"},
        {"docs/CON/aux.txt", "_", true, "docs/CON_/aux_.txt"},
        {"//host/share", "_", true, "//host/share"},
        {"a/b/", "_", true, "a/b/"},
        {"a/b", "x/", true, nullptr},
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.name);
        const String replacement = c.replacement ? String(c.replacement) : String(null);
        if (!c.expected) {
            EXPECT_THROW(system->toValidPathName(String(c.name), replacement, c.allowDriveColon), CInvalidArgError);
            continue;
        }
        EXPECT_EQ(narrow(system->toValidPathName(String(c.name), replacement, c.allowDriveColon)), c.expected);
    }
}

TEST_F(SystemFoldersTest, NamesAboveUFFFFComeThroughWhole) {
    struct WideNameCase {
        bool path;
        const wchar_t* name;
        const wchar_t* replacement;
        const wchar_t* expected;
    };
    // With the 16-bit wchar_t of Windows each of these characters takes two units, and cutting or
    // replacing between the two would spoil the text. The cases put them in the name, in the
    // replacement and beside refused characters, where only the refused one may change.
    const WideNameCase cases[] = {
        {false, L"\U0001F600\U0001F3AC.srt", L"_", L"\U0001F600\U0001F3AC.srt"},
        {false, L"\U0001F600:\U0001F3AC", L"_", L"\U0001F600_\U0001F3AC"},
        {false, L"a?b", L"\U0001F3AC", L"a\U0001F3ACb"},
        {false, L"\U0001F600?", nullptr, L"\U0001F600%3F"},
        {false, L"CON", L"\U0001F600", L"CON\U0001F600"},
        {true, L"C:/\U0001F600/\U0001F3AC?.srt", L"-", L"C:/\U0001F600/\U0001F3AC-.srt"},
        {true, L"\U0001F600/a|b", L"\U0001F3AC", L"\U0001F600/a\U0001F3ACb"},
    };
    for (const WideNameCase& c : cases) {
        SCOPED_TRACE(narrow(String(c.name)));
        const String name(c.name);
        const String replacement = c.replacement ? String(c.replacement) : String(null);
        const String cleaned =
            c.path ? system->toValidPathName(name, replacement, true) : system->toValidFileName(name, replacement);
        EXPECT_TRUE(wideTextOf(cleaned) == c.expected);
    }
}

TEST_F(SystemFoldersTest, ANameTooLongToCleanIsTheFrameworksOutOfMemoryError) {
    // 200,000 refused characters, each replaced by 10,000: more than any string, or a 32-bit process, holds.
    const String name(std::wstring(200000, L'?').c_str());
    const String replacement(std::wstring(10000, L'x').c_str());
    // 200,000 times 10,000 is 2,000,000,000 characters. The failure must surface as
    // COutOfmemoryException; a bare std::bad_alloc or std::length_error would not satisfy the
    // check.
    EXPECT_THROW(system->toValidFileName(name, replacement), COutOfmemoryException);
    EXPECT_THROW(system->toValidPathName(name, replacement, true), COutOfmemoryException);
}

struct DeviceCase {
    const wchar_t* name;
    const wchar_t* replacement;
    // A file name, or a path name with or without its drive colon.
    enum { kFile, kPath, kPathWithDrive } kind;
    // Null for the generated names, where only the device test judges the result.
    const wchar_t* expected;
};

String cleaned(ISystem* system, const DeviceCase& c) {
    const String name(c.name);
    const String replacement = c.replacement ? String(c.replacement) : String(null);
    if (c.kind == DeviceCase::kFile)
        return system->toValidFileName(name, replacement);
    return system->toValidPathName(name, replacement, c.kind == DeviceCase::kPathWithDrive);
}

// The superscript digits 1 to 3 count as port numbers; superscript 4 and "10" do not. Escapes are
// made of UTF-8 bytes, so superscript 3 becomes "%C2%B3". The drive flag decides about
// "C:nul.txt": with it "nul" is mended to "C:nul_.txt", without it the colon is replaced, and
// "C_nul.txt" is no device any more.
const DeviceCase kDeviceCases[] = {
    {L"CONIN$", L"_", DeviceCase::kFile, L"CONIN$_"},
    {L"conout$.txt", L"_", DeviceCase::kFile, L"conout$_.txt"},
    {L"CONIN$", nullptr, DeviceCase::kFile, L"CONIN%24"},
    {L"LPT0.log", L"-", DeviceCase::kFile, L"LPT0-.log"},
    {L"COM\u00B9", L"_", DeviceCase::kFile, L"COM\u00B9_"},
    {L"com\u00B2.txt", L"_", DeviceCase::kFile, L"com\u00B2_.txt"},
    {L"lpt\u00B3", nullptr, DeviceCase::kFile, L"lpt%C2%B3"},
    // No port has these numbers.
    {L"COM\u2074", L"_", DeviceCase::kFile, L"COM\u2074"},
    {L"COM10", L"_", DeviceCase::kFile, L"COM10"},
    {L"CONIN", L"_", DeviceCase::kFile, L"CONIN"},
    // What follows a drive's colon is a name of its own.
    {L"c:con", L"_", DeviceCase::kPathWithDrive, L"c:con_"},
    {L"C:nul.txt", L"_", DeviceCase::kPathWithDrive, L"C:nul_.txt"},
    {L"/C:aux", nullptr, DeviceCase::kPathWithDrive, L"/C:au%78"},
    {L"C:CONOUT$/x", L"_", DeviceCase::kPathWithDrive, L"C:CONOUT$_/x"},
    {L"C:..", L"_", DeviceCase::kPathWithDrive, L"C:__"},
    {L"C:", L"_", DeviceCase::kPathWithDrive, L"C:"},
    {L"C:nul.txt", L"_", DeviceCase::kPath, L"C_nul.txt"},
    {L"a/COM0/LPT\u00B9.x", L"_", DeviceCase::kPath, L"a/COM0_/LPT\u00B9_.x"},
};

TEST_F(SystemFoldersTest, DeviceNamesOfEveryKindAreMended) {
    for (const DeviceCase& c : kDeviceCases) {
        SCOPED_TRACE(narrow(String(c.name)));
        EXPECT_EQ(wideTextOf(cleaned(system, c)), c.expected);
    }
}

// Windows' own test of what it opens as a device, over the whole path and each folder on it.
class DosDeviceTest {
public:
    // The function is looked up at run time and may be absent. namesDevice calls the pointer
    // unchecked, so isAvailable must be asked first.
    DosDeviceTest() : m_test(procAddress<Test>(GetModuleHandleW(L"ntdll.dll"), "RtlIsDosDeviceName_U")) {}

    bool isAvailable() const { return m_test != nullptr; }

    // Tests the text before each slash and then the whole: "a/aux/b" is tried as "a", "a/aux" and
    // "a/aux/b". Otherwise a device name in the middle of a path could go unseen.
    bool namesDevice(const std::wstring& path) const {
        for (size_t end = path.find(L'/'); end != std::wstring::npos; end = path.find(L'/', end + 1)) {
            if (m_test(path.substr(0, end).c_str()) != 0)
                return true;
        }
        return m_test(path.c_str()) != 0;
    }

private:
    using Test = ULONG(WINAPI*)(const wchar_t*);
    Test m_test;
};

TEST_F(SystemFoldersTest, NoCleanedNameIsADevice) {
    const DosDeviceTest devices;
    ASSERT_TRUE(devices.isAvailable());
    // The test itself sees devices where the names need mending.
    for (const wchar_t* name : {L"CON", L"nul.txt", L"c:con", L"C:nul.txt", L"a/aux"})
        EXPECT_TRUE(devices.namesDevice(name)) << narrow(String(name));

    for (const DeviceCase& c : kDeviceCases) {
        SCOPED_TRACE(narrow(String(c.name)));
        EXPECT_FALSE(devices.namesDevice(wideTextOf(cleaned(system, c))));
    }

    const wchar_t* const words[] = {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$", L"COM", L"LPT"};
    const wchar_t* const numbers[] = {L"0", L"1", L"5", L"9", L"\u00B9", L"\u00B2", L"\u00B3"};
    std::vector<std::wstring> stems;
    for (const wchar_t* word : words) {
        const std::wstring upper(word);
        std::wstring mixed = upper;
        // Lowers every second character, starting with the second: "CONIN$" becomes "CoNiN$".
        // Device names must be caught in either case.
        for (size_t i = 1; i < mixed.size(); i += 2)
            mixed[i] = static_cast<wchar_t>(towlower(mixed[i]));
        for (const std::wstring& stem : {upper, mixed}) {
            // COM and LPT are devices only with a number, so their bare forms stay out; the longer
            // words and the other four are devices as they stand.
            if (stem.size() != 3 || upper == L"CON" || upper == L"PRN" || upper == L"AUX" || upper == L"NUL")
                stems.push_back(stem);
            if (upper == L"COM" || upper == L"LPT") {
                for (const wchar_t* number : numbers)
                    stems.push_back(stem + number);
            }
        }
    }
    const wchar_t* const prefixes[] = {L"", L"c:", L"/D:", L"a/", L"x:y/"};
    const wchar_t* const suffixes[] = {L"",   L".",   L" ", L". .", L".txt",   L" .txt",
                                       L"::", L":.x", L"?", L"\t",  L".tar.gz"};
    // An empty replacement and a dot cannot mend a name by being added to it, as "CON" and "CON."
    // are both devices; the cleaning has to find another way.
    const wchar_t* const replacements[] = {L"_", nullptr, L"", L"."};
    int checked = 0;
    for (const std::wstring& stem : stems) {
        for (const wchar_t* prefix : prefixes) {
            for (const wchar_t* suffix : suffixes) {
                const std::wstring name = prefix + stem + suffix;
                for (const wchar_t* replacement : replacements) {
                    for (auto kind : {DeviceCase::kFile, DeviceCase::kPath, DeviceCase::kPathWithDrive}) {
                        const DeviceCase c = {name.c_str(), replacement, kind, nullptr};
                        const std::wstring result = wideTextOf(cleaned(system, c));
                        // ASSERT stops at the first bad name instead of reporting what could be
                        // thousands.
                        ASSERT_FALSE(devices.namesDevice(result))
                            << narrow(String(name.c_str())) << " -> " << narrow(String(result.c_str()));
                        ++checked;
                    }
                }
            }
        }
    }
    // The lists give 12 plain stems and 28 with a number, 40 in all; times 5 prefixes, 11
    // suffixes, 4 replacements and 3 kinds that is 26,400 checks. The bound catches lists or
    // filters that shrink to far less.
    EXPECT_GT(checked, 10000);
}

TEST_F(SystemFoldersTest, TheApplicationIsTheProcesssExecutable) {
    wchar_t path[MAX_PATH + 1] = {};
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    ASSERT_GT(length, 0u);
    // GetModuleFileNameW returns the buffer size when it cuts the path, so a smaller length shows
    // that the path is whole.
    ASSERT_LT(length, static_cast<DWORD>(MAX_PATH));
    P<IURI> application = system->getApplicationURI();
    ASSERT_TRUE(application);
    EXPECT_EQ(uriTextOf(application), uriTextOf(uriOfWindowsPath(String(path))));
    EXPECT_FALSE(application->isFolder());
    // The same object each time: it is read once.
    EXPECT_EQ(application.get(), system->getApplicationURI().get());
}

}  // namespace
}  // namespace win32
}  // namespace kavu
