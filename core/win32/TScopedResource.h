// TScopedResource<Traits>: owns one Windows resource and releases it exactly once, on every path out
// of the scope that holds it. Traits name the type, the "none" value, the test for a held resource
// and the one call that releases it, so each kind of resource is released in one place. Movable, not
// copyable; detach() hands the resource on to a new owner.
#pragma once

namespace kavu {
namespace win32 {

template <class Traits>
class TScopedResource {
public:
    using Type = typename Traits::Type;

    TScopedResource() noexcept : m_value(Traits::none()) {}
    explicit TScopedResource(Type value) noexcept : m_value(value) {}
    TScopedResource(TScopedResource&& other) noexcept : m_value(other.detach()) {}
    TScopedResource(const TScopedResource&) = delete;
    TScopedResource& operator=(const TScopedResource&) = delete;
    TScopedResource& operator=(TScopedResource&& other) noexcept {
        if (this != &other)
            reset(other.detach());
        return *this;
    }
    ~TScopedResource() { reset(); }

    Type get() const noexcept { return m_value; }
    bool isValid() const noexcept { return Traits::isValid(m_value); }
    explicit operator bool() const noexcept { return isValid(); }

    // Releases what is held and holds the new value instead.
    void reset(Type value = Traits::none()) noexcept {
        Type old = m_value;
        m_value = value;
        if (Traits::isValid(old))
            Traits::free(old);
    }

    // Gives the resource up to the caller, who releases it from now on.
    Type detach() noexcept {
        Type value = m_value;
        m_value = Traits::none();
        return value;
    }

    // For calls that return the resource through an out-parameter: releases what is held first.
    Type* receive() noexcept {
        reset();
        return &m_value;
    }

private:
    Type m_value;
};

}  // namespace win32
}  // namespace kavu
