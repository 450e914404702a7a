#include "core/threads/CThreadLocalStorageManager.h"

#include <climits>
#include <cstring>

#include "core/errors/COutOfmemoryException.h"
#include "core/globals/CGlobalObjFactory.h"
#include "core/threads/CScopedLock.h"
#include "core/threads/IMutexFactory.h"
#include "core/threads/ISimpleThreadLocalStorageFactory.h"

namespace kavu {

CThreadLocalStorageManager::CThreadLocalStorageManager()
    : m_nodeSlot(getGlobal<ISimpleThreadLocalStorageFactory>()->create()) {
    createMutex(m_mutex);
    m_threadManager = getGlobal<IThreadManager>();
}

CThreadLocalStorageManager::~CThreadLocalStorageManager() {
    while (m_nodes) {
        Node* node = m_nodes;
        m_nodes = node->next;
        freeNode(node);
    }
    m_released.reset();
    m_releasedSize = 0;
    m_threadManager.release();
    m_mutex.release();
    m_nodeSlot.release();
}

int CThreadLocalStorageManager::allocateSlot() {
    CScopedLock lock(m_mutex);
    // Every entry of a released index was emptied when it was released.
    for (int slot = m_lowestReleased; slot < m_slotCount && slot < m_releasedSize; ++slot) {
        if (m_released[slot] == 1) {
            m_released[slot] = 0;
            m_lowestReleased = slot + 1;
            return slot;
        }
    }
    if (m_slotCount == INT_MAX)
        throw COutOfmemoryException(String("No thread-local slot index is left."), uint64_t(INT_MAX) + 1);
    if (m_slotCount >= m_releasedSize) {
        const int64_t doubled = 2 * static_cast<int64_t>(m_releasedSize);
        const int size = static_cast<int>(doubled < 16 ? 16 : doubled > INT_MAX ? INT_MAX : doubled);
        std::unique_ptr<unsigned char[]> grown(new unsigned char[static_cast<size_t>(size)]);
        if (m_releasedSize > 0)
            std::memcpy(grown.get(), m_released.get(), static_cast<size_t>(m_releasedSize));
        std::memset(grown.get() + m_releasedSize, 0, static_cast<size_t>(size - m_releasedSize));
        m_released = std::move(grown);
        m_releasedSize = size;
    }
    m_lowestReleased = m_slotCount + 1;
    return m_slotCount++;
}

void CThreadLocalStorageManager::releaseSlot(int slot) {
    CScopedLock lock(m_mutex);
    // The index may be given out again, so it must start empty in every thread.
    for (Node* node = m_nodes; node; node = node->next) {
        if (node->capacity > slot) {
            Entry& entry = node->entries[slot];
            IBase* object = entry.object;
            entry.object = nullptr;
            entry.value = 0;
            if (object)
                object->release();
        }
    }
    if (slot == m_slotCount - 1) {
        m_slotCount = slot;
        // Released indexes directly below the end go back with it.
        while (m_slotCount > 0 && m_released[m_slotCount - 1] == 1) {
            m_released[m_slotCount - 1] = 0;
            --m_slotCount;
        }
    } else {
        // Every index below m_slotCount has its byte: allocateSlot grew the map before handing it out.
        m_released[slot] = 1;
    }
    if (slot < m_lowestReleased)
        m_lowestReleased = slot;
}

CThreadLocalStorageManager::Node* CThreadLocalStorageManager::getNode(int slot) {
    Node* node = static_cast<Node*>(m_nodeSlot->getValue());
    if (!node) {
        // The id is read before the lock is taken: the thread manager takes no lock of ours.
        const uint64_t threadId = m_threadManager->getCurrentThreadId();
        Node* created = new Node{threadId, 0, nullptr, nullptr};
        CScopedLock lock(m_mutex);
        // A node left by an ended thread with the same id is of no use to anyone now.
        dropNode(threadId);
        created->next = m_nodes;
        m_nodes = created;
        m_nodeSlot->setValue(created);
        node = created;
    }
    if (slot >= node->capacity) {
        CScopedLock lock(m_mutex);
        // An index that was never allocated must still not write past the entries.
        const int capacity = m_slotCount > slot ? m_slotCount : slot + 1;
        std::unique_ptr<Entry[]> entries(new Entry[capacity]());
        if (node->capacity > 0)
            std::memcpy(entries.get(), node->entries.get(), sizeof(Entry) * node->capacity);
        node->entries = std::move(entries);
        node->capacity = capacity;
    }
    return node;
}

void CThreadLocalStorageManager::setInt(int slot, int value) {
    getNode(slot)->entries[slot].value = value;
}

int CThreadLocalStorageManager::getInt(int slot) {
    Node* node = static_cast<Node*>(m_nodeSlot->getValue());
    if (!node || slot >= node->capacity)
        return 0;
    return node->entries[slot].value;
}

void CThreadLocalStorageManager::setObject(int slot, IBase* object) {
    Entry& entry = getNode(slot)->entries[slot];
    if (object)
        object->addRef();
    IBase* old = entry.object;
    entry.object = object;
    if (old)
        old->release();
}

IBase* CThreadLocalStorageManager::getObject(int slot) {
    Node* node = static_cast<Node*>(m_nodeSlot->getValue());
    if (!node || slot >= node->capacity)
        return nullptr;
    return node->entries[slot].object;
}

void CThreadLocalStorageManager::dropNode(uint64_t threadId) {
    const uint64_t callingThread = m_threadManager->getCurrentThreadId();
    if (threadId == kCallingThread)
        threadId = callingThread;
    CScopedLock lock(m_mutex);
    if (threadId == callingThread) {
        Node* own = static_cast<Node*>(m_nodeSlot->getValue());
        if (own) {
            // Unhooked first, so nothing reached from the released objects finds the freed node.
            m_nodeSlot->setValue(nullptr);
            unlink(own);
            freeNode(own);
            return;
        }
        // No node of the calling thread: one with its id was left by an ended thread.
        for (Node* node = m_nodes; node; node = node->next) {
            if (node->threadId == threadId) {
                unlink(node);
                freeNode(node);
                return;
            }
        }
        return;
    }
    for (Node* node = m_nodes; node; node = node->next) {
        if (node->threadId == threadId) {
            emptyNode(node);
            return;
        }
    }
}

int CThreadLocalStorageManager::getNodeCount() {
    CScopedLock lock(m_mutex);
    int count = 0;
    for (Node* node = m_nodes; node; node = node->next)
        ++count;
    return count;
}

int CThreadLocalStorageManager::getSlotCount() {
    CScopedLock lock(m_mutex);
    return m_slotCount;
}

void CThreadLocalStorageManager::unlink(Node* node) {
    for (Node** link = &m_nodes; *link; link = &(*link)->next) {
        if (*link == node) {
            *link = node->next;
            node->next = nullptr;
            return;
        }
    }
}

void CThreadLocalStorageManager::emptyNode(Node* node) {
    std::unique_ptr<Entry[]> entries = std::move(node->entries);
    const int capacity = node->capacity;
    node->capacity = 0;
    for (int i = 0; i < capacity; ++i) {
        if (entries[i].object)
            entries[i].object->release();
    }
}

void CThreadLocalStorageManager::freeNode(Node* node) {
    emptyNode(node);
    delete node;
}

}  // namespace kavu
