#include "data/text/CTextFileReader.h"

#include <utility>
#include <vector>

#include "core/errors/CException.h"
#include "core/errors/CInvalidArgError.h"
#include "core/memory/CMemoryBlock.h"
#include "core/memory/CheckedSize.h"
#include "core/object/New.h"
#include "core/text/ICharEncoding.h"
#include "core/text/TextBuffer.h"
#include "data/stream/CMemoryIOStream.h"
#include "data/stream/IStreamManager.h"
#include "data/text/CWideTextBuilder.h"
#include "data/text/win32/CodePageText.h"

namespace kavu {

namespace {

// The bytes a mark takes up, by its code.
const int kMarkLength[] = {0, 3, 2, 2, 4, 4, 2, 3, 4, 3, 2, 4};

// UTF-32 code points in the machine's byte order, as an independent UTF-16 string.
String fromUTF32Units(const unsigned char* bytes, int size) {
    const String utf32 = String::fromUTF32(reinterpret_cast<const unsigned int*>(bytes), size / 4);
    return String::fromUTF16(String::toUTF16(utf32).wideChars(), -1);
}

// Well-formed UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF) that holds at least
// one character beyond ASCII: text that a code page would turn into mojibake.
bool isUTF8WithNonASCII(const unsigned char* bytes, int size) {
    bool nonASCII = false;
    int i = 0;
    while (i < size) {
        const unsigned char lead = bytes[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        int trail = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            trail = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            trail = 2;
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            trail = 3;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        } else {
            return false;
        }
        if (size - i <= trail || bytes[i + 1] < low || bytes[i + 1] > high)
            return false;
        for (int k = 2; k <= trail; ++k) {
            if ((bytes[i + k] & 0xC0) != 0x80)
                return false;
        }
        nonASCII = true;
        i += trail + 1;
    }
    return nonASCII;
}

// The characters that the ANSI code page gives the bytes, as ENCODING_CODEPAGE reads them, already in
// UTF-16: a single-byte code page is read through a table of its 256 characters in one pass instead
// of character by character when the text is converted later.
String codePageAsUTF16(const unsigned char* bytes, int size) {
    if (win32::codePageIsMultiByte())
        return win32::fromMultiByteCodePage(bytes, size);
    const P<ICharEncoding> codePage = String::copyOf("")->getEncoding();
    wchar_t table[256];
    for (int b = 0; b < 256; ++b) {
        const unsigned char byte = static_cast<unsigned char>(b);
        unsigned codePoint = 0;
        codePage->decode(&codePoint, &byte, 1, 0);
        table[b] = static_cast<wchar_t>(codePoint);
    }
    // Decoded straight into the buffer that the string takes over: a second frame-sized copy costs
    // more in fresh pages than the decoding does. A NUL inside the text needs the counted copy.
    const int units = checkedSize(static_cast<int64_t>(size) + 1, "the decoded text with its NUL");
    TextBuffer<wchar_t> wide(allocateText<wchar_t>(units));
    bool nul = false;
    for (int i = 0; i < size; ++i) {
        wide[i] = table[bytes[i]];
        nul |= wide[i] == 0;
    }
    wide[size] = 0;
    if (nul)
        return String::fromUTF16(wide.get(), size);
    String text = String::adoptUTF16(wide.get());
    wide.release();
    return text;
}

String decodeWithoutMark(const unsigned char* bytes, int size, int defaultEncoding) {
    switch (defaultEncoding) {
    case CTextFileReader::ENCODING_LATIN1: return String::fromLatin1(reinterpret_cast<const char*>(bytes), size);
    case CTextFileReader::ENCODING_UTF8: return String::decodeUTF8(reinterpret_cast<const char*>(bytes), size);
    case CTextFileReader::ENCODING_UTF16LE: return String::decodeUTF16Bytes(bytes, size & ~1);
    case CTextFileReader::ENCODING_UTF32: return fromUTF32Units(bytes, size);
    case CTextFileReader::ENCODING_UTF8_ELSE_CODEPAGE:
        if (isUTF8WithNonASCII(bytes, size))
            return String::decodeUTF8(reinterpret_cast<const char*>(bytes), size);
        if (size > 0)
            return codePageAsUTF16(bytes, size);
        return decodeWithoutMark(bytes, size, CTextFileReader::ENCODING_CODEPAGE);
    default:
        // An empty source has no bytes at all and gives the null string, in either form.
        if (size > 0 && win32::codePageIsMultiByte())
            return win32::fromMultiByteCodePage(bytes, size);
        return String::fromCodePageBytes(bytes, size);
    }
}

String decodeAfterMark(CTextFileReader::ByteOrderMark mark, unsigned char* bytes, int size) {
    switch (mark) {
    case CTextFileReader::BOM_UTF16BE:
        for (int i = 0; i + 1 < size; i += 2)
            std::swap(bytes[i], bytes[i + 1]);
        return String::decodeUTF16Bytes(bytes, size & ~1);
    case CTextFileReader::BOM_UTF16LE: return String::decodeUTF16Bytes(bytes, size & ~1);
    case CTextFileReader::BOM_UTF32BE:
        for (int i = 0; i + 3 < size; i += 4) {
            std::swap(bytes[i], bytes[i + 3]);
            std::swap(bytes[i + 1], bytes[i + 2]);
        }
        return fromUTF32Units(bytes, size);
    case CTextFileReader::BOM_UTF32LE: return fromUTF32Units(bytes, size);
    default: return String::decodeUTF8(reinterpret_cast<const char*>(bytes), size);
    }
}

}  // namespace

CTextFileReader::CTextFileReader(P<IInStream> source, int defaultEncoding, int readSize) : m_source(source) {
    load(defaultEncoding, readSize);
}

CTextFileReader::CTextFileReader(P<IURI> uri, int defaultEncoding, int readSize) : m_source(createInStream(uri, 2)) {
    load(defaultEncoding, readSize);
}

CTextFileReader::ByteOrderMark CTextFileReader::detectByteOrderMark(const unsigned char* b, int n) {
    if (n >= 4) {
        switch (b[0]) {
        case 0x00: return b[1] == 0x00 && b[2] == 0xFE && b[3] == 0xFF ? BOM_UTF32BE : BOM_NONE;
        case 0xFF:
            if (b[1] != 0xFE)
                return BOM_NONE;
            return b[2] != 0x00 || b[3] != 0x00 ? BOM_UTF16LE : BOM_UTF32LE;
        case 0xDD: return b[1] == 0x73 && b[2] == 0x66 && b[3] == 0x73 ? BOM_UTFEBCDIC : BOM_NONE;
        case 0x84: return b[1] == 0x31 && b[2] == 0x95 && b[3] == 0x33 ? BOM_GB18030 : BOM_NONE;
        default: break;
        }
    }
    if (n >= 3) {
        if (b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF)
            return BOM_UTF8;
        if (b[0] == 0xF7 && b[1] == 0x64 && b[2] == 0x4C)
            return BOM_UTF1;
        if (b[0] == 0x0E && b[1] == 0xFE && b[2] == 0xFF)
            return BOM_SCSU;
    }
    if (n >= 2) {
        if (b[0] == 0xFE && b[1] == 0xFF)
            return BOM_UTF16BE;
        if (b[0] == 0xFF && b[1] == 0xFE)
            return BOM_UTF16LE;
        if (b[0] == 0x2B && b[1] == 0x2F)
            return BOM_UTF7;
        if (b[0] == 0xFB && b[1] == 0xEE)
            return BOM_BOCU1;
    }
    return BOM_NONE;
}

void CTextFileReader::load(int defaultEncoding, int readSize) {
    if (!m_source)
        throw CInvalidArgError(String("source is null"), String("CTextFileReader::CTextFileReader"));
    // Room for the whole source at once where it tells its size, so that a large file is not copied
    // again at every doubling of the block; one byte more keeps the last read from doubling it.
    P<CMemoryBlock> room = New<CMemoryBlock>(0);
    const int64_t left = m_source->getSize() - m_source->getPosition();
    if (left > 0 && left < kMaxBufferBytes)
        room->reserve(static_cast<int32_t>(left + 1));
    P<CMemoryIOStream> memory = New<CMemoryIOStream>(room);
    memory->copyFrom(m_source, nullptr, readSize, nullptr);
    memory->seek(0);
    unsigned char head[4];
    const int n = memory->readSome(head, 4);
    const ByteOrderMark mark = detectByteOrderMark(head, n);
    memory->seek(kMarkLength[mark]);
    const int position = static_cast<int>(memory->getPosition());
    const int remaining = static_cast<int>(memory->getSize()) - position;
    P<IMemoryBlock> block = memory->getMemoryBlock();
    unsigned char* bytes = block->getData() + position;
    m_text = mark == BOM_NONE ? decodeWithoutMark(block->getData(), remaining, defaultEncoding)
                              : decodeAfterMark(mark, bytes, remaining);
}

CStringLineTokenizerEnum& CTextFileReader::lines() {
    if (!m_lines)
        m_lines = New<CStringLineTokenizerEnum>(m_text);
    return *m_lines;
}

bool CTextFileReader::hasMoreLines() {
    return lines().hasMoreTokens();
}

void CTextFileReader::rewind() {
    lines().rewind();
}

String CTextFileReader::readLine() {
    if (!lines().hasMoreTokens())
        throw CException(String("Error readline. No more lines to read"), null);
    return lines().nextToken();
}

String CTextFileReader::readAll() {
    CWideTextBuilder result;
    while (lines().hasMoreTokens()) {
        if (!result.isEmpty())
            result.append(L"\n");
        result.append(lines().nextToken());
    }
    return result.isEmpty() ? String() : result.toString();
}

int CTextFileReader::getLineCount() {
    return lines().countTokens();
}

String CTextFileReader::getText() {
    return m_text;
}

}  // namespace kavu
