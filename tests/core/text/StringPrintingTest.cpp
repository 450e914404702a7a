// A failed assertion shows a String, or a string object behind a P, as its text (tests/support/StringText.h).
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "core/object/P.h"
#include "core/text/IString.h"
#include "core/text/String.h"
#include "tests/support/StringText.h"

namespace kavu {
namespace {

TEST(StringPrinting, ShowsTheTextInUTF8AndTheNullStringAsNull) {
    EXPECT_EQ("\"caf\xC3\xA9 \xF0\x9F\x98\x80\"", ::testing::PrintToString(String(L"caf\u00e9 \U0001F600")));
    EXPECT_EQ("\"\"", ::testing::PrintToString(String("")));
    EXPECT_EQ("null", ::testing::PrintToString(String(null)));
    const P<IString> object(String("abc").get());
    EXPECT_EQ("\"abc\"", ::testing::PrintToString(object));
    EXPECT_EQ("(no string)", ::testing::PrintToString(P<IString>()));
}

TEST(StringPrinting, AFailedComparisonNamesBothTexts) {
    EXPECT_NONFATAL_FAILURE(EXPECT_EQ(String("left"), String("right")), "\"right\"");
    EXPECT_NONFATAL_FAILURE(EXPECT_EQ(String("left"), String("right")), "\"left\"");
}

}  // namespace
}  // namespace kavu
