// CConstMultiEnum: chains constant enumerators one after the other, as CMultiEnum does for
// modifiable ones.
#pragma once

#include "core/collections/IArray.h"
#include "core/collections/IConstEnum.h"
#include "core/object/CObject.h"
#include "core/object/P.h"

namespace kavu {

class CConstMultiEnum : public CObject, public virtual IConstEnum {
public:
    CConstMultiEnum();

    // Appends a sub-enumerator (not null); CInvalidObjectStateError once the chain has been read.
    void add(IConstEnum* sub);

    bool hasMore() override;
    int getCount() override;
    void reset() override;

protected:
    PC<IBase> nextConst() override;

private:
    void position();

    P<IArray> m_subs;
    P<IConstEnum> m_current;
    int m_index = 0;
    int m_total = 0;
    bool m_locked = false;
};

}  // namespace kavu
