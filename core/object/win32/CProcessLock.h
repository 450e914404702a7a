// A lock for caches that live as long as the process and are asked for during teardown, when the
// framework's mutexes may be gone (the type name cache). It is never destroyed.
#pragma once

namespace kavu {
namespace win32 {

class CProcessLock {
public:
    CProcessLock();
    CProcessLock(const CProcessLock&) = delete;
    CProcessLock& operator=(const CProcessLock&) = delete;

    void lock();
    void unlock();

private:
    void* m_section;  // the CRITICAL_SECTION, kept out of this header so callers need no windows.h
};

// Holds a CProcessLock for one scope.
class CProcessLockHold {
public:
    explicit CProcessLockHold(CProcessLock& lock) : m_lock(lock) { m_lock.lock(); }
    ~CProcessLockHold() { m_lock.unlock(); }
    CProcessLockHold(const CProcessLockHold&) = delete;
    CProcessLockHold& operator=(const CProcessLockHold&) = delete;

private:
    CProcessLock& m_lock;
};

}  // namespace win32
}  // namespace kavu
