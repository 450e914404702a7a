// The helper for Windows calls that return text of unknown length, with stand-ins for the calls.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "core/text/WideText.h"
#include "core/text/win32/GrowingText.h"

namespace kavu {
namespace win32 {
namespace {

// A call that writes text as GetTempPathW does, or cuts it to the buffer as GetModuleFileNameW does.
struct Call {
    // The full text the pretended system call has to deliver; capacities records the room offered
    // at each attempt, which is what the tests compare.
    std::wstring text;
    bool cuts = false;
    std::vector<DWORD> capacities;

    bool operator()(DWORD capacity, wchar_t* buffer, DWORD* answer) {
        capacities.push_back(capacity);
        // Strictly less, because the terminator needs a unit too. A text that fits is answered
        // with its length without the NUL, one that does not with its length plus 1.
        if (text.size() < capacity) {
            text.copy(buffer, text.size());
            buffer[text.size()] = L'\0';
            *answer = static_cast<DWORD>(text.size());
        } else if (cuts) {
            // The cut text fills the whole buffer with no terminator, and the answer equals the
            // capacity. That equality is the caller's sign that text is missing.
            text.copy(buffer, capacity);
            *answer = capacity;
        } else {
            *answer = static_cast<DWORD>(text.size() + 1);
        }
        // Lack of room is not a failed call; it shows in the answer alone.
        return true;
    }
};

TEST(GrowingText, TheCallIsMadeAgainUntilTheTextFits) {
    // The next room is the larger of twice the last and the answer plus one. For 230 units the
    // answer 231 loses to 400; for 900 the answer 901 gives 902. A cut call does not reveal its
    // need, so 500 units take 200, 400 and 800. Starting from 0, the 30 units answer 31 and get
    // 32.
    const struct {
        const char* name;
        size_t length;
        bool cuts;
        DWORD first;
        std::vector<DWORD> capacities;
    } cases[] = {
        {"fits at once", 10, false, 200, {200}},
        {"twice the room", 230, false, 200, {200, 400}},
        {"the room asked for, and one more", 900, false, 200, {200, 902}},
        {"cut to the buffer", 500, true, 200, {200, 400, 800}},
        {"asked first", 30, false, 0, {0, 32}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Call call;
        // Units, not characters: the last two are one.
        call.text = std::wstring(c.length - 2, L'x') + L"\U0001F600";
        call.cuts = c.cuts;
        DWORD error = 0;
        // The lambda refers to call, so the recorded capacities end up in the object examined
        // below.
        const String text = readGrowingText(
            c.first, 0x10000,
            [&call](DWORD size, wchar_t* buffer, DWORD* answer) { return call(size, buffer, answer); }, &error);
        EXPECT_TRUE(wideTextOf(text) == call.text);
        EXPECT_EQ(call.capacities, c.capacities);
    }
}

TEST(GrowingText, FailuresGiveTheNullStringAndTheirCode) {
    DWORD error = 0;
    String text = readGrowingText(
        200, 1000,
        [](DWORD, wchar_t*, DWORD*) {
            // The code must be set before returning false, since the helper picks up the thread's
            // last error after the callback.
            SetLastError(ERROR_ACCESS_DENIED);
            return false;
        },
        &error);
    EXPECT_TRUE(text->isNull());
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_ACCESS_DENIED));

    Call tooLong;
    // The text needs 5001 units, but the limit is 1000. The second attempt is held to 1000 instead
    // of 5002, and when that fails too the helper gives up with its own error code.
    tooLong.text = std::wstring(5000, L'y');
    text = readGrowingText(
        200, 1000, [&tooLong](DWORD size, wchar_t* buffer, DWORD* answer) { return tooLong(size, buffer, answer); },
        &error);
    EXPECT_TRUE(text->isNull());
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_BUFFER_OVERFLOW));
    EXPECT_EQ(tooLong.capacities, (std::vector<DWORD>{200, 1000}));
}

TEST(GrowingText, NarrowCallsGiveCodePageText) {
    DWORD error = 0;
    const String text = readGrowingText<char>(
        0, 100,
        [](DWORD size, char* buffer, DWORD* answer) {
            const std::string name = "user";
            // The first call offers no room, so the buffer must not be touched; the answer 5
            // counts the terminator.
            if (size <= name.size()) {
                *answer = static_cast<DWORD>(name.size() + 1);
                return true;
            }
            // No terminator is written here, so the text's end comes from the answer alone.
            name.copy(buffer, name.size());
            *answer = static_cast<DWORD>(name.size());
            return true;
        },
        &error);
    EXPECT_TRUE(text == String("user"));
}

}  // namespace
}  // namespace win32
}  // namespace kavu
