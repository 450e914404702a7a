// Keeps every thread's framework thread-local entries: one node per thread, found through one
// operating-system slot, with an entry (int and object) per framework slot index. The global instance
// (getGlobal<CThreadLocalStorageManager>) serves every CThreadLocalStorage; the framework's threads
// drop their node when their body ends.
#pragma once

#include <cstdint>
#include <memory>

#include "core/object/CObject.h"
#include "core/object/P.h"
#include "core/threads/IMutex.h"
#include "core/threads/ISimpleThreadLocalStorage.h"
#include "core/threads/IThreadManager.h"

namespace kavu {

class CThreadLocalStorageManager : public CObject {
public:
    // Every bit set: the calling thread, for dropNode.
    static constexpr uint64_t kCallingThread = ~uint64_t(0);

    // Takes an operating-system slot from the global factory and the global thread manager.
    CThreadLocalStorageManager();
    ~CThreadLocalStorageManager() override;
    CThreadLocalStorageManager(const CThreadLocalStorageManager&) = delete;
    CThreadLocalStorageManager& operator=(const CThreadLocalStorageManager&) = delete;

    // A new slot index: the lowest released one, else one above the highest in use. A released index
    // is empty in every thread, so a new slot never sees an old value.
    int allocateSlot();
    // Empties the slot in every thread, then gives the index back. It allocates nothing, so a
    // destructor may call it.
    void releaseSlot(int slot);

    void setInt(int slot, int value);
    // 0 or null when the calling thread has no entry for the slot; they create nothing.
    int getInt(int slot);
    void setObject(int slot, IBase* object);
    IBase* getObject(int slot);

    // Frees the node of that thread and releases its objects. Dropping the calling thread's node
    // also clears its operating-system slot, so a later use makes a new node. Another thread's node
    // cannot be unhooked from that thread's slot, so it is emptied and kept until a thread with the
    // same id makes a new node, or until the manager goes.
    void dropNode(uint64_t threadId = kCallingThread);

    // Number of thread nodes, for leak checks.
    int getNodeCount();
    // One above the highest slot index in use.
    int getSlotCount();

private:
    struct Entry {
        int value;
        IBase* object;  // holds one reference when not null
    };
    struct Node {
        uint64_t threadId;
        int capacity;
        std::unique_ptr<Entry[]> entries;
        Node* next;
    };

    Node* getNode(int slot);
    static void freeNode(Node* node);
    static void emptyNode(Node* node);
    void unlink(Node* node);

    P<ISimpleThreadLocalStorage> m_nodeSlot;
    P<IMutex> m_mutex;
    P<IThreadManager> m_threadManager;
    Node* m_nodes = nullptr;  // newest first
    int m_slotCount = 0;
    // One byte per index below m_releasedSize: 1 = released while below m_slotCount. Grown ahead by
    // allocateSlot, so that releaseSlot never needs memory.
    std::unique_ptr<unsigned char[]> m_released;
    int m_releasedSize = 0;
    // No released index lies below this one.
    int m_lowestReleased = 0;
};

template <class T>
P<T> createGlobal();
template <>
P<CThreadLocalStorageManager> createGlobal<CThreadLocalStorageManager>();

}  // namespace kavu
