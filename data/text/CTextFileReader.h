// CTextFileReader: reads a whole byte source into memory, recognises a byte-order mark at its start,
// decodes the rest (or, without a mark, all of it in an encoding the caller names) into one String
// and serves it line by line. Every subtitle file is read through one, and so are the JSON files.
#pragma once

#include "core/object/CObject.h"
#include "core/object/P.h"
#include "core/text/String.h"
#include "data/stream/IInStream.h"
#include "data/text/CStringLineTokenizerEnum.h"
#include "data/text/ITextFileReader.h"
#include "data/uri/IURI.h"

namespace kavu {

class CTextFileReader : public CObject, public virtual ITextFileReader {
public:
    // The encodings a caller can name for text without a byte-order mark; any other value reads as
    // the ANSI code page. Where the ANSI code page is a multi-byte one (932, 936, ...), its text is
    // converted whole, so that no character is split.
    enum DefaultEncoding {
        ENCODING_CODEPAGE = 0,
        ENCODING_LATIN1 = 1,
        ENCODING_UTF8 = 2,
        ENCODING_UTF16LE = 3,
        // UTF-32 in the machine's byte order.
        ENCODING_UTF32 = 4,
        // UTF-8 when the bytes are well-formed UTF-8 holding at least one character beyond ASCII,
        // else the ANSI code page as ENCODING_CODEPAGE reads it: most SubRip files come without a
        // mark in UTF-8 today, and older ones in the code page. Either way the text is UTF-16.
        ENCODING_UTF8_ELSE_CODEPAGE = 5,
    };

    // The byte-order marks, as the detection reports them. After a UTF-16 mark the text is UTF-16,
    // after a UTF-32 mark UTF-32, after every other mark UTF-8.
    enum ByteOrderMark {
        BOM_NONE = 0,
        BOM_UTF8 = 1,
        BOM_UTF16BE = 2,
        BOM_UTF16LE = 3,
        BOM_UTF32BE = 4,
        BOM_UTF32LE = 5,
        BOM_UTF7 = 6,
        BOM_UTF1 = 7,
        BOM_UTFEBCDIC = 8,
        BOM_SCSU = 9,
        BOM_BOCU1 = 10,
        BOM_GB18030 = 11,
    };

    // The size of the reads from the source unless a caller names another.
    static constexpr int kReadSize = 1024;

    // Reads the source to its end in blocks of readSize bytes and decodes it. The source is held,
    // not closed, until the reader goes; its errors pass on unchanged. A caller that reads large
    // files names a larger size: each read of a disk stream is one call into the system.
    CTextFileReader(P<IInStream> source, int defaultEncoding, int readSize = kReadSize);
    // Opens the URI through the stream manager, letting others read and write the file meanwhile;
    // CFileNotFoundError when no stream factory takes the URI.
    CTextFileReader(P<IURI> uri, int defaultEncoding, int readSize = kReadSize);

    bool hasMoreLines() override;
    void rewind() override;
    String readLine() override;
    String readAll() override;
    int getLineCount() override;
    String getText() override;

    // The mark that the first n bytes begin with (n up to 4).
    static ByteOrderMark detectByteOrderMark(const unsigned char* bytes, int n);

private:
    void load(int defaultEncoding, int readSize);
    // The line tokenizer over the text, made when a line is first asked for: a caller that takes
    // the whole text (the subtitle parser) spares its UTF-16 copy.
    CStringLineTokenizerEnum& lines();

    String m_text;
    P<IInStream> m_source;
    P<CStringLineTokenizerEnum> m_lines;
};

}  // namespace kavu
