// The temporary folder's path as read from GetTempPathW, with stand-ins for the call that answer
// what Windows might.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "core/errors/CError.h"
#include "system/win32/TemporaryPath.h"
#include "tests/support/StringText.h"

namespace kavu {
namespace win32 {
namespace {

using kavu::test::textOf;

// What the stand-in answers: the text (empty: a failure with the error code) and how often it was called.
std::wstring gText;
DWORD gError = ERROR_SUCCESS;
int gCalls = 0;

DWORD WINAPI answerTempPath(DWORD size, LPWSTR buffer) {
    ++gCalls;
    if (gText.empty()) {
        SetLastError(gError);
        return 0;
    }
    if (gText.size() >= size)
        return static_cast<DWORD>(gText.size() + 1);
    gText.copy(buffer, gText.size());
    buffer[gText.size()] = L'\0';
    return static_cast<DWORD>(gText.size());
}

TEST(TemporaryPathTest, OnlyAPathWindowsCanUseIsTheTemporaryFolder) {
    struct Case {
        const char* name;
        std::wstring text;
        DWORD error;
        // The path read, or a part of the error's text.
        const char* expected;
        bool fails;
    };
    const Case cases[] = {
        {"a path", L"C:\\Temp\\", ERROR_SUCCESS, "C:\\Temp\\", false},
        {"a NUL inside the length", std::wstring(L"C:\\a\0b\\", 7), ERROR_SUCCESS, "U+0000", true},
        {"blanks", L"   \\", ERROR_SUCCESS, "empty or blank", true},
        {"a failure without an error code", L"", ERROR_SUCCESS, "empty or blank", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gText = c.text;
        gError = c.error;
        try {
            const String path = readTemporaryPath(answerTempPath);
            EXPECT_FALSE(c.fails);
            EXPECT_EQ(textOf(path), c.expected);
        } catch (const CError& error) {
            EXPECT_TRUE(c.fails);
            EXPECT_NE(textOf(error.getDescription()).find(c.expected), std::string::npos)
                << textOf(error.getDescription());
        }
    }
}

TEST(TemporaryPathTest, ALongPathIsReadAgainWithRoomForIt) {
    gText = L"C:\\" + std::wstring(300, L'y') + L"\\";
    gCalls = 0;
    EXPECT_EQ(textOf(readTemporaryPath(answerTempPath)), textOf(String(gText.c_str())));
    EXPECT_EQ(gCalls, 2);
}

TEST(TemporaryPathTest, AFailureWithACodeIsTheSystemsError) {
    gText.clear();
    gError = ERROR_ACCESS_DENIED;
    try {
        readTemporaryPath(answerTempPath);
        FAIL() << "no error";
    } catch (const CError& error) {
        EXPECT_EQ(textOf(error.getDescription()).find("blank"), std::string::npos) << textOf(error.getDescription());
    }
}

}  // namespace
}  // namespace win32
}  // namespace kavu
