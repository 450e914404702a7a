// GetVersionExW reports 6.2 on later Windows to a program whose manifest does not declare them, and a
// DLL cannot choose its host's manifest: the system object's version record must give the true
// version either way. The probe program declares Windows 10; a copy whose manifest declares no
// version shows the other path. Wine follows a prefix's per-program version setting, which both copies get.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "core/win32/CScopedModule.h"
#include "core/win32/CScopedRegKey.h"
#include "tests/support/ChildProcess.h"

namespace kavu {
namespace win32 {
namespace {

std::wstring besideThisProgram(const wchar_t* name) {
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring built(path, length);
    built = built.substr(0, built.find_last_of(L'\\') + 1) + name;
    // Wine names a program outside every drive "unix\..." without the "\\?\" that opens it.
    if (built.compare(0, 5, L"unix\\") == 0)
        built = L"\\\\?\\" + built;
    return built;
}

BOOL CALLBACK collectLanguage(HMODULE, LPCWSTR, LPCWSTR, WORD language, LONG_PTR languages) {
    reinterpret_cast<std::vector<WORD>*>(languages)->push_back(language);
    return TRUE;
}

// A manifest that declares no Windows version, as most hosts have.
const char kUndeclaredManifest[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<assembly xmlns=\"urn:schemas-microsoft-com:asm.v1\" manifestVersion=\"1.0\"/>\n";

// Replaces the program's manifest, in every language it has, by one that declares no version.
bool undeclareVersions(const std::wstring& program) {
    std::vector<WORD> languages;
    {
        CScopedModule image(LoadLibraryExW(program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
        if (!image.isValid())
            return false;
        EnumResourceLanguagesW(image.get(), RT_MANIFEST, CREATEPROCESS_MANIFEST_RESOURCE_ID, &collectLanguage,
                               reinterpret_cast<LONG_PTR>(&languages));
    }
    HANDLE update = BeginUpdateResourceW(program.c_str(), FALSE);
    if (!update || languages.empty())
        return false;
    bool replaced = true;
    for (WORD language : languages)
        replaced = UpdateResourceW(update, RT_MANIFEST, CREATEPROCESS_MANIFEST_RESOURCE_ID, language,
                                   const_cast<char*>(kUndeclaredManifest), sizeof(kUndeclaredManifest) - 1) &&
                   replaced;
    return EndUpdateResourceW(update, !replaced) && replaced;
}

// A copy of the probe in the temporary folder under its own name, with the prefix's per-program
// version set to Windows 10; both go when the copy does.
class ProbeCopy {
public:
    ProbeCopy(const wchar_t* tag) {
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        m_name = L"kavu-versionprobe-" + std::wstring(tag) + L"-" + std::to_wstring(GetCurrentProcessId()) + L".exe";
        m_path = std::wstring(temp) + m_name;
        m_copied = CopyFileW(besideThisProgram(L"versionprobe.exe").c_str(), m_path.c_str(), FALSE) != FALSE;
        CScopedRegKey key;
        RegCreateKeyExW(HKEY_CURRENT_USER, appDefaults().c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, key.receive(),
                        nullptr);
        RegSetValueExW(key.get(), L"Version", 0, REG_SZ, reinterpret_cast<const BYTE*>(L"win10"), 6 * sizeof(wchar_t));
    }
    ~ProbeCopy() {
        RegDeleteKeyW(HKEY_CURRENT_USER, appDefaults().c_str());
        DeleteFileW(m_path.c_str());
    }
    ProbeCopy(const ProbeCopy&) = delete;
    ProbeCopy& operator=(const ProbeCopy&) = delete;

    bool copied() const { return m_copied; }
    const std::wstring& path() const { return m_path; }

    // The probe's line, or a text that says what failed.
    std::string run() const {
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        const testing::ChildResult child = testing::runProgram(m_path, temp, 60000);
        if (!child.started)
            return "CreateProcessW failed with " + std::to_string(child.startError);
        std::string result = child.output;
        if (child.exitCode != 0)
            result = "exit code " + std::to_string(child.exitCode) + ": " + result;
        while (!result.empty() && (result.back() == '\n' || result.back() == '\r'))
            result.pop_back();
        return result;
    }

private:
    std::wstring appDefaults() const { return L"Software\\Wine\\AppDefaults\\" + m_name; }

    std::wstring m_name;
    std::wstring m_path;
    bool m_copied = false;
};

TEST(ManifestVersionTest, TheRecordGivesTheTrueVersionWithAndWithoutAManifest) {
    ProbeCopy manifested(L"manifested");
    ProbeCopy plain(L"plain");
    ASSERT_TRUE(manifested.copied() && plain.copied()) << GetLastError();
    ASSERT_TRUE(undeclareVersions(plain.path())) << GetLastError();

    const std::string withManifest = manifested.run();
    const std::string without = plain.run();
    // "<GetVersionExW> <record> <name>"
    const size_t reportedEnd = withManifest.find(' ');
    const size_t recordEnd = withManifest.find(' ', reportedEnd + 1);
    ASSERT_NE(recordEnd, std::string::npos) << withManifest;
    const std::string record = withManifest.substr(reportedEnd + 1, recordEnd - reportedEnd - 1);
    const std::string name = withManifest.substr(recordEnd + 1);
    if (testing::isRunningOnWine()) {
        ASSERT_EQ("10.0", record) << "the per-program version did not take: " << withManifest;
    }
    // Declared in the manifest: both agree.
    EXPECT_EQ(record + " " + record + " " + name, withManifest);
    EXPECT_EQ(0u, name.find("Microsoft Windows ")) << name;
    // Not declared: Windows holds GetVersionExW back at 6.2, the record still reads the true version.
    const std::string heldBack = record.compare(0, 3, "10.") == 0 || record == "6.3" ? "6.2" : record;
    EXPECT_EQ(heldBack + " " + record + " " + name, without);
}

}  // namespace
}  // namespace win32
}  // namespace kavu
