// The open and closed icon URIs of one disk entry, each asked of the shell at most once: the disk
// file object keeps them for its life, the disk folder cursor until it moves to the next entry.
#pragma once

#include "core/object/P.h"
#include "data/uri/IURI.h"

namespace kavu {
namespace win32 {

class CDiskIconURIs {
public:
    // The icon of the entry that fileURI names; null when the shell gives none, which is kept too.
    P<IURI> get(IURI* fileURI, bool open);
    // Forgets both, so the next get asks again.
    void forget();

private:
    bool m_openLookedUp = false;
    bool m_closedLookedUp = false;
    P<IURI> m_open;
    P<IURI> m_closed;
};

}  // namespace win32
}  // namespace kavu
