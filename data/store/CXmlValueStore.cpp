#include "data/store/CXmlValueStore.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "tinyxml.h"

#include "core/collections/CArray.h"
#include "core/errors/CError.h"
#include "core/errors/CInvalidObjectStateError.h"
#include "core/errors/CMethodNotImplementedError.h"
#include "core/errors/CParseError.h"
#include "core/errors/Localize.h"
#include "core/globals/CGlobalObjFactory.h"
#include "core/object/New.h"
#include "data/store/CReplacingFileWriter.h"
#include "data/stream/IStreamManager.h"
#include "data/text/Base64.h"
#include "data/text/NumberConversion.h"
#include "data/text/RoundTripDouble.h"
#include "data/uri/IPathes.h"

namespace kavu {

namespace {

std::string utf8Of(const String& text) {
    const String utf8 = text.toUTF8();
    return std::string(utf8.narrowChars(), static_cast<size_t>(utf8->getByteLength()));
}

String fromUtf8(const char* text) {
    return String::decodeUTF8(text, static_cast<int>(std::strlen(text)));
}

std::string xmlNameOf(const String& name) {
    return utf8Of(CXmlValueStore::escapeName(name));
}

std::vector<unsigned int> codePointsOf(const String& text) {
    std::vector<unsigned int> points;
    const int length = text->getLength();
    points.reserve(static_cast<size_t>(length));
    IString::Position pos;
    for (int i = 0; i < length; ++i)
        points.push_back(text->nextChar(pos));
    return points;
}

// The names as an enumeration, their array sized once.
P<IConstEnum> enumOf(const std::vector<String>& names) {
    P<IArray> array = New<CArray>();
    array->setCount(static_cast<int>(names.size()));
    for (size_t i = 0; i < names.size(); ++i)
        array->set(static_cast<int>(i), names[i].get());
    return array->createConstEnum();
}

String fromCodePoints(std::vector<unsigned int> points) {
    const int count = static_cast<int>(points.size());
    points.push_back(0);
    return String::fromUTF32(points.data(), count);
}

// What TinyXML reads as a name: ASCII letters and "_" first, then also digits, "-", "." and ":".
// Every byte of a non-ASCII character counts as a letter for it, so those characters stay as they are.
bool isNameChar(unsigned int c, bool first) {
    if (c >= 0x80)
        return true;
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_')
        return true;
    return !first && ((c >= '0' && c <= '9') || c == '-' || c == '.' || c == ':');
}

// Whether an escape begins at index at: "__L__" (replacement 0, nothing) or "__<decimal>__" of a
// character other than NUL and the surrogates. Writes the escape's length and character.
bool matchEscape(const std::vector<unsigned int>& s, size_t at, size_t* length, unsigned int* character) {
    const size_t n = s.size();
    if (n - at < 5 || s[at] != '_' || s[at + 1] != '_')
        return false;
    if (s[at + 2] == 'L' && s[at + 3] == '_' && s[at + 4] == '_') {
        *length = 5;
        *character = 0;
        return true;
    }
    size_t q = at + 2;
    unsigned int value = 0;
    bool tooLarge = false;
    while (q < n && s[q] >= '0' && s[q] <= '9') {
        value = value * 10 + (s[q] - '0');
        if (value > 0x10FFFF)
            tooLarge = true, value = 0x110000;
        ++q;
    }
    if (q == at + 2 || n - q < 2 || s[q] != '_' || s[q + 1] != '_')
        return false;
    if (tooLarge || value == 0 || (value >= 0xD800 && value <= 0xDFFF))
        return false;
    *length = q + 2 - at;
    *character = value;
    return true;
}

// TinyXML skips these as byte-order marks wherever a name starts, so they never stay in a name as
// they are.
bool isByteOrderMarkLike(unsigned int c) {
    return c == 0xFEFF || c == 0xFFFE || c == 0xFFFF;
}

// The serial that tells an element apart from those that were removed; 0 for none.
uintptr_t serialOf(const TiXmlElement* element) {
    return reinterpret_cast<uintptr_t>(element->GetUserData());
}

void appendEscape(std::vector<unsigned int>& out, unsigned int c) {
    out.push_back('_');
    out.push_back('_');
    for (char digit : std::to_string(c))
        out.push_back(static_cast<unsigned char>(digit));
    out.push_back('_');
    out.push_back('_');
}

// Reads markup the way TinyXML does, far enough to tell where each construct ends, so that the
// nesting it will recurse into can be counted before it runs. Where TinyXML would read a stretch
// differently from a plain reading (a numeric character reference that runs to a distant ";", a
// UTF-8 lead byte that takes the next bytes whatever they are, a declaration's quoted values), the
// scanner follows TinyXML's own rules or stops with a problem; it never steps over markup that
// TinyXML would read as tags.
class CMarkupScanner {
public:
    static const size_t npos = std::string::npos;

    // TinyXML reads the text as a C string: up to its first NUL.
    explicit CMarkupScanner(const std::string& text) : m_text(text), m_size(std::strlen(text.c_str())) {
        // TinyXML reads characters as UTF-8 after a byte-order mark and after a declaration that
        // names UTF-8 or no encoding; any declaration counts here.
        m_utf8 = m_text.compare(0, 3, "\xEF\xBB\xBF") == 0 || findNoCase("<?xml", 0) != npos;
    }

    // The 1-based line of the first markup that TinyXML would not read safely or would take silently
    // for something else, or 0 when there is none: elements nested deeper than the limit (its reader
    // recurses once per level), a "<" that begins no tag, a tag, comment, CDATA section, declaration
    // or processing instruction that never ends, and characters TinyXML cannot step over safely.
    int lineOfProblem(int limit) {
        int depth = 0;
        for (size_t i = 0; i < m_size;) {
            if (m_text[i] != '<') {
                i = stepCharacter(i);
                if (i == npos)
                    return m_line;
                continue;
            }
            const int tagLine = m_line;
            size_t next;
            if (m_text.compare(i, 4, "<!--") == 0) {
                next = skipTo(i + 4, "-->");
            } else if (m_text.compare(i, 9, "<![CDATA[") == 0) {
                next = skipTo(i + 9, "]]>");
            } else if (startsWithNoCase(i, "<?xml")) {
                next = skipDeclaration(i + 5);
            } else if (m_text.compare(i, 2, "<!") == 0 || m_text.compare(i, 2, "<?") == 0) {
                // Other declarations and processing instructions end at the first ">", as TinyXML reads them.
                next = skipTo(i + 2, ">");
            } else if (m_text.compare(i, 2, "</") == 0) {
                if (depth > 0)
                    --depth;
                next = skipTo(i + 2, ">");
            } else {
                const unsigned char first = i + 1 < m_size ? static_cast<unsigned char>(m_text[i + 1]) : 0;
                const bool startsName =
                    first >= 0x7F || first == '_' || (first >= 'a' && first <= 'z') || (first >= 'A' && first <= 'Z');
                if (!startsName || ++depth > limit)
                    return tagLine;
                bool empty = false;
                next = skipStartTag(i + 1, &empty);
                if (empty)
                    --depth;
            }
            if (next == npos)
                return tagLine;
            i = next;
        }
        return 0;
    }

private:
    // The index after the end marker, counting lines on the way; npos when the marker never comes.
    size_t skipTo(size_t from, const char* end) {
        const size_t found = m_text.find(end, from);
        if (found == npos || found >= m_size)
            return npos;
        return advanceTo(from, found + std::strlen(end));
    }

    size_t advanceTo(size_t from, size_t to) {
        for (size_t i = from; i < to; ++i)
            m_line += m_text[i] == '\n';
        return to;
    }

    bool startsWithNoCase(size_t at, const char* prefix) const {
        for (size_t k = 0; prefix[k]; ++k) {
            if (at + k >= m_size || std::tolower(static_cast<unsigned char>(m_text[at + k])) != prefix[k])
                return false;
        }
        return true;
    }

    size_t findNoCase(const char* prefix, size_t from) const {
        for (size_t at = from; at < m_size; ++at) {
            if (startsWithNoCase(at, prefix))
                return at;
        }
        return npos;
    }

    // The index after the character TinyXML reads at `at` in text or in a quoted value, or npos
    // where it would step past the data or over markup.
    size_t stepCharacter(size_t at) {
        const unsigned char c = static_cast<unsigned char>(m_text[at]);
        if (c == '&' && at + 2 < m_size && m_text[at + 1] == '#')
            return skipCharacterReference(at);
        if (m_utf8 && c >= 0xC2 && c <= 0xF4) {
            // TinyXML takes the lead byte's whole length, so the bytes that follow must all belong to it.
            const size_t length = c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
            for (size_t k = 1; k < length; ++k) {
                if (at + k >= m_size || (static_cast<unsigned char>(m_text[at + k]) & 0xC0) != 0x80)
                    return npos;
            }
            return at + length;
        }
        m_line += c == '\n';
        return at + 1;
    }

    // TinyXML reads "&#" up to the first ";" after it, wherever that is, and takes the whole stretch
    // as one character when the digits before that ";" reach back to the "#" (or the "x"); otherwise
    // it stops reading. So does the scanner: the stretch is skipped, or npos.
    size_t skipCharacterReference(size_t at) {
        const bool hex = m_text[at + 2] == 'x';
        if (hex && at + 3 >= m_size)
            return npos;
        const size_t end = m_text.find(';', at + (hex ? 3 : 2));
        if (end == npos || end >= m_size)
            return npos;
        for (size_t k = end - 1; m_text[k] != (hex ? 'x' : '#'); --k) {
            const char d = m_text[k];
            const bool digit = (d >= '0' && d <= '9') || (hex && ((d >= 'a' && d <= 'f') || (d >= 'A' && d <= 'F')));
            if (!digit)
                return npos;
        }
        return advanceTo(at, end + 1);
    }

    // A start tag from its name up to its ">", quoted values read as TinyXML reads them; `empty`
    // tells whether "/>" closed it. npos when it never ends.
    size_t skipStartTag(size_t from, bool* empty) {
        char quote = 0;
        for (size_t j = from; j < m_size;) {
            const char t = m_text[j];
            if (quote) {
                if (t == quote) {
                    quote = 0;
                    ++j;
                } else {
                    j = stepCharacter(j);
                    if (j == npos)
                        return npos;
                }
                continue;
            }
            if (t == '"' || t == '\'') {
                quote = t;
            } else if (t == '>') {
                *empty = m_text[j - 1] == '/';
                return j + 1;
            }
            m_line += t == '\n';
            ++j;
        }
        return npos;
    }

    static bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

    static bool isWordChar(char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
               c == '.' || c == ':';
    }

    // TinyXML ends a declaration at the first ">" outside the quoted values of its version, encoding
    // and standalone attributes, and reads over every other word without looking at its quotes. Only
    // declarations where both readings agree are taken: words, "?", and name="value" pairs whose
    // quoted values hold visible ASCII characters other than quotes, "&" and ">". npos otherwise.
    size_t skipDeclaration(size_t from) {
        size_t p = from;
        for (;;) {
            while (p < m_size && isBlank(m_text[p]))
                m_line += m_text[p++] == '\n';
            if (p >= m_size)
                return npos;
            const char c = m_text[p];
            if (c == '>')
                return p + 1;
            if (c == '?') {
                ++p;
                continue;
            }
            if (!isWordChar(c))
                return npos;
            while (p < m_size && isWordChar(m_text[p]))
                ++p;
            size_t q = p;
            while (q < m_size && isBlank(m_text[q]))
                ++q;
            if (q >= m_size || m_text[q] != '=')
                continue;
            ++q;
            while (q < m_size && isBlank(m_text[q]))
                ++q;
            if (q >= m_size || (m_text[q] != '"' && m_text[q] != '\''))
                return npos;
            const char quote = m_text[q];
            size_t v = q + 1;
            for (; v < m_size && m_text[v] != quote; ++v) {
                const char t = m_text[v];
                if (t < 0x21 || t > 0x7E || t == '"' || t == '\'' || t == '&' || t == '>')
                    return npos;
            }
            if (v >= m_size)
                return npos;
            p = advanceTo(p, v + 1);
        }
    }

    const std::string& m_text;
    const size_t m_size;
    bool m_utf8 = false;
    int m_line = 1;
};

// Levels of elements from root down, its own included, walked without recursion.
int levelsOf(const TiXmlElement* root) {
    int deepest = 1;
    int depth = 1;
    const TiXmlElement* element = root;
    for (;;) {
        if (const TiXmlElement* child = element->FirstChildElement()) {
            element = child;
            deepest = std::max(deepest, ++depth);
            continue;
        }
        while (element != root && !element->NextSiblingElement()) {
            element = element->Parent()->ToElement();
            --depth;
        }
        if (element == root)
            return deepest;
        element = element->NextSiblingElement();
    }
}

}  // namespace

String CXmlValueStore::escapeName(const String& name) {
    const std::vector<unsigned int> in = codePointsOf(name);
    if (in.empty())
        return String("__L__");
    // The prefix, then each character of the name as it is or as its escape; where each "_" of the
    // name stands in that text.
    std::vector<unsigned int> text;
    std::vector<size_t> underscores;
    text.reserve(in.size());
    const bool prefixed = !isNameChar(in[0], true) && isNameChar(in[0], false);
    if (prefixed) {
        const unsigned int prefix[] = {'_', '_', 'L', '_', '_'};
        text.insert(text.end(), prefix, prefix + 5);
    }
    for (size_t i = 0; i < in.size(); ++i) {
        const unsigned int c = in[i];
        if (c != ' ' && !isByteOrderMarkLike(c) && isNameChar(c, i == 0 && !prefixed)) {
            if (c == '_')
                underscores.push_back(text.size());
            text.push_back(c);
        } else {
            appendEscape(text, c);
        }
    }
    // A "_" of the name that would begin an escape is escaped itself. Only the second to last "_" of a
    // run can, and the "_" after it stays, so what follows it reads the same in this text as in the
    // result: one pass decides every "_".
    std::vector<unsigned int> out;
    out.reserve(text.size());
    size_t next = 0;
    for (size_t at = 0; at < text.size(); ++at) {
        if (next < underscores.size() && underscores[next] == at) {
            ++next;
            size_t length;
            unsigned int character;
            if (matchEscape(text, at, &length, &character)) {
                appendEscape(out, '_');
                continue;
            }
        }
        out.push_back(text[at]);
    }
    return fromCodePoints(out);
}

String CXmlValueStore::unescapeName(const String& name) {
    const std::vector<unsigned int> in = codePointsOf(name);
    std::vector<unsigned int> out;
    out.reserve(in.size());
    for (size_t i = 0; i < in.size();) {
        size_t length;
        unsigned int character;
        if (matchEscape(in, i, &length, &character)) {
            if (character)
                out.push_back(character);
            i += length;
        } else {
            out.push_back(in[i++]);
        }
    }
    return fromCodePoints(out);
}

CXmlValueStore::CXmlValueStore(IURI* uri, int flags) : m_document(new TiXmlDocument()) {
    (void)flags;
    if (uri)
        m_uri.assign(*uri);
    TiXmlBase::SetCondenseWhiteSpace(true);
    reload();
    if (!m_element) {
        m_document->InsertEndChild(TiXmlElement("valuestore"));
        m_element = m_document->FirstChildElement();
    }
}

CXmlValueStore::CXmlValueStore(CXmlValueStore* parent, const std::string& elementName)
    : m_parent(parent), m_elementName(elementName) {}

CXmlValueStore::~CXmlValueStore() = default;

CXmlValueStore* CXmlValueStore::getRoot() {
    CXmlValueStore* store = this;
    while (store->m_parent)
        store = store->m_parent;
    return store;
}

TiXmlElement* CXmlValueStore::findElement() {
    if (!m_parent)
        return m_element;
    CXmlValueStore* root = getRoot();
    if (m_element && m_treeVersion == root->m_treeVersion)
        return m_element;
    m_treeVersion = root->m_treeVersion;
    TiXmlElement* parentElement = m_parent->findElement();
    TiXmlElement* found = nullptr;
    if (parentElement && m_serial != 0 && m_documentVersion == root->m_documentVersion) {
        // Still this element, found by its serial; once it is gone, only an element made under the
        // name after the last removal takes its place, never a sibling that was there before.
        for (TiXmlElement* e = parentElement->FirstChildElement(m_elementName.c_str()); e && !found;
             e = e->NextSiblingElement(m_elementName.c_str())) {
            if (serialOf(e) == m_serial)
                found = e;
        }
        TiXmlElement* first = parentElement->FirstChildElement(m_elementName.c_str());
        if (!found && first && serialOf(first) > root->m_removalMark)
            found = first;
    } else if (parentElement) {
        // The first look, or the first after a reload: the first element of the name.
        found = parentElement->FirstChildElement(m_elementName.c_str());
    }
    m_element = found;
    if (found) {
        m_serial = serialOf(found);
        m_documentVersion = root->m_documentVersion;
    }
    return m_element;
}

void CXmlValueStore::numberElements(TiXmlElement* top) {
    // Without recursion: the depth of a file is limited only by kMaxDepth.
    for (TiXmlNode* node = top; node;) {
        if (TiXmlElement* element = node->ToElement())
            element->SetUserData(reinterpret_cast<void*>(++m_elementSerial));
        if (TiXmlNode* child = node->FirstChildElement()) {
            node = child;
            continue;
        }
        while (node && node != top && !node->NextSiblingElement())
            node = node->Parent();
        node = node && node != top ? node->NextSiblingElement() : nullptr;
    }
}

TiXmlElement* CXmlValueStore::requireElement() {
    TiXmlElement* element = findElement();
    if (!element)
        throw CInvalidObjectStateError(
            localize(String("kavu.CXmlValueStore.childRemoved"), String("the child store was removed from its parent")),
            this, &typeid(*this));
    return element;
}

const char* CXmlValueStore::findAttribute(const String& name) {
    TiXmlElement* element = findElement();
    return element ? element->Attribute(xmlNameOf(name).c_str()) : nullptr;
}

void CXmlValueStore::markChanged() {
    for (CXmlValueStore* store = this; store; store = store->m_parent)
        store->m_modified = true;
    flush();
}

void CXmlValueStore::load(P<IInStream>) {
    throw CMethodNotImplementedError(String("CXmlValueStore::load"));
}

void CXmlValueStore::store(P<IOutStream>) {
    throw CMethodNotImplementedError(String("CXmlValueStore::store"));
}

void CXmlValueStore::setString(const String& name, const String& value) {
    requireElement()->SetAttribute(xmlNameOf(name).c_str(), utf8Of(value).c_str());
    markChanged();
}

void CXmlValueStore::setInt(const String& name, int value) {
    setString(name, intToString(value));
}

void CXmlValueStore::setInt64(const String& name, int64_t value) {
    setString(name, int64ToString(value));
}

void CXmlValueStore::setBool(const String& name, bool value) {
    setString(name, String(value ? "true" : "false"));
}

void CXmlValueStore::setDouble(const String& name, double value) {
    setString(name, doubleToRoundTripString(value));
}

void CXmlValueStore::setMemoryBlock(const String& name, P<IMemoryBlock> block) {
    setBinary(name, block->getData(), block->getSize());
}

void CXmlValueStore::setBinary(const String& name, const void* data, int size) {
    setString(name, base64Encode(static_cast<const unsigned char*>(data), size));
}

String CXmlValueStore::getString(const String& name, const String& defaultValue, bool* found) {
    const char* text = findAttribute(name);
    if (found)
        *found = text != nullptr;
    return text ? fromUtf8(text) : defaultValue;
}

int CXmlValueStore::getInt(const String& name, int defaultValue, bool* found) {
    const char* text = findAttribute(name);
    if (found)
        *found = text != nullptr;
    if (!text)
        return defaultValue;
    return *text ? parseInt(fromUtf8(text), 10) : 0;
}

int64_t CXmlValueStore::getInt64(const String& name, int64_t defaultValue, bool* found) {
    const char* text = findAttribute(name);
    if (found)
        *found = text != nullptr;
    if (!text)
        return defaultValue;
    return *text ? parseInt64(fromUtf8(text), 10) : 0;
}

bool CXmlValueStore::getBool(const String& name, bool defaultValue, bool* found) {
    const char* text = findAttribute(name);
    if (found)
        *found = text != nullptr;
    if (!text)
        return defaultValue;
    return std::strcmp(text, "true") == 0;
}

double CXmlValueStore::getDouble(const String& name, double defaultValue, bool* found) {
    const char* text = findAttribute(name);
    if (found)
        *found = text != nullptr;
    if (!text)
        return defaultValue;
    return *text ? parseRoundTripDouble(fromUtf8(text)) : 0.0;
}

P<IMemoryBlock> CXmlValueStore::getMemoryBlock(const String& name, P<IMemoryBlock> defaultValue, bool* found) {
    const char* text = findAttribute(name);
    if (found)
        *found = text != nullptr;
    if (!text || !*text)
        return defaultValue;
    return base64Decode(text, static_cast<int>(std::strlen(text)), nullptr);
}

P<IValueStore> CXmlValueStore::getChild(const String& name, int flags) {
    const bool create = (flags & kValueStoreWrite) != 0;
    TiXmlElement* element = create ? requireElement() : findElement();
    if (!element)
        return P<IValueStore>();
    const std::string elementName = xmlNameOf(name);
    if (!element->FirstChildElement(elementName.c_str())) {
        if (!create)
            return P<IValueStore>();
        TiXmlNode* made = element->InsertEndChild(TiXmlElement(elementName.c_str()));
        if (made)
            made->SetUserData(reinterpret_cast<void*>(++getRoot()->m_elementSerial));
        markChanged();
    }
    return New<CXmlValueStore>(this, elementName);
}

bool CXmlValueStore::hasValue(const String& name) {
    return findAttribute(name) != nullptr;
}

bool CXmlValueStore::hasChild(const String& name) {
    TiXmlElement* element = findElement();
    return element && element->FirstChildElement(xmlNameOf(name).c_str());
}

P<IConstEnum> CXmlValueStore::getValueNames() {
    std::vector<String> names;
    if (TiXmlElement* element = findElement()) {
        for (const TiXmlAttribute* attribute = element->FirstAttribute(); attribute; attribute = attribute->Next())
            names.push_back(unescapeName(fromUtf8(attribute->Name())));
    }
    return enumOf(names);
}

P<IConstEnum> CXmlValueStore::getChildNames() {
    std::vector<String> names;
    if (TiXmlElement* element = findElement()) {
        for (TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement())
            names.push_back(unescapeName(fromUtf8(child->Value())));
    }
    return enumOf(names);
}

void CXmlValueStore::removeValue(const String& name) {
    requireElement()->RemoveAttribute(xmlNameOf(name).c_str());
    markChanged();
}

void CXmlValueStore::removeChild(const String& name) {
    TiXmlElement* element = findElement();
    if (!element)
        return;
    TiXmlElement* child = element->FirstChildElement(xmlNameOf(name).c_str());
    if (!child)
        return;
    element->RemoveChild(child);
    CXmlValueStore* root = getRoot();
    ++root->m_treeVersion;
    root->m_removalMark = root->m_elementSerial;
    markChanged();
}

void CXmlValueStore::flush() {
    if (m_parent) {
        m_parent->flush();
        return;
    }
    if (!m_modified || m_uri.isEmpty())
        return;
    CReplacingFileWriter writer(&m_uri);
    writeDocument(writer.open());
    writer.commit();
}

void CXmlValueStore::reload() {
    if (m_parent || m_uri.isEmpty())
        return;
    if (!getGlobal<IPathes>()->exists(&m_uri))
        return;
    std::unique_ptr<TiXmlDocument> document = readDocument();
    if (!document->FirstChildElement())
        document->InsertEndChild(TiXmlElement("valuestore"));
    m_document = std::move(document);
    m_element = m_document->FirstChildElement();
    numberElements(m_element);
    m_removalMark = m_elementSerial;
    ++m_treeVersion;
    ++m_documentVersion;
}

void CXmlValueStore::assignTo(IValueStore*) {
    throw CMethodNotImplementedError(String("CXmlValueStore::assignTo"));
}

std::unique_ptr<TiXmlDocument> CXmlValueStore::readDocument() {
    P<IInStream> stream = createInStream(&m_uri, 1);
    std::string bytes;
    char buffer[16384];
    for (;;) {
        const int got = stream->read(buffer, sizeof(buffer));
        if (got <= 0)
            break;
        bytes.append(buffer, static_cast<size_t>(got));
    }
    P<IURI> streamURI = stream->getURI();
    stream->close();

    std::unique_ptr<TiXmlDocument> document(new TiXmlDocument());
    TiXmlBase::SetCondenseWhiteSpace(true);
    int line = CMarkupScanner(bytes).lineOfProblem(kMaxDepth);
    if (line == 0) {
        document->Parse(bytes.c_str(), nullptr, TIXML_DEFAULT_ENCODING);
        if (!document->Error())
            return document;
        line = document->ErrorRow();
    }
    const String fileName = streamURI ? streamURI->getFileName() : String(null);
    const String description =
        localize(String("kavu.gui.CGUIBuilder.XMLParseError"), String("XML Parse Error in file '%FILE%', line %LINE%."))
            .replace(String("%LINE%"), line > 0 ? intToString(line) : String("?"))
            .replace(String("%FILE%"), fileName->isNull() ? String("?") : fileName);
    throw CParseError(description);
}

void CXmlValueStore::writeDocument(IOutStream* stream) {
    if (stream->isClosed())
        return;
    // A file the store would refuse to read is never written: the old one stays.
    if (levelsOf(m_element) > kMaxDepth)
        throw CError(
            String("The XML value store cannot write values nested deeper than 1000 levels: they could not be "
                   "read back."));
    TiXmlPrinter printer;
    printer.SetIndent("\t");
    printer.SetLineBreak("\n");
    m_element->Accept(&printer);
    static const unsigned char kByteOrderMark[3] = {0xEF, 0xBB, 0xBF};
    stream->writeFully(kByteOrderMark, 3);
    stream->writeFully(printer.CStr(), static_cast<int>(printer.Size()));
}

}  // namespace kavu
