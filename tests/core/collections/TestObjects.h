// Small framework objects for the container tests: a named object that can report its reference
// count and its destruction, and one that compares by an integer.
#pragma once

#include <string>

#include "core/object/CObject.h"
#include "core/object/Cast.h"
#include "core/object/IComparable.h"

namespace kavu {
namespace test {

class CTestObject : public CObject {
public:
    explicit CTestObject(std::string name = std::string(), bool* destroyed = nullptr)
        : m_name(std::move(name)), m_destroyed(destroyed) {}
    ~CTestObject() override {
        if (m_destroyed)
            *m_destroyed = true;
    }
    const std::string& name() const { return m_name; }
    int refs() const { return getRefCount(); }

private:
    std::string m_name;
    bool* m_destroyed;
};

class CComparableInt : public CObject, public virtual IComparable {
public:
    explicit CComparableInt(int value) : m_value(value) {}
    int compareTo(IBase* other) const override {
        const CComparableInt* that = castOrThrow<CComparableInt>(other);
        return m_value < that->m_value ? -1 : (m_value > that->m_value ? 1 : 0);
    }
    int value() const { return m_value; }

private:
    int m_value;
};

}  // namespace test
}  // namespace kavu
