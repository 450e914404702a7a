// Makes locks. Every lock member of the framework comes from the shared factory (getMutexFactory);
// the global object factory keeps one of its own.
#pragma once

#include "core/object/IBase.h"
#include "core/object/P.h"
#include "core/threads/IMutex.h"

namespace kavu {

class String;

// The order of these operations is part of the layout.
class IMutexFactory : public virtual IBase {
public:
    // A new process-local lock.
    virtual P<IMutex> createMutex() = 0;
    // A lock shared by every process that uses the same name.
    virtual P<IMutex> createGlobalMutex(const String& name) = 0;
};

// A new mutex factory; the binding of IMutexFactory to its class.
P<IMutexFactory> createMutexFactory();

// The shared factory, made on first use and released at exit.
P<IMutexFactory>& getMutexFactory();

// A new process-local lock from the shared factory.
void createMutex(P<IMutex>& mutex);

}  // namespace kavu
