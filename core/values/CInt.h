// CInt: the box of a signed 32-bit integer. It has no equality of its own (collections compare boxes by identity)
// and does not print its value.
#pragma once

#include <cstdint>

#include "core/object/CObject.h"
#include "core/values/IInt.h"

namespace kavu {

class CInt : public CObject, public virtual IInt {
public:
    explicit CInt(int32_t value) : m_value(value) {}

    void setValue(int32_t value) override { m_value = value; }
    int32_t getValue() const override { return m_value; }

private:
    int32_t m_value;
};

}  // namespace kavu
