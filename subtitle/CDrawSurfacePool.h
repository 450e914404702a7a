// CDrawSurfacePool: keeps a few drawing surfaces that the subtitle renderer has finished with, so that
// the next subtitle is drawn into a device context and DIB section that already exist. Making a fresh
// surface costs more than drawing a subtitle into it does: the device context, the section and, most
// of all, the page faults of its new pixel memory (under Wine some 0.5 ms for a band of a 640-pixel
// frame). The renderer takes its surfaces from the shared pool and gives them back after reading them.
#pragma once

#include "core/object/P.h"
#include "core/threads/Mutex.h"
#include "gui/IFont.h"
#include "gui/win32/CDIBDraw.h"

namespace subtitle {

class CDrawSurfacePool {
public:
    // At most this many surfaces wait in the pool; one more given back is destroyed.
    static constexpr int kSpareCount = 2;

    // The process-wide pool, made on first use. Safe on any thread.
    static CDrawSurfacePool& shared();

    CDrawSurfacePool();
    // Destroys the waiting surfaces.
    ~CDrawSurfacePool();
    CDrawSurfacePool(const CDrawSurfacePool&) = delete;
    CDrawSurfacePool& operator=(const CDrawSurfacePool&) = delete;

    // A surface exactly width pixels wide and at least rows rows high whose first rows rows are opaque
    // black: the lowest waiting one that fits, else a new one of width x rows. Text colour, font,
    // origin, clip and opacity are as the last user left them. Raises as CDIBDraw's constructor does.
    kavu::P<kavu::gui::win32::CDIBDraw> take(int width, int rows);
    // Keeps the surface for a later take; the oldest waiting one makes room when the pool is full.
    // Null is ignored. The surface must not be used by the caller any more. black: the caller has
    // left every pixel opaque black, so the next take needs to clear nothing.
    void giveBack(kavu::P<kavu::gui::win32::CDIBDraw> surface, bool black = false) noexcept;

    // The font the surfaces draw with, made by make on first use and kept with them: making a GDI
    // font costs about as much as drawing a short subtitle. Fonts do not change once made, so one
    // serves every thread. Raises what make raises.
    kavu::P<kavu::gui::IFont> font(kavu::P<kavu::gui::IFont> (*make)());

    // Destroys the waiting surfaces and the font. The filter calls it when its last instance goes,
    // so that a host keeps no device contexts, frame-wide sections or fonts for subtitles to come.
    void releaseSpares() noexcept;

    // How many surfaces wait, for tests.
    int getSpareCount() const;

private:
    kavu::Mutex m_lock;
    // The most recently given back first.
    kavu::P<kavu::gui::win32::CDIBDraw> m_spares[kSpareCount];
    bool m_black[kSpareCount] = {};
    int m_count = 0;
    kavu::P<kavu::gui::IFont> m_font;
};

}  // namespace subtitle
