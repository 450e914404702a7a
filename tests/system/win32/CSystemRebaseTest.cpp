#include <gtest/gtest.h>

#include <string>

#include "core/globals/CGlobalObjFactory.h"
#include "core/object/New.h"
#include "data/uri/CURI.h"
#include "data/uri/WindowsPathOf.h"
#include "system/ISystem.h"
#include "tests/support/StringText.h"

namespace kavu {
namespace {

using kavu::test::uriTextOf;

// A "file" URI for a Windows path, any other URI from its text; null stays null.
P<IURI> uriOf(const char* text) {
    if (!text)
        return P<IURI>();
    const std::string value = text;
    if (value.size() > 1 && value[1] == ':')
        return uriOfWindowsPath(String(text));
    return New<CURI>(String(text));
}

TEST(SystemRebaseTest, URIsMoveFromOneTreeIntoTheSamePlaceOfAnother) {
    struct Case {
        const char* uri;
        const char* sourceFolder;
        const char* targetFolder;
        const char* expected;
    } cases[] = {
        // Between two "file" trees the path is kept as it is.
        {"C:\\a\\b.txt", "C:\\a\\", "D:\\x\\", "D:\\x\\b.txt"},
        {"C:\\a\\sub\\c d.txt", "C:\\a\\", "D:\\x\\", "D:\\x\\sub\\c d.txt"},
        {"C:\\a\\sub\\", "C:\\a\\", "D:\\x\\", "D:\\x\\sub\\"},
        // A relative URI needs no source folder.
        {"sub/c.txt", nullptr, "D:\\x\\", "D:\\x\\sub\\c.txt"},
        // Carried onto Windows from elsewhere, what Windows names refuse becomes escapes with "_"
        // for "%", so no separator or device colon appears; the name stays below the target.
        {"testfs:/root/we:ird*name.txt", "testfs:/root/", "D:\\x\\", "D:\\x\\we_3Aird_2Aname.txt"},
        {"testfs:/root/..%5C..%5Cevil", "testfs:/root/", "D:\\x\\", "D:\\x\\.._5C.._5Cevil"},
        {"testfs:/root/d/%25.txt", "testfs:/root/", "D:\\x\\", "D:\\x\\d\\_.txt"},
        // Characters above U+FFFF come through whole, also where names are cleaned.
        {"testfs:/root/%F0%9F%98%80/%F0%9F%8E%AC.srt", "testfs:/root/", "D:\\x\\",
         "file:///D:/x/%F0%9F%98%80/%F0%9F%8E%AC.srt"},
        {"file:///C:/a/%F0%9F%98%80%F0%9F%8E%AC.srt", "C:\\a\\", "D:\\x\\",
         "file:///D:/x/%F0%9F%98%80%F0%9F%8E%AC.srt"},
        // Device folders take the target's object fragment.
        {"testfs:/root/a/b", "testfs:/root/", "wpd://dev/store/#obj1", "wpd://dev/store/a/b#obj1"},
        // What is not below the source folder, or no folder pair to rebase between, gives null.
        {"C:\\other\\b.txt", "C:\\a\\", "D:\\x\\", nullptr},
        {"C:\\a\\b.txt", "C:\\a", "D:\\x\\", nullptr},
        {"C:\\a\\b.txt", nullptr, "D:\\x\\", nullptr},
        {"C:\\a\\b.txt", "C:\\a\\", "D:\\x", nullptr},
        {"C:\\a\\b.txt", "C:\\a\\", "x/", nullptr},
        {"", "C:\\a\\", "D:\\x\\", nullptr},
    };
    P<ISystem> system = getGlobal<ISystem>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.uri);
        P<IURI> result = system->rebaseURI(uriOf(c.uri), uriOf(c.sourceFolder), uriOf(c.targetFolder));
        EXPECT_EQ(uriTextOf(uriOf(c.expected)), uriTextOf(result));
    }
    EXPECT_FALSE(system->rebaseURI(nullptr, uriOf("C:\\a\\"), uriOf("D:\\x\\")));
}

}  // namespace
}  // namespace kavu
