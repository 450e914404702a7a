// The unpadded base64 of the base64 streams (internal to CBase64OutStream and CBase64InStream):
// three bytes to four characters as in base64Encode, a tail of one or two bytes to two or three
// characters, no "=".
#pragma once

#include <cstdint>
#include <vector>

namespace kavu {
namespace unpaddedBase64 {

// (size * 8 + 5) / 6 characters.
std::vector<char> encode(const uint8_t* data, int size);

// length * 6 / 8 bytes: complete groups give three, a tail of two or three characters one or two,
// a single trailing character none. Characters outside the alphabet count as 0. "=" at the end is
// padding and ignored; "=" followed by anything else raises CParseError.
std::vector<uint8_t> decode(const char* text, int length);

}  // namespace unpaddedBase64
}  // namespace kavu
