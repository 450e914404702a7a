/*
 * Checks the texts of the stream errors with and without a URI, and what they keep of the URI they
 * are given. A missing URI has to yield a complete sentence, and a given one shows up either as
 * its URI text or as a file path.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/errors/CEndOfStreamError.h"
#include "core/errors/CStreamClosedError.h"
#include "core/errors/CStreamError.h"
#include "core/object/New.h"
#include "data/uri/CURI.h"
#include "tests/support/StringText.h"

namespace kavu {
namespace {

using kavu::test::narrow;

TEST(StreamErrorsTest, FixedTextsWithoutAURI) {
    const CStreamClosedError closed;
    EXPECT_EQ("Error", narrow(closed.getTitle()));
    EXPECT_EQ("The stream has been closed.", narrow(closed.getDescription()));
    EXPECT_EQ(nullptr, closed.getURI().get());
    const CEndOfStreamError ended;
    EXPECT_EQ("Error", narrow(ended.getTitle()));
    EXPECT_EQ("Unexpected end of data stream.", narrow(ended.getDescription()));
    EXPECT_EQ(nullptr, ended.getURI().get());
}

TEST(StreamErrorsTest, AnEndOfStreamNamesAndKeepsItsURI) {
    P<CURI> uri = New<CURI>(String("file:///C:/dir/a%20b.txt"));
    const CEndOfStreamError error(uri);
    EXPECT_EQ("Unexpected end of data stream (uri: '" + narrow(uri->toString()) + "').",
              narrow(error.getDescription()));
    ASSERT_NE(nullptr, error.getURI().get());
    // The error holds a URI object of its own, equal in text but at another address.
    EXPECT_NE(static_cast<IURI*>(uri.get()), error.getURI().get());
    EXPECT_EQ(narrow(uri->toString()), narrow(error.getURI()->toString()));
}

TEST(StreamErrorsTest, AStreamErrorFillsTheURIPlaceholder) {
    P<CURI> uri = New<CURI>(String("file:///C:/dir/a%20b.txt"));
    // The placeholder is filled with the file path, not the URI text: %20 becomes a space and the
    // slashes become backslashes.
    EXPECT_EQ("Cannot read C:\\dir\\a b.txt.",
              narrow(CStreamError(String("Cannot read %URI%."), uri).getDescription()));
    EXPECT_EQ("Cannot read <uri unknown>.",
              narrow(CStreamError(String("Cannot read %URI%."), nullptr).getDescription()));
    // A null text gives the default even though a URI is present, as there is no placeholder to
    // fill.
    EXPECT_EQ("Unspecified error", narrow(CStreamError(null, uri).getDescription()));
}

}  // namespace
}  // namespace kavu
