// Internal helpers of the CString operation families (comparison, search, tokens, slices, case
// mapping, edits): the shared encodings, case folding, list lengths and the making of results.
// Only the string implementation includes this header.
#pragma once

#include <cstdint>
#include <cstring>
#include <cwchar>
#include <vector>

#include "core/globals/CGlobalObjFactory.h"
#include "core/object/New.h"
#include "core/object/P.h"
#include "core/text/CString.h"
#include "core/text/CUnicodeTables.h"
#include "core/text/ICharEncoding.h"
#include "core/text/IString.h"
#include "core/text/TextBuffer.h"
#include "core/text/UTF16Codec.h"

namespace kavu {
namespace stringImpl {

using Position = IString::Position;
using Cursor = CString::Cursor;

// A global that the global object factory keeps until teardown, asked for once and then remembered
// in slot: strings are made everywhere, and the factory's look-up takes a lock. Each request still
// reaches the factory's instance, so one after teardown is the same fatal error as before.
template <class T, class Request>
T* rememberedGlobal(T*& slot, Request request) {
    CGlobalObjFactory::getInstance();
    T* global = __atomic_load_n(&slot, __ATOMIC_ACQUIRE);
    if (!global) {
        global = request();
        __atomic_store_n(&slot, global, __ATOMIC_RELEASE);
    }
    return global;
}

// The global encodings; the global object factory keeps them alive until teardown, and every
// string takes its own reference.
ICharEncoding* utf8Encoding();
ICharEncoding* utf16Encoding();
ICharEncoding* utf32Encoding();
ICharEncoding* codePageEncoding();
ICharEncoding* latin1Encoding();

// The one folding rule of every IgnoreCase operation: the lower-case table, one code point to one.
inline unsigned int foldCase(unsigned int c) {
    return CUnicodeTables::toLower(c);
}

// Equality of two code points, folding only when they differ and case does not matter.
inline bool sameChar(unsigned int a, unsigned int b, bool ignoreCase) {
    return a == b || (ignoreCase && foldCase(a) == foldCase(b));
}

// Replaces a count of -1 in the caller's list by the number of items before the first null one.
template <class T>
int resolveCount(IString::TextList<T>& list) {
    if (list.count == -1) {
        int n = 0;
        while (list.items[n])
            ++n;
        list.count = n;
    }
    return list.count;
}

// Lengths in characters of the three kinds of list item. A UTF-16 text counts a surrogate pair as
// one character.
inline int textLength(const char* latin1) {
    return static_cast<int>(std::strlen(latin1));
}
int textLength(const wchar_t* utf16);
inline int textLength(IString* text) {
    return text->getLength();
}

// Characters of a string of charCount characters from pos to its end; a position at or past the
// end, or no position, leaves none.
inline int charsFrom(int charCount, Position pos) {
    if (pos.isNone() || pos.charIndex >= charCount)
        return 0;
    return charCount - pos.charIndex;
}

// A new reference to a string the caller holds through a const pointer (the operations that return
// this very string).
inline P<IString> self(const CString* string) {
    return P<IString>(const_cast<CString*>(string));
}

// A buffer for a text of byteLength bytes and its terminator, sized in 64 bits: past the largest
// string (2147483647 bytes with the terminator) COutOfmemoryException, before anything is allocated.
TextBuffer<unsigned char> allocateResult(int64_t byteLength, int terminator);

// The bytes of count units of unitSize bytes, checked as allocateResult checks; a count of -1 ("up
// to the terminator") stays -1.
int unitBytes(int count, int unitSize);

// A new string that takes over buffer, NUL-terminated; the buffer stays with the caller when
// making the string fails.
inline P<IString> adoptText(TextBuffer<unsigned char>& buffer, int64_t byteLength, int64_t charCount,
                            ICharEncoding* encoding) {
    // allocateResult checked the byte length; a character takes at least one byte.
    P<IString> result = New<CString>(buffer.get(), static_cast<int>(byteLength), static_cast<int>(charCount), true,
                                     encoding, CString::ADOPT);
    buffer.release();
    return result;
}

// The units of a needle whose characters are each one UTF-16 unit; a short one stays on the stack.
class NeedleUnits {
public:
    // Reads the needle from its start; false when one of its characters is no single unit.
    bool read(Cursor& needle) {
        needle.rewind();
        while (needle.next()) {
            const unsigned int c = needle.get();
            if (c > 0xFFFF || isSurrogate(c))
                return false;
            push(static_cast<uint16_t>(c));
        }
        return true;
    }

    const uint16_t* data() const { return m_heap.empty() ? m_stack : m_heap.data(); }
    int count() const { return m_count; }

private:
    static const int kStackUnits = 64;

    void push(uint16_t unit) {
        if (m_count < kStackUnits && m_heap.empty()) {
            m_stack[m_count] = unit;
        } else {
            if (m_heap.empty())
                m_heap.assign(m_stack, m_stack + m_count);
            m_heap.push_back(unit);
        }
        ++m_count;
    }

    uint16_t m_stack[kStackUnits];
    std::vector<uint16_t> m_heap;
    int m_count = 0;
};

}  // namespace stringImpl
}  // namespace kavu
