/*
 * Checks the error type that carries subtitle failures: its title is fixed, its description comes
 * from the thrower, and what() gives the same text in narrow characters. It can be caught and
 * cloned through the framework's base class without losing its type or text.
 */
#include "subtitle/CSubtitleException.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/object/Cast.h"
#include "tests/support/StringText.h"

namespace subtitle {
namespace {

TEST(CSubtitleException, CarriesItsTitleAndDescription) {
    const CSubtitleException error(kavu::String("could not parse index in line 3 "));
    EXPECT_EQ(error.getTitle(), kavu::String("CSubtitleException"));
    EXPECT_EQ(error.getDescription(), kavu::String("could not parse index in line 3 "));
    EXPECT_STREQ(error.what(), "could not parse index in line 3 ");

    // A null description is replaced by a default text.
    const CSubtitleException unspecified(kavu::null);
    EXPECT_EQ(unspecified.getDescription(), kavu::String("Unspecified error"));
}

TEST(CSubtitleException, CaughtAsAFrameworkErrorAndClonedWhole) {
    try {
        throw CSubtitleException(kavu::String("uri has not the srt extension"));
    } catch (const kavu::CException& caught) {
        // Cloning through the base reference must still yield the derived type, in a separate
        // object with one owner.
        kavu::P<kavu::CException> copy = caught.clone();
        ASSERT_NE(copy.get(), &caught);
        EXPECT_NE(kavu::cast<CSubtitleException>(copy.get()), nullptr);
        EXPECT_EQ(copy->getTitle(), kavu::String("CSubtitleException"));
        EXPECT_EQ(copy->getDescription(), kavu::String("uri has not the srt extension"));
        EXPECT_EQ(copy->getRefCount(), 1);
    }
}

}  // namespace
}  // namespace subtitle
