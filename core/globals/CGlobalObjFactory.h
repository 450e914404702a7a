// The global object factory: keeps the one instance of every process-wide service, made on first
// request by the service's creator and destroyed, newest first, when the library unloads. Callers
// reach the services through getGlobal<T>(); creators live in the subsystems' bindings files.
#pragma once

#include <deque>
#include <map>
#include <utility>

#include "core/object/CObject.h"
#include "core/object/P.h"
#include "core/threads/CScopedLock.h"
#include "core/threads/IMutex.h"
#include "core/threads/IMutexFactory.h"

namespace kavu {

class CGlobalObjFactory : public CObject {
public:
    // One stored global. The order of these operations is part of the layout.
    class IPtrHolder {
    public:
        virtual ~IPtrHolder() = default;
        // Deletes the holder, which releases its object.
        virtual void destroy() = 0;
        // The address of the P<T> that holds the global.
        virtual void* get() = 0;
    };

    template <class T>
    class CPtrHolderImpl : public IPtrHolder {
    public:
        // The box has an address of its own, so references handed out stay valid for the holder's life.
        explicit CPtrHolderImpl(const P<T>& object) : m_box(new P<T>(object)) {}
        ~CPtrHolderImpl() override {
            if (m_box) {
                m_box->release();
                delete m_box;
            }
        }
        CPtrHolderImpl(const CPtrHolderImpl&) = delete;
        CPtrHolderImpl& operator=(const CPtrHolderImpl&) = delete;

        void destroy() override { delete this; }
        void* get() override { return m_box; }

    private:
        P<T>* m_box;
    };

    CGlobalObjFactory();
    ~CGlobalObjFactory() override;

    CGlobalObjFactory(const CGlobalObjFactory&) = delete;
    CGlobalObjFactory& operator=(const CGlobalObjFactory&) = delete;

    // The one factory of the process, built by the first call. A call after the library's teardown
    // is a fatal programming error: it breaks into the debugger and never returns.
    static CGlobalObjFactory* getInstance();

    // Marks the factory destroyed and releases it with every global, newest first. Runs from the
    // exit list when the library unloads, and from whatever must see the globals go before it; only
    // the first call does anything. Requests after it are fatal.
    static void tearDown();

    // The global stored under key, made by creator (anything callable that returns a new P<T>) when
    // the key is not known yet. The reference stays valid until teardown. A creator may request
    // other globals; what it raises passes on and nothing is stored.
    template <class T, class Creator>
    P<T>& getOrCreate(const void* key, Creator&& creator) {
        if (void* found = find(key))
            return *static_cast<P<T>*>(found);
        CScopedLock creationLock(m_creationMutex);
        // Only creators insert, and they hold the creation lock: a miss now is a real miss.
        void* found = find(key);
        if (!found) {
            P<T> created = creator();
            found = store(key, new CPtrHolderImpl<T>(created));
        }
        return *static_cast<P<T>*>(found);
    }

private:
    // The holder's get() for key, or null; under the look-up lock.
    void* find(const void* key);
    // Takes the holder over (deleting it when it cannot be stored) and returns its get().
    void* store(const void* key, IPtrHolder* holder);
    void destroyAll();

    std::map<const void*, IPtrHolder*> m_objects;
    std::deque<IPtrHolder*> m_creationList;  // oldest first
    P<IMutexFactory> m_mutexFactory;
    P<IMutex> m_creationMutex;
    P<IMutex> m_lookupMutex;
};

// The creator of the global of T: declared next to T, defined in the bindings file of its subsystem
// (the one place that names the class behind T).
template <class T>
P<T> createGlobal();

// The process-wide instance of T, made by createGlobal<T> on the first request.
template <class T>
P<T>& getGlobal() {
    // The key's address identifies this accessor; its value is never read.
    static char key;
    // Held for the call, so a teardown on another thread cannot free the factory under it.
    P<CGlobalObjFactory> factory(CGlobalObjFactory::getInstance());
    return factory->getOrCreate<T>(&key, &createGlobal<T>);
}

}  // namespace kavu
