// CDisplaySetting: one display mode, copied from a DEVMODEW record. The display descriptions make one
// per mode they enumerate and one for the current mode.
#pragma once

#include <windows.h>

#include "core/object/CObject.h"
#include "system/info/IDisplaySetting.h"

namespace kavu {
namespace win32 {

class CDisplaySetting : public CObject, public virtual IDisplaySetting {
public:
    explicit CDisplaySetting(const DEVMODEW& mode);

    int getWidth() const override { return m_width; }
    int getHeight() const override { return m_height; }
    int getFrequency() const override { return m_frequency; }
    int getBitsPerPixel() const override { return m_bitsPerPixel; }
    int getX() const override { return m_x; }
    int getY() const override { return m_y; }
    int getLogPixels() const override { return m_logPixels; }

private:
    int m_width;
    int m_height;
    int m_frequency;
    int m_bitsPerPixel;
    int m_x;
    int m_y;
    int m_logPixels;
};

}  // namespace win32
}  // namespace kavu
