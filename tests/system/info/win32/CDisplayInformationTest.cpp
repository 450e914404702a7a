/*
 * Builds CDisplayInformation from a display device record and an enumeration function, and checks
 * the settings it gathers. The recorded function answers from the display that g_display points
 * to, because a plain function pointer carries no context; a test therefore sets the pointer
 * before it makes the object and clears it at the end. Modes are asked for by number until a call
 * fails, and the current mode by its special number. The last test goes through the real system
 * function.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "core/object/Cast.h"
#include "core/object/New.h"
#include "system/info/win32/CDisplayInformation.h"
#include "system/info/win32/CDisplaySetting.h"
#include "tests/support/StringText.h"

namespace kavu {
namespace win32 {
namespace {

using kavu::test::narrow;

// The tests fill this by position, so the field order counts: {2560, 1440, 144, 32, -2560, 0, 120}
// is a 144 Hz mode with 32 bits per pixel at x = -2560. The position is signed because a display
// may lie left of or above the primary one.
struct RecordedMode {
    DWORD width, height, frequency, bits;
    LONG x, y;
    WORD logPixels;
};

// The display that the recorded enumeration answers for.
struct RecordedDisplay {
    std::vector<RecordedMode> modes;
    // While this is false, the query for the current mode fails.
    bool hasCurrent = false;
    RecordedMode current{};
    std::vector<std::wstring> askedNames;
    // The dmSize that each call arrived with; the caller has to set it before EnumDisplaySettingsW
    // may write to the record.
    std::vector<DWORD> sizesSeen;
};

// The recorded function uses this without a check, so it must point to a living display whenever
// settings are enumerated.
RecordedDisplay* g_display = nullptr;

// Writes only the recorded fields and leaves the rest of the caller's record, dmSize included, as
// it was.
void fill(DEVMODEW* mode, const RecordedMode& recorded) {
    mode->dmPelsWidth = recorded.width;
    mode->dmPelsHeight = recorded.height;
    mode->dmDisplayFrequency = recorded.frequency;
    mode->dmBitsPerPel = recorded.bits;
    mode->dmPosition.x = recorded.x;
    mode->dmPosition.y = recorded.y;
    mode->dmLogPixels = recorded.logPixels;
}

BOOL WINAPI recordedEnumSettings(LPCWSTR name, DWORD number, DEVMODEW* mode) {
    // Noted before the answer is chosen, so failing calls are checked too.
    g_display->askedNames.push_back(name);
    g_display->sizesSeen.push_back(mode->dmSize);
    // Has to come before the range check: ENUM_CURRENT_SETTINGS is the largest DWORD and would
    // otherwise count as a number past the last mode.
    if (number == ENUM_CURRENT_SETTINGS) {
        if (!g_display->hasCurrent) {
            // A failing call may leave rubbish behind; the description must not show it.
            mode->dmPelsWidth = 12345;
            return FALSE;
        }
        fill(mode, g_display->current);
        return TRUE;
    }
    // Ends the enumeration: with three modes, numbers 0 to 2 succeed and 3 fails.
    if (number >= g_display->modes.size())
        return FALSE;
    fill(mode, g_display->modes[number]);
    return TRUE;
}

DISPLAY_DEVICEW device(const wchar_t* name, const wchar_t* description) {
    DISPLAY_DEVICEW record;
    ZeroMemory(&record, sizeof(record));
    record.cb = sizeof(record);
    // The fields are fixed at 32 and 128 characters, and wcscpy does not check, so the texts must
    // fit with their terminators.
    wcscpy(record.DeviceName, name);
    wcscpy(record.DeviceString, description);
    return record;
}

P<IDisplaySetting> settingAt(IDisplayInformation* info, int index) {
    return cast<IDisplaySetting>(info->getSettings()->get(index));
}

TEST(CDisplayInformationTest, ListsEveryModeAndTheCurrentOne) {
    RecordedDisplay display;
    display.modes = {{640, 480, 60, 8, 0, 0, 96}, {1920, 1080, 60, 32, 0, 0, 96}, {2560, 1440, 144, 32, -2560, 0, 120}};
    display.hasCurrent = true;
    // The same size as the second listed mode but with 59 Hz instead of 60 and another position,
    // so the checks can tell the current mode from a list entry.
    display.current = {1920, 1080, 59, 32, 1920, -200, 144};
    g_display = &display;
    const DISPLAY_DEVICEW record = device(L"\\\\.\\DISPLAY2", L"  Recorded Graphics Adapter  ");
    P<IDisplayInformation> info = New<CDisplayInformation>(record, &recordedEnumSettings);

    // The blanks around the recorded description are trimmed.
    EXPECT_EQ("Recorded Graphics Adapter", narrow(info->getDeviceName()));
    ASSERT_EQ(3, info->getSettings()->getCount());
    P<IDisplaySetting> last = settingAt(info.get(), 2);
    EXPECT_EQ(2560, last->getWidth());
    EXPECT_EQ(1440, last->getHeight());
    EXPECT_EQ(144, last->getFrequency());
    EXPECT_EQ(32, last->getBitsPerPixel());
    EXPECT_EQ(-2560, last->getX());
    EXPECT_EQ(120, last->getLogPixels());
    EXPECT_EQ(640, settingAt(info.get(), 0)->getWidth());

    P<IDisplaySetting> current = info->getCurrentSetting();
    EXPECT_EQ(1920, current->getWidth());
    EXPECT_EQ(59, current->getFrequency());
    EXPECT_EQ(1920, current->getX());
    EXPECT_EQ(-200, current->getY());
    EXPECT_EQ(144, current->getLogPixels());

    // Every call names the record's device and passes a record of the right size.
    for (const std::wstring& name : display.askedNames)
        EXPECT_EQ(L"\\\\.\\DISPLAY2", name);
    for (DWORD size : display.sizesSeen)
        EXPECT_EQ(sizeof(DEVMODEW), size);
    // The array itself, not a copy.
    EXPECT_EQ(info->getSettings().get(), info->getSettings().get());
    g_display = nullptr;
}

// When nothing can be enumerated, the object still gives an empty array and a current setting that
// is not null. The width of 12345 left by the failing call must not come through.
TEST(CDisplayInformationTest, DisplayWithoutModesOrCurrentModeGivesZeros) {
    RecordedDisplay display;
    g_display = &display;
    const DISPLAY_DEVICEW record = device(L"\\\\.\\DISPLAY9", L"Detached");
    P<IDisplayInformation> info = New<CDisplayInformation>(record, &recordedEnumSettings);
    EXPECT_EQ(0, info->getSettings()->getCount());
    P<IDisplaySetting> current = info->getCurrentSetting();
    ASSERT_TRUE(current);
    EXPECT_EQ(0, current->getWidth());
    EXPECT_EQ(0, current->getHeight());
    EXPECT_EQ(0, current->getFrequency());
    EXPECT_EQ(0, current->getBitsPerPixel());
    EXPECT_EQ(0, current->getX());
    EXPECT_EQ(0, current->getY());
    EXPECT_EQ(0, current->getLogPixels());
    g_display = nullptr;
}

TEST(CDisplayInformationTest, FullNameFieldsAreReadWithinTheRecord) {
    RecordedDisplay display;
    g_display = &display;
    DISPLAY_DEVICEW record = device(L"", L"");
    // Fills the field to its last character, leaving no terminator, so a reader that looks for one
    // would run on into the next field.
    for (wchar_t& c : record.DeviceString)
        c = L'x';
    for (wchar_t& c : record.DeviceName)
        c = L'n';
    P<IDisplayInformation> info = New<CDisplayInformation>(record, &recordedEnumSettings);
    EXPECT_EQ(static_cast<int>(ARRAYSIZE(record.DeviceString)), info->getDeviceName()->getLength());
    ASSERT_FALSE(display.askedNames.empty());
    // The recorded function reads the name up to its terminator. Exactly 32 characters means it
    // was handed a terminated copy; a pointer into the record would have run on into the
    // description.
    EXPECT_EQ(ARRAYSIZE(record.DeviceName), display.askedNames[0].size());
    g_display = nullptr;
}

// The first display of this machine through the real EnumDisplaySettingsW.
TEST(CDisplayInformationTest, RealDisplayHasACurrentMode) {
    DISPLAY_DEVICEW record;
    ZeroMemory(&record, sizeof(record));
    record.cb = sizeof(record);
    // Device 0 is the first display adapter, so this test needs a machine or session that has one
    // with a current mode.
    ASSERT_TRUE(EnumDisplayDevicesW(nullptr, 0, &record, 0));
    P<IDisplayInformation> info = New<CDisplayInformation>(record);
    EXPECT_GT(info->getCurrentSetting()->getWidth(), 0);
    EXPECT_GT(info->getCurrentSetting()->getBitsPerPixel(), 0);
    EXPECT_GT(info->getSettings()->getCount(), 0);
}

}  // namespace
}  // namespace win32
}  // namespace kavu
