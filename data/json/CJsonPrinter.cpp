#include "data/json/CJsonPrinter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cwchar>
#include <typeinfo>
#include <utility>

#include "core/memory/CheckedSize.h"
#include "core/object/Cast.h"
#include "core/object/New.h"
#include "core/text/ICharEncoding.h"
#include "data/json/CVariantArray.h"
#include "data/json/CVariantBoolean.h"
#include "data/json/CVariantDouble.h"
#include "data/json/CVariantInt64.h"
#include "data/json/CVariantMap.h"
#include "data/json/CVariantNull.h"
#include "data/json/CVariantString.h"
#include "data/json/QuickDoubles.h"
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

// The kinds of value the printer writes; kNone for an object that is no variant.
enum class Kind { kMap, kArray, kString, kInt64, kBoolean, kDouble, kNull, kNone };

// A value's kind, and for an object of exactly one of the variant classes the object itself, so
// that it needs no framework cast.
struct Typed {
    Kind kind;
    const void* exact;
};

Typed typedOf(const IBase* base) {
    // The variant classes are told by their class at once, the most frequent first; any other
    // object goes through the framework's casts, where a delegate may answer for it.
    static const struct {
        const std::type_info* type;
        Kind kind;
    } kExact[] = {
        {&typeid(CVariantString), Kind::kString}, {&typeid(CVariantInt64), Kind::kInt64},
        {&typeid(CVariantDouble), Kind::kDouble}, {&typeid(CVariantMap), Kind::kMap},
        {&typeid(CVariantArray), Kind::kArray},   {&typeid(CVariantBoolean), Kind::kBoolean},
        {&typeid(CVariantNull), Kind::kNull},
    };
    const std::type_info& type = typeid(*base);
    // The class records of one module are one object each; comparing them by name (which the
    // runtime does) is for those of other modules.
    for (const auto& exact : kExact) {
        if (&type == exact.type)
            return {exact.kind, dynamic_cast<const void*>(base)};
    }
    for (const auto& exact : kExact) {
        if (type == *exact.type)
            return {exact.kind, dynamic_cast<const void*>(base)};
    }
    if (cast<CVariantMap>(base))
        return {Kind::kMap, nullptr};
    if (cast<CVariantArray>(base))
        return {Kind::kArray, nullptr};
    if (cast<CVariantString>(base))
        return {Kind::kString, nullptr};
    if (cast<CVariantInt64>(base))
        return {Kind::kInt64, nullptr};
    if (cast<CVariantBoolean>(base))
        return {Kind::kBoolean, nullptr};
    if (cast<CVariantDouble>(base))
        return {Kind::kDouble, nullptr};
    if (cast<CVariantNull>(base))
        return {Kind::kNull, nullptr};
    return {Kind::kNone, nullptr};
}

// The value as T, of the kind typedOf found: the object of that exact class when there is one, else
// the framework's cast.
template <class T>
const T* as(const IBase* base, const Typed& typed) {
    return typed.exact ? static_cast<const T*>(typed.exact) : cast<T>(base);
}

// The escape written for a unit, or null for a unit written as it is.
const wchar_t* escapeOf(wchar_t unit) {
    switch (unit) {
    case L'\\': return L"\\\\";
    case L'"': return L"\\\"";
    case 0x08: return L"\\b";
    case 0x0C: return L"\\f";
    case L'\n': return L"\\n";
    case L'\r': return L"\\r";
    case L'\t': return L"\\t";
    // The reading side ends a text at its first NUL: written raw, it would cut the file short.
    case 0: return L"\\u0000";
    default: return nullptr;
    }
}

}  // namespace

CJsonPrinter::CJsonPrinter(bool pretty) : m_pretty(pretty) {}

String CJsonPrinter::print(IVariant* value) {
    m_text.clear();
    m_indent.clear();
    if (!value || typedOf(value).kind == Kind::kNone)
        return null;
    printValue(value);
    return m_text.take();
}

void CJsonPrinter::Output::clear() {
    m_units.reset();
    m_size = 0;
    m_capacity = 0;
}

void CJsonPrinter::Output::grow(size_t more) {
    const int64_t needed = static_cast<int64_t>(m_size) + static_cast<int64_t>(more);
    int64_t capacity = std::max<int64_t>(static_cast<int64_t>(m_capacity) * 2, 4096);
    capacity = std::max(capacity, needed);
    // The units and the terminator, as bytes of one string.
    const int bytes = checkedSize((capacity + 1) * 2, "A string holds at most 2147483647 bytes.");
    TextBuffer<wchar_t> units(allocateText<wchar_t>(bytes / 2));
    if (m_size > 0)
        std::wmemcpy(units.get(), m_units.get(), m_size);
    m_units = std::move(units);
    m_capacity = static_cast<size_t>(capacity);
}

void CJsonPrinter::Output::append(const wchar_t* units, size_t count) {
    if (count > m_capacity - m_size)
        grow(count);
    std::wmemcpy(m_units.get() + m_size, units, count);
    m_size += count;
}

CJsonPrinter::Output& CJsonPrinter::Output::operator+=(const wchar_t* text) {
    append(text, std::wcslen(text));
    return *this;
}

String CJsonPrinter::Output::take() {
    if (!m_units)
        grow(0);
    // Every NUL of a value is written as an escape, so the terminator is the text's one NUL.
    m_units[m_size] = 0;
    String result = String::adoptUTF16(m_units.release());
    clear();
    return result;
}

void CJsonPrinter::appendText(const String& text) {
    const String wide = text.toUTF16();
    m_text.append(wide.wideChars(), static_cast<size_t>(wide->getByteLength() / 2));
}

void CJsonPrinter::appendEscaped(const String& text) {
    // UTF-16 units are read where they lie (the printer needs no terminator); other texts, and
    // units at an odd address, are converted first.
    const IString* source = text.get();
    String wide;
    if (source->getEncodingId() != ICharEncoding::ID_UTF16 ||
        reinterpret_cast<uintptr_t>(source->getData()) % alignof(wchar_t) != 0) {
        wide = text.toUTF16();
        source = wide.get();
    }
    const wchar_t* units = static_cast<const wchar_t*>(source->getData());
    const wchar_t* end = units + source->getByteLength() / 2;
    m_text += L'"';
    // Runs of units without escapes are copied whole.
    const wchar_t* run = units;
    for (const wchar_t* unit = units; unit != end; ++unit) {
        if (const wchar_t* escape = escapeOf(*unit)) {
            m_text.append(run, unit);
            m_text += escape;
            run = unit + 1;
        }
    }
    m_text.append(run, end);
    m_text += L'"';
}

void CJsonPrinter::appendInt64(int64_t value) {
    uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    wchar_t digits[20];
    int count = 0;
    // 32-bit steps where the value allows: a 64-bit division is a library call here.
    for (; magnitude > 0xFFFFFFFFu; magnitude /= 10)
        digits[count++] = static_cast<wchar_t>(L'0' + magnitude % 10);
    for (uint32_t small = static_cast<uint32_t>(magnitude); count == 0 || small > 0; small /= 10)
        digits[count++] = static_cast<wchar_t>(L'0' + small % 10);
    if (value < 0)
        m_text += L'-';
    while (count > 0)
        m_text += digits[--count];
}

void CJsonPrinter::openNesting(wchar_t bracket) {
    m_text += bracket;
    if (m_pretty) {
        m_text += L'\n';
        m_indent += L'\t';
    }
}

void CJsonPrinter::beginItem(bool first) {
    if (!first)
        m_text += m_pretty ? L",\n" : L",";
    if (m_pretty)
        m_text += m_indent;
}

void CJsonPrinter::closeNesting(wchar_t bracket) {
    if (m_pretty) {
        m_indent.pop_back();
        m_text += L'\n';
        m_text += m_indent;
    }
    m_text += bracket;
}

void CJsonPrinter::appendDouble(double value) {
    wchar_t text[quickDoubles::kMaxShortTextUnits];
    const int length = quickDoubles::quickShortText(value, text);
    if (length > 0)
        m_text.append(text, static_cast<size_t>(length));
    else
        appendText(doubleText(value));
}

void CJsonPrinter::printValue(IVariant* value) {
    const IBase* base = value;
    // null, and inside a list or map anything that is no variant, so the text stays JSON.
    const Typed typed = base ? typedOf(base) : Typed{Kind::kNone, nullptr};
    switch (typed.kind) {
    case Kind::kMap: {
        openNesting(L'{');
        bool first = true;
        as<CVariantMap>(base, typed)->forEachEntry([&](const String& key, IVariant* item) {
            beginItem(first);
            first = false;
            appendEscaped(key);
            m_text += m_pretty ? L": " : L":";
            printValue(item);
        });
        closeNesting(L'}');
        break;
    }
    case Kind::kArray: {
        openNesting(L'[');
        bool first = true;
        as<CVariantArray>(base, typed)->forEachItem([&](IVariant* item) {
            beginItem(first);
            first = false;
            printValue(item);
        });
        closeNesting(L']');
        break;
    }
    case Kind::kString: appendEscaped(as<CVariantString>(base, typed)->getValue()); break;
    case Kind::kInt64: appendInt64(as<CVariantInt64>(base, typed)->getValue()); break;
    case Kind::kBoolean: m_text += as<CVariantBoolean>(base, typed)->getValue() ? L"true" : L"false"; break;
    case Kind::kDouble: appendDouble(as<CVariantDouble>(base, typed)->getValue()); break;
    case Kind::kNull:
    case Kind::kNone: m_text += L"null"; break;
    }
}

String printJson(IVariant* value, bool pretty) {
    return New<CJsonPrinter>(pretty)->print(value);
}

}  // namespace kavu
