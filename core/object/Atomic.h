// Interlocked 32-bit counter operations: reference counts and the memory manager's byte count use them.
#pragma once

namespace kavu {

// Each is one locked machine operation with a full barrier.
inline void atomicIncrement(int* counter) {
    __atomic_add_fetch(counter, 1, __ATOMIC_SEQ_CST);
}

// True while the counter is still not 0 after the decrement.
inline bool atomicDecrement(int* counter) {
    return __atomic_sub_fetch(counter, 1, __ATOMIC_SEQ_CST) != 0;
}

// Returns the value before the addition.
inline int atomicAdd(int* counter, int n) {
    return __atomic_fetch_add(counter, n, __ATOMIC_SEQ_CST);
}

inline void atomicSubtract(int* counter, int n) {
    __atomic_sub_fetch(counter, n, __ATOMIC_SEQ_CST);
}

}  // namespace kavu
