// CJsonParser: reads JSON text into a variant tree (objects become CVariantMap, arrays CVariantArray,
// strings CVariantString, numbers CVariantInt64 or CVariantDouble, the literals CVariantBoolean and
// CVariantNull). The JSON value store reads its files with it.
//
// Its grammar is JSON with a few allowances: any text before the first "{" or "[" is skipped and
// whatever follows the closing bracket is not read; null is read in any letter case; a string may
// hold raw control characters. A number without a fraction or exponent (or with an exponent of 1,
// or a fraction of zeros) that fits 64 bits is an integer, exactly; every other number is a
// correctly rounded double, with exponents of any size read in bounded time. Nesting is limited to
// kMaxDepth levels, so no text can exhaust the stack.
#pragma once

#include "core/object/P.h"
#include "core/text/String.h"
#include "data/json/CParserBase.h"
#include "data/json/IVariant.h"
#include "data/stream/IInStream.h"
#include "data/uri/IURI.h"

namespace kavu {

class CJsonParser : public CParserBase {
public:
    static const int kMaxDepth = 512;

    // Null for an empty text, without error.
    P<IVariant> parse(const String& text);
    // The whole file through the text file reader; a file without byte-order mark is read as UTF-8.
    P<IVariant> parseFile(P<IURI> uri);
    // Every error ends the parse: CJsonParserError, CParseError (from the unit-level steps) or the
    // stream's CEndOfStreamError; nothing partial is returned.
    P<IVariant> parseStream(P<IInStream> stream);

protected:
    P<IVariant> parseValue();
    P<IVariant> parseObject();
    P<IVariant> parseArray();
    P<IVariant> parseString();
    P<IVariant> parseNumber();
    P<IVariant> parseBoolean();
    P<IVariant> parseNull();
    wchar_t parseUnicodeEscape();

private:
    String parseStringText();
    void enterNesting();

    int m_depth = 0;
};

}  // namespace kavu
