// PC<T>: the owning smart pointer to a const framework object (const arrays, URI and marker queries).
// It owns one reference while it is not null, exactly like P<T>.
#pragma once

#include <cstddef>
#include <type_traits>
#include <utility>

#include "core/object/IBase.h"
#include "core/object/P.h"

namespace kavu {

template <class T>
class PC {
public:
    PC() noexcept : m_ptr(nullptr) {}
    PC(std::nullptr_t) noexcept : m_ptr(nullptr) {}
    PC(const T* ptr) : m_ptr(ptr) { addRefTo(m_ptr); }
    PC(const PC& other) : m_ptr(other.m_ptr) { addRefTo(m_ptr); }
    PC(PC&& other) noexcept : m_ptr(other.m_ptr) { other.m_ptr = nullptr; }
    // clang-format reads an all-capital name and "(" after a template head as a macro call and splits
    // the constructors' lines: they keep the layout written here.
    // clang-format off
    template <class U, class = std::enable_if_t<std::is_convertible<const U*, const T*>::value>>
    PC(const PC<U>& other) : m_ptr(other.get()) { addRefTo(m_ptr); }
    template <class U, class = std::enable_if_t<std::is_convertible<const U*, const T*>::value>>
    PC(PC<U>&& other) noexcept : m_ptr(other.detach()) {}
    template <class U, class = std::enable_if_t<std::is_convertible<U*, const T*>::value>>
    PC(const P<U>& other) : m_ptr(other.get()) { addRefTo(m_ptr); }
    template <class U, class = std::enable_if_t<std::is_convertible<U*, const T*>::value>>
    PC(P<U>&& other) noexcept : m_ptr(other.detach()) {}
    // clang-format on

    ~PC() { releaseFrom(m_ptr); }

    // The new pointee gains its reference before the old one loses its own.
    PC& operator=(const T* ptr) {
        addRefTo(ptr);
        const T* old = m_ptr;
        m_ptr = ptr;
        releaseFrom(old);
        return *this;
    }
    PC& operator=(const PC& other) { return *this = other.m_ptr; }
    template <class U, class = std::enable_if_t<std::is_convertible<const U*, const T*>::value>>
    PC& operator=(const PC<U>& other) {
        return *this = static_cast<const T*>(other.get());
    }
    template <class U, class = std::enable_if_t<std::is_convertible<U*, const T*>::value>>
    PC& operator=(const P<U>& other) {
        return *this = static_cast<const T*>(other.get());
    }
    PC& operator=(PC&& other) noexcept {
        if (this != &other) {
            const T* old = m_ptr;
            m_ptr = other.m_ptr;
            other.m_ptr = nullptr;
            releaseFrom(old);
        }
        return *this;
    }
    template <class U, class = std::enable_if_t<std::is_convertible<const U*, const T*>::value>>
    PC& operator=(PC<U>&& other) noexcept {
        const T* old = m_ptr;
        m_ptr = other.detach();
        releaseFrom(old);
        return *this;
    }
    template <class U, class = std::enable_if_t<std::is_convertible<U*, const T*>::value>>
    PC& operator=(P<U>&& other) noexcept {
        const T* old = m_ptr;
        m_ptr = other.detach();
        releaseFrom(old);
        return *this;
    }
    PC& operator=(std::nullptr_t) noexcept {
        release();
        return *this;
    }

    void release() {
        const T* old = m_ptr;
        m_ptr = nullptr;
        releaseFrom(old);
    }

    static PC adopt(const T* ptr) noexcept {
        PC result;
        result.m_ptr = ptr;
        return result;
    }
    const T* detach() noexcept {
        const T* ptr = m_ptr;
        m_ptr = nullptr;
        return ptr;
    }

    const T* get() const noexcept { return m_ptr; }
    const T* operator->() const noexcept { return m_ptr; }
    const T& operator*() const noexcept { return *m_ptr; }
    operator const T*() const noexcept { return m_ptr; }
    bool isNull() const noexcept { return m_ptr == nullptr; }

private:
    // The count is not part of an object's value, so a const object is still counted.
    static void addRefTo(const T* ptr) {
        if (ptr)
            const_cast<IBase*>(static_cast<const IBase*>(ptr))->addRef();
    }
    static void releaseFrom(const T* ptr) {
        if (ptr)
            const_cast<IBase*>(static_cast<const IBase*>(ptr))->release();
    }

    const T* m_ptr;
};

}  // namespace kavu
