/*
 * Checks which texts a CMacAddress reads and the one form it prints. Six pairs of hexadecimal
 * digits, bare or parted by dashes or colons, come out dashed and in upper case, and the rejected
 * texts must raise a plain CException that quotes them. Bytes are also sent through text and back
 * to show that nothing is lost.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/errors/CError.h"
#include "core/errors/CException.h"
#include "core/object/New.h"
#include "system/network/CMacAddress.h"
#include "tests/support/StringText.h"

namespace kavu {
namespace {

using kavu::test::narrow;

TEST(CMacAddressTest, AcceptedFormsPrintAsDashedUpperCase) {
    const struct {
        const char* text;
        const char* printed;
    } cases[] = {
        {"00:1a:2b:3c:4d:5e", "00-1A-2B-3C-4D-5E"},
        {"001A2B3C4D5E", "00-1A-2B-3C-4D-5E"},
        {"00-1A-2B-3C-4D-5E", "00-1A-2B-3C-4D-5E"},
        {"ff-FF-0a-A0-09-90", "FF-FF-0A-A0-09-90"},
        {"ffffffffffff", "FF-FF-FF-FF-FF-FF"},
        // "-" wins over ":" only where the text has both, and then ":" must not split.
        {"00:00:00:00:00:01", "00-00-00-00-00-01"},
    };
    for (const auto& c : cases) {
        P<CMacAddress> address = New<CMacAddress>(String(c.text));
        EXPECT_EQ(c.printed, narrow(address->toString())) << c.text;
    }
}

TEST(CMacAddressTest, RejectedTextsRaiseThePlainParseError) {
    // Several of these have the right length of 17 and fail only on their pieces:
    // "00--11-22-33-44-5" gives seven, and "01-23:45:67:89:AB" splits at its single dash into two.
    const char* texts[] = {
        "00-1A-2B-3C-4D",      // too short
        "001A2B3C4D5E6F",      // 14 characters
        "00 1A 2B 3C 4D 5E",   // no separator
        "01-23:45:67:89:AB",   // only the chosen separator splits
        "00-11-22-33-44-5G",   // not hexadecimal
        "GG1122334455",        // not hexadecimal, bare form
        "0-011-22-33-44-55",   // a piece of one and one of three characters
        "00--11-22-33-44-5",   // an empty piece
        "00-11-22-33-44-55-",  // 18 characters
        "",
        "+1-22-33-44-55-66x",
    };
    for (const char* text : texts) {
        // Handlers are tried in order, so CError has to come first to be told apart from the plain
        // CException.
        try {
            New<CMacAddress>(String(text));
            ADD_FAILURE() << "accepted " << text;
        } catch (const CError&) {
            ADD_FAILURE() << "a CError, not the plain exception, for " << text;
        } catch (const CException& error) {
            EXPECT_EQ(std::string("Could not parse mac address '") + text + "'", narrow(error.getDescription()));
            EXPECT_TRUE(error.getTitle()->isNull()) << text;
        }
    }
}

TEST(CMacAddressTest, BytesRoundTripThroughText) {
    // 0x00 needs its leading zero in print. 0xC3, 0xFF and 0x80 have the top bit set, which would
    // show if a byte were widened with its sign.
    const uint8_t bytes[6] = {0x00, 0x1A, 0x2B, 0xC3, 0xFF, 0x80};
    P<CMacAddress> address = New<CMacAddress>(bytes);
    const String text = address->toString();
    EXPECT_EQ("00-1A-2B-C3-FF-80", narrow(text));
    P<CMacAddress> again = New<CMacAddress>(text);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(bytes[i], again->getBytes()[i]);
    EXPECT_EQ("00-00-00-00-00-00", narrow(New<CMacAddress>()->toString()));
}

}  // namespace
}  // namespace kavu
