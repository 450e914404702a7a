#include "filesystem/icons/win32/IconURIs.h"

#include <gtest/gtest.h>

#include <string>

#include "core/object/New.h"
#include "tests/support/FrameworkWindows.h"
#include "tests/support/StringText.h"

namespace kavu {
namespace win32 {
namespace {

using kavu::test::narrow;

// Icon URIs are named in host processes too: naming one must not make the system object.
TEST(IconURIsTest, IconFileURIsComeFromThePathWithoutTheSystemObject) {
    if (kavu::test::frameworkWindowsInProcess() != 0)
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
        EXPECT_EQ(c.uri, narrow(createIconFileURI(String(c.path), c.index)->toString())) << c.path;
    EXPECT_EQ(0, kavu::test::frameworkWindowsInProcess());
}

}  // namespace
}  // namespace win32
}  // namespace kavu
