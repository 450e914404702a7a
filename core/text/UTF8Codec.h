// The UTF-8 codec (RFC 3629: up to U+10FFFF, shortest forms only) as free functions, for code that
// works on raw bytes without an encoding object: the URI code uses them for percent escapes, and
// kavu::CUTF8CharEncoding is built on them.
#pragma once

namespace kavu {

// Writes the code point at offset and returns the offset behind it; returns offset unchanged and
// writes nothing when the code point lies above U+10FFFF or does not fit before bufferLength.
int utf8Encode(unsigned codePoint, unsigned char* buffer, int bufferLength, int offset);
// Decodes the sequence at offset, storing its code point; returns the offset behind it, or -1 when
// the bytes there are not a valid shortest-form sequence that ends before length.
int utf8Decode(unsigned* codePoint, const unsigned char* data, int length, int offset);
// The length of the sequence that the lead byte starts: 1 to 4, or -1 for a continuation byte
// (0x80-0xBF) or a byte that never starts a sequence (0xF8-0xFF).
int utf8SequenceLength(unsigned char lead);
// Bytes the code point takes: 1 to 4, or 0 above U+10FFFF.
int utf8EncodedSize(unsigned codePoint);

}  // namespace kavu
