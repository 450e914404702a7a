/*
 * Seeding fills the state array, regeneration rewrites it in place when its words run out, and
 * each draw tempers one word into a result.
 */
#include "system/CMersenneTwisterRandomNumberGenerator.h"

#include "core/threads/CScopedLock.h"
#include "system/ITimeManager.h"

namespace kavu {

namespace {

const int kShift = 397;
const uint32_t kMatrixA = 0x9908B0DFu;
const uint32_t kUpperMask = 0x80000000u;
const uint32_t kLowerMask = 0x7FFFFFFFu;
const uint32_t kDefaultSeed = 5489u;

}  // namespace

CMersenneTwisterRandomNumberGenerator::CMersenneTwisterRandomNumberGenerator() : m_index(kStateSize + 1) {
    seed(static_cast<uint32_t>(getGlobal<ITimeManager>()->getTimeMs()));
}

void CMersenneTwisterRandomNumberGenerator::seed(uint32_t s) {
    CScopedLock lock(m_mutex);
    m_state[0] = s;
    for (int i = 1; i < kStateSize; ++i) {
        const uint32_t previous = m_state[i - 1];
        m_state[i] = 1812433253u * (previous ^ (previous >> 30)) + static_cast<uint32_t>(i);
    }
    // Marks the words as used up, so the next draw regenerates before tempering any.
    m_index = kStateSize;
}

void CMersenneTwisterRandomNumberGenerator::regenerate() {
    for (int i = 0; i < kStateSize; ++i) {
        const uint32_t y = (m_state[i] & kUpperMask) | (m_state[(i + 1) % kStateSize] & kLowerMask);
        // Ascending order matters: from i = 227 the shifted index wraps to words already renewed
        // in this pass (227 + 397 = 624, giving 0).
        m_state[i] = m_state[(i + kShift) % kStateSize] ^ (y >> 1) ^ ((y & 1u) ? kMatrixA : 0u);
    }
    m_index = 0;
}

uint32_t CMersenneTwisterRandomNumberGenerator::next() {
    CScopedLock lock(m_mutex);
    if (m_index >= kStateSize) {
        if (m_index == kStateSize + 1)
            seed(kDefaultSeed);
        regenerate();
    }
    uint32_t y = m_state[m_index++];
    // Tempering changes only this copy; the stored word feeds the next regeneration.
    y ^= y >> 11;
    y ^= (y << 7) & 0x9D2C5680u;
    y ^= (y << 15) & 0xEFC60000u;
    y ^= y >> 18;
    return y;
}

}  // namespace kavu
