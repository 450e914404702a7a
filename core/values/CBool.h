// CBool: the box of a truth value. It has no equality of its own (collections compare boxes by identity)
// and does not print its value.
#pragma once

#include <cstdint>

#include "core/object/CObject.h"
#include "core/values/IBool.h"

namespace kavu {

class CBool : public CObject, public virtual IBool {
public:
    explicit CBool(bool value) : m_value(value) {}

    void setValue(bool value) override { m_value = value; }
    bool getValue() const override { return m_value; }

private:
    bool m_value;
};

}  // namespace kavu
