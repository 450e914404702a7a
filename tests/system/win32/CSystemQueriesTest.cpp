/*
 * Compares what the system object says about the machine with answers that the tests fetch from
 * Win32 themselves, so many expectations are computed at run time and hold on machines of
 * different kinds. The tests share the global system object, reached through getGlobal, and cast
 * it to IWin32System where they need the Windows-only queries. For others, such as the hardware id
 * or the DLL versions, they check the form of the answer and that related answers agree.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "core/globals/CGlobalObjFactory.h"
#include "core/object/Cast.h"
#include "core/object/New.h"
#include "data/uri/IPathes.h"
#include "system/ISystem.h"
#include "system/info/IDisplayInformation.h"
#include "system/network/INetworkAdapterInformation.h"
#include "system/win32/CSystem.h"
#include "system/win32/IWin32System.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/StringText.h"
#include "tests/support/TempFolder.h"
#include "tests/system/network/win32/NetworkAdapterTestSupport.h"

namespace kavu {
namespace win32 {
namespace {

using kavu::test::narrow;

// Returns a plain pointer: the P from getGlobal is gone when this returns, so callers rely on the
// global object staying alive.
IWin32System* windowsSystem() {
    return castOrThrow<IWin32System>(getGlobal<ISystem>().get());
}

TEST(SystemVersionTest, RecordAndTestsFollowTheTrueVersion) {
    const ISystem::OsVersion version = windowsSystem()->getOsVersion();
    OSVERSIONINFOEXW expected;
    ZeroMemory(&expected, sizeof(expected));
    // The size must be set before the call; it tells RtlGetVersion that the longer structure, with
    // the service pack fields, is there to be filled.
    expected.dwOSVersionInfoSize = sizeof(expected);
    using RtlGetVersionFunction = LONG(WINAPI*)(OSVERSIONINFOW*);
    // RtlGetVersion gives the true version even to a process without a compatibility manifest,
    // which GetVersionEx does not. The cast through a plain function pointer avoids the compiler's
    // warning about unrelated function types.
    const auto rtlGetVersion = reinterpret_cast<RtlGetVersionFunction>(
        reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "RtlGetVersion")));
    ASSERT_EQ(0, rtlGetVersion(reinterpret_cast<OSVERSIONINFOW*>(&expected)));
    EXPECT_EQ(expected.dwMajorVersion, version.major);
    EXPECT_EQ(expected.dwBuildNumber, version.build);
    EXPECT_EQ(2u, version.platformId);
    EXPECT_TRUE(version.isNT);
    EXPECT_EQ(expected.wServicePackMajor, version.servicePackMajor);
    EXPECT_EQ(narrow(windowsSystem()->getOsName()), narrow(version.name));

    IWin32System* system = windowsSystem();
    // Folds the version into one number that orders correctly while minor stays below 100: 6.1
    // gives 601 and 10.0 gives 1000, which passes all the "or later" checks below.
    const uint32_t v = version.major * 100 + version.minor;
    EXPECT_TRUE(system->isWindowsNT());
    EXPECT_EQ(v >= 500, system->isWindows2000OrLater());
    EXPECT_EQ(v >= 500, system->isWindows98Or2000OrLater());
    EXPECT_EQ(v >= 500, system->isWindowsMEOr2000OrLater());
    EXPECT_EQ(v >= 501, system->isWindowsXPOrLater());
    // 5.1 and 5.2 both count as XP (501 and 502); the test of major keeps out 6.0, which is 600.
    EXPECT_EQ(v >= 501 && version.major == 5, system->isWindowsXP());
    EXPECT_EQ(v >= 600, system->isWindowsVistaOrLater());
    EXPECT_EQ(v >= 601, system->isWindows7OrLater());
    EXPECT_EQ(v >= 602, system->isWindows8OrLater());
}

TEST(SystemVersionTest, DllVersionsAreReadOnceAndDefaultToFour) {
    IWin32System* system = windowsSystem();
    // kernel32 has no DllGetVersion; a missing library cannot be loaded.
    EXPECT_EQ(0, system->getDllVersion("kernel32.dll"));
    EXPECT_EQ(0, system->getDllVersion("kavu-no-such-library.dll"));
    const int shell32 = system->getDllVersion("shell32.dll");
    // A DLL that reports no version (0) counts as 4.0, packed as 0x40000.
    EXPECT_EQ(shell32 == 0 ? 0x40000 : shell32, system->getShell32Version());
    EXPECT_EQ(system->getShell32Version(), system->getShell32Version());
    const int comctl32 = system->getComctl32Version();
    EXPECT_GE(comctl32, 0x40000);
    // The major version is in the high 16 bits and the minor in the low 16: 0x6000A splits into 6
    // and 10.
    const int major = comctl32 >> 16;
    const int minor = comctl32 & 0xFFFF;
    EXPECT_TRUE(system->isComctl32VersionAtLeast(major, minor));
    EXPECT_TRUE(system->isComctl32VersionAtLeast(4, 0));
    EXPECT_FALSE(system->isComctl32VersionAtLeast(major, minor + 1));
    EXPECT_FALSE(system->isComctl32VersionAtLeast(major + 1, 0));
    EXPECT_TRUE(system->isShlwapiVersionAtLeast(4, 0));
    // Compared unsigned: a negative major asks for more than any version.
    EXPECT_FALSE(system->isShlwapiVersionAtLeast(-1, 0));
}

TEST(SystemQueriesTest, ProcessMemoryAndProcessors) {
    P<ISystem> system = getGlobal<ISystem>();
    EXPECT_EQ(GetCurrentProcessId(), system->getProcessId());
    const ISystem::MemoryStatus memory = system->getMemoryStatus();
    EXPECT_GT(memory.totalPhysical, 0u);
    EXPECT_LE(memory.availablePhysical, memory.totalPhysical);
    EXPECT_GT(memory.totalVirtual, 0u);
    EXPECT_LE(memory.availableVirtual, memory.totalVirtual);
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    EXPECT_EQ(static_cast<int>(info.dwNumberOfProcessors), system->getProcessorCount());
    P<IProcessorInformation> processor = system->getProcessorInformation();
    EXPECT_EQ(system->getProcessorCount(), processor->getProcessorCount());
    // The first object is still held here, so a different address proves that the second call made
    // a new one.
    EXPECT_NE(processor.get(), system->getProcessorInformation().get());
}

TEST(SystemQueriesTest, UserNameIsTheSamCompatibleName) {
    using GetUserNameExWFunction = BOOLEAN(WINAPI*)(int, wchar_t*, ULONG*);
    HMODULE secur32 = LoadLibraryW(L"secur32.dll");
    ASSERT_NE(nullptr, secur32);
    const auto getUserNameEx = reinterpret_cast<GetUserNameExWFunction>(
        reinterpret_cast<void (*)()>(GetProcAddress(secur32, "GetUserNameExW")));
    ASSERT_NE(nullptr, getUserNameEx);
    wchar_t expected[512];
    ULONG size = 512;
    ASSERT_TRUE(getUserNameEx(2, expected, &size));
    FreeLibrary(secur32);
    const String name = getGlobal<ISystem>()->getUserName();
    EXPECT_EQ(std::wstring(expected), std::wstring(String::toUTF16(name).wideChars()));
    EXPECT_NE(std::string::npos, narrow(name).find('\\'));
}

TEST(SystemQueriesTest, ExecutionStateFlags) {
    // The flags combine bit by bit: 2 is continuous, 4 the display, 8 the system, so 14 asks for
    // all three.
    const struct {
        int flags;
        EXECUTION_STATE state;
    } cases[] = {
        {14, ES_CONTINUOUS | ES_DISPLAY_REQUIRED | ES_SYSTEM_REQUIRED},
        {1, 0},
        {2, ES_CONTINUOUS},
        {4, ES_DISPLAY_REQUIRED},
        {8, ES_SYSTEM_REQUIRED},
        // Bits other than 2, 4 and 8 do nothing.
        {0x7FFFFFF1, 0},
        {-1, ES_CONTINUOUS | ES_DISPLAY_REQUIRED | ES_SYSTEM_REQUIRED},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.state, CSystem::executionStateOf(c.flags)) << c.flags;
    // Keeps the display on, then drops the request again.
    EXPECT_TRUE(getGlobal<ISystem>()->setExecutionState(6));
    // ES_CONTINUOUS alone replaces the lasting request; without this call the display request
    // would stay in force for this thread.
    EXPECT_TRUE(getGlobal<ISystem>()->setExecutionState(2));
}

TEST(SystemQueriesTest, DisplaysAdaptersFileTimesAndHardwareId) {
    test::CAdapterClassLock lock;
    P<ISystem> system = getGlobal<ISystem>();
    P<IArray> displays = system->getDisplays();
    ASSERT_GT(displays->getCount(), 0);
    for (int i = 0; i < displays->getCount(); ++i)
        EXPECT_NE(nullptr, cast<IDisplayInformation>(displays->get(i)));

    P<IEnum> adapters = system->getNetworkAdapters();
    while (adapters->hasMore())
        EXPECT_NE(nullptr, cast<INetworkAdapterInformation>(adapters->next().get()));

    kavu::test::TempFolder folder;
    folder.write(L"t.txt", "x");
    P<IFileTimes> times = system->getFileTimes(folder.uriOf(L"t.txt").get());
    EXPECT_GT(times->getLastWriteTime(), 0);

    // Stable from one call to the next, in the shown form.
    const std::string id = narrow(system->getHardwareId()->toString());
    EXPECT_EQ(id, narrow(system->getHardwareId()->toString()));
    // Three groups of five characters, each with its dash, take 18 characters, so 22 leaves at
    // least four for the last group.
    EXPECT_GE(id.size(), 22u);
    EXPECT_EQ('-', id[5]);
    EXPECT_EQ('-', id[11]);
    EXPECT_EQ('-', id[17]);
}

TEST(SystemQueriesTest, TouchNeedsAReadyMultiInputOrIntegratedDigitizer) {
    const int digitizer = GetSystemMetrics(SM_DIGITIZER);
    // The ready bit alone is not enough: it must come with multi-input or an integrated touch
    // digitizer.
    const bool expected = (digitizer & NID_READY) && (digitizer & (NID_MULTI_INPUT | NID_INTEGRATED_TOUCH));
    EXPECT_EQ(expected && !windowsSystem()->isWindowsXP(), getGlobal<ISystem>()->isTouchEnabled());
}

}  // namespace
}  // namespace win32
}  // namespace kavu
