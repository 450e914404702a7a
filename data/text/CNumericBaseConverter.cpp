/*
 * Both directions rest on one owned copy of the alphabet: a digit is written by indexing it and
 * read back by searching it, so the two agree as long as no character occurs twice. The base is
 * fixed at construction and at least 2, which the division loop needs in order to end.
 */
#include "data/text/CNumericBaseConverter.h"

#include <cstring>

#include "core/errors/CInvalidArgError.h"
#include "data/text/CStringFormat.h"

namespace kavu {

CNumericBaseConverter::CNumericBaseConverter(const char* alphabet) : m_base(0) {
    const size_t length = alphabet ? std::strlen(alphabet) : 0;
    if (length < 2)
        throw CInvalidArgError(String("the alphabet must hold at least two characters"),
                               String("CNumericBaseConverter::CNumericBaseConverter"));
    m_alphabet.reset(new char[length + 1]);
    std::memcpy(m_alphabet.get(), alphabet, length + 1);
    m_base = static_cast<int>(length);
}

CNumericBaseConverter::~CNumericBaseConverter() = default;

int CNumericBaseConverter::charToValue(char c) const {
    // strchr also finds the terminating NUL, so a zero c is kept out; it would otherwise return
    // the base itself as a digit value.
    const char* found = c ? std::strchr(m_alphabet.get(), c) : nullptr;
    if (found)
        return static_cast<int>(found - m_alphabet.get());
    const char text[] = {c, 0};
    CStringFormat message(String("Character '%s' unsupported or not value of base '%d'"));
    message.doString(String::fromCodePage(text, c ? 1 : 0));
    message.doInt(static_cast<unsigned int>(m_base), false);
    throw CInvalidArgError(message.getResult(), null);
}

String CNumericBaseConverter::valueToString(uint64_t value) const {
    // 64 binary digits at most.
    char digits[64];
    char* start = digits + sizeof digits;
    const uint64_t base = static_cast<uint64_t>(m_base);
    // The body runs before the test, so 0 still gives one digit. With the alphabet "01", 6 yields
    // 0, 1, 1 from the right: "110".
    do {
        *--start = m_alphabet[value % base];
        value /= base;
    } while (value != 0);
    return String::fromCodePage(start, static_cast<int>(digits + sizeof digits - start));
}

}  // namespace kavu
