// CNumericBaseConverter: writes unsigned 64-bit numbers in the number base of an alphabet of digit
// characters and reads single digits back. The alphabet's length is the base and each character's
// index its value; the hardware identifier writes its parts with the 36 characters "0-9A-Z".
#pragma once

#include <cstdint>
#include <memory>

#include "core/object/CObject.h"
#include "core/text/String.h"

namespace kavu {

class CNumericBaseConverter : public CObject {
public:
    // Copies the NUL-terminated alphabet (ANSI code-page characters); a null alphabet or one of
    // fewer than two characters raises CInvalidArgError, since no number base has fewer digits.
    explicit CNumericBaseConverter(const char* alphabet);
    CNumericBaseConverter(const CNumericBaseConverter&) = delete;
    CNumericBaseConverter& operator=(const CNumericBaseConverter&) = delete;
    ~CNumericBaseConverter() override;

    int getBase() const { return m_base; }
    // The index of the first occurrence of c in the alphabet; raises CInvalidArgError "Character
    // '<c>' unsupported or not value of base '<base>'" when c does not occur.
    int charToValue(char c) const;
    // The digits, most significant first; 0 is the alphabet's zero digit (its first character).
    String valueToString(uint64_t value) const;

private:
    std::unique_ptr<char[]> m_alphabet;
    int m_base;
};

}  // namespace kavu
