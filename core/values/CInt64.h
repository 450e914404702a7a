// CInt64: the box of a signed 64-bit integer. It has no equality of its own (collections compare boxes by identity)
// and does not print its value.
#pragma once

#include <cstdint>

#include "core/object/CObject.h"
#include "core/values/IInt64.h"

namespace kavu {

class CInt64 : public CObject, public virtual IInt64 {
public:
    explicit CInt64(int64_t value) : m_value(value) {}

    void setValue(int64_t value) override { m_value = value; }
    int64_t getValue() const override { return m_value; }

private:
    int64_t m_value;
};

}  // namespace kavu
