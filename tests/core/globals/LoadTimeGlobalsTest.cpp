// The order in which the load-time statics and the global objects go at unload. Only the exit of a
// process shows it, so a child process records its own teardown into a file for the parent to read.
#include <gtest/gtest.h>

#include <windows.h>

#include <sstream>
#include <string>
#include <vector>

#include "core/globals/CGlobalObjFactory.h"
#include "core/globals/LoadTimeGlobals.h"
#include "core/object/CObject.h"
#include "core/object/New.h"
#include "core/text/CUnicodeTables.h"
#include "core/text/String.h"
#include "core/threads/IThreadManager.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/StringText.h"
#include "tests/support/TempFolder.h"

namespace kavu {

// A global of the test's own, whose destruction is recorded with the rows.
class CTeardownProbe : public CObject {
public:
    ~CTeardownProbe() override;
};

template <>
P<CTeardownProbe> createGlobal<CTeardownProbe>();

namespace {

const wchar_t kLogVariable[] = L"KAVU_TEARDOWN_LOG";
const wchar_t kEarlyVariable[] = L"KAVU_TEARDOWN_EARLY";
HANDLE s_log = INVALID_HANDLE_VALUE;

// In the child that asks for a global while the program loads, before every other initialiser, the
// global object factory enters its teardown into the exit list before the load-time rows enter theirs.
struct CEarlyRequest {
    CEarlyRequest() {
        if (!kavu::test::environmentValue(kEarlyVariable).empty())
            getGlobal<CTeardownProbe>();
    }
};
__attribute__((init_priority(101))) CEarlyRequest s_earlyRequest;

void writeLine(const std::string& line) {
    const std::string text = line + "\n";
    DWORD written = 0;
    WriteFile(s_log, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

void recordTeardown(const char* name) {
    writeLine(std::string("teardown: ") + name);
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty())
            result.push_back(line);
    }
    return result;
}

TEST(LoadTimeGlobalsTest, RowsAreBuiltInTheirFixedOrder) {
    ASSERT_GE(getLoadTimeRowCount(), 1);
    EXPECT_STREQ(getLoadTimeRowName(0), "global creation mutex");
    EXPECT_EQ(getLoadTimeRowName(getLoadTimeRowCount()), nullptr);
}

TEST(LoadTimeGlobalsTest, TheIdentifierTextsExist) {
    using kavu::test::narrow;
    ASSERT_EQ(getDialogFactoryIdCount(), 3);
    EXPECT_EQ(narrow(getDialogFactoryId(0)), "kavu.gui.MessageBoxFactory");
    EXPECT_EQ(narrow(getDialogFactoryId(2)), "kavu.gui.FileDialogFactory");
    ASSERT_EQ(getControlFactoryIdCount(), 27);
    EXPECT_EQ(narrow(getControlFactoryId(0)), "kavu.gui.CoreWindowMenuFactory");
    EXPECT_EQ(narrow(getControlFactoryId(26)), "kavu.gui.CoreFrameWindowFactory");
    ASSERT_EQ(getValueTypeNameCount(), 4);
    EXPECT_EQ(narrow(getValueTypeName(1)), "multipleURIs");
    EXPECT_EQ(narrow(getValueTypeName(3)), "stringEnum");
}

class LoadTimeTeardownTest : public ::testing::TestWithParam<bool> {};

TEST_P(LoadTimeTeardownTest, GlobalsGoBeforeTheRowsAndTheRowsInReverse) {
    const kavu::test::TempFolder folder;
    const std::wstring path = folder.pathOf(L"teardown.log");
    std::vector<std::pair<std::wstring, std::wstring>> environment = {{kLogVariable, path}};
    if (GetParam())
        environment.emplace_back(kEarlyVariable, L"1");
    const kavu::test::ChildResult child = kavu::test::runThisProgram(L"LoadTimeTeardownChild.*", environment);
    const std::vector<std::string> log = lines(folder.read(L"teardown.log"));
    ASSERT_TRUE(child.started) << "CreateProcessW failed with " << child.startError;
    ASSERT_EQ(child.exitCode, 0u) << child.output;

    std::vector<std::string> expected;
    for (int i = 0; i < getLoadTimeRowCount(); ++i)
        expected.push_back(std::string("load: ") + getLoadTimeRowName(i));
    expected.push_back("teardown: probe global");
    expected.push_back("case tables still map: yes");
    for (int i = getLoadTimeRowCount() - 1; i >= 0; --i)
        expected.push_back(std::string("teardown: ") + getLoadTimeRowName(i));
    EXPECT_EQ(log, expected) << child.output;
}

// false: the first global is asked for by a test; true: by an initialiser while the program loads.
INSTANTIATE_TEST_SUITE_P(FirstRequest, LoadTimeTeardownTest, ::testing::Bool());

TEST(LoadTimeTeardownChild, RecordsTheTeardown) {
    const std::wstring path = kavu::test::environmentValue(kLogVariable);
    if (path.empty())
        GTEST_SKIP() << "runs in the child process of LoadTimeGlobalsTest";
    s_log = CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS, 0,
                        nullptr);
    ASSERT_NE(s_log, INVALID_HANDLE_VALUE);
    for (int i = 0; i < getLoadTimeRowCount(); ++i)
        writeLine(std::string("load: ") + getLoadTimeRowName(i));
    setLoadTimeTeardownRecorder(&recordTeardown);
    // The probe is made after a service of the framework, so it goes first among the globals.
    getGlobal<IThreadManager>();
    EXPECT_NE(getGlobal<CTeardownProbe>().get(), nullptr);
}

}  // namespace

CTeardownProbe::~CTeardownProbe() {
    if (s_log == INVALID_HANDLE_VALUE)
        return;
    recordTeardown("probe global");
    writeLine(CUnicodeTables::toLower('A') == 'a' ? "case tables still map: yes" : "case tables still map: no");
}

template <>
P<CTeardownProbe> createGlobal<CTeardownProbe>() {
    return New<CTeardownProbe>();
}

}  // namespace kavu
