// P<T>: the owning smart pointer through which framework objects are held. It owns one reference
// while it is not null; the object goes when the last P (or other reference) lets go.
#pragma once

#include <cstddef>
#include <type_traits>
#include <utility>

#include "core/object/IBase.h"

namespace kavu {

template <class T>
class P {
public:
    P() noexcept : m_ptr(nullptr) {}
    P(std::nullptr_t) noexcept : m_ptr(nullptr) {}
    P(T* ptr) : m_ptr(ptr) { addRefTo(m_ptr); }
    P(const P& other) : m_ptr(other.m_ptr) { addRefTo(m_ptr); }
    P(P&& other) noexcept : m_ptr(other.m_ptr) { other.m_ptr = nullptr; }
    template <class U, class = std::enable_if_t<std::is_convertible<U*, T*>::value>>
    P(const P<U>& other) : m_ptr(other.get()) {
        addRefTo(m_ptr);
    }
    template <class U, class = std::enable_if_t<std::is_convertible<U*, T*>::value>>
    P(P<U>&& other)
    noexcept : m_ptr(other.detach()) {}

    ~P() { releaseFrom(m_ptr); }

    // The new pointee gains its reference before the old one loses its own, so assigning the
    // pointer already held never frees it.
    P& operator=(T* ptr) {
        addRefTo(ptr);
        T* old = m_ptr;
        m_ptr = ptr;
        releaseFrom(old);
        return *this;
    }
    P& operator=(const P& other) { return *this = other.m_ptr; }
    template <class U, class = std::enable_if_t<std::is_convertible<U*, T*>::value>>
    P& operator=(const P<U>& other) {
        return *this = static_cast<T*>(other.get());
    }
    P& operator=(P&& other) noexcept {
        if (this != &other) {
            T* old = m_ptr;
            m_ptr = other.m_ptr;
            other.m_ptr = nullptr;
            releaseFrom(old);
        }
        return *this;
    }
    template <class U, class = std::enable_if_t<std::is_convertible<U*, T*>::value>>
    P& operator=(P<U>&& other) noexcept {
        T* old = m_ptr;
        m_ptr = other.detach();
        releaseFrom(old);
        return *this;
    }
    P& operator=(std::nullptr_t) noexcept {
        release();
        return *this;
    }

    // Drops the reference and leaves the pointer null.
    void release() {
        T* old = m_ptr;
        m_ptr = nullptr;
        releaseFrom(old);
    }

    // Takes over a reference the caller already owns (New<T> hands over the creator's this way).
    static P adopt(T* ptr) noexcept {
        P result;
        result.m_ptr = ptr;
        return result;
    }
    // Gives the reference up to the caller without releasing it.
    T* detach() noexcept {
        T* ptr = m_ptr;
        m_ptr = nullptr;
        return ptr;
    }

    T* get() const noexcept { return m_ptr; }
    T* operator->() const noexcept { return m_ptr; }
    T& operator*() const noexcept { return *m_ptr; }
    operator T*() const noexcept { return m_ptr; }
    bool isNull() const noexcept { return m_ptr == nullptr; }

private:
    // Counting goes through the one IBase part, so it reaches the same count from any interface.
    static void addRefTo(T* ptr) {
        if (ptr)
            static_cast<IBase*>(ptr)->addRef();
    }
    static void releaseFrom(T* ptr) {
        if (ptr)
            static_cast<IBase*>(ptr)->release();
    }

    T* m_ptr;
};

}  // namespace kavu
