// TScopedResource<Traits>: owns one Windows resource and releases it exactly once, on every path out
// of the scope that holds it. Traits name the type, the "none" value, the test for a held resource
// and the one call that releases it, so each kind of resource is released in one place. Traits may
// carry state that the release needs (the window a DC goes back to, the DC of a selection): an
// object of the traits then comes with the value and moves with it. Movable, not copyable; detach()
// hands the resource on to a new owner.
#pragma once

namespace kavu {
namespace win32 {

// Traits are a base, so that traits without state add nothing to the size.
template <class Traits>
class TScopedResource : private Traits {
public:
    using Type = typename Traits::Type;

    TScopedResource() noexcept : Traits(), m_value(Traits::none()) {}
    explicit TScopedResource(Type value) noexcept : Traits(), m_value(value) {}
    // The value with the state its release needs.
    TScopedResource(Type value, const Traits& traits) noexcept : Traits(traits), m_value(value) {}
    TScopedResource(TScopedResource&& other) noexcept
        : Traits(static_cast<const Traits&>(other)), m_value(other.detach()) {}
    TScopedResource(const TScopedResource&) = delete;
    TScopedResource& operator=(const TScopedResource&) = delete;
    TScopedResource& operator=(TScopedResource&& other) noexcept {
        if (this != &other) {
            reset();
            Traits::operator=(static_cast<const Traits&>(other));
            m_value = other.detach();
        }
        return *this;
    }
    ~TScopedResource() { reset(); }

    Type get() const noexcept { return m_value; }
    bool isValid() const noexcept { return Traits::isValid(m_value); }
    explicit operator bool() const noexcept { return isValid(); }
    // The state the release uses.
    const Traits& traits() const noexcept { return *this; }

    // Releases what is held and holds the new value instead, under the same state.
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
