// Conversion between bytes and hexadecimal text. The shell item id URIs carry each shell item's bytes
// as one hexadecimal path segment; URI escapes write and read their bytes with the same digits.
#pragma once

#include <cstdint>

#include "core/memory/IMemoryBlock.h"
#include "core/text/String.h"

namespace kavu {

// The value of a hexadecimal digit of either case, or -1 for any other character.
int hexDigitValue(unsigned int c);

// The digit of the low four bits of value: "0" to "9", then "a" to "f", or "A" to "F" when upperCase.
char hexDigit(unsigned int value, bool upperCase);

// Two lower-case digits per byte, high nibble first, as a code-page string.
String bytesToHex(const void* bytes, int32_t length);

// Sets the block's size to offset + (text length / 2) and writes one byte per pair of digits (either
// case) from the offset on; bytes before the offset are kept and an odd last digit is not read. A
// character that is no digit raises CParseError "Error parsing hex data."; the block then keeps its
// new size and the bytes written so far.
void hexToBytes(const String& text, IMemoryBlock* block, int32_t offset);

}  // namespace kavu
