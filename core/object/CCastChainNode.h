// A node of the list of inner objects that IBase::queryCast may name; cast<T> tries each in turn.
#pragma once

#include <cstdint>

namespace kavu {

class IBase;

struct CCastChainNode {
    IBase* object;
    // Free for the builder of the chain; the casts never read it.
    std::uint32_t reserved;
    CCastChainNode* next;
};

}  // namespace kavu
