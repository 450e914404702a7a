// The memory manager: sorts requests into power-of-two size classes, each with its own lock and a
// list of released blocks that is reused last in, first out. Not a global: every stream that needs
// buffers makes its own (30 classes), and its blocks keep it alive while they are in use.
#pragma once

#include <cstdint>
#include <memory>

#include "core/memory/IMemoryManager.h"
#include "core/object/CObject.h"
#include "core/threads/Mutex.h"

namespace kavu {

class CCachedMemoryBlock;

class CMemoryManager : public CObject, public virtual IMemoryManager {
public:
    // Class c serves sizes 2^c to 2^(c+1) - 1 with blocks of capacity 2^(c+1); larger sizes, and
    // sizes below 1, get plain CMemoryBlocks.
    explicit CMemoryManager(int classCount);
    // Frees the cached blocks; blocks still in use hold a reference, so none is left then.
    ~CMemoryManager() override;
    CMemoryManager(const CMemoryManager&) = delete;
    CMemoryManager& operator=(const CMemoryManager&) = delete;

    P<IMemoryBlock> allocate(int32_t size) override;
    void flush() override;
    uint32_t getCachedSize() override;

    int getClassCount() const { return m_classCount; }
    // Number of blocks in the cache of class c, for tests and leak checks.
    int getCachedBlockCount(int sizeClass);

    // Takes back a block whose last reference went; called by the block itself.
    void recycle(CCachedMemoryBlock* block);

    // The class that serves size (floor of log2), or -1 for sizes below 1.
    static int sizeClassOf(int32_t size);

private:
    struct ClassEntry {
        Mutex lock;
        CCachedMemoryBlock* head = nullptr;  // holds no references
    };

    uint32_t m_limit = 0xFFFFFFFFu;
    // Changed only by interlocked add and subtract, read without a lock.
    int32_t m_cachedBytes = 0;
    std::unique_ptr<ClassEntry[]> m_classes;
    int m_classCount;
};

}  // namespace kavu
