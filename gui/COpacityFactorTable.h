// The 256 opacity factors of the blending routines: factor i is i/255 in 16-bit fixed point, one too
// large, so that (c x F[255]) >> 16 == c and an opaque source copies its colour exactly. One instance
// is built among the load-time statics and lives until unload; the routines read its array directly.
#pragma once

#include <cstdint>
#include <memory>

#include "core/object/CObject.h"

namespace kavu {
namespace gui {

class COpacityFactorTable : public CObject {
public:
    // Fills the table: F[i] = floor((i << 16) / 255) + 1.
    COpacityFactorTable();
    ~COpacityFactorTable() override;

    COpacityFactorTable(const COpacityFactorTable&) = delete;
    COpacityFactorTable& operator=(const COpacityFactorTable&) = delete;

    const uint32_t* getFactors() const { return m_factors.get(); }

    // The process-wide table's factors; valid from load to unload.
    static const uint32_t* globalFactors() { return s_global.m_factors.get(); }

private:
    // Defined among the load-time statics (core/globals/LoadTimeGlobals.cpp), which fixes when it is
    // built and destroyed.
    static COpacityFactorTable s_global;

    std::unique_ptr<uint32_t[]> m_factors;
};

}  // namespace gui
}  // namespace kavu
