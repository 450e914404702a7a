// A stateless codec between Unicode code points and the encoded bytes of one character encoding.
// Every string holds its text as bytes plus a reference to one of these, and reads and writes
// characters only through it.
#pragma once

#include "core/object/IBase.h"

namespace kavu {

// The order of these operations is part of the layout.
//
// Conventions of every operation: `data` points to encoded bytes, `length` is the byte length of
// the buffer (no character may cross it), `offset` is a byte offset into it, and code points are
// unsigned 32-bit values. A character is valid at an offset when `decode` succeeds there. A result
// of -1 means "none", "invalid" or "at the end".
class ICharEncoding : public virtual IBase {
public:
    // Ids are four letters in memory order read as one 32-bit value; strings compare them to decide
    // whether two texts share an encoding.
    enum : int {
        ID_UTF8 = 0x38465455,      // "UTF8"
        ID_UTF16 = 0x36314655,     // "UF16"
        ID_UTF32 = 0x32334655,     // "UF32"
        ID_CODEPAGE = 0x47504443,  // "CDPG"
        ID_LATIN1 = 0x3154414C,    // "LAT1"
    };

    virtual int getId() const = 0;
    virtual const char* getName() const = 0;
    // The most bytes that one character takes.
    virtual int getMaxCharSize() const = 0;

    // Writes the character at offset and returns the offset behind it. Returns offset unchanged and
    // writes nothing when the character does not fit before bufferLength or cannot be encoded.
    virtual int encode(unsigned codePoint, unsigned char* buffer, int bufferLength, int offset) const = 0;
    // Bytes the code point needs; 0 when it cannot be encoded. Code point 0 gives the size of the
    // terminating NUL.
    virtual int getEncodedSize(unsigned codePoint) const = 0;
    // Bytes of the valid character at offset, -1 when none is valid there.
    virtual int getCharSize(const unsigned char* data, int length, int offset) const = 0;
    // The valid characters from offset to length; invalid bytes are skipped and not counted.
    virtual int countChars(const unsigned char* data, int length, int offset) const = 0;
    // Byte length of the text before its encoded NUL.
    virtual int getTerminatedLength(const void* data) const = 0;
    // Byte offset of character number n from the start of data, skipping invalid bytes; n equal to
    // the number of characters gives the offset behind the last one; -1 when there are fewer than n.
    virtual int getCharOffset(const unsigned char* data, int length, int n) const = 0;
    // The first offset at or after offset where a valid character starts, -1 when none.
    virtual int findNextValid(const unsigned char* data, int length, int offset) const = 0;
    // The offset behind the character at offset, with its code point stored; -1 when the character
    // there is invalid or offset is at the end.
    virtual int decode(unsigned* codePoint, const unsigned char* data, int length, int offset) const = 0;
    // Like decode, but skips invalid bytes (one unit at a time) up to the next valid character;
    // -1 only at the end. String iteration reads through it.
    virtual int decodeNext(unsigned* codePoint, const unsigned char* data, int length, int offset) const = 0;

    // False when the backward operations below are not available (they throw then).
    virtual bool canDecodeBackward() const = 0;
    // The nearest offset before offset where a valid character starts that fits before offset.
    virtual int findPreviousValid(const unsigned char* data, int length, int offset) const = 0;
    // The start of the valid character that ends exactly at offset, with its code point; -1 when the
    // bytes before offset do not end with a whole valid character.
    virtual int decodeBackward(unsigned* codePoint, const unsigned char* data, int length, int offset) const = 0;
    // Like decodeBackward, but skips invalid bytes backwards up to the nearest valid character;
    // -1 only at the start.
    virtual int decodePrevious(unsigned* codePoint, const unsigned char* data, int length, int offset) const = 0;

    // Decodes up to max characters forwards with decodeNext into codePoints, stores their number in
    // count and returns the offset behind the last one. When offsets is given, offsets[i] is the
    // offset from which character i was read; the entry behind the last character is not written.
    virtual int decodeRun(unsigned* codePoints, int max, int* count, const unsigned char* data, int length, int offset,
                          int* offsets) const = 0;
    // Decodes up to max characters backwards from offset with decodePrevious, nearest first, and
    // returns the start of the last one decoded; offsets[i] is the first byte of character i.
    virtual int decodeRunBackward(unsigned* codePoints, int max, int* count, const unsigned char* data, int length,
                                  int offset, int* offsets) const = 0;
};

}  // namespace kavu
