// CMacAddress: one six-byte network hardware address. Its text is six upper-case two-digit
// hexadecimal groups joined by "-"; the parser also takes ":" between the groups or none at all.
// Network adapter descriptions hand out their address as one, and the hardware identifier reads two.
#pragma once

#include <cstdint>

#include "core/object/CObject.h"
#include "core/text/String.h"

namespace kavu {

class CMacAddress : public CObject {
public:
    static const int kLength = 6;

    // All zeros, "00-00-00-00-00-00".
    CMacAddress();
    // The six bytes in network order, the first written first.
    explicit CMacAddress(const uint8_t bytes[kLength]);
    // "00-1A-2B-3C-4D-5E", "00:1a:2b:3c:4d:5e" or "001A2B3C4D5E". Any other length, a text of 17
    // characters without "-" or ":", or a piece that is not exactly two hexadecimal digits raises
    // CException "Could not parse mac address '<text>'" with a null title.
    explicit CMacAddress(const String& text);

    const uint8_t* getBytes() const { return m_bytes; }

    // "00-1A-2B-3C-4D-5E".
    String toString() const override;

private:
    uint8_t m_bytes[kLength];
};

}  // namespace kavu
