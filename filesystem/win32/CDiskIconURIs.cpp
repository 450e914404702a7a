/*
 * Keeps the shell's answers for the open and the closed icon apart, each with its own flag, as a
 * null icon is a valid answer.
 */
#include "filesystem/win32/CDiskIconURIs.h"

#include "filesystem/shell/win32/CShellFolder.h"

namespace kavu {
namespace win32 {

P<IURI> CDiskIconURIs::get(IURI* fileURI, bool open) {
    bool& lookedUp = open ? m_openLookedUp : m_closedLookedUp;
    P<IURI>& icon = open ? m_open : m_closed;
    // fileURI matters only on the first call for each state; for another entry, forget() has to
    // come first. The flag is set last, so a lookup that throws is tried again.
    if (!lookedUp) {
        icon = getShellIconURIOf(fileURI, open);
        lookedUp = true;
    }
    return icon;
}

void CDiskIconURIs::forget() {
    m_openLookedUp = false;
    m_closedLookedUp = false;
    m_open = nullptr;
    m_closed = nullptr;
}

}  // namespace win32
}  // namespace kavu
