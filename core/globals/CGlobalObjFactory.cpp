#include "core/globals/CGlobalObjFactory.h"

#include <cstdint>
#include <cstdlib>

#include "core/globals/win32/CreationWait.h"
#include "core/object/New.h"
#include "core/threads/Mutex.h"

namespace kavu {

namespace {

constexpr std::uint32_t kLive0 = 0x3D92A405;
constexpr std::uint32_t kLive1 = 0x73DF5089;
constexpr std::uint32_t kDestroyed0 = 0x4EA3B516;
constexpr std::uint32_t kDestroyed1 = 0x84E0619A;

// Plain data, zero before any code of the library runs, so it is valid whichever static initialiser
// asks first and still readable after the exit list has run.
struct CHolderRecord {
    CGlobalObjFactory* factory;  // owns one reference while live
    std::uint32_t liveMarker[2];
    std::uint32_t destroyedMarker[2];
};

CHolderRecord s_record;
bool s_factoryCreated;
bool s_tornDown;

bool markerHolds(const std::uint32_t (&marker)[2], std::uint32_t first, std::uint32_t second) {
    return __atomic_load_n(&marker[0], __ATOMIC_ACQUIRE) == first &&
           __atomic_load_n(&marker[1], __ATOMIC_ACQUIRE) == second;
}

bool isLive() {
    return markerHolds(s_record.liveMarker, kLive0, kLive1);
}

bool isDestroyed() {
    return markerHolds(s_record.destroyedMarker, kDestroyed0, kDestroyed1);
}

void tearDownAtExit() {
    CGlobalObjFactory::tearDown();
}

void createInstance() {
    CScopedLock lock(getGlobalCreationMutex());
    if (s_factoryCreated || isDestroyed())
        return;
    // The byte is set only once the factory exists, so a failed first attempt can be retried.
    P<CGlobalObjFactory> factory = New<CGlobalObjFactory>();
    s_record.factory = factory.detach();
    s_factoryCreated = true;
    __atomic_store_n(&s_record.liveMarker[0], kLive0, __ATOMIC_RELEASE);
    __atomic_store_n(&s_record.liveMarker[1], kLive1, __ATOMIC_RELEASE);
    std::atexit(tearDownAtExit);
}

}  // namespace

CGlobalObjFactory::CGlobalObjFactory()
    : m_mutexFactory(createMutexFactory()),
      m_creationMutex(m_mutexFactory->createMutex()),
      m_lookupMutex(m_mutexFactory->createMutex()) {}

CGlobalObjFactory::~CGlobalObjFactory() {
    destroyAll();
    m_objects.clear();
    m_creationMutex.release();
    m_mutexFactory.release();
    m_lookupMutex.release();
}

CGlobalObjFactory* CGlobalObjFactory::getInstance() {
    if (isLive())
        return s_record.factory;
    // After teardown even the creation mutex may be gone, so the fatal path must not touch it.
    if (!isDestroyed())
        createInstance();
    while (!isLive()) {
        if (isDestroyed())
            win32::breakOnFatalRequest();
        win32::waitForCreation();
    }
    return s_record.factory;
}

void CGlobalObjFactory::tearDown() {
    if (__atomic_exchange_n(&s_tornDown, true, __ATOMIC_ACQ_REL))
        return;
    __atomic_store_n(&s_record.liveMarker[0], 0u, __ATOMIC_RELEASE);
    __atomic_store_n(&s_record.liveMarker[1], 0u, __ATOMIC_RELEASE);
    __atomic_store_n(&s_record.destroyedMarker[0], kDestroyed0, __ATOMIC_RELEASE);
    __atomic_store_n(&s_record.destroyedMarker[1], kDestroyed1, __ATOMIC_RELEASE);
    // A getGlobal still running on another thread holds its own reference and frees the factory last.
    if (s_record.factory)
        static_cast<IBase*>(s_record.factory)->release();
}

void* CGlobalObjFactory::find(const void* key) {
    CScopedLock lock(m_lookupMutex);
    auto found = m_objects.find(key);
    return found == m_objects.end() ? nullptr : found->second->get();
}

void* CGlobalObjFactory::store(const void* key, IPtrHolder* holder) {
    CScopedLock lock(m_lookupMutex);
    try {
        m_creationList.push_back(holder);
        try {
            m_objects.emplace(key, holder);
        } catch (...) {
            m_creationList.pop_back();
            throw;
        }
    } catch (...) {
        holder->destroy();
        throw;
    }
    return holder->get();
}

void CGlobalObjFactory::destroyAll() {
    // Newest first: a global that a creator requested was stored before the global that needed it.
    while (!m_creationList.empty()) {
        IPtrHolder* holder = m_creationList.back();
        m_creationList.pop_back();
        holder->destroy();
    }
}

}  // namespace kavu
