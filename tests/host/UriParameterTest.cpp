// Which "uri" values the filter reads as Windows paths, and what each becomes.
#include <gtest/gtest.h>

#include <string>

#include "core/text/String.h"
#include "filter/UriParameter.h"

namespace {

// The returned std::string copies the characters before the temporary code page string is
// destroyed at the end of the statement.
std::string textOf(const kavu::P<kavu::IURI>& uri) {
    return kavu::String::toCodePage(uri->toASCIIString()).narrowChars();
}

// A Windows path is a letter, a colon and a backslash, or two leading backslashes.
// "C:/Movies/a.srt", "1:\a.srt" and a single leading backslash each miss one part and are read as
// URIs.
TEST(UriParameterTest, DrivePathsAndSharesAreWindowsPathsAndTheRestURIs) {
    struct Case {
        const char* value;
        bool windowsPath;
        const char* uri;
    };
    // A null uri leaves the resulting text unchecked; the value must still produce a URI object.
    const Case cases[] = {
        {"C:\\Movies\\a.srt", true, "file:///C:/Movies/a.srt"},
        {"d:\\a b.srt", true, nullptr},
        {"\\\\server\\share\\a.srt", true, "file://server/share/a.srt"},
        {"file:///C:/Movies/a.srt", false, "file:///C:/Movies/a.srt"},
        {"C:/Movies/a.srt", false, nullptr},
        {"C:", false, nullptr},
        {"1:\\a.srt", false, nullptr},
        {"\\single\\a.srt", false, nullptr},
        {"movies/a.srt", false, "movies/a.srt"},
        {"", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(isWindowsPathParameter(c.value), c.windowsPath);
        const kavu::P<kavu::IURI> uri = uriOfParameter(c.value);
        ASSERT_TRUE(uri);
        if (c.windowsPath) {
            EXPECT_TRUE(uri->hasScheme(kavu::String("file")));
        }
        if (c.uri) {
            EXPECT_EQ(textOf(uri), c.uri);
        }
    }
    // A null value is answered with false, not dereferenced.
    EXPECT_FALSE(isWindowsPathParameter(nullptr));
}

}  // namespace
