// A memory block owned by a size class of a CMemoryManager: its last release returns it (with its
// buffer) to the manager's cache instead of freeing it, and allocate hands it out again.
#pragma once

#include <cstdint>

#include "core/memory/CMemoryBlockBase.h"
#include "core/memory/CMemoryManager.h"
#include "core/object/P.h"

namespace kavu {

class CCachedMemoryBlock : public CMemoryBlockBase {
public:
    // A new buffer of capacity 2 << sizeClass; size must fit in it. Holds the manager.
    CCachedMemoryBlock(CMemoryManager* manager, int32_t size, int sizeClass);
    ~CCachedMemoryBlock() override;

    // At the last release the block goes back to its manager (its count stays 0 while cached); a
    // block without a manager is destroyed like any object.
    void release() override;

    // Installs a buffer with its capacity and class; copies and frees nothing.
    virtual void setBuffer(uint8_t* data, int32_t capacity, int sizeClass);

    // Grows by trading buffers with a block of the larger class from the manager, so the old buffer
    // stays cached; raises CCastError (keeping buffer and contents) when the manager has no class
    // that large. The capacity never shrinks.
    void setCapacity(int32_t capacity) override;
    void assign(const void* bytes, int32_t length) override;
    // A cached block always owns its buffer.
    void makeOwned() override;

    CCachedMemoryBlock* getNext() const { return m_next; }
    void setNext(CCachedMemoryBlock* next) { m_next = next; }
    int getSizeClass() const { return m_sizeClass; }
    CMemoryManager* getManager() const { return m_manager; }
    void setManager(CMemoryManager* manager) { m_manager = manager; }

    // Frees a block that sits in a cache (count 0); only its manager calls it.
    void destroyCached();

private:
    int m_sizeClass;
    P<CMemoryManager> m_manager;  // null while cached
    CCachedMemoryBlock* m_next = nullptr;
};

}  // namespace kavu
