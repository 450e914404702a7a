/*
 * Checks the lookup of texts by key, with a default from the caller, on localizers made inside a
 * test and on the global one behind localize. A lookup tries the localizer's own texts, then its
 * fallback, then the default. The global localizer outlives a single test, so the test that stores
 * a text in it also clears it.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/errors/CStringLocalizer.h"
#include "core/errors/IStringLocalizer.h"
#include "core/errors/Localize.h"
#include "core/object/New.h"
#include "tests/support/StringText.h"

namespace kavu {
namespace {

using kavu::test::narrow;

TEST(StringLocalizerTest, GivesTheDefaultWithNothingStored) {
    EXPECT_EQ("The file was not found.",
              narrow(localize("kavu.CFileNotFoundError.GeneralDesc", "The file was not found.")));
    EXPECT_EQ(getGlobal<IStringLocalizer>().get(), getGlobal<IStringLocalizer>().get());
}

TEST(StringLocalizerTest, StoredTextsWinAndKeysDifferByCase) {
    P<CStringLocalizer> localizer = New<CStringLocalizer>();
    // An empty text counts as stored: the lookup gives "" and not "default", so the presence of
    // the key decides.
    localizer->setString("kavu.CEndOfEnumError.desc", "");
    EXPECT_EQ("", narrow(localizer->getString("kavu.CEndOfEnumError.desc", "default")));
    EXPECT_EQ("default", narrow(localizer->getString("kavu.cendofenumerror.desc", "default")));
    localizer->setString("kavu.CEndOfEnumError.desc", "replaced");
    EXPECT_EQ("replaced", narrow(localizer->getString("kavu.CEndOfEnumError.desc", "default")));
    localizer->clear();
    EXPECT_EQ("default", narrow(localizer->getString("kavu.CEndOfEnumError.desc", "default")));
}

TEST(StringLocalizerTest, AsksTheFallbackForMissingKeys) {
    P<CStringLocalizer> localizer = New<CStringLocalizer>();
    P<CStringLocalizer> fallback = New<CStringLocalizer>();
    fallback->setString("there", "from fallback");
    localizer->setFallback(fallback);
    localizer->setString("here", "own");
    EXPECT_EQ("own", narrow(localizer->getString("here", "default")));
    EXPECT_EQ("from fallback", narrow(localizer->getString("there", "default")));
    EXPECT_EQ("default", narrow(localizer->getString("nowhere", "default")));
    // A null fallback detaches the earlier one, so "there" ends at the default again.
    localizer->setFallback(nullptr);
    EXPECT_EQ("default", narrow(localizer->getString("there", "default")));
}

TEST(StringLocalizerTest, GlobalLocalizerFeedsLocalize) {
    getGlobal<IStringLocalizer>()->setString("kavu.test.key", "translated");
    EXPECT_EQ("translated", narrow(localize("kavu.test.key", "English")));
    // Without this, the stored text would stay visible to later tests in the same process.
    getGlobal<IStringLocalizer>()->clear();
    EXPECT_EQ("English", narrow(localize("kavu.test.key", "English")));
}

}  // namespace
}  // namespace kavu
