// IEnum: a cursor over a sequence of modifiable objects. Both forms of next(), this one and the
// IConstEnum one, consume elements from the same cursor.
#pragma once

#include "core/collections/IConstEnum.h"
#include "core/object/IBase.h"
#include "core/object/P.h"
#include "core/object/PC.h"

namespace kavu {

// The order of these operations is part of the layout.
class IEnum : public virtual IConstEnum, public virtual IBase {
public:
    // The next element (possibly null) with a reference; past the last one it throws CEndOfEnumError.
    virtual P<IBase> next() = 0;

protected:
    // The constant form reads the same cursor.
    PC<IBase> nextConst() override { return next(); }
};

}  // namespace kavu
