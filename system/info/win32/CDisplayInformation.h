// CDisplayInformation: one display device of EnumDisplayDevicesW with all the modes that
// EnumDisplaySettingsW lists for it and its current mode, read once by the constructor. The system
// object's getDisplays makes one per device attached to the desktop.
#pragma once

#include <windows.h>

#include "core/collections/IArray.h"
#include "core/object/CObject.h"
#include "system/info/IDisplayInformation.h"

namespace kavu {
namespace win32 {

class CDisplayInformation : public CObject, public virtual IDisplayInformation {
public:
    // The signature of EnumDisplaySettingsW; tests pass recorded modes of displays this machine
    // does not have.
    using EnumSettings = BOOL(WINAPI*)(LPCWSTR deviceName, DWORD modeNumber, DEVMODEW* mode);

    // Copies what it needs of the record, which it does not keep.
    explicit CDisplayInformation(const DISPLAY_DEVICEW& device);
    CDisplayInformation(const DISPLAY_DEVICEW& device, EnumSettings enumSettings);

    String getDeviceName() const override { return m_deviceName; }
    P<IDisplaySetting> getCurrentSetting() const override { return m_currentSetting; }
    P<IArray> getSettings() const override { return m_settings; }

private:
    String m_deviceName;
    P<IDisplaySetting> m_currentSetting;
    P<IArray> m_settings;
};

}  // namespace win32
}  // namespace kavu
