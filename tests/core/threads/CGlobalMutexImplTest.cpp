/*
 * Checks the named Windows mutex: handles made from one name act as one lock, an abandoned lock
 * can be taken again, and a name used by another kind of object raises an error. Ownership belongs
 * to a thread, so questions about exclusion are asked from a second thread that ends before the
 * test goes on. Names carry the process id, and each test adds a word of its own, which keeps
 * their locks apart.
 */
#include "core/threads/win32/CGlobalMutexImpl.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <thread>

#include "core/errors/CException.h"
#include "core/object/New.h"
#include "core/threads/IMutexFactory.h"
#include "core/win32/CScopedHandle.h"
#include "tests/support/StringText.h"

namespace kavu {
namespace {

using kavu::test::narrow;

// Test programs run side by side, so every name carries the process id.
String uniqueName(const char* purpose) {
    std::string name = "kavu.test." + std::to_string(GetCurrentProcessId()) + "." + purpose;
    return String::copyOf(name.c_str());
}

// Runs body on a thread of its own, which owns named mutexes apart from the test's thread.
template <class Body>
void onAnotherThread(Body body) {
    std::thread other(body);
    // Joining before the return lets body refer to the caller's local variables and makes its
    // results readable afterwards.
    other.join();
}

TEST(CGlobalMutexImplTest, OneNameIsOneLockThatItsOwnerMayTakeAgain) {
    String name = uniqueName("shared");
    P<IMutex> first = getMutexFactory()->createGlobalMutex(name);
    P<IMutex> second = New<win32::CGlobalMutexImpl>(name);
    first->lock();
    first->lock();
    // This is the third hold on one kernel object, after two through first. The unlock through
    // second brings it back to two.
    EXPECT_TRUE(second->tryLock(0)) << "the owning thread is let in through any handle";
    second->unlock();

    bool taken = true;
    onAnotherThread([&] { taken = second->tryLock(30); });
    EXPECT_FALSE(taken);
    first->unlock();
    onAnotherThread([&] { taken = second->tryLock(0); });
    EXPECT_FALSE(taken) << "still held once";
    first->unlock();
    onAnotherThread([&] {
        taken = second->tryLock(0);
        // Windows lets a mutex be released by the thread that owns it and no other, so the unlock
        // has to happen in here.
        if (taken)
            second->unlock();
    });
    EXPECT_TRUE(taken);
}

TEST(CGlobalMutexImplTest, MutexAbandonedByAnEndedThreadIsTakenByTheNextLock) {
    String name = uniqueName("abandoned");
    P<IMutex> mutex = New<win32::CGlobalMutexImpl>(name);
    // The thread ends while holding the lock. Windows then marks the mutex abandoned and reports
    // that to the next waiter, which nevertheless becomes its owner.
    onAnotherThread([&] { mutex->lock(); });
    EXPECT_NO_THROW(mutex->lock());
    bool taken = true;
    onAnotherThread([&] { taken = mutex->tryLock(0); });
    EXPECT_FALSE(taken) << "lock leaves the mutex held once, by this thread";
    mutex->unlock();

    onAnotherThread([&] { mutex->lock(); });
    // The same situation again, this time taken by tryLock, which must count the abandoned state
    // as success and not as a timeout.
    EXPECT_TRUE(mutex->tryLock(0));
    mutex->unlock();
    onAnotherThread([&] {
        taken = mutex->tryLock(0);
        if (taken)
            mutex->unlock();
    });
    EXPECT_TRUE(taken);
}

TEST(CGlobalMutexImplTest, NameTakenByAnotherKindOfObjectIsAnError) {
    String name = uniqueName("event");
    // Named events and mutexes share one name space in Windows, so while this handle is open no
    // mutex can be created under the name.
    const win32::CScopedHandle event(CreateEventW(nullptr, TRUE, FALSE, String::toUTF16(name).wideChars()));
    ASSERT_TRUE(event);
    try {
        New<win32::CGlobalMutexImpl>(name);
        ADD_FAILURE() << "no error raised";
    } catch (const CException& error) {
        EXPECT_EQ("Error createing global mutex " + narrow(name), narrow(error.getDescription()));
        EXPECT_TRUE(error.getTitle()->isNull());
    }
}

}  // namespace
}  // namespace kavu
