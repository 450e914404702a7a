#include "core/threads/IMutex.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/object/CObject.h"
#include "core/object/New.h"
#include "core/threads/CScopedLock.h"
#include "core/threads/IMutexFactory.h"
#include "core/threads/Mutex.h"
#include "core/threads/win32/CMutexImpl.h"

namespace kavu {
namespace {

// Asks from a second thread, which a recursive lock must not let in.
bool tryLockFromAnotherThread(IMutex* mutex, int milliseconds) {
    bool taken = false;
    std::thread other([&] {
        // The thread that took the lock gives it back before it ends, so the question leaves the
        // mutex as it was.
        taken = mutex->tryLock(milliseconds);
        if (taken)
            mutex->unlock();
    });
    // After the join, taken can be read without further locking.
    other.join();
    return taken;
}

TEST(CMutexImplTest, HolderMayLockAgainAndOthersAreRefusedAtOnce) {
    P<IMutex> mutex = New<win32::CMutexImpl>();
    mutex->lock();
    mutex->lock();
    // A successful tryLock counts as a hold like lock does. There are now three, so two unlocks
    // still leave the mutex closed to others.
    EXPECT_TRUE(mutex->tryLock(0));
    // A critical section is never waited on; a wait here would hold the test for a minute.
    EXPECT_FALSE(tryLockFromAnotherThread(mutex, 60000));
    mutex->unlock();
    mutex->unlock();
    EXPECT_FALSE(tryLockFromAnotherThread(mutex, 0)) << "still held once";
    mutex->unlock();
    EXPECT_TRUE(tryLockFromAnotherThread(mutex, 0));
}

TEST(CScopedLockTest, UnlocksWhenItsScopeIsLeftByAnError) {
    Mutex member;
    P<IMutex> mutex = member.get();
    // The check inside the block proves the lock was really held; the one afterwards proves that
    // unwinding released it.
    EXPECT_THROW(
        {
            CScopedLock lock(member);
            EXPECT_FALSE(tryLockFromAnotherThread(mutex, 0));
            throw std::runtime_error("leaving");
        },
        std::runtime_error);
    EXPECT_TRUE(tryLockFromAnotherThread(mutex, 0));
}

TEST(CScopedLockTest, KeepsItsLockAliveAndExcludesOtherThreads) {
    P<IMutex> mutex = New<win32::CMutexImpl>();
    int unguarded = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 20000; ++i) {
                CScopedLock lock(mutex);
                // Reading and writing in two steps makes a missing lock show up: two threads that
                // both read 5 both store 6, and one increment is lost.
                int seen = unguarded;
                unguarded = seen + 1;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(4 * 20000, unguarded);
}

// Logs what is done to it, so the order of lock, unlock and the last release shows.
class CLoggingMutex : public CObject, public virtual IMutex {
public:
    explicit CLoggingMutex(std::string* log) : m_log(log) {}
    ~CLoggingMutex() override { *m_log += "destroyed "; }
    void lock() override { *m_log += "lock "; }
    void unlock() override { *m_log += "unlock "; }
    bool tryLock(int) override { return true; }

private:
    // Not owned. The destructor still writes to it, so the string must outlive the mutex.
    std::string* m_log;
};

TEST(CScopedLockTest, HoldsItsOwnReferenceUntilItHasUnlocked) {
    std::string log;
    P<IMutex> mutex = New<CLoggingMutex>(&log);
    {
        // Built from a plain pointer, so the scoped lock has to take a reference itself.
        CScopedLock lock(mutex.get());
        // Gives up the test's reference. The scoped lock now holds the last one, and the log shows
        // that the mutex is not destroyed yet.
        mutex.release();
        EXPECT_EQ("lock ", log);
    }
    // Releasing the reference before unlocking would call unlock on a destroyed object; the order
    // of the words rules that out.
    EXPECT_EQ("lock unlock destroyed ", log);
}

TEST(MutexTest, EveryMemberAndEveryCopyOwnsADifferentLock) {
    Mutex first;
    Mutex second;
    // Copying a Mutex makes a new lock, so copying an object that has one as a member does not tie
    // the two objects together.
    Mutex copy(first);
    EXPECT_NE(first.get(), second.get());
    EXPECT_NE(first.get(), copy.get());
    EXPECT_EQ(first.get(), first.get());
    IMutex* before = second.get();
    // Assignment leaves the target's own lock in place; replacing it could free a lock that a
    // thread is holding.
    second = first;
    EXPECT_EQ(before, second.get());
}

TEST(MutexFactoryTest, SharedFactoryIsMadeOnceAndTheBindingMakesNewOnes) {
    EXPECT_EQ(getMutexFactory(), getMutexFactory());
    ASSERT_FALSE(getMutexFactory().isNull());
    // Unlike the shared getter, this makes a new factory on each call.
    P<IMutexFactory> own = createMutexFactory();
    EXPECT_NE(own, getMutexFactory());
    EXPECT_NE(nullptr, dynamic_cast<win32::CMutexImpl*>(own->createMutex().get()));
    P<IMutex> made;
    // The result comes back through the handle passed in, which starts out null.
    createMutex(made);
    EXPECT_NE(nullptr, dynamic_cast<win32::CMutexImpl*>(made.get()));
    EXPECT_FALSE(getGlobalCreationMutex().get().isNull());
    EXPECT_EQ(getGlobalCreationMutex().get(), getGlobalCreationMutex().get());
}

}  // namespace
}  // namespace kavu
