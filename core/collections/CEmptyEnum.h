// CEmptyEnum: the enumerator over nothing, returned where there is nothing to enumerate (an absent
// partition, an empty registry key).
#pragma once

#include "core/collections/IConstEnum.h"
#include "core/collections/IEnum.h"
#include "core/object/CObject.h"
#include "core/object/P.h"

namespace kavu {

class CEmptyEnum : public CObject, public virtual IEnum, public virtual IConstEnum {
public:
    bool hasMore() override;
    int getCount() override;
    // Always throws CEndOfEnumError naming this enumerator.
    P<IBase> next() override;
    void reset() override;
};

}  // namespace kavu
