#include "filesystem/icons/win32/IconURIs.h"

#include <gtest/gtest.h>

#include <string>

#include "core/object/New.h"
#include "tests/support/FrameworkWindows.h"

namespace kavu {
namespace win32 {
namespace {

std::string textOf(const String& text) {
    return String::toCodePage(text).narrowChars();
}

// Icon URIs are named in host processes too: naming one must not make the system object.
TEST(IconURIsTest, IconFileURIsComeFromThePathWithoutTheSystemObject) {
    if (kavu::testing::frameworkWindowsInProcess() != 0)
        GTEST_SKIP() << "another test of this program made the system object";
    struct Case {
        const char* path;
        int index;
        const char* uri;
    };
    const Case cases[] = {
        {"C:\\icons\\a b.ico", 3, "iconfile:///C:/icons/a%20b.ico#3"},
        {"\\\\server\\share\\x.dll", -1, "iconfile://server/share/x.dll#-1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.uri, textOf(createIconFileURI(String(c.path), c.index)->toString())) << c.path;
    EXPECT_EQ(0, kavu::testing::frameworkWindowsInProcess());
}

}  // namespace
}  // namespace win32
}  // namespace kavu
