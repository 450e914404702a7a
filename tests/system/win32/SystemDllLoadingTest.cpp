// Inside a host, a DLL named like a system DLL in the host program's folder is what a load of the
// bare name finds first. The framework loads its system DLLs from the system folder only, so a
// program beside such DLLs loads none of them. Wine takes a DLL found there only where its DLL
// overrides ask for a native DLL first: the probe's copy gets those overrides for the four names.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "core/win32/CScopedRegKey.h"
#include "tests/support/BuiltProgram.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempFolder.h"

namespace kavu {
namespace win32 {
namespace {

const wchar_t* const kPlantedNames[] = {L"msimg32.dll", L"secur32.dll", L"setupapi.dll", L"cfgmgr32.dll"};

// A folder of the process's own with a copy of the probe and the planted DLL under each name; the
// copy's overrides go with the folder.
class CPlantedProbe {
public:
    CPlantedProbe() {
        const std::wstring tag = std::to_wstring(GetCurrentProcessId());
        m_name = L"kavu-dllplantprobe-" + tag + L".exe";
        m_ready = CopyFileW(test::builtProgramPath(L"dllplantprobe.exe").c_str(), program().c_str(), FALSE) != FALSE;
        for (const wchar_t* name : kPlantedNames)
            m_ready = CopyFileW(test::builtProgramPath(L"planted.dll").c_str(), m_folder.pathOf(name).c_str(), FALSE) !=
                          FALSE &&
                      m_ready;
        CScopedRegKey overrides;
        RegCreateKeyExW(HKEY_CURRENT_USER, overridesKey().c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                        overrides.receive(), nullptr);
        const wchar_t nativeFirst[] = L"native,builtin";
        for (const wchar_t* name : kPlantedNames) {
            const std::wstring module(name, std::wstring(name).find(L'.'));
            RegSetValueExW(overrides.get(), module.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(nativeFirst),
                           sizeof(nativeFirst));
        }
    }
    ~CPlantedProbe() {
        RegDeleteKeyW(HKEY_CURRENT_USER, overridesKey().c_str());
        RegDeleteKeyW(HKEY_CURRENT_USER, (L"Software\\Wine\\AppDefaults\\" + m_name).c_str());
    }
    CPlantedProbe(const CPlantedProbe&) = delete;
    CPlantedProbe& operator=(const CPlantedProbe&) = delete;

    bool ready() const { return m_ready; }

    // The probe, run in its folder.
    test::ChildResult run() const { return test::runProgram(program(), m_folder.path()); }

private:
    std::wstring program() const { return m_folder.pathOf(m_name); }
    std::wstring overridesKey() const { return L"Software\\Wine\\AppDefaults\\" + m_name + L"\\DllOverrides"; }

    const test::TempFolder m_folder{L"kavu-dll-plants"};
    std::wstring m_name;
    bool m_ready = false;
};

TEST(SystemDllLoadingTest, DllsPlantedBesideTheProgramAreNeverLoaded) {
    CPlantedProbe probe;
    ASSERT_TRUE(probe.ready()) << GetLastError();
    const test::ChildResult result = probe.run();
    ASSERT_TRUE(result.started) << result.startError;
    EXPECT_EQ(result.exitCode, 0u) << "planted DLLs loaded:\n" << result.output;
}

}  // namespace
}  // namespace win32
}  // namespace kavu
