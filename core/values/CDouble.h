// CDouble: the box of a double. It has no equality of its own (collections compare boxes by identity)
// and does not print its value.
#pragma once

#include <cstdint>

#include "core/object/CObject.h"
#include "core/values/IDouble.h"

namespace kavu {

class CDouble : public CObject, public virtual IDouble {
public:
    explicit CDouble(double value) : m_value(value) {}

    void setValue(double value) override { m_value = value; }
    double getValue() const override { return m_value; }

private:
    double m_value;
};

}  // namespace kavu
