// CVariant<T>: the common base of the scalar variants (64-bit integer, string, double, boolean), which
// hold one immutable value of type T.
#pragma once

#include "core/object/CObject.h"
#include "data/json/IVariant.h"

namespace kavu {

template <class T>
class CVariant : public CObject, public virtual IVariant {
public:
    explicit CVariant(const T& value) : m_value(value) {}

    // A copy of the value; for a String the shared immutable text.
    virtual T getValue() const { return m_value; }

protected:
    const T m_value;
};

}  // namespace kavu
