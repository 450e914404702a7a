// The Windows mutex factory: critical-section locks and named system-wide mutexes.
#pragma once

#include "core/object/CObject.h"
#include "core/threads/IMutexFactory.h"

namespace kavu {
namespace win32 {

class CMutexFactory : public CObject, public virtual IMutexFactory {
public:
    P<IMutex> createMutex() override;
    P<IMutex> createGlobalMutex(const String& name) override;
};

}  // namespace win32
}  // namespace kavu
