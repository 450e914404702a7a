// Makes signals. The global instance (getGlobal<ISignalFactory>) serves every kavu::Signal member.
#pragma once

#include "core/object/IBase.h"
#include "core/object/P.h"
#include "core/threads/ISignal.h"

namespace kavu {

// The order of these operations is part of the layout.
class ISignalFactory : public virtual IBase {
public:
    // A new signal that is not set.
    virtual P<ISignal> createSignal() = 0;
};

template <class T>
P<T> createGlobal();
template <>
P<ISignalFactory> createGlobal<ISignalFactory>();

}  // namespace kavu
