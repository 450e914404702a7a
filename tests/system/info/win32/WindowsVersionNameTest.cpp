/*
 * Checks the text that describeWindowsVersion makes from a set of version facts. Each recorded row
 * goes through factsOf, which turns it into a WindowsVersionFacts, then through the describing
 * function, and the narrowed result is compared with the row's text. Two further checks cover
 * facts that hold no version and a service pack field without a terminator. The last test depends
 * on the machine: it reads the facts of the running system with readWindowsVersionFacts and holds
 * them against the version that ntdll gives.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "system/info/win32/WindowsVersionName.h"
#include "tests/support/StringText.h"

namespace kavu {
namespace win32 {
namespace {

using kavu::test::narrow;

// One system as a row: the expected text, then the raw values it is made from. The rows are filled
// by position, so a field added anywhere but at the end shifts the values of every row.
struct RecordedVersion {
    const char* expected;
    DWORD major, minor, build, platform;
    BYTE productType;
    WORD suite;
    // Must point to a string, empty when there is no service pack, because factsOf passes it
    // straight to wcsncpy.
    const wchar_t* servicePack;
    WORD architecture;
    // The rows of major version 5 leave this 0 and differ in edition by the suite mask. In the
    // later rows this number selects the edition, as 48 gives "Professional".
    DWORD product;
    // Tells 8.1 from 8 where the version numbers cannot: 6.2 build 9200 reads as "Windows 8" with
    // false and as "Windows 8.1" with true.
    bool exactly63;
    // Nonzero marks Server 2003 R2, which has the same 5.2 build 3790 as the release before it.
    // The 2008 R2 and 2012 R2 rows leave it 0, since their version numbers already tell.
    int serverR2;
};

const WORD kX64 = PROCESSOR_ARCHITECTURE_AMD64;
const WORD kX86 = PROCESSOR_ARCHITECTURE_INTEL;
const BYTE kWorkstation = VER_NT_WORKSTATION;
const BYTE kServer = VER_NT_SERVER;

// Fills the facts as if the system had answered. hasVersion has to be set, since facts left as
// constructed are described as unsupported.
WindowsVersionFacts factsOf(const RecordedVersion& r) {
    WindowsVersionFacts facts;
    facts.hasVersion = true;
    facts.version.dwOSVersionInfoSize = sizeof(facts.version);
    facts.version.dwMajorVersion = r.major;
    facts.version.dwMinorVersion = r.minor;
    facts.version.dwBuildNumber = r.build;
    facts.version.dwPlatformId = r.platform;
    facts.version.wProductType = r.productType;
    facts.version.wSuiteMask = r.suite;
    // At most 127 characters are written, and wcsncpy fills the unused part of that span with
    // zeros; the 128th keeps the value it was constructed with. A field without a terminator
    // therefore cannot come from a row, and the service pack test below builds it by hand.
    wcsncpy(facts.version.szCSDVersion, r.servicePack, ARRAYSIZE(facts.version.szCSDVersion) - 1);
    facts.processorArchitecture = r.architecture;
    facts.productType = r.product;
    facts.isExactly63 = r.exactly63;
    facts.serverR2 = r.serverR2;
    return facts;
}

TEST(WindowsVersionNameTest, RecordedVersionsReadAsTheirNames) {
    // Neighbouring rows pin the borders. Workstation build 21996 is still Windows 10, while 22000
    // is Windows 11. Server builds do not work as ranges: 20348 is 2022 and 26100 is 2025, but
    // 25398 between them gets no year. For XP the suite mask decides: 0x100 gives Professional and
    // 0x300 gives Home Edition, so the 0x200 bit makes the difference. The bitness follows the
    // build for x86 and x64 from 6.0 on, but not in the 5.x rows or for ARM.
    const RecordedVersion cases[] = {
        {"Microsoft Windows 7 Ultimate Edition Service Pack 1 (build 7601), 64-bit", 6, 1, 7601, 2, kWorkstation, 0x100,
         L"Service Pack 1", kX64, 1, false, 0},
        // A product type the table lacks: the product name's blank and the one before the build.
        {"Microsoft Windows 7  (build 7600), 32-bit", 6, 1, 7600, 2, kWorkstation, 0, L"", kX86, 0x30000, false, 0},
        {"Microsoft Windows Vista Home Premium Edition Service Pack 2 (build 6002), 32-bit", 6, 0, 6002, 2,
         kWorkstation, 0, L"Service Pack 2", kX86, 3, false, 0},
        {"Microsoft Windows Server 2008 R2 Datacenter Edition (core installation) (build 7601), 64-bit", 6, 1, 7601, 2,
         kServer, 0, L"", kX64, 12, false, 0},
        {"Microsoft Windows 8 Professional (build 9200), 64-bit", 6, 2, 9200, 2, kWorkstation, 0, L"", kX64, 48, false,
         0},
        // 8.1 as Windows reports it to a program that does not declare it, and as it is.
        {"Microsoft Windows 8.1 Professional (build 9200), 64-bit", 6, 2, 9200, 2, kWorkstation, 0, L"", kX64, 48, true,
         0},
        {"Microsoft Windows 8.1 Professional (build 9600), 64-bit", 6, 3, 9600, 2, kWorkstation, 0, L"", kX64, 48, true,
         0},
        {"Microsoft Windows Server 2012 R2 Standard Edition (build 9600), 64-bit", 6, 3, 9600, 2, kServer, 0, L"", kX64,
         7, true, 0},
        {"Microsoft Windows Server 2012 Datacenter Edition (build 9200), 64-bit", 6, 2, 9200, 2, 3, 0, L"", kX64, 8,
         false, 0},
        {"Microsoft Windows 10 Professional (build 19045), 64-bit", 10, 0, 19045, 2, kWorkstation, 0, L"", kX64, 48,
         false, 0},
        {"Microsoft Windows 10 Enterprise Edition (build 21996), 32-bit", 10, 0, 21996, 2, kWorkstation, 0, L"", kX86,
         4, false, 0},
        {"Microsoft Windows 11 Professional (build 22000), 64-bit", 10, 0, 22000, 2, kWorkstation, 0, L"", kX64, 48,
         false, 0},
        {"Microsoft Windows 11 Professional (build 22631), 64-bit", 10, 0, 22631, 2, kWorkstation, 0, L"", kX64, 48,
         false, 0},
        {"Microsoft Windows Server 2016 Standard Edition (build 14393), 64-bit", 10, 0, 14393, 2, kServer, 0, L"", kX64,
         7, false, 0},
        {"Microsoft Windows Server 2019 Datacenter Edition (build 17763), 64-bit", 10, 0, 17763, 2, kServer, 0, L"",
         kX64, 8, false, 0},
        {"Microsoft Windows Server 2022 Datacenter Edition (build 20348), 64-bit", 10, 0, 20348, 2, kServer, 0, L"",
         kX64, 8, false, 0},
        {"Microsoft Windows Server 2025 Standard Edition (build 26100), 64-bit", 10, 0, 26100, 2, kServer, 0, L"", kX64,
         7, false, 0},
        {"Microsoft Windows Server Standard Edition (build 25398), 64-bit", 10, 0, 25398, 2, kServer, 0, L"", kX64, 7,
         false, 0},
        // A workstation of build 26100 is Windows 11, not a server.
        {"Microsoft Windows 11 Professional (build 26100), 64-bit", 10, 0, 26100, 2, kWorkstation, 0, L"", kX64, 48,
         false, 0},
        {"Microsoft Windows XP Professional Service Pack 3 (build 2600)", 5, 1, 2600, 2, kWorkstation, 0x100,
         L"Service Pack 3", kX86, 0, false, 0},
        {"Microsoft Windows XP Home Edition Service Pack 2 (build 2600)", 5, 1, 2600, 2, kWorkstation, 0x300,
         L"Service Pack 2", kX86, 0, false, 0},
        {"Microsoft Windows XP Professional x64 Edition Service Pack 2 (build 3790)", 5, 2, 3790, 2, kWorkstation, 0,
         L"Service Pack 2", kX64, 0, false, 0},
        {"Microsoft Windows Server 2003, Enterprise Edition Service Pack 2 (build 3790)", 5, 2, 3790, 2, kServer, 0x2,
         L"Service Pack 2", kX86, 0, false, 0},
        {"Microsoft Windows Server 2003 R2, Datacenter x64 Edition (build 3790)", 5, 2, 3790, 2, kServer, 0x80, L"",
         kX64, 0, false, 1},
        {"Microsoft Windows Storage Server 2003Standard Edition (build 3790)", 5, 2, 3790, 2, kServer, 0x2000, L"",
         kX86, 0, false, 0},
        {"Microsoft Windows Server 2003, Datacenter Edition for Itanium-based Systems (build 3790)", 5, 2, 3790, 2,
         kServer, 0x80, L"", PROCESSOR_ARCHITECTURE_IA64, 0, false, 0},
        {"Microsoft Windows 2000 Advanced Server Service Pack 4 (build 2195)", 5, 0, 2195, 2, kServer, 0x2,
         L"Service Pack 4", kX86, 0, false, 0},
        {"Microsoft Windows 2000 Professional (build 2195)", 5, 0, 2195, 2, kWorkstation, 0, L"", kX86, 0, false, 0},
        // A later major version gets no product name and no edition.
        {"Microsoft  (build 30000), 64-bit", 12, 0, 30000, 2, kWorkstation, 0, L"", kX64, 48, false, 0},
        {"Microsoft  (build 9600)", 6, 4, 9600, 2, kWorkstation, 0, L"", PROCESSOR_ARCHITECTURE_ARM, 0, false, 0},
        {"unsupported Windows verison. (Windows is older than W2000)", 4, 0, 1381, 2, kWorkstation, 0, L"", kX86, 0,
         false, 0},
        {"unsupported Windows verison. (Windows is older than W2000)", 4, 90, 3000, 1, 0, 0, L"", kX86, 0, false, 0},
    };
    // The whole text is compared, so blanks and punctuation count as well as the names.
    for (const RecordedVersion& r : cases)
        EXPECT_EQ(r.expected, narrow(describeWindowsVersion(factsOf(r))));
}

TEST(WindowsVersionNameTest, NoVersionAtAllAndAFullServicePackField) {
    // Nothing is filled in, so the text carries no remark about age. That longer form belongs to
    // versions that were read but lie below 5.0, as in the last two rows above.
    WindowsVersionFacts none;
    EXPECT_EQ("unsupported Windows verison.", narrow(describeWindowsVersion(none)));

    RecordedVersion r{"", 6, 1, 7601, 2, kWorkstation, 0, L"", kX64, 1, false, 0};
    WindowsVersionFacts full = factsOf(r);
    // Overwrites all 128 characters, the terminator included. The name must then hold exactly 128
    // times S: code that looked for a closing zero would run on into the members behind the field.
    for (wchar_t& c : full.version.szCSDVersion)
        c = L'S';
    const std::string name = narrow(describeWindowsVersion(full));
    EXPECT_EQ("Microsoft Windows 7 Ultimate Edition " + std::string(128, 'S') + " (build 7601), 64-bit", name);
}

// The facts of this system agree with the true version that ntdll reports.
TEST(WindowsVersionNameTest, ThisSystemIsNamedFromItsTrueVersion) {
    using RtlGetVersionFunction = LONG(WINAPI*)(OSVERSIONINFOW*);
    // ntdll is mapped into every Win32 process, so its module handle is enough and nothing has to
    // be released. Going through void (*)() keeps GCC's -Wcast-function-type quiet about the
    // unlike function types.
    const auto rtlGetVersion = reinterpret_cast<RtlGetVersionFunction>(
        reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "RtlGetVersion")));
    ASSERT_NE(nullptr, rtlGetVersion);
    OSVERSIONINFOEXW expected;
    ZeroMemory(&expected, sizeof(expected));
    // Has to be set before the call, because the size tells RtlGetVersion that the extended
    // structure lies behind the pointer. That structure begins with the members of OSVERSIONINFOW,
    // which is why the cast below works.
    expected.dwOSVersionInfoSize = sizeof(expected);
    // The function returns an NTSTATUS, where 0 is success.
    ASSERT_EQ(0, rtlGetVersion(reinterpret_cast<OSVERSIONINFOW*>(&expected)));

    const WindowsVersionFacts facts = readWindowsVersionFacts();
    ASSERT_TRUE(facts.hasVersion);
    EXPECT_EQ(expected.dwMajorVersion, facts.version.dwMajorVersion);
    EXPECT_EQ(expected.dwMinorVersion, facts.version.dwMinorVersion);
    EXPECT_EQ(expected.dwBuildNumber, facts.version.dwBuildNumber);
    const std::string name = narrow(describeWindowsVersion(facts));
    // Position 0 means that the name begins with this text. Product and edition stay open, as they
    // differ between machines, while the build number is known from ntdll and is checked exactly.
    EXPECT_EQ(0u, name.find("Microsoft Windows ")) << name;
    EXPECT_NE(std::string::npos, name.find(" (build " + std::to_string(expected.dwBuildNumber) + ")")) << name;
}

}  // namespace
}  // namespace win32
}  // namespace kavu
