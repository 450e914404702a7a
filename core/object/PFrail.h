// PFrail<T>: a pointer that owns a reference only while it is strong. Listener lists hold their
// members this way; a frail entry does not keep its object alive and must be removed before it dies.
#pragma once

#include "core/object/IBase.h"

namespace kavu {

template <class T>
class PFrail {
public:
    PFrail() noexcept : m_ptr(nullptr), m_strong(true) {}
    PFrail(T* ptr, bool strong) : m_ptr(ptr), m_strong(strong) { addRefTo(m_ptr, m_strong); }
    PFrail(const PFrail& other) : m_ptr(other.m_ptr), m_strong(other.m_strong) { addRefTo(m_ptr, m_strong); }
    PFrail(PFrail&& other) noexcept : m_ptr(other.m_ptr), m_strong(other.m_strong) { other.m_ptr = nullptr; }
    ~PFrail() { releaseFrom(m_ptr, m_strong); }

    PFrail& operator=(const PFrail& other) {
        set(other.m_ptr, other.m_strong);
        return *this;
    }
    PFrail& operator=(PFrail&& other) noexcept {
        if (this != &other) {
            T* old = m_ptr;
            bool oldStrong = m_strong;
            m_ptr = other.m_ptr;
            m_strong = other.m_strong;
            other.m_ptr = nullptr;
            releaseFrom(old, oldStrong);
        }
        return *this;
    }

    // The new pointee gains its reference before the old one loses its own.
    void set(T* ptr, bool strong) {
        addRefTo(ptr, strong);
        T* old = m_ptr;
        bool oldStrong = m_strong;
        m_ptr = ptr;
        m_strong = strong;
        releaseFrom(old, oldStrong);
    }

    // Drops the reference when strong; the pointer becomes null and the flag keeps its value.
    void release() {
        T* old = m_ptr;
        m_ptr = nullptr;
        releaseFrom(old, m_strong);
    }

    T* get() const noexcept { return m_ptr; }
    T* operator->() const noexcept { return m_ptr; }
    T& operator*() const noexcept { return *m_ptr; }
    operator T*() const noexcept { return m_ptr; }
    bool isNull() const noexcept { return m_ptr == nullptr; }
    bool isStrong() const noexcept { return m_strong; }

private:
    static void addRefTo(T* ptr, bool strong) {
        if (ptr && strong)
            static_cast<IBase*>(ptr)->addRef();
    }
    static void releaseFrom(T* ptr, bool strong) {
        if (ptr && strong)
            static_cast<IBase*>(ptr)->release();
    }

    T* m_ptr;
    bool m_strong;
};

}  // namespace kavu
