#include "system/info/win32/CDisplayInformation.h"

#include "core/collections/CArray.h"
#include "core/object/New.h"
#include "system/info/win32/CDisplaySetting.h"

namespace kavu {
namespace win32 {

namespace {

void clearMode(DEVMODEW& mode) {
    ZeroMemory(&mode, sizeof(mode));
    mode.dmSize = sizeof(mode);
}

// The text of a fixed field, up to its first NUL and never past its end.
String fieldText(const wchar_t* field, int capacity) {
    int length = 0;
    while (length < capacity && field[length] != L'\0')
        ++length;
    return String::fromUTF16(field, length);
}

}  // namespace

CDisplayInformation::CDisplayInformation(const DISPLAY_DEVICEW& device)
    : CDisplayInformation(device, &EnumDisplaySettingsW) {}

CDisplayInformation::CDisplayInformation(const DISPLAY_DEVICEW& device, EnumSettings enumSettings) {
    const unsigned int blank[] = {' ', 0};
    m_deviceName = fieldText(device.DeviceString, ARRAYSIZE(device.DeviceString)).trimAnyOf(blank);

    // The name goes to the call NUL-terminated even when the record's field is full.
    const String deviceName = fieldText(device.DeviceName, ARRAYSIZE(device.DeviceName)).toUTF16();
    createArray(m_settings);
    DEVMODEW mode;
    clearMode(mode);
    // The record is not cleared between modes: each call fills what it knows.
    for (DWORD number = 0; enumSettings(deviceName.wideChars(), number, &mode); ++number)
        m_settings->add(New<CDisplaySetting>(mode));

    clearMode(mode);
    if (!enumSettings(deviceName.wideChars(), ENUM_CURRENT_SETTINGS, &mode))
        clearMode(mode);
    m_currentSetting = New<CDisplaySetting>(mode);
}

}  // namespace win32
}  // namespace kavu
