/*
 * Splits URI text into components, builds URIs from separate components, resolves references
 * against a base and makes URIs relative to one. Parsing and most changes gather the raw, still
 * escaped components in a RawParts and end in store(), which derives the decoded forms, the
 * scheme-specific part and the names and parent of the path. assign() copies another URI's
 * finished values instead, and CChildren writes the members of a folder's child directly, so both
 * must keep the derived members in step themselves. An absent component is a null String in the
 * members and an empty optional in RawParts, distinct from one that is present but empty.
 */
#include "data/uri/CURI.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/collections/CArray.h"
#include "core/errors/CParseError.h"
#include "core/memory/CheckedSize.h"
#include "core/object/New.h"
#include "core/text/CWCharString.h"
#include "core/text/UTF8Codec.h"
#include "data/text/CStringTokenizerEnum.h"
#include "data/text/NumberConversion.h"
#include "data/uri/URIPathSegments.h"
#include "data/uri/UriText.h"

namespace kavu {

namespace {

using uritext::appendEscape;
using uritext::appendEscapedCodePoint;
using uritext::escapedByte;
using uritext::OptText;
using uritext::optTextOf;
using uritext::stringOf;
using uritext::Text;
using uritext::textOf;
using uritext::utf8StringOf;

// Replaces the escapes that decode to a code point at or above threshold, left to right, never
// decoding what a replacement produced. A byte that starts no complete UTF-8 sequence of escapes
// reads as the Latin-1 character of the same value.
Text decode(const Text& text, char32_t threshold) {
    Text out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        // A negative result means that no escape starts here, and the character is copied as it
        // stands.
        int byte = escapedByte(text, i);
        if (byte < 0) {
            out.push_back(text[i]);
            ++i;
            continue;
        }
        char32_t c = static_cast<char32_t>(byte);
        size_t consumed = 3;
        // In "%C3%A9" the byte 0xC3 announces two bytes; the second escape gives 0xA9, both decode
        // to U+00E9 and six characters are consumed. In a lone "%E9" the announced bytes are
        // missing, so c stays 0xE9 and three characters are consumed.
        int length = byte >= 0x80 ? utf8SequenceLength(static_cast<unsigned char>(byte)) : 1;
        if (length > 1) {
            unsigned char bytes[4] = {static_cast<unsigned char>(byte), 0, 0, 0};
            bool complete = true;
            for (int k = 1; k < length && complete; ++k) {
                int next = escapedByte(text, i + 3 * static_cast<size_t>(k));
                if (next < 0)
                    complete = false;
                else
                    bytes[k] = static_cast<unsigned char>(next);
            }
            unsigned codePoint = 0;
            if (complete && utf8Decode(&codePoint, bytes, length, 0) == length) {
                c = static_cast<char32_t>(codePoint);
                consumed = 3 * static_cast<size_t>(length);
            }
        }
        // Below the threshold the escape is copied as written: with 0x80, "%2F" stays while
        // "%C3%A9" becomes one character; with 0 both decode. Scanning goes on behind the escape,
        // so "%2541" with threshold 0 gives "%41" and not "A".
        if (c >= threshold)
            out.push_back(c);
        else
            out.append(text, i, consumed);
        i += consumed;
    }
    return out;
}

// Threshold 0 decodes every escape; an absent component stays absent instead of becoming empty
// text.
OptText decode(const OptText& text) {
    if (!text)
        return std::nullopt;
    return decode(*text, 0);
}

// What would end a component when the text is parsed again is left out of its set: "@" and "/" for
// the user info, "?" for the path, "#" for all three. "%" is in none either, so one in plain text
// becomes "%25".
const char32_t kUserInfoAllowed[] = U";:,&=+$";
const char32_t kPathAllowed[] = U";:,/@&=+$";
const char32_t kQueryAllowed[] = U";:,/?@&=+$";
const char32_t kMarks[] = U"-_.!~*'()";

bool isUnreserved(char32_t c) {
    if ((c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9'))
        return true;
    return Text(kMarks).find(c) != Text::npos;
}

// Escapes every ASCII character that is neither unreserved nor allowed in the component; other
// code points stay characters (only the ASCII form escapes them).
Text quote(const Text& text, const char32_t* allowed) {
    // Expects unescaped text, since "%" is escaped itself: "a b%" becomes "a%20b%25", and quoting
    // that again would give "a%2520b%2525".
    Text out;
    out.reserve(text.size());
    Text allowedSet(allowed);
    for (char32_t c : text) {
        if (c >= 0x80 || isUnreserved(c) || allowedSet.find(c) != Text::npos)
            out.push_back(c);
        else
            appendEscape(out, static_cast<unsigned char>(c));
    }
    return out;
}

OptText quote(const OptText& text, const char32_t* allowed) {
    if (!text)
        return std::nullopt;
    return quote(*text, allowed);
}

// The pieces between delimiters: a trailing delimiter adds no piece, two adjacent ones an empty one.
std::vector<Text> splitAt(const Text& text, wchar_t delimiter) {
    std::vector<Text> pieces;
    CStringTokenizerEnum tokens(stringOf(text), delimiter);
    while (tokens.hasMoreTokens())
        pieces.push_back(textOf(tokens.nextToken()));
    return pieces;
}

bool startsWith(const Text& text, char32_t c) {
    return !text.empty() && text[0] == c;
}

bool startsWith(const OptText& text, char32_t c) {
    return text && startsWith(*text, c);
}

// The port is one or more decimal digits and nothing else.
bool readPort(const Text& text, int* port) {
    // parseUInt raises on an empty text and on anything but digits, so *port is assigned on
    // success alone and keeps its old value otherwise.
    try {
        *port = static_cast<int>(parseUInt(stringOf(text), 10));
        return true;
    } catch (const CParseError&) {
        return false;
    }
}

bool sameText(const String& a, const String& b) {
    return a->equalsAt(b.get(), 0, -1);
}

bool sameTextIgnoreCase(const String& a, const String& b) {
    return a->equalsAtIgnoreCase(b.get(), 0, -1);
}

}  // namespace

struct CURI::RawParts {
    OptText scheme;
    OptText rawAuthority;
    OptText rawUserInfo;
    OptText host;
    OptText portText;
    // -1 stands for no port; the text and the number are set and cleared together.
    int port = -1;
    OptText rawPath;
    OptText rawQuery;
    OptText rawFragment;
    bool hierarchical = true;

    // The path of a "file" URI starts at its drive: dot segments never climb above it.
    bool onDrive() const { return scheme && sameTextIgnoreCase(stringOf(*scheme), String("file")); }

    // User info, host and port from the raw authority; a port that is not a number leaves all
    // three absent and keeps the raw authority as written.
    void splitAuthority() {
        // Cleared first, because a caller may have changed rawAuthority since the last split, as
        // resolve() and relativize() do.
        rawUserInfo.reset();
        host.reset();
        portText.reset();
        port = -1;
        if (!rawAuthority)
            return;
        const Text& authority = *rawAuthority;
        size_t hostStart = 0;
        size_t at = authority.find(U'@');
        if (at != Text::npos) {
            rawUserInfo = authority.substr(0, at);
            hostStart = at + 1;
        }
        // The last ":" or "]" decides whether there is a port. In "[::1]:80" it is the ":" before
        // 80, which leaves the host "[::1]"; in "[::1]" it is the bracket, so the colons inside
        // stay in the host. The test against hostStart keeps the colon of "user:pw@h" from being
        // taken for a port's.
        size_t last = authority.find_last_of(U":]");
        if (last != Text::npos && last >= hostStart && authority[last] == U':') {
            host = authority.substr(hostStart, last - hostStart);
            portText = authority.substr(last + 1);
            // A port text that is empty or not a number, as in "h:" or "h:x", undoes the whole
            // split. The authority is then present without a host, a state relativize() tests for.
            if (!readPort(*portText, &port)) {
                rawUserInfo.reset();
                host.reset();
                portText.reset();
                port = -1;
            }
        } else {
            host = authority.substr(hostStart);
        }
    }

    // Joins everything behind the scheme's ":", the fragment included. A component that is present
    // but empty still writes its delimiter.
    Text schemeSpecificPart() const {
        Text out;
        if (rawAuthority) {
            out += U"//";
            out += *rawAuthority;
        }
        if (rawPath)
            out += *rawPath;
        if (rawQuery) {
            out += U'?';
            out += *rawQuery;
        }
        if (rawFragment) {
            out += U'#';
            out += *rawFragment;
        }
        return out;
    }
};

// Every component starts absent: a default String would be the empty text instead. The null string
// is looked up once and shared by all of them.
CURI::CURI() : CURI(Absent(), String(null)) {}

// Every text component shares the null string passed in, so no lookup is needed for each. The
// object is an empty relative reference until store() or assign() fills it.
CURI::CURI(Absent, const String& absent)
    : m_scheme(absent),
      m_rawSchemeSpecificPart(absent),
      m_schemeSpecificPart(absent),
      m_rawAuthority(absent),
      m_authority(absent),
      m_rawUserInfo(absent),
      m_userInfo(absent),
      m_host(absent),
      m_portText(absent),
      m_port(-1),
      m_rawPath(absent),
      m_path(absent),
      m_rawFileName(absent),
      m_fileName(absent),
      m_rawName(absent),
      m_name(absent),
      m_rawExtension(absent),
      m_extension(absent),
      m_rawParentPath(absent),
      m_parentPath(absent),
      m_rawQuery(absent),
      m_query(absent),
      m_rawFragment(absent),
      m_fragment(absent),
      m_relative(true),
      m_hierarchical(true) {}

CURI::CURI(const String& text) : CURI() {
    // Escaped characters beyond ASCII become plain characters, but ASCII escapes must survive
    // until the text is cut: a "%2F" or "%3F" decoded here would act as a delimiter.
    Text t = decode(textOf(text), 0x80);
    RawParts parts;
    Text ssp;
    // A ":" ends a scheme only when no "/", "?" or "#" comes before it, so "a/b:c" is a relative
    // path and not a URI with the scheme "a/b".
    size_t delimiter = t.find_first_of(U":/?#");
    if (delimiter != Text::npos && t[delimiter] == U':') {
        parts.scheme = t.substr(0, delimiter);
        ssp = t.substr(delimiter + 1);
    } else {
        ssp = t;
    }

    // An opaque URI such as "mailto:someone" keeps its whole rest as the path, so a "?" or "#" in
    // it is not split off, and there is no authority to take apart.
    if (parts.scheme && !startsWith(ssp, U'/')) {
        parts.hierarchical = false;
        if (!ssp.empty())
            parts.rawPath = ssp;
    } else {
        size_t pos = 0;
        if (ssp.compare(0, 2, U"//") == 0) {
            size_t end = ssp.find_first_of(U"/?#", 2);
            if (end == Text::npos)
                end = ssp.size();
            parts.rawAuthority = ssp.substr(2, end - 2);
            pos = end;
        }
        // Behind a scheme or an authority a path must start with "/"; a reference that has neither
        // may start with any segment, as "a/b" does.
        if ((pos < ssp.size() && ssp[pos] == U'/') || (!parts.scheme && !parts.rawAuthority)) {
            size_t end = ssp.find_first_of(U"?#", pos);
            if (end == Text::npos)
                end = ssp.size();
            // An empty path stays absent, as in "?q" or "#f"; resolve() depends on this to
            // recognise a reference that is nothing but a fragment.
            if (end > pos)
                parts.rawPath = ssp.substr(pos, end - pos);
            pos = end;
        }
        // The query runs up to the first "#", so a "/" or a further "?" inside it belongs to it.
        if (pos < ssp.size() && ssp[pos] == U'?') {
            size_t end = ssp.find(U'#', pos + 1);
            if (end == Text::npos)
                end = ssp.size();
            parts.rawQuery = ssp.substr(pos + 1, end - pos - 1);
            pos = end;
        }
        if (pos < ssp.size() && ssp[pos] == U'#')
            parts.rawFragment = ssp.substr(pos + 1);
        parts.splitAuthority();
    }
    store(parts);
}

CURI::CURI(const String& scheme, const String& path, const String& host, const String& port, const String& userInfo,
           const String& query, const String& fragment)
    : CURI() {
    RawParts parts;
    parts.scheme = optTextOf(scheme);
    // The texts given here are unescaped and are quoted for their component. Scheme, host and port
    // are taken as they are.
    parts.rawUserInfo = quote(optTextOf(userInfo), kUserInfoAllowed);
    parts.host = optTextOf(host);
    parts.portText = optTextOf(port);
    // Unlike in the parsing constructor, a port that is no number raises CParseError out of this
    // constructor.
    if (parts.portText)
        parts.port = static_cast<int>(parseUInt(port, 10));
    // Joins the pieces in the form splitAuthority() takes apart, because the raw authority is what
    // toString() and later resolving use. One piece is enough: a port alone gives ":80".
    if (parts.rawUserInfo || parts.host || parts.portText) {
        Text authority;
        if (parts.rawUserInfo) {
            authority += *parts.rawUserInfo;
            authority += U'@';
        }
        if (parts.host)
            authority += *parts.host;
        if (parts.portText) {
            authority += U':';
            authority += *parts.portText;
        }
        parts.rawAuthority = authority;
    }
    if (!path->isNull()) {
        Text p = textOf(path);
        // Without the slash the path would run into the host: host "h" and path "a" must give
        // "//h/a", not "//ha". An empty path becomes "/".
        if (parts.host && !startsWith(p, U'/'))
            p.insert(p.begin(), U'/');
        // Dot segments go before quoting, while a backslash is still a separator.
        parts.rawPath = quote(uriPath::removeDotSegments(p, uriPath::Form::kDecoded, parts.onDrive()), kPathAllowed);
    }
    parts.rawQuery = quote(optTextOf(query), kQueryAllowed);
    parts.rawFragment = quote(optTextOf(fragment), kQueryAllowed);
    store(parts);
}

// Copies the reference, then completes it in place; one that has a scheme of its own stays a plain
// copy.
CURI::CURI(const IURI& base, const IURI& relative) : CURI() {
    assign(relative);
    resolve(base);
}

CURI::CURI(const IURI& other) : CURI() {
    assign(other);
}

CURI::CURI(const CURI& other) : CURI() {
    assign(other);
}

CURI& CURI::operator=(const CURI& other) {
    assign(other);
    return *this;
}

CURI& CURI::operator=(const IURI& other) {
    assign(other);
    return *this;
}

// Copies finished values through the interface, so any IURI will do and nothing is derived again.
// A component added to the class has to be copied here as well as set in store(), or copies would
// miss it.
void CURI::assign(const IURI& other) {
    m_scheme = other.getScheme();
    m_rawSchemeSpecificPart = other.getRawSchemeSpecificPart();
    m_schemeSpecificPart = other.getSchemeSpecificPart();
    m_rawAuthority = other.getRawAuthority();
    m_authority = other.getAuthority();
    m_rawUserInfo = other.getRawUserInfo();
    m_userInfo = other.getUserInfo();
    m_host = other.getHost();
    m_portText = other.getPortString();
    m_port = other.getPort();
    m_rawPath = other.getRawPath();
    m_path = other.getPath();
    m_rawFileName = other.getRawFileName();
    m_fileName = other.getFileName();
    m_rawName = other.getRawName();
    m_name = other.getName();
    m_rawExtension = other.getRawExtension();
    m_extension = other.getExtension();
    m_rawParentPath = other.getRawParentPath();
    m_parentPath = other.getParentPath();
    m_rawQuery = other.getRawQuery();
    m_query = other.getQuery();
    m_rawFragment = other.getRawFragment();
    m_fragment = other.getFragment();
    m_relative = other.isRelative();
    m_hierarchical = other.isHierarchical();
}

// Takes the raw components alone, since store() derives the others again. Host and port are copied
// rather than split anew, so they agree with what the members hold.
CURI::RawParts CURI::rawParts() const {
    RawParts parts;
    parts.scheme = optTextOf(m_scheme);
    parts.rawAuthority = optTextOf(m_rawAuthority);
    parts.rawUserInfo = optTextOf(m_rawUserInfo);
    parts.host = optTextOf(m_host);
    parts.portText = optTextOf(m_portText);
    parts.port = m_port;
    parts.rawPath = optTextOf(m_rawPath);
    parts.rawQuery = optTextOf(m_rawQuery);
    parts.rawFragment = optTextOf(m_rawFragment);
    parts.hierarchical = m_hierarchical;
    return parts;
}

// Sets every member from the raw components. Code that changes one component goes through
// rawParts() and back through here, so that no derived text is left behind.
void CURI::store(const RawParts& parts) {
    m_scheme = stringOf(parts.scheme);
    m_relative = !parts.scheme;
    m_hierarchical = parts.hierarchical;

    Text ssp = parts.schemeSpecificPart();
    m_rawSchemeSpecificPart = stringOf(ssp);
    // Decoded as a whole from the joined raw text, so the dot segments removed from the path below
    // are still present here.
    m_schemeSpecificPart = stringOf(decode(ssp, 0));

    m_rawAuthority = stringOf(parts.rawAuthority);
    m_authority = stringOf(decode(parts.rawAuthority));
    m_rawUserInfo = stringOf(parts.rawUserInfo);
    m_userInfo = stringOf(decode(parts.rawUserInfo));
    m_host = stringOf(parts.host);
    m_portText = stringOf(parts.portText);
    m_port = parts.port;

    // The raw path is stored as given, dot segments included, while the decoded path loses them:
    // "/a/../b" keeps that raw path and has the path "/b".
    m_rawPath = stringOf(parts.rawPath);
    const bool onDrive = parts.onDrive();
    // Decoding comes before the dot segments are removed, so an escaped ".." climbs like a plain
    // one.
    OptText path = decode(parts.rawPath);
    if (path)
        path = uriPath::removeDotSegments(*path, uriPath::Form::kDecoded, onDrive);
    m_path = stringOf(path);

    // The parts come from the raw path without its dot segments, split where the decoded path is, so
    // that a parent or file name never disagrees with the path itself ("/a/b/.." has the name "a",
    // not the file name "..", and neither has "/a/b/%2E%2E").
    OptText fileName, name, extension, parentPath;
    if (parts.rawPath && !parts.rawPath->empty()) {
        Text p = uriPath::removeDotSegments(*parts.rawPath, uriPath::Form::kRaw, onDrive);
        // A separator in raw text can be an escape and then takes three characters, as "%2F" does,
        // so its length is carried along with its position in all the cuts below.
        size_t trailing = 0;
        const size_t last = uriPath::lastSeparator(p, p.size(), uriPath::Form::kRaw, &trailing);
        // The root is its own parent and has no name.
        if (p == U"/") {
            parentPath = p;
        } else if (!p.empty() && (last == Text::npos || last + trailing != p.size())) {
            // Something follows the last separator, so the path names a file: "/a/b.txt" has its
            // last separator at 2, giving the file name and name "b.txt" and the parent path
            // "/a/". A path without a separator is all file name and has no parent.
            fileName = last == Text::npos ? p : p.substr(last + trailing);
            name = fileName;
            // The extension keeps its dot and starts at the last one: "a.tar.gz" gives ".gz", and
            // ".profile" is all extension.
            size_t dot = fileName->rfind(U'.');
            if (dot != Text::npos)
                extension = fileName->substr(dot);
            if (last != Text::npos)
                parentPath = p.substr(0, last + trailing);
        } else if (p.size() > trailing) {
            // The path ends in a separator and names a folder. In "/a/b/" the last separator is at
            // 4 and the one before it at 2, so the name is 1 character long, "b", and the parent
            // path is "/a/"; the file name stays absent.
            size_t length = 0;
            const size_t previous = uriPath::lastSeparator(p, last, uriPath::Form::kRaw, &length);
            if (previous != Text::npos) {
                name = p.substr(previous + length, last - previous - length);
                parentPath = p.substr(0, previous + length);
            }
        }
    }
    m_rawFileName = stringOf(fileName);
    // Each piece is decoded after the cut, so the decoded and raw forms cover the same stretch of
    // the path.
    m_fileName = stringOf(decode(fileName));
    m_rawName = stringOf(name);
    m_name = stringOf(decode(name));
    m_rawExtension = stringOf(extension);
    m_extension = stringOf(decode(extension));
    m_rawParentPath = stringOf(parentPath);
    m_parentPath = stringOf(decode(parentPath));

    m_rawQuery = stringOf(parts.rawQuery);
    m_query = stringOf(decode(parts.rawQuery));
    m_rawFragment = stringOf(parts.rawFragment);
    m_fragment = stringOf(decode(parts.rawFragment));
}

// Enough when the fragment alone has changed, as in resolve(): the other derived members do not
// depend on it, but the scheme-specific part contains it.
void CURI::rebuildSchemeSpecificPart() {
    Text ssp = rawParts().schemeSpecificPart();
    m_rawSchemeSpecificPart = stringOf(ssp);
    m_schemeSpecificPart = stringOf(decode(ssp, 0));
}

// Takes unescaped text. "&" and "=" pass unquoted, so "a=1&b=2" stays two parameters, while a "#"
// is escaped and cannot start a fragment. A null query removes the component.
void CURI::setQuery(const String& query) {
    RawParts parts = rawParts();
    parts.rawQuery = quote(optTextOf(query), kQueryAllowed);
    store(parts);
}

namespace {

// Whether text holds what a dot segment or a separator may hide: ".", "..", a backslash, or the
// escapes of ".", "/" and the backslash.
bool mayHideSegments(const Text& text) {
    // Decides whether CChildren may extend a folder's texts by plain appending; a true result
    // merely sends it the longer way through resolve().
    for (size_t i = 0; i < text.size(); ++i) {
        const char32_t c = text[i];
        if (c == U'\\')
            return true;
        // The dot must start a segment, and the segment must end after one or two dots: "/./" and
        // a final "/.." count, "/.x" and "/..a" do not.
        if (c == U'.' && (i == 0 || text[i - 1] == U'/') &&
            (i + 1 == text.size() || text[i + 1] == U'/' ||
             (text[i + 1] == U'.' && (i + 2 == text.size() || text[i + 2] == U'/'))))
            return true;
        if (c == U'%' && i + 2 < text.size()) {
            const char32_t high = text[i + 1];
            // Setting 0x20 makes the hex letter lower-case, so "%2E" and "%2e" both match.
            const char32_t low = text[i + 2] | 0x20;
            if ((high == U'2' && (low == U'e' || low == U'f')) || (high == U'5' && low == U'c'))
                return true;
        }
    }
    return false;
}

// Whether the units are a name that resolves as one plain segment: no separator, no surrogate (so
// every unit is its own character), and neither "." nor "..".
bool isPlainName(const wchar_t* units, size_t count) {
    // "." and ".." would be removed as dot segments, and an empty name would add no segment, so
    // none of them can simply be appended.
    if (count == 0 || (units[0] == L'.' && (count == 1 || (count == 2 && units[1] == L'.'))))
        return false;
    for (size_t i = 0; i < count; ++i) {
        const wchar_t c = units[i];
        if (c == L'/' || c == L'\\' || (c >= 0xD800 && c <= 0xDFFF))
            return false;
    }
    return true;
}

std::wstring wideOf(const String& text) {
    const String wide = text.toUTF16();
    return std::wstring(wide.wideChars(), static_cast<size_t>(wide->getByteLength() / 2));
}

}  // namespace

// Prepares to make many children of one folder: it checks once whether a child's texts are the
// folder's texts with the name appended, and if so keeps wide copies of the four texts that grow.
CURI::CChildren::CChildren(const CURI& folder) : m_folder(folder) {
    const Text rawPath = textOf(folder.m_rawPath);
    m_derivable = !folder.m_relative && folder.m_hierarchical && folder.m_rawQuery->isNull() &&
                  folder.m_rawFragment->isNull() && folder.m_rawFileName->isNull() && folder.m_rawExtension->isNull() &&
                  !rawPath.empty() && rawPath.back() == U'/' && !mayHideSegments(rawPath);
    if (!m_derivable)
        return;
    m_rawPath = wideOf(folder.m_rawPath);
    m_path = wideOf(folder.m_path);
    m_rawSchemeSpecificPart = wideOf(folder.m_rawSchemeSpecificPart);
    m_schemeSpecificPart = wideOf(folder.m_schemeSpecificPart);
}

// The general way: the name passes as a path through the components constructor, which quotes it,
// and is resolved against the folder. The shortcut in of() has to give the same components, so a
// change to the quoting or to how store() cuts a path must be carried over there.
P<CURI> CURI::CChildren::resolved(const String& name, bool isFolder) const {
    P<CURI> child = New<CURI>(String(null), isFolder ? name + "/" : name, String(null), String(null), String(null),
                              String(null), String(null));
    child->resolve(m_folder);
    return child;
}

// Makes the child's members from the prepared texts without parsing or cutting a path, and falls
// back to resolved() for a folder or name the shortcut does not cover.
P<CURI> CURI::CChildren::of(const String& name, bool isFolder) const {
    const String wide = name.toUTF16();
    const wchar_t* units = wide.wideChars();
    const size_t count = static_cast<size_t>(wide->getByteLength() / 2);
    if (!m_derivable || !isPlainName(units, count))
        return resolved(name, isFolder);
    // The path's quoting: ASCII that is neither unreserved nor allowed in a path becomes "%XX".
    static const wchar_t kHex[] = L"0123456789ABCDEF";
    // The length leaves out the set's terminating zero, so a zero character in a name is quoted
    // and not found among the allowed ones.
    const size_t allowedCount = std::char_traits<char32_t>::length(kPathAllowed);
    std::wstring quoted;
    quoted.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const wchar_t c = units[i];
        if (c >= 0x80 || isUnreserved(c) || std::char_traits<char32_t>::find(kPathAllowed, allowedCount, c)) {
            quoted += c;
        } else {
            quoted += L'%';
            // The character is below 0x80 here, so two hex digits hold it: a space, 0x20, becomes
            // "%20".
            quoted += kHex[(c >> 4) & 0xF];
            quoted += kHex[c & 0xF];
        }
    }
    // Every unit of the name and its quoting is a character: the lengths are known. One buffer
    // serves the four texts.
    std::wstring text;
    // Appends the name, and a "/" for a folder, to one of the folder's texts. The buffer is
    // overwritten by the next call, so each string has to be made with COPY.
    auto joined = [&](const std::wstring& head, const String& headText, const wchar_t* tail, size_t tailLength) {
        text.assign(head).append(tail, tailLength);
        if (isFolder)
            text += L'/';
        // The folder's text may hold surrogate pairs, so its character count comes from the String
        // and not from its units; the name adds one character per unit.
        const int characters = headText->getLength() + static_cast<int>(tailLength) + (isFolder ? 1 : 0);
        return String(New<CWCharString>(text.c_str(), checkedSize(2 * int64_t(text.size()), "URI text"), characters,
                                        CString::COPY));
    };
    auto whole = [](const wchar_t* part, size_t length) {
        // The product is formed in 64 bits, before checkedSize turns it into an int.
        const int bytes = checkedSize(2 * int64_t(length), "URI text");
        return String(New<CWCharString>(part, bytes, static_cast<int>(length), CString::COPY));
    };
    // Made over the null string this maker holds, then given the folder's components.
    P<CURI> child = P<CURI>::adopt(new CURI(Absent(), m_folder.m_rawQuery));
    // Scheme, authority and flags are the folder's own, and query and fragment are absent in it;
    // the lines below replace what the name changes.
    child->assign(m_folder);
    child->m_rawSchemeSpecificPart =
        joined(m_rawSchemeSpecificPart, m_folder.m_rawSchemeSpecificPart, quoted.c_str(), quoted.size());
    // Raw texts take the quoted name and decoded ones the plain name: in the folder "/d/", "a
    // b.txt" gives the raw path "/d/a%20b.txt" and the path "/d/a b.txt".
    child->m_schemeSpecificPart = joined(m_schemeSpecificPart, m_folder.m_schemeSpecificPart, units, count);
    child->m_rawPath = joined(m_rawPath, m_folder.m_rawPath, quoted.c_str(), quoted.size());
    child->m_path = joined(m_path, m_folder.m_path, units, count);
    child->m_rawName = whole(quoted.c_str(), quoted.size());
    child->m_name = wide;
    // A parent path includes its final "/", so the folder's whole path serves as it is.
    child->m_rawParentPath = m_folder.m_rawPath;
    child->m_parentPath = m_folder.m_path;
    // A folder's URI has no file name or extension: a child folder keeps those absent.
    if (isFolder)
        return child;
    child->m_rawFileName = child->m_rawName;
    child->m_fileName = wide;
    // The last "." of the name is the last of its quoted form: escapes hold none.
    size_t dot = count;
    // Stops one behind the last dot, or at 0 when there is none. For "b.txt" that is 2, and after
    // the step back the extension starts at 1 with 4 characters, ".txt".
    while (dot > 0 && units[dot - 1] != L'.')
        --dot;
    if (dot > 0) {
        --dot;
        const size_t rawDot = quoted.rfind(L'.');
        child->m_rawExtension = whole(quoted.c_str() + rawDot, quoted.size() - rawDot);
        child->m_extension = whole(units + dot, count - dot);
    }
    return child;
}

// Escapes consist of ASCII characters, so narrowing them to bytes for the Latin-1 string loses
// nothing.
String CURI::escapeCodePoint(unsigned int codePoint) {
    Text escaped;
    appendEscapedCodePoint(escaped, static_cast<char32_t>(codePoint));
    std::string bytes(escaped.begin(), escaped.end());
    return String::fromLatin1(bytes.c_str(), static_cast<int>(bytes.size()));
}

// A query or fragment that is present but empty makes the URI non-empty, since those are tested
// for null; a path without characters does not.
bool CURI::isEmpty() const {
    return m_scheme->isNull() && m_rawUserInfo->isNull() && m_host->isNull() && m_portText->isNull() &&
           m_rawQuery->isNull() && m_rawFragment->isNull() && m_rawPath->isEmpty();
}

bool CURI::isRelative() const {
    return m_relative;
}

bool CURI::isHierarchical() const {
    return m_hierarchical;
}

// Goes by the decoded path, so an escaped "/" at the end counts as well; a URI without a path is
// no folder.
bool CURI::isFolder() const {
    return !m_path->isNull() && m_path->endsWith("/");
}

bool CURI::hasScheme() const {
    return !m_scheme->isNull();
}

bool CURI::hasScheme(const String& scheme) const {
    return !m_scheme->isNull() && sameTextIgnoreCase(m_scheme, scheme);
}

String CURI::getScheme() const {
    return m_scheme;
}

String CURI::getSchemeSpecificPart() const {
    return m_schemeSpecificPart;
}

String CURI::getRawSchemeSpecificPart() const {
    return m_rawSchemeSpecificPart;
}

bool CURI::hasAuthority() const {
    return !m_authority->isNull();
}

String CURI::getAuthority() const {
    return m_authority;
}

String CURI::getRawAuthority() const {
    return m_rawAuthority;
}

bool CURI::hasUserInfo() const {
    return !m_userInfo->isNull();
}

String CURI::getUserInfo() const {
    return m_userInfo;
}

String CURI::getRawUserInfo() const {
    return m_rawUserInfo;
}

// Can be false although hasAuthority() is true: an authority whose port is no number is kept
// unsplit.
bool CURI::hasHost() const {
    return !m_host->isNull();
}

String CURI::getHost() const {
    return m_host;
}

bool CURI::hasPort() const {
    return !m_portText->isNull();
}

String CURI::getPortString() const {
    return m_portText;
}

// -1 when the URI names no port; no default for the scheme is filled in.
int CURI::getPort() const {
    return m_port;
}

bool CURI::hasPath() const {
    return !m_path->isNull();
}

String CURI::getPath() const {
    return m_path;
}

String CURI::getRawPath() const {
    return m_rawPath;
}

bool CURI::hasFileName() const {
    return !m_fileName->isNull();
}

String CURI::getFileName() const {
    return m_fileName;
}

String CURI::getRawFileName() const {
    return m_rawFileName;
}

// A folder has a name but no file name: for "/a/b/" this is true and hasFileName() is false.
bool CURI::hasName() const {
    return !m_name->isNull();
}

String CURI::getName() const {
    return m_name;
}

String CURI::getRawName() const {
    return m_rawName;
}

// The extension is compared with its dot, as ".txt", ignoring case. An empty argument matches a
// URI without an extension.
bool CURI::hasExtension(const String& extension) const {
    if (m_extension->isNull())
        return extension->getLength() == 0;
    return sameTextIgnoreCase(m_extension, extension);
}

bool CURI::hasExtension() const {
    return !m_extension->isNull();
}

String CURI::getExtension() const {
    return m_extension;
}

String CURI::getRawExtension() const {
    return m_rawExtension;
}

bool CURI::hasParentPath() const {
    return !m_parentPath->isNull();
}

String CURI::getParentPath() const {
    return m_parentPath;
}

String CURI::getRawParentPath() const {
    return m_rawParentPath;
}

// Leads from "/a/b.txt" and from "/a/b/" alike to "/a/". The root's parent path is "/" again, so a
// loop that climbs must stop at isRoot() and not wait for null.
P<IURI> CURI::getParent() const {
    if (m_parentPath->isNull())
        return P<IURI>();
    // The parent path is quoted again, as the components constructor does; user info, query and
    // fragment keep their raw forms, so an escaped "&", "=" or ":" keeps its meaning.
    RawParts parts = rawParts();
    Text path = textOf(m_parentPath);
    if (parts.host && !startsWith(path, U'/'))
        path.insert(path.begin(), U'/');
    parts.rawPath = quote(uriPath::removeDotSegments(path, uriPath::Form::kDecoded, parts.onDrive()), kPathAllowed);
    parts.hierarchical = true;
    P<CURI> parent = New<CURI>();
    parent->store(parts);
    return parent;
}

// A folder returns a copy of itself, so "/a/b/" stays "/a/b/" while "/a/b" gives "/a/". The result
// is null for a lone "b", which has no parent path.
P<IURI> CURI::getFolder() const {
    if (isFolder())
        return clone();
    return getParent();
}

bool CURI::hasQuery() const {
    return !m_query->isNull();
}

String CURI::getQuery() const {
    return m_query;
}

String CURI::getRawQuery() const {
    return m_rawQuery;
}

// Lists names in the order of the query, duplicates included: "a=1&b&a=2" gives "a", "b", "a".
// Without a query the enumeration is empty.
P<IEnum> CURI::getQueryParameterNames() const {
    P<CArray> names = New<CArray>();
    if (!m_rawQuery->isNull()) {
        // Split before decoding, so an escaped "&" or "=" stays inside its name or value.
        for (const Text& piece : splitAt(textOf(m_rawQuery), L'&'))
            names->add(stringOf(decode(piece.substr(0, piece.find(U'=')), 0)).get());
    }
    return createEnum(names);
}

// Returns the value of the first parameter whose name matches, ignoring case. A "+" is not turned
// into a space, since decode() handles escapes alone.
String CURI::getQueryParameter(const String& name) const {
    if (m_rawQuery->isNull())
        return null;
    for (const Text& piece : splitAt(textOf(m_rawQuery), L'&')) {
        size_t equals = piece.find(U'=');
        // A piece without "=" has no value and is passed over, so the result can be null for a
        // name that getQueryParameterNames() lists.
        if (equals == Text::npos)
            continue;
        // The cut is at the first "=", so "a=b=c" gives the name "a" and the value "b=c".
        if (sameTextIgnoreCase(stringOf(decode(piece.substr(0, equals), 0)), name))
            return stringOf(decode(piece.substr(equals + 1), 0));
    }
    return null;
}

bool CURI::hasFragment() const {
    return !m_fragment->isNull();
}

String CURI::getFragment() const {
    return m_fragment;
}

String CURI::getRawFragment() const {
    return m_rawFragment;
}

bool CURI::isRoot() const {
    return !m_path->isNull() && m_path->equalsAt("/", 0, -1);
}

// Also true for the root itself, whose parent path is "/".
bool CURI::isParentRoot() const {
    return !m_parentPath->isNull() && m_parentPath->equalsAt("/", 0, -1);
}

// Completes a relative reference in place, taking from the base what the reference lacks. A URI
// with a scheme is left as it is.
void CURI::resolve(const IURI& base) {
    if (!m_relative)
        return;
    // A reference with at most a fragment means the base itself, query included. The fragment must
    // be saved before assign() overwrites it, and it replaces the base's even when it is absent.
    if (m_scheme->isNull() && m_rawAuthority->isNull() && m_rawPath->isNull() && m_rawQuery->isNull()) {
        String rawFragment = m_rawFragment;
        String fragment = m_fragment;
        assign(base);
        m_rawFragment = rawFragment;
        m_fragment = fragment;
        // The text copied from the base still ends in the base's fragment.
        rebuildSchemeSpecificPart();
        return;
    }

    RawParts parts = rawParts();
    if (base.hasScheme())
        parts.scheme = optTextOf(base.getScheme());
    // A reference with its own authority, such as "//h/x", takes just the scheme; its path is
    // already complete.
    if (!parts.rawAuthority) {
        OptText baseAuthority = optTextOf(base.getRawAuthority());
        OptText basePath = optTextOf(base.getRawPath());
        if (baseAuthority)
            parts.rawAuthority = baseAuthority;
        // A path starting with "/" replaces the base's path; any other is appended to the base's
        // folder.
        if (!startsWith(parts.rawPath, U'/')) {
            if ((!basePath || basePath->empty()) && baseAuthority && parts.rawPath) {
                // Below an authority a path starts at the root, never right behind the host.
                parts.rawPath =
                    uriPath::removeDotSegments(U"/" + *parts.rawPath, uriPath::Form::kDecoded, parts.onDrive());
            } else if (basePath) {
                // With the base path "/a/b" and the reference "../c", the base is cut behind its
                // last slash to "/a/", merged to "/a/../c" and reduced to "/c". A reference
                // without a path, such as "?x", ends at the folder "/a/".
                size_t slash = basePath->rfind(U'/');
                Text merged = slash == Text::npos ? Text() : basePath->substr(0, slash + 1);
                if (parts.rawPath)
                    merged += *parts.rawPath;
                parts.rawPath = uriPath::removeDotSegments(merged, uriPath::Form::kDecoded, parts.onDrive());
            }
        }
        // The authority may now be the base's, so user info, host and port are split from it
        // again.
        parts.splitAuthority();
    }
    store(parts);
}

void CURI::relativize(const IURI& base) {
    if (m_relative || !base.hasScheme() || !sameText(m_scheme, base.getScheme()))
        return;
    // An opaque part has no folders to be relative to.
    if (!m_hierarchical || !base.isHierarchical())
        return;
    // A reference has no authority of its own and takes the base's, so only a URI of the same
    // authority may drop it.
    if (!m_rawAuthority->isNull() || base.hasAuthority()) {
        // An authority that could not be split has no host to compare, so if either side is in
        // that state the raw texts are compared whole.
        bool unsplit = (!m_rawAuthority->isNull() && m_host->isNull()) || (base.hasAuthority() && !base.hasHost());
        if (unsplit) {
            if (!sameText(m_rawAuthority, base.getRawAuthority()))
                return;
        } else if (!sameText(m_rawUserInfo, base.getRawUserInfo()) || !sameTextIgnoreCase(m_host, base.getHost()) ||
                   m_port != base.getPort()) {
            // The host is compared without case and the port as a number: "h:080" and "h:80"
            // agree, but "h:80" and "h" differ, being 80 and -1.
            return;
        }
    }

    const bool onDrive = rawParts().onDrive();
    // Both paths lose their dot segments before they are compared, or "/a/./b" would not share its
    // folders with "/a/b"; an absent path counts as empty.
    auto dotFree = [&](const String& rawPath) {
        return rawPath->isNull() ? Text()
                                 : uriPath::removeDotSegments(textOf(rawPath), uriPath::Form::kDecoded, onDrive);
    };
    Text path = dotFree(m_rawPath);
    Text basePath = dotFree(base.getRawPath());
    bool folder = path.empty() || path.back() == U'/';
    // The leading slash is cut off because it would yield an empty first segment; "/a/b/" gives
    // "a" and "b".
    std::vector<Text> segments = splitAt(startsWith(path, U'/') ? path.substr(1) : path, L'/');
    std::vector<Text> baseFolders = splitAt(startsWith(basePath, U'/') ? basePath.substr(1) : basePath, L'/');
    // References resolve against the base's folder: its last segment is a file unless the base
    // names a folder.
    if (!basePath.empty() && basePath.back() != U'/' && !baseFolders.empty())
        baseFolders.pop_back();
    // From the root any path can be reached without a shared folder, so a base such as "/x" or one
    // without a path allows the reference even when nothing is common.
    bool baseIsRoot = baseFolders.empty() && (basePath.empty() || basePath[0] == U'/');

    // Only folders can be common: a file named like a folder of the base is still a file.
    size_t folderCount = segments.size();
    // The last segment of a file path is left out of the comparison: "/a/b" against "/a/b/c"
    // shares just "a" and becomes "../b".
    if (!folder && folderCount > 0)
        --folderCount;
    size_t common = 0;
    while (common < folderCount && common < baseFolders.size() && segments[common] == baseFolders[common])
        ++common;
    // With no folder in common the URI stays absolute instead of climbing to the root and down
    // again.
    if (common == 0 && !baseIsRoot)
        return;

    Text relative;
    // One step up for each base folder that is not shared, then down through the remaining
    // segments of this path.
    for (size_t i = common; i < baseFolders.size(); ++i)
        relative += U"../";
    for (size_t i = common; i < segments.size(); ++i) {
        // A first segment with a ":" would read as a scheme, an empty one as the root.
        if (relative.empty() && (segments[i].empty() || segments[i].find(U':') != Text::npos))
            relative += U"./";
        relative += segments[i];
        relative += U'/';
    }
    // The loop ended every segment with "/", which is right for a folder but would turn a file
    // into one.
    if (!folder && !relative.empty())
        relative.pop_back();
    // The base's own folder: an empty reference would stand for the base itself, query and all.
    if (relative.empty())
        relative = U"./";

    RawParts parts = rawParts();
    parts.scheme.reset();
    parts.rawAuthority.reset();
    // With the authority gone this clears user info, host and port too. Query and fragment stay
    // those of this URI, and the missing scheme makes store() mark it relative.
    parts.splitAuthority();
    parts.rawPath = relative;
    parts.hierarchical = true;
    store(parts);
}

P<IURI> CURI::clone() const {
    return New<CURI>(*this);
}

// Joins the raw components, so ASCII escapes come out as they were stored and characters beyond
// ASCII appear unescaped. Present but empty components still write their delimiter.
String CURI::toString() const {
    Text text;
    if (!m_scheme->isNull()) {
        text += textOf(m_scheme);
        text += U':';
    }
    if (!m_rawAuthority->isNull()) {
        text += U"//";
        text += textOf(m_rawAuthority);
    }
    if (!m_rawPath->isNull())
        text += textOf(m_rawPath);
    if (!m_rawQuery->isNull()) {
        text += U'?';
        text += textOf(m_rawQuery);
    }
    if (!m_rawFragment->isNull()) {
        text += U'#';
        text += textOf(m_rawFragment);
    }
    return utf8StringOf(text);
}

// Escapes what toString() leaves as characters beyond ASCII. Existing escapes consist of ASCII and
// pass unchanged, so nothing is escaped twice.
String CURI::toASCIIString() const {
    Text text = textOf(toString());
    Text ascii;
    ascii.reserve(text.size());
    for (char32_t c : text) {
        if (c >= 0x80)
            appendEscapedCodePoint(ascii, c);
        else
            ascii.push_back(c);
    }
    return utf8StringOf(ascii);
}

String CURI::toUTF8String() const {
    return String::toUTF8(toString());
}

}  // namespace kavu
