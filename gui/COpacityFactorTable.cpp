#include "gui/COpacityFactorTable.h"

namespace kavu {
namespace gui {

COpacityFactorTable::COpacityFactorTable() : m_factors(new uint32_t[256]) {
    for (uint32_t i = 0; i < 256; ++i)
        m_factors[i] = (i << 16) / 255 + 1;
}

// A late reader of the global table after unload gets null, not freed memory.
COpacityFactorTable::~COpacityFactorTable() {
    m_factors.reset();
}

}  // namespace gui
}  // namespace kavu
