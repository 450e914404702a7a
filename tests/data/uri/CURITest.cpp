/*
 * Exercises CURI through tables of texts and the components expected from them. Most tests parse
 * or build a URI, then compare its getters with a row through shown, which keeps a null component
 * apart from an empty one. The tests move from parsing, escapes and dot segments to path parts and
 * building from components, then to resolving, relativizing, query parameters, parents, copies and
 * the children of a folder. Raw getters are checked for the escaped form and their plain
 * counterparts for the decoded one. Several tests also go full circle, parsing a result again or
 * resolving a relativized URI, to show that the stored components still agree with the text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/collections/IEnum.h"
#include "core/errors/CParseError.h"
#include "core/object/Cast.h"
#include "core/object/New.h"
#include "core/text/ICharEncoding.h"
#include "data/uri/CURI.h"
#include "tests/data/uri/URITestSupport.h"

namespace kavu {
namespace {

using test::shown;
using test::textOrNull;

// Builds a URI from its whole text. The constructor used here takes a single string and splits it,
// unlike the seven-argument one, which takes unescaped components and quotes them.
P<CURI> parse(const wchar_t* text) {
    return New<CURI>(String::copyOf(text));
}

// Drains the enumeration into a vector so that names and their order can be compared in one step.
// The enumeration is used up afterwards, so the callers pass a fresh one.
std::vector<std::wstring> namesOf(IEnum* names) {
    std::vector<std::wstring> out;
    while (names->hasMore())
        out.push_back(shown(String(cast<IString>(names->next().get()))));
    return out;
}

TEST(CURITest, ParsesComponents) {
    const struct {
        const wchar_t* text;
        const wchar_t* scheme;
        const wchar_t* rawAuthority;
        const wchar_t* userInfo;
        const wchar_t* host;
        const wchar_t* portText;
        // -1 stands for no port, both where none is written and where the authority could not be
        // split.
        int port;
        const wchar_t* rawPath;
        const wchar_t* query;
        const wchar_t* fragment;
        // Relative means without a scheme. ":x" has an empty scheme, which still counts as one, so
        // it is not relative.
        bool relative;
        // A URI with a scheme is hierarchical when a "/" follows the colon. Otherwise the rest is
        // opaque and goes into the raw path whole: in "registry:HKEY_USERS/Software?a#b" the "?"
        // and "#" start no query or fragment. A Windows path such as "C:\dir\f.txt" is read the
        // same way, with the scheme "C". Without a scheme a URI is hierarchical, even when it is
        // empty.
        bool hierarchical;
    } cases[] = {
        {L"file:///C:/dir/a.txt", L"file", L"", nullptr, L"", nullptr, -1, L"/C:/dir/a.txt", nullptr, nullptr, false,
         true},
        {L"file:/C:/x", L"file", nullptr, nullptr, nullptr, nullptr, -1, L"/C:/x", nullptr, nullptr, false, true},
        {L"//server/share/f", nullptr, L"server", nullptr, L"server", nullptr, -1, L"/share/f", nullptr, nullptr, true,
         true},
        {L"registry:HKEY_USERS/Software?a#b", L"registry", nullptr, nullptr, nullptr, nullptr, -1,
         L"HKEY_USERS/Software?a#b", nullptr, nullptr, false, false},
        {L"C:\\dir\\f.txt", L"C", nullptr, nullptr, nullptr, nullptr, -1, L"\\dir\\f.txt", nullptr, nullptr, false,
         false},
        {L":x", L"", nullptr, nullptr, nullptr, nullptr, -1, L"x", nullptr, nullptr, false, false},
        {L"svc:", L"svc", nullptr, nullptr, nullptr, nullptr, -1, nullptr, nullptr, nullptr, false, false},
        {L"svc://u@h:80/p?q#f", L"svc", L"u@h:80", L"u", L"h", L"80", 80, L"/p", L"q", L"f", false, true},
        {L"svc://h:abc/p", L"svc", L"h:abc", nullptr, nullptr, nullptr, -1, L"/p", nullptr, nullptr, false, true},
        {L"svc://h:/p", L"svc", L"h:", nullptr, nullptr, nullptr, -1, L"/p", nullptr, nullptr, false, true},
        {L"svc://[::1]/", L"svc", L"[::1]", nullptr, L"[::1]", nullptr, -1, L"/", nullptr, nullptr, false, true},
        {L"svc://[::1]:81/", L"svc", L"[::1]:81", nullptr, L"[::1]", L"81", 81, L"/", nullptr, nullptr, false, true},
        {L"svc://a@b@c/", L"svc", L"a@b@c", L"a", L"b@c", nullptr, -1, L"/", nullptr, nullptr, false, true},
        {L"svc://h?q", L"svc", L"h", nullptr, L"h", nullptr, -1, nullptr, L"q", nullptr, false, true},
        {L"a/b:c?x#y", nullptr, nullptr, nullptr, nullptr, nullptr, -1, L"a/b:c", L"x", L"y", true, true},
        {L"?q", nullptr, nullptr, nullptr, nullptr, nullptr, -1, nullptr, L"q", nullptr, true, true},
        {L"#f", nullptr, nullptr, nullptr, nullptr, nullptr, -1, nullptr, nullptr, L"f", true, true},
        {L"", nullptr, nullptr, nullptr, nullptr, nullptr, -1, nullptr, nullptr, nullptr, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "text: " << shown(c.text));
        P<CURI> uri = parse(c.text);
        EXPECT_EQ(shown(c.scheme), shown(uri->getScheme()));
        EXPECT_EQ(shown(c.rawAuthority), shown(uri->getRawAuthority()));
        EXPECT_EQ(shown(c.userInfo), shown(uri->getUserInfo()));
        EXPECT_EQ(shown(c.host), shown(uri->getHost()));
        EXPECT_EQ(shown(c.portText), shown(uri->getPortString()));
        EXPECT_EQ(c.port, uri->getPort());
        EXPECT_EQ(shown(c.rawPath), shown(uri->getRawPath()));
        EXPECT_EQ(shown(c.query), shown(uri->getQuery()));
        EXPECT_EQ(shown(c.fragment), shown(uri->getFragment()));
        EXPECT_EQ(c.relative, uri->isRelative());
        EXPECT_EQ(c.hierarchical, uri->isHierarchical());
        EXPECT_EQ(c.scheme != nullptr, uri->hasScheme());
        EXPECT_EQ(c.rawAuthority != nullptr, uri->hasAuthority());
        EXPECT_EQ(c.host != nullptr, uri->hasHost());
        EXPECT_EQ(c.portText != nullptr, uri->hasPort());
        EXPECT_EQ(c.query != nullptr, uri->hasQuery());
        EXPECT_EQ(c.fragment != nullptr, uri->hasFragment());
        // The text form is what was parsed.
        EXPECT_EQ(shown(c.text), shown(uri->toString()));
    }
}

// The scheme-specific part runs to the end of the text, so it includes the query and the fragment
// with their delimiters.
TEST(CURITest, SchemeSpecificPartKeepsEverythingAfterTheScheme) {
    P<CURI> uri = parse(L"svc://u%20v@h:80/p%41?q#f");
    EXPECT_EQ(L"//u%20v@h:80/p%41?q#f", shown(uri->getRawSchemeSpecificPart()));
    // Decoding turns %20 into a space and %41 into "A" and leaves the delimiters where they were.
    EXPECT_EQ(L"//u v@h:80/pA?q#f", shown(uri->getSchemeSpecificPart()));
    EXPECT_EQ(L"u v@h:80", shown(uri->getAuthority()));
    EXPECT_EQ(L"u%20v", shown(uri->getRawUserInfo()));
    EXPECT_EQ(L"u v", shown(uri->getUserInfo()));
}

// The default constructor gives the same kind of URI as parsing "": relative, hierarchical and
// without components. Its getters give null strings, but toString gives an empty text.
TEST(CURITest, EmptyURI) {
    P<CURI> uri = New<CURI>();
    EXPECT_TRUE(uri->isEmpty());
    EXPECT_TRUE(uri->isRelative());
    EXPECT_TRUE(uri->isHierarchical());
    EXPECT_EQ(-1, uri->getPort());
    EXPECT_TRUE(uri->getPath()->isNull());
    EXPECT_TRUE(uri->getRawSchemeSpecificPart()->isNull());
    EXPECT_EQ(L"", shown(uri->toString()));
    EXPECT_TRUE(parse(L"")->isEmpty());
    // A lone scheme, fragment or "//" is enough to make a URI non-empty, although no path follows.
    EXPECT_FALSE(parse(L"file:")->isEmpty());
    EXPECT_FALSE(parse(L"#f")->isEmpty());
    EXPECT_FALSE(parse(L"//")->isEmpty());
}

// Escapes of non-ASCII characters become characters at once; the decoded forms decode the rest.
TEST(CURITest, DecodesEscapes) {
    // Decoding has two stages. Parsing turns escaped bytes of 0x80 and above into characters,
    // which already shows in the raw path, and getPath then decodes the remaining ASCII escapes.
    // In "/%C3%28" the byte C3 has no valid continuation, so it becomes U+00C3 by itself; the raw
    // path keeps %28, and getPath turns it into "(".
    const struct {
        const wchar_t* text;
        // Bytes that form valid UTF-8 are joined, so %C3%A9 becomes U+00E9. Others become the
        // character of the same number: %E9 also gives U+00E9, and the overlong pair %C0%AF gives
        // U+00C0 U+00AF, not a "/".
        const wchar_t* rawPath;
        // Decoding happens once. "%25C3%25A9" becomes the text "%C3%A9" and is not decoded again
        // into U+00E9. Incomplete or non-hexadecimal escapes such as "%4", "%ZZ" and a final "%"
        // stay as they are.
        const wchar_t* path;
    } cases[] = {
        {L"/a%41b", L"/a%41b", L"/aAb"},
        {L"/a%2fb", L"/a%2fb", L"/a/b"},
        {L"/%C3%A9", L"/\u00e9", L"/\u00e9"},
        {L"/%c3%a9", L"/\u00e9", L"/\u00e9"},
        {L"/%E9", L"/\u00e9", L"/\u00e9"},
        {L"/%E2%82%AC", L"/\u20ac", L"/\u20ac"},
        {L"/%F0%9F%98%80", L"/\U0001F600", L"/\U0001F600"},
        {L"/%ZZ", L"/%ZZ", L"/%ZZ"},
        {L"/50%", L"/50%", L"/50%"},
        {L"/%4", L"/%4", L"/%4"},
        {L"/%C3%28", L"/\u00c3%28", L"/\u00c3("},
        {L"/%C3", L"/\u00c3", L"/\u00c3"},
        {L"/%80", L"/\u0080", L"/\u0080"},
        {L"/%C0%AF", L"/\u00c0\u00af", L"/\u00c0\u00af"},
        {L"/%25C3%25A9", L"/%25C3%25A9", L"/%C3%A9"},
        {L"/\u00e9", L"/\u00e9", L"/\u00e9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "text: " << shown(c.text));
        P<CURI> uri = parse(c.text);
        EXPECT_EQ(shown(c.rawPath), shown(uri->getRawPath()));
        EXPECT_EQ(shown(c.path), shown(uri->getPath()));
    }
}

// The raw path keeps its dot segments; the decoded path has them removed, with a backslash taken for
// the separator Windows reads it as.
TEST(CURITest, RemovesDotSegmentsFromThePath) {
    // Each ".." takes away the segment before it: in "/a/b/c/../../d" the two of them remove c and
    // b, which leaves "/a/d". An empty segment counts too, so "/a//../b" gives "/a/b". A ".." with
    // nothing left to remove is kept, as in "a/../../b", which gives "../b".
    const struct {
        const wchar_t* text;
        // Escapes are decoded before the segments are examined, so "%2E%2E" works as ".." and
        // "..%5C" as ".." with its separator. A path that ends in a dot segment ends in "/"
        // afterwards: "/a/b/.." becomes "/a/", a folder. Names that merely start with dots, such
        // as ".b" and "..c", are ordinary segments.
        const wchar_t* path;
    } cases[] = {
        {L"/a/./b/../c", L"/a/c"},
        {L"a/b/../c", L"a/c"},
        {L"/a/../b", L"/b"},
        {L"a/../../b", L"../b"},
        {L"/../a", L"/../a"},
        {L"../a", L"../a"},
        {L"../../a", L"../../a"},
        {L"/a/b/..", L"/a/"},
        {L"/a/b/.", L"/a/b/"},
        {L"./a", L"a"},
        {L"/a/b/c/../../d", L"/a/d"},
        {L"/a//../b", L"/a/b"},
        {L"/a/.b/..c/", L"/a/.b/..c/"},
        {L"/a/%2E%2E/b", L"/b"},
        {L"/dir/..%5Cx", L"/x"},
        {L"/dir/sub/..%5C..%5Cx", L"/x"},
        {L"/a/b\\..\\c", L"/a/c"},
        {L"/a/.%5Cb", L"/a/b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "text: " << shown(c.text));
        P<CURI> uri = parse(c.text);
        // None of these texts has a scheme, authority, query or fragment, so the raw path must
        // equal the whole text, dot segments and escapes included.
        EXPECT_EQ(shown(c.text), shown(uri->getRawPath()));
        EXPECT_EQ(shown(c.path), shown(uri->getPath()));
    }
}

// The parts come from the decoded, dot-free path. "/a/b/.." is therefore split as "/a/", and
// "b%20c.TXT" is reported with a space.
TEST(CURITest, SplitsPathParts) {
    const struct {
        const wchar_t* text;
        // The file name is what follows the last separator, and null when nothing does. An opaque
        // URI is split as well: "registry:HKEY_USERS/Software" has the file name "Software".
        const wchar_t* fileName;
        // For a folder the name is the segment before the closing "/", so "/a/b/" has the name "b"
        // but no file name. This needs a slash on both sides of the segment: "a/" has neither a
        // name nor a parent path, although it is a folder.
        const wchar_t* name;
        // The extension starts at the last dot and includes it: "a.tar.gz" gives ".gz" and "a."
        // gives ".". In ".bashrc" the first dot is also the last, so the whole name is the
        // extension.
        const wchar_t* extension;
        const wchar_t* parentPath;
        bool folder;
        bool root;
        // True where the parent path is "/". The root is its own parent, so "/" has both flags
        // set.
        bool parentRoot;
    } cases[] = {
        {L"file:///C:/dir/a.txt", L"a.txt", L"a.txt", L".txt", L"/C:/dir/", false, false, false},
        {L"/a/b/", nullptr, L"b", nullptr, L"/a/", true, false, false},
        {L"/", nullptr, nullptr, nullptr, L"/", true, true, true},
        {L"/a", L"a", L"a", nullptr, L"/", false, false, true},
        {L"/a/", nullptr, L"a", nullptr, L"/", true, false, true},
        {L"x/.bashrc", L".bashrc", L".bashrc", L".bashrc", L"x/", false, false, false},
        {L"x/a.", L"a.", L"a.", L".", L"x/", false, false, false},
        {L"x/a.tar.gz", L"a.tar.gz", L"a.tar.gz", L".gz", L"x/", false, false, false},
        {L"a", L"a", L"a", nullptr, nullptr, false, false, false},
        {L"a/", nullptr, nullptr, nullptr, nullptr, true, false, false},
        {L"/a/b%20c.TXT", L"b c.TXT", L"b c.TXT", L".TXT", L"/a/", false, false, false},
        {L"/a/b/..", nullptr, L"a", nullptr, L"/", true, false, true},
        {L"/a/./b/../c.d", L"c.d", L"c.d", L".d", L"/a/", false, false, false},
        {L"svc://h", nullptr, nullptr, nullptr, nullptr, false, false, false},
        {L"registry:HKEY_USERS/Software", L"Software", L"Software", nullptr, L"HKEY_USERS/", false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "text: " << shown(c.text));
        P<CURI> uri = parse(c.text);
        EXPECT_EQ(shown(c.fileName), shown(uri->getFileName()));
        EXPECT_EQ(shown(c.name), shown(uri->getName()));
        EXPECT_EQ(shown(c.extension), shown(uri->getExtension()));
        EXPECT_EQ(shown(c.parentPath), shown(uri->getParentPath()));
        EXPECT_EQ(c.fileName != nullptr, uri->hasFileName());
        EXPECT_EQ(c.name != nullptr, uri->hasName());
        EXPECT_EQ(c.extension != nullptr, uri->hasExtension());
        EXPECT_EQ(c.parentPath != nullptr, uri->hasParentPath());
        EXPECT_EQ(c.folder, uri->isFolder());
        EXPECT_EQ(c.root, uri->isRoot());
        EXPECT_EQ(c.parentRoot, uri->isParentRoot());
    }
}

// The raw parts are cut from the path with its escapes in place, and the others are decoded: %58
// is "X", so ".t%58t" reads as ".tXt".
TEST(CURITest, RawPathPartsKeepTheirEscapes) {
    P<CURI> uri = parse(L"/d%20e/f%20g.t%58t");
    EXPECT_EQ(L"f%20g.t%58t", shown(uri->getRawFileName()));
    EXPECT_EQ(L"f%20g.t%58t", shown(uri->getRawName()));
    EXPECT_EQ(L".t%58t", shown(uri->getRawExtension()));
    EXPECT_EQ(L".tXt", shown(uri->getExtension()));
    EXPECT_EQ(L"/d%20e/", shown(uri->getRawParentPath()));
    EXPECT_EQ(L"/d e/", shown(uri->getParentPath()));
}

// The argument must include the dot, so "txt" does not match "a.txt". Null and "" both ask for a
// path without an extension: they match "a" and fail for "a.txt". The comparison is with the last
// extension, so "y.srt.bak" does not have ".srt".
TEST(CURITest, HasExtensionIgnoresCase) {
    const struct {
        const wchar_t* text;
        const wchar_t* extension;
        bool expected;
    } cases[] = {
        {L"a.txt", L".TXT", true},    {L"a.txt", L".txt", true},
        {L"a.txt", L"txt", false},    {L"a.txt", L"", false},
        {L"a.txt", nullptr, false},   {L"a", L"", true},
        {L"a", nullptr, true},        {L"a", L".txt", false},
        {L"/x/y.SRT", L".srt", true}, {L"/x/y.srt.bak", L".srt", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << shown(c.text) << " with " << shown(c.extension));
        EXPECT_EQ(c.expected, parse(c.text)->hasExtension(textOrNull(c.extension)));
    }
}

TEST(CURITest, HasSchemeIgnoresCase) {
    P<CURI> uri = parse(L"File:///x");
    EXPECT_TRUE(uri->hasScheme(String("file")));
    EXPECT_TRUE(uri->hasScheme(String("FILE")));
    // The scheme is compared whole, so a prefix does not match.
    EXPECT_FALSE(uri->hasScheme(String("fil")));
    // An absent scheme is not an empty one: "/x" has none and does not match "", while ":x" has an
    // empty scheme and does.
    EXPECT_FALSE(parse(L"/x")->hasScheme(String("")));
    EXPECT_TRUE(parse(L":x")->hasScheme(String("")));
}

// The components are passed unescaped, and the constructor quotes them, joins them and adds the
// delimiters. A "%" in the input is therefore a plain character that becomes "%25"; text that is
// already escaped would be escaped again.
TEST(CURITest, BuildsFromComponents) {
    const struct {
        const wchar_t* scheme;
        // Dot segments are removed before the text is written, so "/a/./b/../c" yields
        // "file:/a/c"; a parsed URI would keep them in its raw path. A backslash separates
        // segments for this step, as in "a\..\b", which becomes "b", but one that remains is
        // escaped as %5C.
        const wchar_t* path;
        const wchar_t* host;
        const wchar_t* port;
        // The "@" is escaped because parsing ends the user info at the first one: "u:p@x" is
        // written as "u:p%40x". The ":" may stay.
        const wchar_t* userInfo;
        // "/", "?", "&" and "=" stay as they are in a query, so "a=1&b=%/?" changes in its "%"
        // alone.
        const wchar_t* query;
        const wchar_t* fragment;
        const wchar_t* text;
        // The path that getPath must report, which can differ from the one passed in: "p" comes
        // back as "/p" and "/a/./b/../c" as "/a/c".
        const wchar_t* path_;
    } cases[] = {
        {nullptr, L"p", L"h", nullptr, nullptr, nullptr, nullptr, L"//h/p", L"/p"},
        {nullptr, L"a b", nullptr, nullptr, nullptr, nullptr, nullptr, L"a%20b", L"a b"},
        {L"svc", L"/p", L"h", nullptr, L"u:p@x", nullptr, nullptr, L"svc://u:p%40x@h/p", L"/p"},
        {L"svc", L"/p", L"h", L"8080", nullptr, nullptr, nullptr, L"svc://h:8080/p", L"/p"},
        {L"svc", nullptr, nullptr, L"1", nullptr, nullptr, nullptr, L"svc://:1", nullptr},
        {L"file", L"/C:/x", L"", nullptr, nullptr, nullptr, nullptr, L"file:///C:/x", L"/C:/x"},
        {L"file", L"/a/./b/../c", nullptr, nullptr, nullptr, nullptr, nullptr, L"file:/a/c", L"/a/c"},
        {nullptr, L"a\\..\\b", nullptr, nullptr, nullptr, nullptr, nullptr, L"b", L"b"},
        {nullptr, L"dir\\f", nullptr, nullptr, nullptr, nullptr, nullptr, L"dir%5Cf", L"dir\\f"},
        {nullptr, L"/50%/#?[]", nullptr, nullptr, nullptr, nullptr, nullptr, L"/50%25/%23%3F%5B%5D", L"/50%/#?[]"},
        {nullptr, L"/;:,@&=+$-_.!~*'()", nullptr, nullptr, nullptr, nullptr, nullptr, L"/;:,@&=+$-_.!~*'()",
         L"/;:,@&=+$-_.!~*'()"},
        {nullptr, L"/\u00e9", nullptr, nullptr, nullptr, nullptr, nullptr, L"/\u00e9", L"/\u00e9"},
        {nullptr, nullptr, nullptr, nullptr, nullptr, L"a=1&b=%/?", nullptr, L"?a=1&b=%25/?", nullptr},
        {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, L"f g#", L"#f%20g%23", nullptr},
        {nullptr, nullptr, nullptr, nullptr, L"a b", nullptr, nullptr, L"//a%20b@", nullptr},
        {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, L"", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "expected: " << shown(c.text));
        // The order is scheme, path, host, port, user info, query, fragment, which is not the
        // order in the text. As all seven are strings, the compiler does not notice two that are
        // swapped.
        P<CURI> uri = New<CURI>(textOrNull(c.scheme), textOrNull(c.path), textOrNull(c.host), textOrNull(c.port),
                                textOrNull(c.userInfo), textOrNull(c.query), textOrNull(c.fragment));
        EXPECT_EQ(shown(c.text), shown(uri->toString()));
        EXPECT_EQ(shown(c.path_), shown(uri->getPath()));
        EXPECT_EQ(shown(c.scheme), shown(uri->getScheme()));
        EXPECT_EQ(c.scheme == nullptr, uri->isRelative());
        EXPECT_TRUE(uri->isHierarchical());
        EXPECT_EQ(shown(c.host), shown(uri->getHost()));
        EXPECT_EQ(shown(c.userInfo), shown(uri->getUserInfo()));
        EXPECT_EQ(shown(c.query), shown(uri->getQuery()));
        EXPECT_EQ(shown(c.fragment), shown(uri->getFragment()));
        // The scheme-specific part is the text after the scheme.
        String text = uri->toString();
        EXPECT_EQ(shown(c.scheme ? text.substring(static_cast<int>(wcslen(c.scheme)) + 1) : text),
                  shown(uri->getRawSchemeSpecificPart()));
    }
}

TEST(CURITest, BuildingWithABadPortRaisesTheParseError) {
    for (const wchar_t* port : {L"8x", L"", L"-1", L" 80"}) {
        SCOPED_TRACE(testing::Message() << "port: " << shown(port));
        try {
            New<CURI>(String("svc"), String("/p"), String("h"), String::copyOf(port), null, null, null);
            // Without this line a constructor that returned normally would let the test pass.
            ADD_FAILURE() << "no error";
        } catch (const CParseError& error) {
            EXPECT_EQ(L"Error parsing integer.", shown(error.getDescription()));
        }
    }
}

TEST(CURITest, TextForms) {
    // U+1F600 lies outside the 16-bit range, so with Windows' wchar_t it is a surrogate pair that
    // must be encoded as one character.
    P<CURI> uri = New<CURI>(String("file"), String::copyOf(L"/\u00e9 \U0001F600"), String(""), null, null, null, null);
    // toString escapes the space but keeps non-ASCII characters readable. toASCIIString also
    // escapes those, as their UTF-8 bytes: U+00E9 becomes %C3%A9.
    EXPECT_EQ(L"file:///\u00e9%20\U0001F600", shown(uri->toString()));
    EXPECT_EQ(L"file:///%C3%A9%20%F0%9F%98%80", shown(uri->toASCIIString()));
    String utf8 = uri->toUTF8String();
    // The UTF-8 form has the same characters as toString, escapes included, and differs in its
    // encoding alone.
    EXPECT_EQ(ICharEncoding::ID_UTF8, utf8->getEncodingId());
    EXPECT_EQ(L"file:///\u00e9%20\U0001F600", shown(utf8));
    // A parsed ASCII form reads back as the same URI.
    EXPECT_EQ(L"/\u00e9 \U0001F600", shown(parse(L"file:///%C3%A9%20%F0%9F%98%80")->getPath()));
}

// For 0xE9 the top bits give C0 | 3 = C3 and the low six give 80 | 29 = A9 in hexadecimal, hence
// "%C3%A9". 0x7F is the last code point that takes one byte, while 0x20AC takes three and 0x1F600
// four.
TEST(CURITest, EscapeCodePointWritesUTF8BytesInUpperCase) {
    const struct {
        unsigned int codePoint;
        const wchar_t* escaped;
    } cases[] = {
        {0x20, L"%20"}, {0xE9, L"%C3%A9"}, {0x20AC, L"%E2%82%AC"}, {0x1F600, L"%F0%9F%98%80"}, {0x7F, L"%7F"},
    };
    for (const auto& c : cases) {
        String escaped = CURI::escapeCodePoint(c.codePoint);
        EXPECT_EQ(shown(c.escaped), shown(escaped));
        // The result consists of "%" and hexadecimal digits, so a Latin-1 string can hold it
        // whatever the code point.
        EXPECT_EQ(ICharEncoding::ID_LATIN1, escaped->getEncodingId());
    }
}

// The examples of RFC 2396, appendix C, against its base.
TEST(CURITest, ResolvesTheRFC2396Examples) {
    // A relative path replaces what follows the last "/" of the base path, here "d;p", and the
    // base's query is dropped. For "../g" the merged path "/b/c/../g" becomes "/b/g".
    const wchar_t* base = L"http://a/b/c/d;p?q";
    const struct {
        const wchar_t* reference;
        // An empty reference and "#s" keep the base's path and query, while "?y" drops "d;p". A
        // surplus ".." stays in the text, so "../../../g" gives "/../g". A path that starts with
        // "/" is taken over without removing its dots, and dots in a query or fragment are plain
        // text. A reference with its own scheme, even "http:g", stays as it is.
        const wchar_t* resolved;
    } cases[] = {
        {L"g:h", L"g:h"},
        {L"g", L"http://a/b/c/g"},
        {L"./g", L"http://a/b/c/g"},
        {L"g/", L"http://a/b/c/g/"},
        {L"/g", L"http://a/g"},
        {L"//g", L"http://g"},
        {L"?y", L"http://a/b/c/?y"},
        {L"g?y", L"http://a/b/c/g?y"},
        {L"#s", L"http://a/b/c/d;p?q#s"},
        {L"g#s", L"http://a/b/c/g#s"},
        {L"g?y#s", L"http://a/b/c/g?y#s"},
        {L";x", L"http://a/b/c/;x"},
        {L"g;x", L"http://a/b/c/g;x"},
        {L"g;x?y#s", L"http://a/b/c/g;x?y#s"},
        {L".", L"http://a/b/c/"},
        {L"./", L"http://a/b/c/"},
        {L"..", L"http://a/b/"},
        {L"../", L"http://a/b/"},
        {L"../g", L"http://a/b/g"},
        {L"../..", L"http://a/"},
        {L"../../", L"http://a/"},
        {L"../../g", L"http://a/g"},
        {L"", L"http://a/b/c/d;p?q"},
        {L"../../../g", L"http://a/../g"},
        {L"../../../../g", L"http://a/../../g"},
        {L"/./g", L"http://a/./g"},
        {L"/../g", L"http://a/../g"},
        {L"g.", L"http://a/b/c/g."},
        {L".g", L"http://a/b/c/.g"},
        {L"g..", L"http://a/b/c/g.."},
        {L"..g", L"http://a/b/c/..g"},
        {L"./../g", L"http://a/b/g"},
        {L"./g/.", L"http://a/b/c/g/"},
        {L"g/./h", L"http://a/b/c/g/h"},
        {L"g/../h", L"http://a/b/c/h"},
        {L"g;x=1/./y", L"http://a/b/c/g;x=1/y"},
        {L"g;x=1/../y", L"http://a/b/c/y"},
        {L"g?y/./x", L"http://a/b/c/g?y/./x"},
        {L"g?y/../x", L"http://a/b/c/g?y/../x"},
        {L"g#s/./x", L"http://a/b/c/g#s/./x"},
        {L"g#s/../x", L"http://a/b/c/g#s/../x"},
        {L"http:g", L"http:g"},
    };
    // One base serves all the cases, so resolving must leave the base unchanged.
    P<CURI> baseURI = parse(base);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "reference: " << shown(c.reference));
        P<CURI> uri = parse(c.reference);
        // resolve changes the reference in place, which is why a new one is parsed for each case.
        uri->resolve(*baseURI);
        EXPECT_EQ(shown(c.resolved), shown(uri->toString()));
        // Resolving leaves the URI as consistent as parsing its text does.
        P<CURI> reparsed = parse(c.resolved);
        EXPECT_EQ(shown(reparsed->getRawSchemeSpecificPart()), shown(uri->getRawSchemeSpecificPart()));
        EXPECT_EQ(shown(reparsed->getHost()), shown(uri->getHost()));
        EXPECT_EQ(shown(reparsed->getPath()), shown(uri->getPath()));
        EXPECT_EQ(shown(reparsed->getFileName()), shown(uri->getFileName()));
        EXPECT_EQ(shown(reparsed->getQuery()), shown(uri->getQuery()));
        EXPECT_EQ(shown(reparsed->getFragment()), shown(uri->getFragment()));
        EXPECT_EQ(reparsed->isRelative(), uri->isRelative());
    }
}

TEST(CURITest, ResolvesAgainstOtherBases) {
    const struct {
        const wchar_t* reference;
        const wchar_t* base;
        // Resolving leaves "..%5C..%5Cy" in the text as written, because no plain dot segment is
        // there to remove. The decoded path is where such segments are taken out.
        const wchar_t* resolved;
    } cases[] = {
        {L"x/y.txt", L"file:///C:/dir/a.txt", L"file:///C:/dir/x/y.txt"},
        {L"../y", L"file:///C:/dir/sub/a", L"file:///C:/dir/y"},
        {L"#f", L"svc://h/p?q", L"svc://h/p?q#f"},
        {L"?y", L"svc://h/b/c", L"svc://h/b/?y"},
        {L"x", L"svc://h", L"svc://h/x"},
        {L"?y", L"svc://h", L"svc://h?y"},
        {L"x", L"svc:/", L"svc:/x"},
        {L"//other/x", L"svc://u@h:1/p", L"svc://other/x"},
        {L"x", L"svc://u@h:1/p/q", L"svc://u@h:1/p/x"},
        {L"b/c", L"relative/a", L"relative/b/c"},
        {L"x/..%5C..%5Cy", L"file:///C:/dir/sub/", L"file:///C:/dir/sub/x/..%5C..%5Cy"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << shown(c.reference) << " against " << shown(c.base));
        // The base comes first and the reference second, the reverse of how uri->resolve(base)
        // reads.
        P<CURI> uri = New<CURI>(*parse(c.base), *parse(c.reference));
        EXPECT_EQ(shown(c.resolved), shown(uri->toString()));
    }
    // The user info, host and port of the base are split out again.
    P<CURI> uri = New<CURI>(*parse(L"svc://u@h:1/p/q"), *parse(L"x"));
    EXPECT_EQ(L"u", shown(uri->getUserInfo()));
    EXPECT_EQ(L"h", shown(uri->getHost()));
    EXPECT_EQ(1, uri->getPort());
    EXPECT_FALSE(uri->isRelative());
}

// However its dots and backslashes are escaped, a reference names the path that the inside test and
// the Windows path see.
TEST(CURITest, EscapedBackslashesCannotHideDotSegments) {
    // The merged path decodes to "/C:/dir/sub/x/..\..\..\win/f". Its three ".." remove x, sub and
    // dir, which leaves "/C:/win/f".
    P<CURI> uri = New<CURI>(*parse(L"file:///C:/dir/sub/"), *parse(L"x/..%5C..%5C..%5Cwin/f"));
    EXPECT_EQ(L"/C:/win/f", shown(uri->getPath()));
    // The parent and the folder must start from that same dot-free path; taken from the raw path
    // they would still contain the escaped segments.
    EXPECT_EQ(L"/C:/win/", shown(uri->getParent()->getPath()));
    EXPECT_EQ(L"/C:/win/", shown(uri->getFolder()->getPath()));
}

// Windows keeps a ".." at the drive on the drive (C:\..\x is C:\x), so the path of a "file" URI
// never climbs above its drive segment; other paths have no drive.
TEST(CURITest, DotSegmentsOfAFileURIStayOnTheDrive) {
    const struct {
        const wchar_t* text;
        const wchar_t* path;
    } cases[] = {
        {L"file:///C:/dir/../../x", L"/C:/x"},
        {L"file:///C:/../x", L"/C:/x"},
        {L"file:///C:/..", L"/C:/"},
        {L"file:///C:/../..", L"/C:/"},
        {L"FILE:/c:/a/..%5C..%5C..%5Cx", L"/c:/x"},
        {L"file:///C:/dir/%2E%2E/%2E%2E/x", L"/C:/x"},
        {L"http://h/C:/dir/../../x", L"/x"},
        {L"/C:/dir/../../x", L"/x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "text: " << shown(c.text));
        EXPECT_EQ(shown(c.path), shown(parse(c.text)->getPath()));
    }
    // The base is two folders below the drive and the references climb four, so two of the ".."
    // must have no effect, whether they are plain or followed by escaped backslashes.
    P<CURI> base = parse(L"file:///C:/dir/sub/");
    EXPECT_EQ(L"/C:/x", shown(New<CURI>(*base, *parse(L"../../../../x"))->getPath()));
    EXPECT_EQ(L"/C:/x", shown(New<CURI>(*base, *parse(L"..%5C..%5C..%5C..%5Cx"))->getPath()));
    P<CURI> built = New<CURI>(String("file"), String("/C:/dir/../../x"), String(), null, null, null, null);
    EXPECT_EQ(L"/C:/x", shown(built->getPath()));
    // A URI built from components stores the path with its dots already removed, so the raw path
    // is clean of them here too.
    EXPECT_EQ(L"/C:/x", shown(built->getRawPath()));
    EXPECT_EQ(L"/C:/", shown(built->getParent()->getPath()));
}

// File name, name and parent are those of the dot-free path, also where an escape hides a dot
// segment or a separator.
TEST(CURITest, PathPartsFollowTheDotFreePath) {
    // "sub/%2E%2E" decodes to "sub/..", which leaves "/C:/dir/": a folder with the name "dir" and
    // the parent "/C:/". A backslash divides like "/" but is kept as written, so the parent of
    // "sub\f.txt" ends in "sub\". One at the end of the path makes it a folder.
    const struct {
        const wchar_t* text;
        const wchar_t* path;
        const wchar_t* fileName;
        const wchar_t* name;
        const wchar_t* parentPath;
    } cases[] = {
        {L"file:///C:/dir/sub/%2E%2E", L"/C:/dir/", nullptr, L"dir", L"/C:/"},
        {L"file:///C:/dir/sub/%2e", L"/C:/dir/sub/", nullptr, L"sub", L"/C:/dir/"},
        {L"file:///C:/dir/..%5C..%5Cx.txt", L"/C:/x.txt", L"x.txt", L"x.txt", L"/C:/"},
        {L"file:///C:/dir/sub%5Cf.txt", L"/C:/dir/sub\\f.txt", L"f.txt", L"f.txt", L"/C:/dir/sub\\"},
        {L"file:///C:/dir/sub%5C", L"/C:/dir/sub\\", nullptr, L"sub", L"/C:/dir/"},
        {L"/a/b/%2E%2E/c%20d", L"/a/c d", L"c d", L"c d", L"/a/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "text: " << shown(c.text));
        P<CURI> uri = parse(c.text);
        EXPECT_EQ(shown(c.path), shown(uri->getPath()));
        EXPECT_EQ(shown(c.fileName), shown(uri->getFileName()));
        EXPECT_EQ(shown(c.name), shown(uri->getName()));
        EXPECT_EQ(shown(c.parentPath), shown(uri->getParentPath()));
        // getParent builds a new URI and getParentPath gives a string, and the two must name the
        // same folder.
        EXPECT_EQ(shown(c.parentPath), shown(uri->getParent()->getPath()));
    }
    P<CURI> dotted = parse(L"file:///C:/dir/sub/%2E%2E");
    P<CURI> plain = parse(L"file:///C:/dir/");
    // The raw parts follow the dot-free path as well, so the escaped ".." and the plain folder
    // text give the same ones.
    EXPECT_EQ(shown(plain->getRawParentPath()), shown(dotted->getRawParentPath()));
    EXPECT_EQ(shown(plain->getRawName()), shown(dotted->getRawName()));
    EXPECT_TRUE(dotted->isFolder());
}

// The reference is the part of the path below the deepest common folder, with one "../" in front
// for each base folder that has to be left. From "/C:/dir/sub/" to "/C:/dir/f.txt" that is one
// step up, hence "../f.txt". Schemes and path segments are compared with their case, the host
// without it.
TEST(CURITest, RelativizesAgainstABase) {
    const struct {
        const wchar_t* uri;
        const wchar_t* base;
        // A leading "./" protects texts that would be read differently without it. "/b" would be a
        // path from the root, so "/a//b" against "/a/" gives ".//b". An empty reference would name
        // the base with its query, so the base's own folder gives "./". For the file "/a/b"
        // against "/a/b/c/", "../" would name the folder "/a/b/", so the result climbs once more
        // and names b: "../../b".
        const wchar_t* relative;  // nullptr: unchanged
    } cases[] = {
        {L"file:///C:/dir/sub/f.txt", L"file:///C:/dir/", L"sub/f.txt"},
        // The base's file name is no folder of the base.
        {L"file:///C:/dir/sub/f.txt", L"file:///C:/dir/x.txt", L"sub/f.txt"},
        {L"file:///C:/dir/f.txt", L"file:///C:/dir/sub/", L"../f.txt"},
        {L"file:///C:/dir/f.txt", L"file:///C:/dir/sub/x.txt", L"../f.txt"},
        {L"file:///C:/dir/x.txt", L"file:///C:/dir/x.txt", L"x.txt"},
        // A first segment with a ":" is no scheme.
        {L"file:///C:/dir/sub/f.txt", L"file:///", L"./C:/dir/sub/f.txt"},
        {L"file:///C:/dir/sub/f.txt", L"file:///x.txt", L"./C:/dir/sub/f.txt"},
        {L"file:///C:/dir/sub/f.txt", L"file:///D:/", nullptr},
        {L"file:///C:/dir/sub/f.txt", L"FILE:///C:/", nullptr},
        {L"file:///C:/dir/sub/f.txt", L"file:///c:/dir/", nullptr},
        // A file named like a folder of the base stays a file.
        {L"svc://h/a/b", L"svc://h/a/b/c/", L"../../b"},
        {L"svc://h/a/b/", L"svc://h/a/b/", L"./"},
        {L"svc://h/a/b/", L"svc://h/a/b/?q", L"./"},
        {L"svc://h/a/f?q#g", L"svc://h/a/", L"f?q#g"},
        {L"svc://h/a/b/f", L"svc://h/a/x/../b/", L"f"},
        {L"svc://h/a/x/../b/f", L"svc://h/a/", L"b/f"},
        {L"svc://h/a//b", L"svc://h/a/", L".//b"},
        // Only a URI of the base's authority loses its own.
        {L"svc://a/x/y", L"svc://b/x/", nullptr},
        {L"svc://H/x/y", L"svc://h/x/", L"y"},
        {L"svc://h:1/x/y", L"svc://h:2/x/", nullptr},
        {L"svc://u@h/x/y", L"svc://h/x/", nullptr},
        {L"svc://h/x/y", L"svc:/x/", nullptr},
        {L"svc:/x/y", L"svc://h/x/", nullptr},
        {L"svc://h:a/x/y", L"svc://h:b/x/", nullptr},
        {L"svc://h:a/x/y", L"svc://h:a/x/", L"y"},
        {L"file:/C:/x/y", L"file:///C:/x/", L"y"},
        {L"svc://h/a/b", L"svc://h", L"a/b"},
        {L"registry:HKEY_USERS/Software", L"registry:HKEY_USERS/", nullptr},
        {L"dir/f", L"file:///dir/", nullptr},
        {L"file:///dir/f", L"dir/", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << shown(c.uri) << " against " << shown(c.base));
        P<CURI> uri = parse(c.uri);
        P<CURI> base = parse(c.base);
        // Changes uri in place, so the original has to be parsed again for the comparison further
        // down.
        uri->relativize(*base);
        // Where no relative form exists the text must be exactly what it was.
        EXPECT_EQ(shown(c.relative ? c.relative : c.uri), shown(uri->toString()));
        if (!c.relative)
            continue;
        EXPECT_TRUE(uri->isRelative());
        // The split-out host and port must go together with the authority, or the getters would
        // contradict the text.
        EXPECT_FALSE(uri->hasAuthority());
        EXPECT_FALSE(uri->hasHost());
        EXPECT_EQ(-1, uri->getPort());
        // The reference's text resolves back to the same resource.
        P<CURI> back = New<CURI>(*base, *parse(shown(uri->toString()).c_str()));
        P<CURI> original = parse(c.uri);
        EXPECT_EQ(shown(original->getPath()), shown(back->getPath()));
        EXPECT_EQ(shown(original->getQuery()), shown(back->getQuery()));
        EXPECT_EQ(shown(original->getFragment()), shown(back->getFragment()));
        EXPECT_TRUE(back->getHost()->equalsAtIgnoreCase(original->getHost().get(), 0, -1));
    }
}

TEST(CURITest, QueryParameters) {
    P<CURI> uri = parse(L"svc://h/p?a=1&b=2");
    // Names are looked up without regard to case, but the enumeration returns them as they are
    // written, decoded.
    EXPECT_EQ(L"1", shown(uri->getQueryParameter(String("A"))));
    EXPECT_EQ(L"2", shown(uri->getQueryParameter(String("b"))));
    EXPECT_EQ(L"<null>", shown(uri->getQueryParameter(String("c"))));
    // The whole piece "a=1" is not a name; the name ends at the "=".
    EXPECT_EQ(L"<null>", shown(uri->getQueryParameter(String("a=1"))));
    EXPECT_EQ((std::vector<std::wstring>{L"a", L"b"}), namesOf(uri->getQueryParameterNames()));

    // Escaped delimiters stay inside their name or value.
    uri = parse(L"svc://h/p?x=a%26b%3Dc&y%3D1=2&z%20=%C3%A9");
    // The query is split at "&" and "=" before decoding. Decoding first would turn "x=a%26b%3Dc"
    // into "x=a&b=c", and the lookup of "b" below would then find a value.
    EXPECT_EQ(L"a&b=c", shown(uri->getQueryParameter(String("x"))));
    EXPECT_EQ(L"2", shown(uri->getQueryParameter(String("y=1"))));
    EXPECT_EQ(L"\u00e9", shown(uri->getQueryParameter(String("Z "))));
    EXPECT_EQ(L"<null>", shown(uri->getQueryParameter(String("b"))));
    EXPECT_EQ((std::vector<std::wstring>{L"x", L"y=1", L"z "}), namesOf(uri->getQueryParameterNames()));

    // A piece without "=" has a name and no value; an empty piece an empty name.
    uri = parse(L"?a&&b=&");
    // "a&&b=&" gives the pieces "a", "" and "b=". Nothing follows the last "&", and that end adds
    // no further empty name.
    EXPECT_EQ((std::vector<std::wstring>{L"a", L"", L"b"}), namesOf(uri->getQueryParameterNames()));
    // Null can mean that the name has no "=" as well as that it does not occur, while "b=" has an
    // empty value.
    EXPECT_EQ(L"<null>", shown(uri->getQueryParameter(String("a"))));
    EXPECT_EQ(L"", shown(uri->getQueryParameter(String("b"))));

    EXPECT_EQ(0, parse(L"svc://h/p")->getQueryParameterNames()->getCount());
    EXPECT_FALSE(parse(L"svc://h/p")->getQueryParameterNames()->hasMore());
    EXPECT_EQ(L"<null>", shown(parse(L"svc://h/p")->getQueryParameter(String("a"))));
    EXPECT_FALSE(parse(L"svc://h/p?")->getQueryParameterNames()->hasMore());
}

TEST(CURITest, ParentAndFolder) {
    const struct {
        const wchar_t* text;
        // The result is a null pointer where the path has no parent. The root is its own parent,
        // so a loop that climbs until null would not end at "/".
        const wchar_t* parent;  // nullptr: none
        const wchar_t* folder;  // nullptr: none
    } cases[] = {
        {L"file:///C:/dir/a.txt", L"file:///C:/dir/", L"file:///C:/dir/"},
        {L"file:///C:/dir/", L"file:///C:/", L"file:///C:/dir/"},
        {L"svc://u%3Ap@h:81/a/b?q=a%26b#f%23", L"svc://u%3Ap@h:81/a/?q=a%26b#f%23",
         L"svc://u%3Ap@h:81/a/?q=a%26b#f%23"},
        {L"/a/b%20c/d", L"/a/b%20c/", L"/a/b%20c/"},
        {L"/a/./b/../c", L"/a/", L"/a/"},
        {L"/", L"/", L"/"},
        {L"a", nullptr, nullptr},
        {L"a/", nullptr, L"a/"},
        {L"svc://h", nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "text: " << shown(c.text));
        P<CURI> uri = parse(c.text);
        P<IURI> parent = uri->getParent();
        P<IURI> folder = uri->getFolder();
        EXPECT_EQ(shown(c.parent), parent ? shown(parent->toString()) : shown(nullptr));
        EXPECT_EQ(shown(c.folder), folder ? shown(folder->toString()) : shown(nullptr));
        if (parent) {
            // Even where the texts are equal, as for "/", the result must be another object, so
            // that changing one does not change the other.
            EXPECT_NE(static_cast<IURI*>(uri.get()), parent.get());
        }
        if (folder) {
            EXPECT_NE(static_cast<IURI*>(uri.get()), folder.get());
        }
    }
    // The parent keeps the parameters of the query.
    P<IURI> parent = parse(L"svc://h/a/b?q=a%26b&r=1")->getParent();
    EXPECT_EQ(L"a&b", shown(parent->getQueryParameter(String("q"))));
    EXPECT_EQ(L"1", shown(parent->getQueryParameter(String("r"))));
    EXPECT_TRUE(parent->isFolder());
}

TEST(CURITest, SetQueryQuotesAndRebuilds) {
    P<CURI> uri = parse(L"svc://h/p?old#f");
    // The query is passed unescaped: the space and the "%" are quoted, while "&" and "=" stay
    // delimiters, so the text can hold several parameters. It replaces the old query and does not
    // add to it.
    uri->setQuery(String("a b&c=%"));
    EXPECT_EQ(L"a%20b&c=%25", shown(uri->getRawQuery()));
    EXPECT_EQ(L"a b&c=%", shown(uri->getQuery()));
    EXPECT_EQ(L"svc://h/p?a%20b&c=%25#f", shown(uri->toString()));
    // The stored scheme-specific part must be rebuilt together with the text, and the fragment has
    // to survive the change.
    EXPECT_EQ(L"//h/p?a%20b&c=%25#f", shown(uri->getRawSchemeSpecificPart()));
    EXPECT_EQ(L"%", shown(uri->getQueryParameter(String("c"))));
    // Null removes the query along with its "?".
    uri->setQuery(null);
    EXPECT_FALSE(uri->hasQuery());
    EXPECT_TRUE(uri->getRawQuery()->isNull());
    EXPECT_EQ(L"svc://h/p#f", shown(uri->toString()));
}

TEST(CURITest, CopiesAreIndependent) {
    P<CURI> uri = parse(L"svc://u@h:80/a/b.c?q#f");
    P<IURI> copy = uri->clone();
    EXPECT_NE(static_cast<IURI*>(uri.get()), copy.get());
    // Changing the copy must not reach the original, which the two checks below confirm from both
    // sides.
    castOrThrow<CURI>(copy.get())->setQuery(String("other"));
    EXPECT_EQ(L"q", shown(uri->getQuery()));
    EXPECT_EQ(L"other", shown(copy->getQuery()));

    // The target starts as a relative URI with other components, so a field that the assignment
    // left out would show up in the comparison.
    P<CURI> assigned = parse(L"x");
    *assigned = *uri;
    // The static type IURI selects the constructor that takes the interface; passing *uri directly
    // would select the copy constructor.
    const IURI& source = *uri;
    P<CURI> copied = New<CURI>(source);
    for (const IURI* u : {static_cast<const IURI*>(assigned.get()), static_cast<const IURI*>(copied.get())}) {
        EXPECT_EQ(shown(uri->toString()), shown(u->toString()));
        EXPECT_EQ(shown(uri->getRawSchemeSpecificPart()), shown(u->getRawSchemeSpecificPart()));
        EXPECT_EQ(shown(uri->getUserInfo()), shown(u->getUserInfo()));
        EXPECT_EQ(uri->getPort(), u->getPort());
        EXPECT_EQ(shown(uri->getExtension()), shown(u->getExtension()));
        EXPECT_EQ(shown(uri->getParentPath()), shown(u->getParentPath()));
        EXPECT_EQ(uri->isRelative(), u->isRelative());
        EXPECT_EQ(uri->isHierarchical(), u->isHierarchical());
    }
    // The description of a URI is its text.
    EXPECT_EQ(L"svc://u@h:80/a/b.c?q#f", shown(static_cast<IBase*>(uri.get())->toString()));
}

// Every component of a URI, shown, for comparing two URIs whole.
std::vector<std::wstring> componentsOf(const IURI& uri) {
    // The two flags at the end are written as words so that a mismatch can be read in the printed
    // vectors, and shown keeps null and empty components apart.
    return {shown(uri.toString()),
            shown(uri.getScheme()),
            shown(uri.getSchemeSpecificPart()),
            shown(uri.getRawSchemeSpecificPart()),
            shown(uri.getAuthority()),
            shown(uri.getRawAuthority()),
            shown(uri.getUserInfo()),
            shown(uri.getHost()),
            shown(uri.getPortString()),
            std::to_wstring(uri.getPort()),
            shown(uri.getPath()),
            shown(uri.getRawPath()),
            shown(uri.getFileName()),
            shown(uri.getRawFileName()),
            shown(uri.getName()),
            shown(uri.getRawName()),
            shown(uri.getExtension()),
            shown(uri.getRawExtension()),
            shown(uri.getParentPath()),
            shown(uri.getRawParentPath()),
            shown(uri.getQuery()),
            shown(uri.getFragment()),
            uri.isRelative() ? L"relative" : L"absolute",
            uri.isHierarchical() ? L"hierarchical" : L"opaque",
            uri.isFolder() ? L"folder" : L"file"};
}

// An entry's URI is the one that resolving the entry's name against its folder gives, whether it is
// derived from the folder's components or resolved.
TEST(CURITest, ChildOfAFolderIsTheResolvedName) {
    const wchar_t* folders[] = {
        L"file:///C:/Program%20Files/",
        L"file://server/share/x/",
        L"file:///C:/",
        L"http://user@host:8080/a/b/",
        // Not derived: a dot segment or an escaped separator in the path, a query, a path without "/".
        L"file:///C:/a/./b/",
        L"file:///C:/a%2Fb/",
        L"file:///C:/a%2e/",
        L"http://host/a/?q=1",
        L"file:///C:/a",
    };
    const wchar_t lone[] = {L'a', 0xD800, L'b', 0};
    // These are plain names, not URI text. "%2E%2E" must become "%252E%252E" so that it decodes to
    // the same name and not to "..", and "...", "..x" and "x.." are no dot segments.
    const wchar_t* names[] = {
        L"plain.txt",
        L"two words.tar.gz",
        L".hidden",
        L"noext",
        L"trailing.",
        L"50%.txt",
        L"a#b?c[d]",
        L"caf\u00e9 \u65e5\u672c.doc",
        L"\U0001F600.png",
        L"...",
        L"..x",
        L"x..",
        L"%2E%2E",
        L"a;b=c&d+e$f@g:h,i",
        lone,
    };
    for (const wchar_t* folderText : folders) {
        P<CURI> folder = parse(folderText);
        // One object serves the whole list of names, files and folders mixed, so a call must not
        // leave anything behind that changes the next result.
        const CURI::CChildren children(*folder);
        for (const wchar_t* nameText : names) {
            const String name = String::fromUTF16(nameText);
            for (bool isFolder : {false, true}) {
                // The name goes in as the path component, with the rest null, so that "#", "?" and
                // "%" are quoted as part of it; parsing it as text would split it. A closing "/"
                // marks a folder.
                P<CURI> resolved = New<CURI>(String(null), isFolder ? name + "/" : name, String(null), String(null),
                                             String(null), String(null), String(null));
                resolved->resolve(*folder);
                // Comparing the full set of components, not just the text, shows that the directly
                // derived URI has its host, path parts and flags set as a resolved one does.
                EXPECT_EQ(componentsOf(*resolved), componentsOf(*children.of(name, isFolder)))
                    << shown(folderText) << " + " << shown(name) << (isFolder ? "/" : "");
            }
        }
    }
}

}  // namespace
}  // namespace kavu
