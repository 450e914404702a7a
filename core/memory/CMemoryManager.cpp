/*
 * Released blocks wait in one linked list per size class: recycle pushes at the head, allocate
 * pops from it and flush empties the lists. Each list is guarded by its class's lock, while the
 * total of cached bytes is shared by all classes and changed atomically. A block in use holds a
 * reference to the manager, but a cached one does not, otherwise the two would keep each other
 * alive.
 */
#include "core/memory/CMemoryManager.h"

#include "core/memory/CCachedMemoryBlock.h"
#include "core/memory/CMemoryBlock.h"
#include "core/object/Atomic.h"
#include "core/object/New.h"
#include "core/threads/CScopedLock.h"

namespace kavu {

namespace {

// Class 30 would need blocks of 2^31 bytes, beyond a signed 32-bit capacity; sizes that large get
// plain blocks instead.
constexpr int kMostClasses = 30;

// Limits the count to 0 to 30; with 0 classes every request gets a plain block.
int usableClassCount(int classCount) {
    return classCount < 0 ? 0 : classCount > kMostClasses ? kMostClasses : classCount;
}

}  // namespace

// m_classes is initialized before m_classCount, following their declaration order, so the array
// length must come from the argument and not from the member.
CMemoryManager::CMemoryManager(int classCount)
    : m_classes(new ClassEntry[usableClassCount(classCount)]), m_classCount(usableClassCount(classCount)) {}

CMemoryManager::~CMemoryManager() {
    flush();
}

int CMemoryManager::sizeClassOf(int32_t size) {
    int sizeClass = -1;
    // Counts the shifts until nothing is left: 100 takes 7, and starting from -1 that gives class
    // 6, which covers 64 to 127.
    for (uint32_t rest = static_cast<uint32_t>(size); size > 0 && rest != 0; rest >>= 1)
        ++sizeClass;
    return sizeClass;
}

P<IMemoryBlock> CMemoryManager::allocate(int32_t size) {
    const int sizeClass = sizeClassOf(size);
    if (sizeClass < 0 || sizeClass >= m_classCount)
        return New<CMemoryBlock>(size);
    CCachedMemoryBlock* block = nullptr;
    {
        ClassEntry& entry = m_classes[sizeClass];
        CScopedLock lock(entry.lock);
        block = entry.head;
        if (block) {
            entry.head = block->getNext();
            block->setNext(nullptr);
        }
    }
    // A new block is made after the lock is gone, so a slow allocation does not hold up other
    // users of the class.
    if (!block)
        return New<CCachedMemoryBlock>(this, size, sizeClass);
    // Unlinked, the block is this caller's alone; its capacity already serves the size.
    block->setSize(size);
    // Restores the reference that recycle dropped, so the manager lives at least as long as this
    // block is in use.
    block->setManager(this);
    atomicSubtract(&m_cachedBytes, 1 << sizeClass);
    return P<IMemoryBlock>(block);
}

void CMemoryManager::recycle(CCachedMemoryBlock* block) {
    // Dropping the block's reference below may otherwise destroy the manager in the middle of this call.
    P<CMemoryManager> self(this);
    const int sizeClass = block->getSizeClass();
    {
        ClassEntry& entry = m_classes[sizeClass];
        CScopedLock lock(entry.lock);
        block->setNext(entry.head);
        entry.head = block;
        // Must happen under the lock: once it opens, another thread may take the block and set its
        // manager, which a later clearing would wipe out.
        block->setManager(nullptr);
    }
    // atomicAdd returns the earlier total, so this block's share is added again: 64 cached bytes
    // plus a class 6 block give 128.
    const uint32_t cached = static_cast<uint32_t>(atomicAdd(&m_cachedBytes, 1 << sizeClass)) + (1u << sizeClass);
    if (cached > m_limit)
        flush();
}

void CMemoryManager::flush() {
    for (int sizeClass = 0; sizeClass < m_classCount; ++sizeClass) {
        ClassEntry& entry = m_classes[sizeClass];
        CScopedLock lock(entry.lock);
        while (CCachedMemoryBlock* block = entry.head) {
            // The next link is read before the block is destroyed, since it is stored in the block
            // itself.
            entry.head = block->getNext();
            block->setNext(nullptr);
            block->destroyCached();
            atomicSubtract(&m_cachedBytes, 1 << sizeClass);
        }
    }
}

uint32_t CMemoryManager::getCachedSize() {
    // The total is updated outside the list locks, so it can briefly differ from what the lists
    // hold.
    return static_cast<uint32_t>(__atomic_load_n(&m_cachedBytes, __ATOMIC_SEQ_CST));
}

int CMemoryManager::getCachedBlockCount(int sizeClass) {
    if (sizeClass < 0 || sizeClass >= m_classCount)
        return 0;
    ClassEntry& entry = m_classes[sizeClass];
    // Held for the whole walk, because allocate, recycle and flush rewrite the links.
    CScopedLock lock(entry.lock);
    int count = 0;
    for (CCachedMemoryBlock* block = entry.head; block; block = block->getNext())
        ++count;
    return count;
}

}  // namespace kavu
