// CFloat: the box of a float. It has no equality of its own (collections compare boxes by identity)
// and does not print its value.
#pragma once

#include <cstdint>

#include "core/object/CObject.h"
#include "core/values/IFloat.h"

namespace kavu {

class CFloat : public CObject, public virtual IFloat {
public:
    explicit CFloat(float value) : m_value(value) {}

    void setValue(float value) override { m_value = value; }
    float getValue() const override { return m_value; }

private:
    float m_value;
};

}  // namespace kavu
