#include "data/json/CJsonPrinter.h"

#include <cmath>

#include "core/object/Cast.h"
#include "core/object/New.h"
#include "data/json/CVariantArray.h"
#include "data/json/CVariantBoolean.h"
#include "data/json/CVariantDouble.h"
#include "data/json/CVariantInt64.h"
#include "data/json/CVariantMap.h"
#include "data/json/CVariantNull.h"
#include "data/json/CVariantString.h"
#include "data/text/NumberConversion.h"
#include "data/text/RoundTripDouble.h"

namespace kavu {

namespace {

// JSON has no form for NaN and the infinities. An infinity is written as a number too large for a
// double, which every reader takes as infinity; NaN becomes null, so the file stays readable.
String doubleText(double value) {
    if (std::isnan(value))
        return String("null");
    if (std::isinf(value))
        return String(value < 0 ? "-1e999" : "1e999");
    // "-0" would read back as the integer 0; the fraction keeps the sign of the zero.
    if (value == 0 && std::signbit(value))
        return String("-0.0");
    return doubleToRoundTripString(value);
}

}  // namespace

CJsonPrinter::CJsonPrinter(bool pretty) : m_pretty(pretty) {}

String CJsonPrinter::print(IVariant* value) {
    m_text.clear();
    m_indent.clear();
    if (!value)
        return null;
    const IBase* base = value;
    if (!cast<CVariantMap>(base) && !cast<CVariantArray>(base) && !cast<CVariantString>(base) &&
        !cast<CVariantInt64>(base) && !cast<CVariantBoolean>(base) && !cast<CVariantDouble>(base) &&
        !cast<CVariantNull>(base))
        return null;
    printValue(value);
    String result = String::fromUTF16(m_text.c_str(), static_cast<int>(m_text.size()));
    m_text.clear();
    return result;
}

void CJsonPrinter::appendText(const String& text) {
    const String wide = text.toUTF16();
    m_text.append(wide.wideChars(), static_cast<size_t>(wide->getByteLength() / 2));
}

void CJsonPrinter::appendEscaped(const String& text) {
    const String wide = text.toUTF16();
    const wchar_t* units = wide.wideChars();
    const int count = wide->getByteLength() / 2;
    m_text += L'"';
    for (int i = 0; i < count; ++i) {
        const wchar_t unit = units[i];
        switch (unit) {
        case L'\\': m_text += L"\\\\"; break;
        case L'"': m_text += L"\\\""; break;
        case 0x08: m_text += L"\\b"; break;
        case 0x0C: m_text += L"\\f"; break;
        case L'\n': m_text += L"\\n"; break;
        case L'\r': m_text += L"\\r"; break;
        case L'\t': m_text += L"\\t"; break;
        // The reading side ends a text at its first NUL: written raw, it would cut the file short.
        case 0: m_text += L"\\u0000"; break;
        default: m_text += unit; break;
        }
    }
    m_text += L'"';
}

void CJsonPrinter::printValue(IVariant* value) {
    const IBase* base = value;
    if (const CVariantMap* map = cast<CVariantMap>(base)) {
        m_text += L'{';
        if (m_pretty) {
            m_text += L'\n';
            m_indent += L'\t';
        }
        P<IArray> keys = map->getKeys();
        const int count = keys->getCount();
        for (int i = 0; i < count; ++i) {
            const String key(cast<IString>(keys->get(i)));
            if (i > 0)
                m_text += m_pretty ? L",\n" : L",";
            if (m_pretty)
                m_text += m_indent;
            appendEscaped(key);
            m_text += m_pretty ? L": " : L":";
            printValue(map->get(key));
        }
        if (m_pretty) {
            m_indent.pop_back();
            m_text += L'\n';
            m_text += m_indent;
        }
        m_text += L'}';
    } else if (const CVariantArray* array = cast<CVariantArray>(base)) {
        m_text += L'[';
        if (m_pretty) {
            m_text += L'\n';
            m_indent += L'\t';
        }
        const int count = array->getCount();
        for (int i = 0; i < count; ++i) {
            if (i > 0)
                m_text += m_pretty ? L",\n" : L",";
            if (m_pretty)
                m_text += m_indent;
            printValue(array->get(i));
        }
        if (m_pretty) {
            m_indent.pop_back();
            m_text += L'\n';
            m_text += m_indent;
        }
        m_text += L']';
    } else if (const CVariantString* text = cast<CVariantString>(base)) {
        appendEscaped(text->getValue());
    } else if (const CVariantInt64* integer = cast<CVariantInt64>(base)) {
        appendText(int64ToString(integer->getValue()));
    } else if (const CVariantBoolean* flag = cast<CVariantBoolean>(base)) {
        m_text += flag->getValue() ? L"true" : L"false";
    } else if (const CVariantDouble* number = cast<CVariantDouble>(base)) {
        appendText(doubleText(number->getValue()));
    } else {
        // null, and inside a list or map anything that is no variant, so the text stays JSON.
        m_text += L"null";
    }
}

String printJson(IVariant* value, bool pretty) {
    return New<CJsonPrinter>(pretty)->print(value);
}

}  // namespace kavu
