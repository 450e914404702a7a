// CMultiEnum: chains enumerators one after the other. The partitioned bucket enumerates all its
// partitions with it. The chain is filled first and read afterwards: add() after the first read
// throws.
#pragma once

#include "core/collections/IConstEnum.h"
#include "core/collections/IEnum.h"
#include "core/collections/TEnumChain.h"
#include "core/object/CObject.h"
#include "core/object/P.h"

namespace kavu {

class CMultiEnum : public CObject, public virtual IEnum, public virtual IConstEnum {
public:
    // Appends a sub-enumerator (not null); CInvalidObjectStateError once the chain has been read.
    void add(IEnum* sub);

    bool hasMore() override;
    // The sum of the subs' counts taken when they were added, or -1 once any of them said -1.
    int getCount() override;
    P<IBase> next() override;
    // Rewinds the chain's own position only; sub-enumerators keep theirs.
    void reset() override;

private:
    TEnumChain<IEnum> m_chain;
};

}  // namespace kavu
