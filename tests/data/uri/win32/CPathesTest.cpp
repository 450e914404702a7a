/*
 * Checks the translation between file URIs and Windows paths in both directions, and the questions
 * built around it: whether a path exists, whether one URI lies under another, whether a file name
 * is valid, and how environment variables are put into and taken out of a text. The tables run
 * through a CPathes made by the fixture, with wide texts parsed to a CURI on the way in and
 * compared through shown on the way out. The checks on real files add a temporary folder. Tests
 * that set environment variables change the whole process, so they remove them before they end.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "core/errors/CError.h"
#include "core/globals/CGlobalObjFactory.h"
#include "core/object/Cast.h"
#include "core/object/New.h"
#include "core/win32/WindowsVersion.h"
#include "data/uri/CURI.h"
#include "data/uri/IPathes.h"
#include "data/uri/WindowsPathOf.h"
#include "data/uri/win32/CPathes.h"
#include "tests/data/uri/URITestSupport.h"
#include "tests/support/TempFolder.h"

namespace kavu {
namespace win32 {
namespace {

using test::shown;
using test::textOrNull;

// c_str() hands over a pointer, so the text ends at its first NUL. A URI with a raw NUL has to be
// built from its parts instead, as the host check further down does.
P<CURI> parse(const std::wstring& text) {
    return New<CURI>(String::copyOf(text.c_str()));
}

// count characters made of folder names of 50 characters (Windows allows at most 255 per name).
std::wstring folders(size_t count) {
    std::wstring out;
    while (out.size() < count) {
        // Full names take 51 characters with their backslash, and the last name takes what is
        // left: 237 gives four times 51, which is 204, and a name of 33. The result would end in a
        // backslash only for a multiple of 51, and no count used here is one.
        out += std::wstring(std::min<size_t>(50, count - out.size()), L'd');
        if (out.size() < count)
            out += L'\\';
    }
    return out;
}

std::wstring forwardSlashes(std::wstring text) {
    for (wchar_t& c : text) {
        if (c == L'\\')
            c = L'/';
    }
    return text;
}

// GoogleTest makes a new fixture object for each test, so no test sees a CPathes that another one
// has used.
class CPathesTest : public testing::Test {
protected:
    P<CPathes> m_pathes = New<CPathes>();
};

TEST_F(CPathesTest, ToWindowsPath) {
    const struct {
        const wchar_t* uri;
        bool uriTextIfNotFile;
        const wchar_t* path;
    } cases[] = {
        {L"file:///C:/My%20Dir/a.txt", false, L"C:\\My Dir\\a.txt"},
        {L"FILE:///C:/x", false, L"C:\\x"},
        {L"file:/C:/x", false, L"C:\\x"},
        {L"file:///C:/dir/", false, L"C:\\dir\\"},
        {L"file://server/share/a.txt", false, L"\\\\server\\share\\a.txt"},
        {L"file://server", false, L"\\\\server\\"},
        {L"//server/share/a", false, L"\\\\server\\share\\a"},
        {L"dir/a.txt", false, L"dir\\a.txt"},
        {L"file:///C:/a/b/..%5Cc", false, L"C:\\a\\c"},
        {L"file:///C:/dir/../../x", false, L"C:\\x"},
        {L"file:///C:/%2E%2E/%2E%2E/x", false, L"C:\\x"},
        {L"file:///C:/a/%C3%A9.txt", false, L"C:\\a\\\u00e9.txt"},
        {L"file:///C:/a.txt?q=1#f", false, L"C:\\a.txt"},
        {L"registry:HKEY_USERS/x", false, L""},
        {L"registry:HKEY_USERS/x", true, L"registry:HKEY_USERS/x"},
        {L"svc://h/p%20q", true, L"svc://h/p%20q"},
        {L"", true, L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "uri: " << shown(c.uri));
        EXPECT_EQ(shown(c.path), shown(m_pathes->toWindowsPath(parse(c.uri), c.uriTextIfNotFile)));
    }
    // A null URI gives an empty String, not the null one, even when the URI's text is asked for;
    // shown would turn a null String into "<null>".
    EXPECT_EQ(L"", shown(m_pathes->toWindowsPath(nullptr, true)));
}

// Long paths: Wine opens them also without the prefix, so the prefix is checked on the text.
TEST_F(CPathesTest, LongPathsGetThePrefix) {
    ASSERT_TRUE(isWindowsNT());
    // The lengths sit on both sides of the limit: "C:\" has 3 characters, so 236 and 237 more make
    // 239 and 240, and "\\server\" has 9, so 231 more make 240. A path of 239 stays as it is and
    // one of 240 gets the prefix. For a network path "\\?\UNC\" takes the place of the two leading
    // backslashes.
    const std::wstring drive239 = L"C:\\" + folders(236);
    const std::wstring drive240 = L"C:\\" + folders(237);
    const std::wstring network240 = L"\\\\server\\" + folders(231);
    ASSERT_EQ(239u, drive239.size());
    ASSERT_EQ(240u, drive240.size());
    ASSERT_EQ(240u, network240.size());
    const struct {
        std::wstring uri;
        std::wstring path;
    } cases[] = {
        {L"file:///" + forwardSlashes(drive239), drive239},
        {L"file:///" + forwardSlashes(drive240), L"\\\\?\\" + drive240},
        {L"file://server/" + forwardSlashes(folders(231)), L"\\\\?\\UNC\\server\\" + folders(231)},
        {L"file://server/" + forwardSlashes(folders(500)), L"\\\\?\\UNC\\server\\" + folders(500)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "uri: " << c.uri);
        EXPECT_EQ(c.path, shown(m_pathes->toWindowsPath(parse(c.uri), false)));
    }
}

TEST_F(CPathesTest, LongRelativePathRaises) {
    // The "\\?\" prefix works only on absolute paths, since it switches off the step that would
    // complete a relative one. A relative path of 240 characters therefore has no way out and
    // raises, while 239 still passes.
    const std::wstring path = folders(240);
    try {
        m_pathes->toWindowsPath(parse(forwardSlashes(path)), false);
        FAIL() << "no error";
    } catch (const CError& error) {
        EXPECT_EQ(L"Error", shown(error.getTitle()));
        EXPECT_EQ(
            L"Error: Windows path is longer than MAX_PATH and the limit cannot be circumvented (path='" + path + L"').",
            shown(error.getDescription()));
    }
    EXPECT_EQ(folders(239), shown(m_pathes->toWindowsPath(parse(forwardSlashes(folders(239))), false)));
}

// Windows would read such a path only up to the NUL: "C:\\dir\\sub\\..\\0" opens C:\\dir, outside the
// folder the URI names.
TEST_F(CPathesTest, AnEscapedNulInThePathOrHostRaises) {
    const wchar_t* const uris[] = {
        L"file:///C:/dir/sub/..%00",
        L"file:///C:/dir/sub/%2E%2E%00/x.txt",
        L"file:///C:/a%00b.txt",
        L"dir/..%00",
    };
    for (const wchar_t* text : uris) {
        SCOPED_TRACE(testing::Message() << "uri: " << text);
        P<CURI> uri = parse(text);
        try {
            m_pathes->toWindowsPath(uri, false);
            // ADD_FAILURE lets the loop go on to the other URIs, where FAIL would leave the test
            // at the first one.
            ADD_FAILURE() << "no error";
        } catch (const CError& error) {
            EXPECT_EQ(
                L"Error: a Windows path cannot hold the character U+0000 (uri='" + shown(uri->toString()) + L"').",
                shown(error.getDescription()));
        }
        // The same URI that makes toWindowsPath raise is answered with false here: exists does not
        // pass the error on.
        EXPECT_FALSE(m_pathes->exists(uri));
    }
    // Hosts are not decoded, but a text may bring a raw NUL into one.
    P<CURI> host = New<CURI>(String("file"), String("/s/x"), String::fromUTF16(L"h\0x", 3), null, null, null, null);
    // The count of 3 carries the host past its NUL, as 'h', NUL, 'x'. The conversion raises, while
    // isSamePath answers false even though both arguments are the same object.
    EXPECT_THROW(m_pathes->toWindowsPath(host, false), CError);
    EXPECT_FALSE(m_pathes->isSamePath(host, host));
}

TEST_F(CPathesTest, FromWindowsPath) {
    const struct {
        const wchar_t* path;
        const wchar_t* text;
        const wchar_t* decodedPath;
        const wchar_t* host;
    } cases[] = {
        {L"C:\\dir\\a b.txt", L"file:///C:/dir/a%20b.txt", L"/C:/dir/a b.txt", L""},
        {L"C:\\dir\\", L"file:///C:/dir/", L"/C:/dir/", L""},
        {L"C:", L"file:///C:", L"/C:", L""},
        {L"C:\\a\\..\\b", L"file:///C:/b", L"/C:/b", L""},
        {L"C:\\a\\..\\..\\..\\b", L"file:///C:/b", L"/C:/b", L""},
        {L"C:\\50%\\#x", L"file:///C:/50%25/%23x", L"/C:/50%/#x", L""},
        {L"\\\\?\\C:\\x", L"file:///C:/x", L"/C:/x", L""},
        {L"\\\\?\\UNC\\server\\share\\f", L"file://server/share/f", L"/share/f", L"server"},
        {L"\\\\server\\share\\f", L"file://server/share/f", L"/share/f", L"server"},
        {L"\\\\server\\share\\", L"file://server/share/", L"/share/", L"server"},
        {L"\\\\server", L"file://server", nullptr, L"server"},
        {L"dir\\f", L"dir/f", L"dir/f", nullptr},
        {L"..\\f", L"../f", L"../f", nullptr},
        {L"f.txt", L"f.txt", L"f.txt", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "path: " << shown(c.path));
        P<IURI> uri = m_pathes->fromWindowsPath(String::copyOf(c.path));
        EXPECT_EQ(shown(c.text), shown(uri->toString()));
        // getPath gives the decoded form, so "50%" and "#x" come back as they were written
        // although the text holds 50%25 and %23x. Without those escapes the '#' would start a
        // fragment.
        EXPECT_EQ(shown(c.decodedPath), shown(uri->getPath()));
        EXPECT_EQ(shown(c.host), shown(uri->getHost()));
        EXPECT_EQ(c.host == nullptr, uri->isRelative());
        EXPECT_FALSE(uri->hasPort());
        EXPECT_FALSE(uri->hasUserInfo());
        EXPECT_FALSE(uri->hasQuery());
        EXPECT_FALSE(uri->hasFragment());
    }
    // A null path still gives a URI object, an empty one, so the result can be used without a
    // check for null.
    EXPECT_TRUE(m_pathes->fromWindowsPath(null)->isEmpty());
}

TEST_F(CPathesTest, PathsSurviveTheRoundTrip) {
    // The name with %41 shows that a percent sign of a path is data: it has to be escaped as
    // %2541, or it would come back as the letter A. The long paths lose their prefix in the URI
    // and get it again because they exceed 239 characters. No path here holds dot segments, since
    // those are resolved and would not return.
    const std::wstring paths[] = {
        L"C:\\dir\\a b.txt",
        L"C:\\dir\\",
        L"C:\\%41 #?;@&=+$,[]\u00e9\\x",
        L"\\\\server\\share\\f",
        L"dir\\f",
        L"\\\\?\\C:\\" + folders(300),
        L"\\\\?\\UNC\\server\\" + folders(300),
    };
    for (const std::wstring& path : paths) {
        SCOPED_TRACE(testing::Message() << "path: " << path);
        P<IURI> uri = m_pathes->fromWindowsPath(String::copyOf(path.c_str()));
        EXPECT_EQ(path, shown(m_pathes->toWindowsPath(uri, false)));
        // And through the URI's text.
        EXPECT_EQ(path, shown(m_pathes->toWindowsPath(parse(shown(uri->toString())), false)));
    }
}

TEST_F(CPathesTest, IsValidFileName) {
    const struct {
        const wchar_t* name;
        const wchar_t* before;
        bool valid;
        const wchar_t* after;
    } cases[] = {
        {L"a<b>c", L"", false, L"<, >"},
        {L"a<b", L"x", false, L"x, <"},
        {L"a<b", nullptr, false, L"<"},
        {L"<<", L"", false, L"<, <"},
        {L"\"*/:<>?\\|", L"", false, L"\", *, /, :, <, >, ?, \\, |"},
        {L"plain name.txt", L"", true, L""},
        {L"plain", L"kept", true, L"kept"},
        {L"\u00e9\U0001F600", L"", true, L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "name: " << shown(c.name));
        // The second argument is read and written. Characters that are not allowed are added to
        // the list it already holds, with ", " between entries and none in front when the list was
        // empty or null: "x" and the name "a<b" give "x, <". A repeated character is listed again,
        // and a valid name leaves the list as it was.
        String invalid = textOrNull(c.before);
        EXPECT_EQ(c.valid, m_pathes->isValidFileName(String::copyOf(c.name), invalid));
        if (c.valid && !c.before) {
            EXPECT_TRUE(invalid->isNull());
        } else {
            EXPECT_EQ(shown(c.after), shown(invalid));
        }
    }
}

// The order of the arguments matters. The first URI matches when it names the same path as the
// second or lies below it, and a folder without its final slash still matches the one with it:
// C:/dir against C:/dir/ is true, the reverse is false. Case, query, fragment and port play no
// part, but the host does. The comparison works on whole names, so dirx is not inside dir, and a
// relative URI does not match even itself.
TEST_F(CPathesTest, IsSamePath) {
    const struct {
        const wchar_t* first;
        const wchar_t* second;
        bool same;
    } cases[] = {
        {L"file:///C:/dir/sub/a.txt", L"file:///c:/DIR/", true},
        {L"file:///C:/dir/a.txt?x=1", L"file:///C:/DIR/A.TXT", true},
        {L"file:///C:/dir/a.txt", L"file:///C:/dir/a.txt#f", true},
        {L"file:///a", L"FILE:///a", false},
        {L"dir/a", L"dir/a", false},
        {L"file:///C:/dir/a", L"dir/a", false},
        {L"file:///C:/dir", L"file:///C:/dir/", true},
        {L"file:///C:/dir/", L"file:///C:/dir", false},
        {L"file:///C:/dirx/a", L"file:///C:/dir/", false},
        {L"file:///C:/dir/a.txt", L"file:///C:/dir/b.txt", false},
        // Dot segments and backslashes, escaped or not, are read as Windows reads them.
        {L"file:///C:/dir/../x", L"file:///C:/dir/", false},
        {L"file:///C:/dir/sub/..%5C..%5Cx", L"file:///C:/dir/", false},
        {L"file:///C:/dir/sub/..%5Cx", L"file:///C:/dir/", true},
        {L"file:///C:/dir%5Csub%5Ca", L"file:///C:/dir/sub/", true},
        {L"file:///C:/dir/%61.txt", L"file:///C:/dir/A.txt", true},
        {L"file:///C:/dir/x", L"file:///C:/dir/sub/..%5C", true},
        // A NUL would end the Windows path early: such a path is in no folder.
        {L"file:///C:/dir/sub/..%00", L"file:///C:/dir/sub/", false},
        {L"file:///C:/dir/sub/%2E%2E%00/x", L"file:///C:/dir/sub/", false},
        {L"file:///C:/dir/sub/a", L"file:///C:/dir/sub%00/", false},
        // Hosts name different machines.
        {L"file://a/s/x", L"file://b/s/", false},
        {L"file://A/s/x", L"file://a/s/", true},
        {L"file://a/s/x", L"file:///s/x", false},
        {L"file:/C:/x", L"file:///C:/x", true},
        {L"file://a:1/s/x", L"file://a:2/s/x", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << shown(c.first) << " and " << shown(c.second));
        EXPECT_EQ(c.same, m_pathes->isSamePath(parse(c.first), parse(c.second)));
    }
    EXPECT_FALSE(m_pathes->isSamePath(nullptr, parse(L"file:///a")));
    EXPECT_FALSE(m_pathes->isSamePath(parse(L"file:///a"), nullptr));
}

class CPathesFileTest : public CPathesTest {
protected:
    // A fatal failure in SetUp keeps GoogleTest from running the test body, so the checks do not
    // start without the file.
    void SetUp() override { ASSERT_TRUE(m_temp.write(L"a file.txt", std::string())); }

    P<IURI> uriOf(const std::wstring& path) { return m_pathes->fromWindowsPath(String::copyOf(path.c_str())); }

    // A space in the folder's name too.
    test::TempFolder m_temp{L"kavu uri test"};
    // Members are initialised in the order of their declaration, so m_temp has to stand above the
    // two paths taken from it.
    const std::wstring m_folder = m_temp.path();
    const std::wstring m_file = m_temp.pathOf(L"a file.txt");
};

TEST_F(CPathesFileTest, Exists) {
    EXPECT_TRUE(m_pathes->exists(uriOf(m_file)));
    EXPECT_TRUE(m_pathes->exists(uriOf(m_folder)));
    EXPECT_TRUE(m_pathes->exists(uriOf(m_folder + L"\\")));
    EXPECT_FALSE(m_pathes->exists(uriOf(m_folder + L"\\missing.txt")));
    EXPECT_FALSE(m_pathes->exists(uriOf(m_folder + L"\\missing\\a.txt")));
    // Opening for nothing never conflicts with a holder that shares nothing.
    const win32::CScopedHandle held(
        CreateFileW(m_file.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(held);
    EXPECT_TRUE(m_pathes->exists(uriOf(m_file)));

    EXPECT_FALSE(m_pathes->exists(parse(L"registry:HKEY_USERS/x")));
    EXPECT_FALSE(m_pathes->exists(New<CURI>()));
    EXPECT_FALSE(m_pathes->exists(nullptr));
    // A path that cannot be given to Windows reads as missing too.
    EXPECT_FALSE(m_pathes->exists(parse(forwardSlashes(folders(300)))));
}

TEST_F(CPathesTest, ExpandsEnvironmentStrings) {
    ASSERT_TRUE(SetEnvironmentVariableW(L"KAVU_URI_TEST", L"the value"));
    EXPECT_EQ(L"the value\\x", shown(m_pathes->expandEnvironmentStrings(String("%KAVU_URI_TEST%\\x"))));
    // A variable that is not set stays in the text with its percent signs and is not replaced by
    // nothing.
    EXPECT_EQ(L"%KAVU_URI_UNSET% stays", shown(m_pathes->expandEnvironmentStrings(String("%KAVU_URI_UNSET% stays"))));
    EXPECT_EQ(L"", shown(m_pathes->expandEnvironmentStrings(String(""))));
    // A null value removes the variable, so later tests in this process do not see it.
    SetEnvironmentVariableW(L"KAVU_URI_TEST", nullptr);
}

TEST_F(CPathesTest, ExpansionBeyondTheBufferRaises) {
    const std::wstring big(20000, L'x');
    ASSERT_TRUE(SetEnvironmentVariableW(L"KAVU_URI_BIG", big.c_str()));
    try {
        // Two times 20000 characters do not fit the buffer, while the single 20000 expanded below
        // do, so the limit lies between 20000 and 40000.
        m_pathes->expandEnvironmentStrings(String("%KAVU_URI_BIG%%KAVU_URI_BIG%"));
        // The test goes on after this failure, so the variable is still removed at the end; FAIL
        // would leave it set.
        ADD_FAILURE() << "no error";
    } catch (const CError& error) {
        EXPECT_EQ(L"error expanding environmental string", shown(error.getDescription()));
    }
    EXPECT_EQ(20000u, shown(m_pathes->expandEnvironmentStrings(String("%KAVU_URI_BIG%"))).size());
    SetEnvironmentVariableW(L"KAVU_URI_BIG", nullptr);
}

TEST_F(CPathesTest, UnexpandsKnownFolders) {
    wchar_t windows[MAX_PATH];
    ASSERT_NE(0u, GetWindowsDirectoryW(windows, MAX_PATH));
    String unexpanded = m_pathes->unexpandEnvironmentStrings(String::copyOf((std::wstring(windows) + L"\\x").c_str()));
    // Whichever variable names the folder, expanding gives the text back.
    EXPECT_EQ(L'%', shown(unexpanded)[0]);
    EXPECT_EQ(std::wstring(windows) + L"\\x", shown(m_pathes->expandEnvironmentStrings(unexpanded)));
    // Windows answers false when it finds nothing to replace; the text then comes back as it is.
    EXPECT_EQ(L"plain text", shown(m_pathes->unexpandEnvironmentStrings(String("plain text"))));
    EXPECT_EQ(L"", shown(m_pathes->unexpandEnvironmentStrings(String(""))));
}

TEST_F(CPathesTest, UnexpandingATextTooLongForTheBufferRaises) {
    try {
        m_pathes->unexpandEnvironmentStrings(String::copyOf(std::wstring(40000, L'x').c_str()));
        FAIL() << "no error";
    } catch (const CError& error) {
        EXPECT_EQ(L"error unexpanding environmental string", shown(error.getDescription()));
        EXPECT_EQ(L"Error", shown(error.getTitle()));
    }
}

TEST(PathesGlobalTest, GlobalInstanceAndWindowsPathOf) {
    // The reference is to the global pointer itself, and a second request has to give the same
    // object and not a new one.
    P<IPathes>& pathes = getGlobal<IPathes>();
    ASSERT_TRUE(pathes);
    EXPECT_NE(nullptr, cast<CPathes>(pathes.get()));
    EXPECT_EQ(pathes.get(), getGlobal<IPathes>().get());

    P<CURI> uri = New<CURI>(String("file:///C:/a%20b/c"));
    EXPECT_EQ(L"C:\\a b\\c", shown(windowsPathOf(uri, false)));
    String out;
    // This form writes into the caller's String and returns a reference to that same object, which
    // the comparison of addresses proves. The flag true makes a URI that is no file come out as
    // its text.
    EXPECT_EQ(&out, &windowsPathOf(out, New<CURI>(String("svc:x")), true));
    EXPECT_EQ(L"svc:x", shown(out));
}

}  // namespace
}  // namespace win32
}  // namespace kavu
