// A GDI object selected into a device context for a scope: the constructor selects it, the destructor
// selects back what it replaced. Declare it after the scope objects that own the DC and the object, so
// it is undone before either goes.
#pragma once

#include <windows.h>

namespace kavu {
namespace win32 {

class CScopedSelectObject {
public:
    CScopedSelectObject() noexcept : m_dc(nullptr), m_previous(nullptr) {}
    // Selects the object; holds nothing when either is null or GDI refuses the selection.
    CScopedSelectObject(HDC dc, HGDIOBJ object) noexcept : m_dc(nullptr), m_previous(nullptr) {
        if (!dc || !object)
            return;
        HGDIOBJ previous = SelectObject(dc, object);
        if (previous && previous != HGDI_ERROR) {
            m_dc = dc;
            m_previous = previous;
        }
    }
    CScopedSelectObject(CScopedSelectObject&& other) noexcept : m_dc(other.m_dc), m_previous(other.m_previous) {
        other.m_dc = nullptr;
        other.m_previous = nullptr;
    }
    CScopedSelectObject& operator=(CScopedSelectObject&& other) noexcept {
        if (this != &other) {
            reset();
            m_dc = other.m_dc;
            m_previous = other.m_previous;
            other.m_dc = nullptr;
            other.m_previous = nullptr;
        }
        return *this;
    }
    CScopedSelectObject(const CScopedSelectObject&) = delete;
    CScopedSelectObject& operator=(const CScopedSelectObject&) = delete;
    ~CScopedSelectObject() { reset(); }

    bool isValid() const noexcept { return m_dc != nullptr; }
    explicit operator bool() const noexcept { return isValid(); }
    // What the selection replaced, null when nothing is selected through this object.
    HGDIOBJ previous() const noexcept { return m_previous; }

    // Selects the replaced object back now.
    void reset() noexcept {
        if (m_dc)
            SelectObject(m_dc, m_previous);
        m_dc = nullptr;
        m_previous = nullptr;
    }

    // Forgets the selection without undoing it, for an owner that undoes it itself later.
    HGDIOBJ detach() noexcept {
        HGDIOBJ previous = m_previous;
        m_dc = nullptr;
        m_previous = nullptr;
        return previous;
    }

private:
    HDC m_dc;
    HGDIOBJ m_previous;
};

}  // namespace win32
}  // namespace kavu
