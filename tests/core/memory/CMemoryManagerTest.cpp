/*
 * Checks how the memory manager sorts requests into power-of-two size classes, caches returned
 * blocks and hands them out again. A test usually makes its own manager, allocates through P
 * handles and drops them, then reads the cached size and the per-class block counts to see where
 * the buffers went. Blocks hold a reference to their manager, so handles may be dropped in either
 * order. The later tests run the same paths from eight threads and over thousands of rounds, to
 * show that the counters stay exact and that memory does not grow.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <cstring>
#include <ostream>
#include <vector>

#include "core/errors/CCastError.h"
#include "core/globals/CGlobalObjFactory.h"
#include "core/memory/CCachedMemoryBlock.h"
#include "core/memory/CMemoryBlock.h"
#include "core/memory/CMemoryManager.h"
#include "core/object/Cast.h"
#include "core/object/New.h"
#include "core/threads/IThreadManager.h"
#include "tests/support/PrivateBytes.h"

namespace kavu {
namespace {

// Doubles as the test for the kind of block: the cast yields null for a plain block and adds no
// reference.
CCachedMemoryBlock* cached(IMemoryBlock* block) {
    return cast<CCachedMemoryBlock>(block);
}

struct SizeCase {
    int32_t size;
    int sizeClass;
    int32_t capacity;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// SizeCase.
void PrintTo(const SizeCase& c, std::ostream* out) {
    *out << "size " << c.size << " -> class " << c.sizeClass;
}

class MemoryManagerSizeTest : public ::testing::TestWithParam<SizeCase> {};

TEST_P(MemoryManagerSizeTest, SizesFallIntoPowerOfTwoClasses) {
    P<CMemoryManager> manager = New<CMemoryManager>(30);
    P<IMemoryBlock> block = manager->allocate(GetParam().size);
    ASSERT_NE(cached(block), nullptr);
    EXPECT_EQ(cached(block)->getSizeClass(), GetParam().sizeClass);
    EXPECT_EQ(block->getCapacity(), GetParam().capacity);
    EXPECT_EQ(block->getSize(), GetParam().size);
}

// The class is the base-two logarithm of the size, rounded down, and the capacity is 2 << class.
// So 1000 falls into class 9 with 1024 bytes, while 1024 already starts class 10 and gets 2048.
// The rows sit on both sides of such borders.
INSTANTIATE_TEST_SUITE_P(Table, MemoryManagerSizeTest,
                         ::testing::Values(SizeCase{1, 0, 2}, SizeCase{2, 1, 4}, SizeCase{3, 1, 4}, SizeCase{4, 2, 8},
                                           SizeCase{1000, 9, 1024}, SizeCase{1024, 10, 2048},
                                           SizeCase{65535, 15, 65536}));

TEST(MemoryManagerTest, SizesOutsideTheClassesGetPlainBlocks) {
    // Eight classes are numbered 0 to 7, so the largest cached size is 255; 256 would need class 8
    // and 0 belongs to none.
    P<CMemoryManager> manager = New<CMemoryManager>(8);
    P<IMemoryBlock> empty = manager->allocate(0);
    EXPECT_EQ(cached(empty), nullptr);
    EXPECT_NE(cast<CMemoryBlock>(empty), nullptr);
    EXPECT_EQ(empty->getSize(), 0);
    EXPECT_NE(cached(manager->allocate(255)), nullptr);
    P<IMemoryBlock> large = manager->allocate(256);
    EXPECT_EQ(cached(large), nullptr);
    EXPECT_EQ(large->getSize(), 256);
}

TEST(MemoryManagerTest, AReleasedBlockIsReusedAsItIs) {
    P<CMemoryManager> manager = New<CMemoryManager>(30);
    P<IMemoryBlock> block = manager->allocate(1000);
    std::memset(block->getData(), 0x5A, 1000);
    IMemoryBlock* first = block.get();
    block.release();
    EXPECT_EQ(manager->getCachedSize(), 512u);
    // Both 1000 and 600 lie in 512..1023, class 9, so the second request gets the very same block.
    // Its size is set anew but its bytes are not cleared, which is why offset 599 still reads
    // 0x5A. A cached block counts as 1 << class, here 512, not as its capacity of 1024.
    P<IMemoryBlock> again = manager->allocate(600);
    EXPECT_EQ(again.get(), first);
    EXPECT_EQ(again->getSize(), 600);
    EXPECT_EQ(again->getData()[599], 0x5A);
    EXPECT_EQ(manager->getCachedSize(), 0u);
}

TEST(MemoryManagerTest, ReuseIsLastInFirstOut) {
    P<CMemoryManager> manager = New<CMemoryManager>(30);
    P<IMemoryBlock> a = manager->allocate(100);
    P<IMemoryBlock> b = manager->allocate(100);
    IMemoryBlock* rawA = a.get();
    IMemoryBlock* rawB = b.get();
    a.release();
    b.release();
    EXPECT_EQ(manager->getCachedBlockCount(6), 2);
    // 70 and 100 share class 6 (64..127), so these two requests drain the list that the releases
    // filled, newest block first.
    P<IMemoryBlock> firstOut = manager->allocate(70);
    P<IMemoryBlock> secondOut = manager->allocate(70);
    EXPECT_EQ(firstOut.get(), rawB);
    EXPECT_EQ(secondOut.get(), rawA);
}

TEST(MemoryManagerTest, FlushEmptiesEveryClass) {
    P<CMemoryManager> manager = New<CMemoryManager>(30);
    {
        // The inner scope ends the handles, which sends the five blocks back to the cache before
        // it is measured. The sizes fall into classes 0, 2, 2, 8 and 16.
        std::vector<P<IMemoryBlock>> held;
        for (int32_t size : {1, 5, 5, 300, 70000})
            held.push_back(manager->allocate(size));
    }
    EXPECT_EQ(manager->getCachedSize(), 1u + 4u + 4u + 256u + 65536u);
    manager->flush();
    EXPECT_EQ(manager->getCachedSize(), 0u);
    for (int sizeClass = 0; sizeClass < manager->getClassCount(); ++sizeClass)
        EXPECT_EQ(manager->getCachedBlockCount(sizeClass), 0);
}

TEST(MemoryManagerTest, GrowingTradesTheBufferWithTheNextClass) {
    P<CMemoryManager> manager = New<CMemoryManager>(30);
    P<IMemoryBlock> block = manager->allocate(100);
    for (int i = 0; i < 100; ++i)
        block->getData()[i] = static_cast<uint8_t>(i);
    // 100 bytes sit in a class 6 buffer of 128, too small for 200. The block stays the same object
    // and takes over a class 7 buffer with its contents copied, while the old buffer goes into the
    // class 6 cache and counts as 64.
    block->reserve(200);
    EXPECT_EQ(block->getSize(), 100);
    EXPECT_EQ(block->getCapacity(), 256);
    EXPECT_EQ(cached(block)->getSizeClass(), 7);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(block->getData()[i], i);
    EXPECT_EQ(manager->getCachedBlockCount(6), 1);
    EXPECT_EQ(manager->getCachedSize(), 64u);

    // Lowering the capacity cuts the size to 50 but keeps the 256-byte buffer, so the block stays
    // in class 7.
    block->setCapacity(50);
    EXPECT_EQ(block->getSize(), 50);
    EXPECT_EQ(block->getCapacity(), 256);
    const uint8_t bytes[] = {9, 8, 7};
    block->assign(bytes, 3);
    EXPECT_EQ(block->getSize(), 3);
    EXPECT_EQ(block->getData()[2], 7);
}

TEST(MemoryManagerTest, GrowingBeyondTheClassesRaisesAndKeepsTheContents) {
    P<CMemoryManager> manager = New<CMemoryManager>(8);
    P<IMemoryBlock> block = manager->allocate(100);
    block->getData()[99] = 0x42;
    uint8_t* data = block->getData();
    // 300 would need class 8, one past the last. The error must come before the block changes, so
    // pointer, size, capacity and contents are compared with their earlier state.
    EXPECT_THROW(block->reserve(300), CCastError);
    EXPECT_EQ(block->getData(), data);
    EXPECT_EQ(block->getSize(), 100);
    EXPECT_EQ(block->getCapacity(), 128);
    EXPECT_EQ(block->getData()[99], 0x42);
}

class CWatchedManager : public CMemoryManager {
public:
    CWatchedManager(bool* destroyed) : CMemoryManager(30), m_destroyed(destroyed) {}
    // Writes through the pointer, so the flag must outlive the manager, which may go later than
    // the test's own handle.
    ~CWatchedManager() override { *m_destroyed = true; }
    bool* m_destroyed;
};

TEST(MemoryManagerTest, ABlockInUseKeepsItsManagerAlive) {
    bool destroyed = false;
    P<CWatchedManager> manager = New<CWatchedManager>(&destroyed);
    P<IMemoryBlock> block = manager->allocate(40);
    manager.release();
    EXPECT_FALSE(destroyed);
    block->setSize(50);
    std::memset(block->getData(), 1, 50);
    // The block needs its manager here: 50 bytes still fit the class 5 buffer of 64, but 500
    // requires a trade with class 8 after the test has given up its handle.
    block->reserve(500);
    EXPECT_EQ(block->getData()[49], 1);
    block.release();
    EXPECT_TRUE(destroyed);
}

// Threads that take and return blocks of many classes at once, each checking its own bytes.
class CChurner : public CObject {
public:
    CChurner(IMemoryManager* manager, int seed) : m_manager(manager), m_seed(seed) {}
    void run() {
        // Unsigned arithmetic wraps by definition, and a different seed gives each thread another
        // sequence of sizes.
        uint32_t random = static_cast<uint32_t>(m_seed) * 2654435761u + 1;
        std::vector<P<IMemoryBlock>> held;
        for (int i = 0; i < 4000; ++i) {
            random = random * 1103515245u + 12345u;
            const int32_t size = 1 + static_cast<int32_t>((random >> 8) % 5000);
            P<IMemoryBlock> block = m_manager->allocate(size);
            // For the same i the eight seeds give eight different marks, so a buffer handed to two
            // threads at once can show up as a foreign byte.
            const uint8_t mark = static_cast<uint8_t>(m_seed * 31 + i);
            std::memset(block->getData(), mark, static_cast<size_t>(size));
            // A class capacity is at most twice the size, so doubling outgrows the buffer unless
            // the size is a power of two: 100 has 128 and asks for 200. The largest request is
            // 10000 bytes, class 13.
            if ((random >> 4) % 3 == 0)
                block->reserve(size * 2);
            for (int32_t k = 0; k < size; k += 97)
                if (block->getData()[k] != mark)
                    m_corrupted = true;
            held.push_back(block);
            // The local handle still refers to the newest block, so if that entry is erased the
            // block returns only at the end of this round.
            if (held.size() > 8)
                held.erase(held.begin() + static_cast<long>((random >> 12) % held.size()));
        }
    }
    P<IMemoryManager> m_manager;
    int m_seed;
    std::atomic<bool> m_corrupted{false};
};

TEST(MemoryManagerTest, BlocksAreReusedAcrossClassesUnderContention) {
    P<CMemoryManager> manager = New<CMemoryManager>(30);
    std::vector<P<CChurner>> churners;
    std::vector<P<IThread>> threads;
    for (int seed = 0; seed < 8; ++seed) {
        // The list keeps the churners alive past the joins, because their m_corrupted flags are
        // read afterwards.
        churners.push_back(New<CChurner>(manager, seed));
        threads.push_back(getGlobal<IThreadManager>()->createThread(CDelegate(churners.back().get(), &CChurner::run)));
    }
    for (auto& thread : threads)
        thread->join(0);
    uint32_t counted = 0;
    int blocks = 0;
    for (int sizeClass = 0; sizeClass < manager->getClassCount(); ++sizeClass) {
        // Rebuilds the cached size from the list lengths, one 1 << class for each block, to catch
        // a counter that drifted from the lists under contention.
        counted += static_cast<uint32_t>(manager->getCachedBlockCount(sizeClass)) << sizeClass;
        blocks += manager->getCachedBlockCount(sizeClass);
    }
    for (auto& churner : churners)
        EXPECT_FALSE(churner->m_corrupted);
    EXPECT_EQ(manager->getCachedSize(), counted);
    // Each class caches at most the blocks that were in use in it at one moment (a thread holds up to
    // 11: 9 kept, the new one and the one a growth trades in); 42,000 requests without reuse would
    // leave tens of thousands.
    EXPECT_LE(blocks, 8 * 11 * 14);
    manager->flush();
    EXPECT_EQ(manager->getCachedSize(), 0u);
}

TEST(MemoryManagerTest, TenThousandCyclesLeaveNothingBehind) {
    P<CMemoryManager> longLived = New<CMemoryManager>(30);
    // The lambda returns void because ASSERT_EQ leaves it with a plain return; a failure ends this
    // call, not the test.
    auto cycle = [&](int count) {
        for (int i = 0; i < count; ++i) {
            // A manager of its own that goes with its last block...
            P<CMemoryManager> manager = New<CMemoryManager>(30);
            const int32_t firstSize = 100 + i % 900;
            P<IMemoryBlock> a = manager->allocate(firstSize);
            P<IMemoryBlock> b = manager->allocate(5000);
            a->reserve(3000);
            b.release();
            P<IMemoryBlock> c = manager->allocate(4100);
            // Growing a to 3000 cached its first buffer, and c took the class 12 block that b gave
            // back. Only the first buffer is left: for 100 bytes that is class 6, so 64.
            ASSERT_EQ(manager->getCachedSize(), 1u << CMemoryManager::sizeClassOf(firstSize));
            manager.release();
            // ...and one that lives on, whose cache must not grow.
            P<IMemoryBlock> d = longLived->allocate(64 + i % 2000);
            // Sizes start at 64..2063 and grow to 2100..5099, which covers classes 6 to 12; 3000
            // warm-up rounds run through both ranges completely.
            d->reserve(2100 + i % 3000);
        }
    };
    // Enough rounds to touch every class the sizes below reach, so the cache holds its steady state.
    cycle(3000);
    const uint32_t cachedBefore = longLived->getCachedSize();
    const SIZE_T before = kavu::test::privateBytes();
    cycle(10000);
    const SIZE_T after = kavu::test::privateBytes();
    EXPECT_EQ(longLived->getCachedSize(), cachedBefore);
    // The allowance of 65536 bytes is about 6.5 bytes a round, room for heap noise but not for a
    // block left behind each time.
    EXPECT_LT(after, before + 64 * 1024) << "private bytes grew from " << before << " to " << after;
}

}  // namespace
}  // namespace kavu
