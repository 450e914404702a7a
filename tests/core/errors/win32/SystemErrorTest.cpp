/*
 * Compares the functions for Windows error codes with what FormatMessageW says on the running
 * system, so no system wording is fixed here. systemText fetches that reference text, and fill
 * puts it into the expected descriptions of the table. Each row goes through throwSystemError and
 * is caught by class: the two not-found codes must arrive as CFileNotFoundError, the others as
 * another CError.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "core/errors/CError.h"
#include "core/errors/CFileNotFoundError.h"
#include "core/errors/win32/SystemError.h"
#include "tests/support/StringText.h"

namespace kavu {
namespace win32 {
namespace {

// What FormatMessageW itself says for the code, without the trailing line break: the tests compare
// with the running system's own wording, which differs between Windows and Wine.
std::wstring systemText(DWORD code) {
    // FORMAT_MESSAGE_ALLOCATE_BUFFER makes the system allocate the text and store its address
    // here, which is why the pointer's own address is passed and LocalFree is due afterwards. If
    // the call fails, n is 0 and the result is empty.
    wchar_t* buffer = nullptr;
    // Ignoring inserts keeps markers such as %1 as plain text; otherwise the call would want
    // arguments for them, and none are passed.
    DWORD n =
        FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring text = n ? std::wstring(buffer, n) : std::wstring();
    if (buffer)
        LocalFree(buffer);
    if (text.size() >= 2 && text.compare(text.size() - 2, 2, L"\r\n") == 0)
        text.resize(text.size() - 2);
    else if (!text.empty() && text.back() == L'\n')
        text.pop_back();
    return text;
}

TEST(SystemErrorTextTest, IsTheSystemsTextWithoutLineBreak) {
    std::wstring expected = systemText(ERROR_ACCESS_DENIED);
    ASSERT_FALSE(expected.empty());
    String text = getSystemErrorText(ERROR_ACCESS_DENIED);
    EXPECT_EQ(expected, wideTextOf(text));
    EXPECT_NE(L'\n', wideTextOf(text).back());
}

TEST(SystemErrorTextTest, UnknownCodeGivesTheEmptyString) {
    String text = getSystemErrorText(0x2FFFFFFF);
    // Empty and null are different states of a String, and an unknown code must give the first.
    EXPECT_TRUE(text->isEmpty());
    EXPECT_FALSE(text->isNull());
}

TEST(SystemErrorTextTest, InsertMarkersStayInTheText) {
    // ERROR_WRONG_DISK: "The wrong diskette is in the drive. Insert %2 (Volume Serial Number: %3) into drive %1."
    std::wstring expected = systemText(ERROR_WRONG_DISK);
    if (expected.empty())
        GTEST_SKIP() << "the system has no text for ERROR_WRONG_DISK";
    EXPECT_EQ(expected, wideTextOf(getSystemErrorText(ERROR_WRONG_DISK)));
}

struct ThrowCase {
    DWORD code;
    const wchar_t* message;  // null: the null string
    const wchar_t* title;
    // The expected description with %S standing for the system's text of the code.
    const wchar_t* description;
};

// Replaces only the first %S; a pattern without one comes back unchanged.
std::wstring fill(const wchar_t* pattern, DWORD code) {
    std::wstring result = pattern;
    size_t at = result.find(L"%S");
    if (at != std::wstring::npos)
        result.replace(at, 2, systemText(code));
    return result;
}

TEST(ThrowSystemErrorTest, RaisesTheErrorClassOfTheCode) {
    // For the not-found codes a null or empty message gives the default sentence. For other codes
    // null gives the system's text, while an empty message stays empty.
    const ThrowCase cases[] = {
        {ERROR_FILE_NOT_FOUND, nullptr, L"FileNotFoundError", L"The file was not found."},
        {ERROR_PATH_NOT_FOUND, L"", L"FileNotFoundError", L"The file was not found."},
        {ERROR_FILE_NOT_FOUND, L"%URI% is missing", L"FileNotFoundError", L"<uri unknown> is missing"},
        {ERROR_PATH_NOT_FOUND, L"Could not open (%ERRORDESC%).", L"FileNotFoundError", L"Could not open (%S)."},
        {ERROR_ACCESS_DENIED, nullptr, L"Error", L"%S"},
        {ERROR_ACCESS_DENIED, L"Could not open (%ERRORDESC%).", L"Error", L"Could not open (%S)."},
        {ERROR_ACCESS_DENIED, L"", L"Error", L""},
        {0x2FFFFFFF, nullptr, L"Error", L""},
    };
    for (const ThrowCase& c : cases) {
        String message = c.message ? String(c.message) : String(null);
        try {
            // Both handlers continue, so the failure after them is reached only if this call
            // returns.
            throwSystemError(c.code, message, nullptr);
        } catch (const CFileNotFoundError& error) {
            EXPECT_TRUE(c.code == ERROR_FILE_NOT_FOUND || c.code == ERROR_PATH_NOT_FOUND) << c.code;
            EXPECT_EQ(std::wstring(c.title), wideTextOf(error.getTitle())) << c.code;
            EXPECT_EQ(fill(c.description, c.code), wideTextOf(error.getDescription())) << c.code;
            EXPECT_EQ(nullptr, error.getURI().get());
            continue;
        } catch (const CError& error) {
            EXPECT_FALSE(c.code == ERROR_FILE_NOT_FOUND || c.code == ERROR_PATH_NOT_FOUND) << c.code;
            EXPECT_EQ(std::wstring(c.title), wideTextOf(error.getTitle())) << c.code;
            EXPECT_EQ(fill(c.description, c.code), wideTextOf(error.getDescription())) << c.code;
            continue;
        }
        ADD_FAILURE() << "no error for " << c.code;
    }
}

}  // namespace
}  // namespace win32
}  // namespace kavu
