// CConstMultiEnum: chains constant enumerators one after the other, as CMultiEnum does for
// modifiable ones.
#pragma once

#include "core/collections/IConstEnum.h"
#include "core/collections/TEnumChain.h"
#include "core/object/CObject.h"
#include "core/object/PC.h"

namespace kavu {

class CConstMultiEnum : public CObject, public virtual IConstEnum {
public:
    // Appends a sub-enumerator (not null); CInvalidObjectStateError once the chain has been read.
    void add(IConstEnum* sub);

    bool hasMore() override;
    int getCount() override;
    void reset() override;

protected:
    PC<IBase> nextConst() override;

private:
    TEnumChain<IConstEnum> m_chain;
};

}  // namespace kavu
