// The Windows signal factory, bound to the global ISignalFactory: its signals are Windows events.
#pragma once

#include "core/object/CObject.h"
#include "core/threads/ISignalFactory.h"

namespace kavu {
namespace win32 {

class CSignalFactory : public CObject, public virtual ISignalFactory {
public:
    P<ISignal> createSignal() override;
};

}  // namespace win32
}  // namespace kavu
