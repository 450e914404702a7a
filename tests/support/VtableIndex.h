// vtableIndexOf: the slot of a virtual operation in its class's table, for the tests that check the
// order of an interface's operations, which is part of its binary layout.
#pragma once

#include <cstdint>
#include <cstring>

namespace kavu {
namespace test {

// The virtual-table index that a pointer to a virtual member holds (Itanium ABI: 1 + byte offset).
template <class M>
int vtableIndexOf(M member) {
    struct Representation {
        std::intptr_t ptr;
        std::intptr_t adjustment;
    } representation;
    static_assert(sizeof(M) == sizeof(Representation), "unexpected member pointer layout");
    std::memcpy(&representation, &member, sizeof representation);
    return static_cast<int>((representation.ptr - 1) / static_cast<std::intptr_t>(sizeof(void*)));
}

}  // namespace test
}  // namespace kavu
