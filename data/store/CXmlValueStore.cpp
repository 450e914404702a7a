#include "data/store/CXmlValueStore.h"

#include <cstring>
#include <string>
#include <vector>

#include "tinyxml.h"

#include "core/collections/CArray.h"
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

void appendEscape(std::vector<unsigned int>& out, unsigned int c) {
    out.push_back('_');
    out.push_back('_');
    for (char digit : std::to_string(c))
        out.push_back(static_cast<unsigned char>(digit));
    out.push_back('_');
    out.push_back('_');
}

// The 1-based line of the first markup that TinyXML would not read safely or would take silently
// for something else, or 0 when there is none: elements nested deeper than the limit (its reader
// recurses once per level), a "<" that begins no tag, and a tag, comment, CDATA section or
// declaration that never ends. Quoted attribute values are stepped over as TinyXML reads them.
int lineOfMarkupProblem(const std::string& text, int limit) {
    int depth = 0;
    int line = 1;
    const size_t n = text.size();
    // The index after the end marker, counting lines on the way; npos when the marker never comes.
    auto skipTo = [&](size_t from, const char* end) {
        const size_t found = text.find(end, from);
        if (found == std::string::npos)
            return std::string::npos;
        const size_t stop = found + std::strlen(end);
        for (size_t i = from; i < stop; ++i)
            line += text[i] == '\n';
        return stop;
    };
    for (size_t i = 0; i < n;) {
        const char c = text[i];
        if (c != '<') {
            line += c == '\n';
            ++i;
            continue;
        }
        const int tagLine = line;
        size_t next;
        if (text.compare(i, 4, "<!--") == 0) {
            next = skipTo(i + 4, "-->");
        } else if (text.compare(i, 9, "<![CDATA[") == 0) {
            next = skipTo(i + 9, "]]>");
        } else if (text.compare(i, 2, "<?") == 0) {
            next = skipTo(i + 2, "?>");
        } else if (text.compare(i, 2, "<!") == 0) {
            next = skipTo(i + 2, ">");
        } else if (text.compare(i, 2, "</") == 0) {
            if (depth > 0)
                --depth;
            next = skipTo(i + 2, ">");
        } else {
            const unsigned char first = i + 1 < n ? static_cast<unsigned char>(text[i + 1]) : 0;
            const bool startsName = first >= 0x7F || first == '_' || (first >= 'a' && first <= 'z') ||
                                    (first >= 'A' && first <= 'Z');
            if (!startsName)
                return tagLine;
            if (++depth > limit)
                return tagLine;
            // The start tag up to its end, quoted values included; "/>" closes it at once.
            size_t j = i + 1;
            char quote = 0;
            for (; j < n; ++j) {
                const char t = text[j];
                line += t == '\n';
                if (quote) {
                    if (t == quote)
                        quote = 0;
                } else if (t == '"' || t == '\'') {
                    quote = t;
                } else if (t == '>') {
                    break;
                }
            }
            if (j == n)
                return tagLine;
            if (text[j - 1] == '/')
                --depth;
            next = j + 1;
        }
        if (next == std::string::npos)
            return tagLine;
        i = next;
    }
    return 0;
}

}  // namespace

String CXmlValueStore::escapeName(const String& name) {
    const std::vector<unsigned int> in = codePointsOf(name);
    if (in.empty())
        return String("__L__");
    // One token per character of the name (an escape or the character itself), after the prefix.
    std::vector<std::vector<unsigned int>> tokens;
    const bool prefixed = !isNameChar(in[0], true) && isNameChar(in[0], false);
    if (prefixed)
        tokens.push_back({'_', '_', 'L', '_', '_'});
    for (size_t i = 0; i < in.size(); ++i) {
        const unsigned int c = in[i];
        std::vector<unsigned int> token;
        if (c != ' ' && isNameChar(c, i == 0 && !prefixed))
            token.push_back(c);
        else
            appendEscape(token, c);
        tokens.push_back(token);
    }
    // From the end, so that what follows each "_" is final: a "_" that would begin an escape there is
    // escaped itself.
    std::vector<unsigned int> suffix;
    for (size_t k = tokens.size(); k-- > 0;) {
        std::vector<unsigned int> token = tokens[k];
        if (token.size() == 1 && token[0] == '_') {
            std::vector<unsigned int> candidate = token;
            candidate.insert(candidate.end(), suffix.begin(), suffix.end());
            size_t length;
            unsigned int character;
            if (matchEscape(candidate, 0, &length, &character)) {
                token.clear();
                appendEscape(token, '_');
            }
        }
        suffix.insert(suffix.begin(), token.begin(), token.end());
    }
    return fromCodePoints(suffix);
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
    const unsigned int version = getRoot()->m_treeVersion;
    if (!m_element || m_treeVersion != version) {
        TiXmlElement* parentElement = m_parent->findElement();
        m_element = parentElement ? parentElement->FirstChildElement(m_elementName.c_str()) : nullptr;
        m_treeVersion = version;
    }
    return m_element;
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
        element->InsertEndChild(TiXmlElement(elementName.c_str()));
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
    P<IArray> names = New<CArray>();
    if (TiXmlElement* element = findElement()) {
        for (const TiXmlAttribute* attribute = element->FirstAttribute(); attribute; attribute = attribute->Next())
            names->add(unescapeName(fromUtf8(attribute->Name())));
    }
    return names->createConstEnum();
}

P<IConstEnum> CXmlValueStore::getChildNames() {
    P<IArray> names = New<CArray>();
    if (TiXmlElement* element = findElement()) {
        for (TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement())
            names->add(unescapeName(fromUtf8(child->Value())));
    }
    return names->createConstEnum();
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
    ++getRoot()->m_treeVersion;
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
    ++m_treeVersion;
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
    int line = lineOfMarkupProblem(bytes, kMaxDepth);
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
    TiXmlPrinter printer;
    printer.SetIndent("\t");
    printer.SetLineBreak("\n");
    m_element->Accept(&printer);
    static const unsigned char kByteOrderMark[3] = {0xEF, 0xBB, 0xBF};
    stream->writeFully(kByteOrderMark, 3);
    stream->writeFully(printer.CStr(), static_cast<int>(printer.Size()));
}

}  // namespace kavu
