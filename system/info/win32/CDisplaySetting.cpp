/*
 * Copies the display fields of a DEVMODEW into plain ints, so the record can be reused afterwards.
 */
#include "system/info/win32/CDisplaySetting.h"

namespace kavu {
namespace win32 {

// The position is signed: a display left of the primary one has a negative x.
CDisplaySetting::CDisplaySetting(const DEVMODEW& mode)
    : m_width(static_cast<int>(mode.dmPelsWidth)),
      m_height(static_cast<int>(mode.dmPelsHeight)),
      m_frequency(static_cast<int>(mode.dmDisplayFrequency)),
      m_bitsPerPixel(static_cast<int>(mode.dmBitsPerPel)),
      m_x(static_cast<int>(mode.dmPosition.x)),
      m_y(static_cast<int>(mode.dmPosition.y)),
      m_logPixels(static_cast<int>(static_cast<WORD>(mode.dmLogPixels))) {}

}  // namespace win32
}  // namespace kavu
