// CMersenneTwisterRandomNumberGenerator: the framework's pseudo-random numbers,
// the published 32-bit Mersenne Twister (MT19937). The unique-name makers of
// the system object draw from the process-wide instance
// (getGlobal<CMersenneTwisterRandomNumberGenerator>()); a caller may also make
// its own.
#pragma once

#include <cstdint>

#include "core/globals/CGlobalObjFactory.h"
#include "core/object/CObject.h"
#include "core/threads/Mutex.h"

namespace kavu {

// seed and next take the generator's lock: the global instance is shared by
// name makers that run on several threads, and an unguarded regeneration would
// let a second caller read a half-made state.
class CMersenneTwisterRandomNumberGenerator : public CObject {
public:
    static const int kStateSize = 624;

    // Seeded with the low 32 bits of the time manager's milliseconds: two
    // generators made within the same millisecond give the same numbers.
    CMersenneTwisterRandomNumberGenerator();

    // The published initialisation (init_genrand).
    void seed(uint32_t s);
    // The next number of the sequence (genrand_int32).
    uint32_t next();

private:
    void regenerate();

    uint32_t m_state[kStateSize];
    // The next word to temper; kStateSize asks for a regeneration, kStateSize + 1
    // for a seed first.
    int m_index;
    Mutex m_mutex;
};

template <>
P<CMersenneTwisterRandomNumberGenerator> createGlobal<CMersenneTwisterRandomNumberGenerator>();

}  // namespace kavu
