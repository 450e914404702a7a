/*
 * Checks how CHardwareId turns two hardware addresses and a processor into a printed identifier,
 * using a fixed processor so that the results can be repeated. The text holds 18 base-36 digits,
 * six each for the first address, the second address and the processor, followed by check digits
 * made from their sum. The tests drop the dashes with digitsOf and compare these spans, which ties
 * a changed input to its own six digits. Null addresses count as zeros, while a null processor is
 * refused.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "core/errors/CInvalidArgError.h"
#include "core/object/CObject.h"
#include "core/object/New.h"
#include "system/info/IProcessorInformation.h"
#include "system/network/CHardwareId.h"
#include "system/network/CMacAddress.h"
#include "tests/support/StringText.h"

namespace kavu {
namespace {

using kavu::test::narrow;

// The fields are public and their getters read them at each call, so a test can change one value
// between two identifiers, as is done with count. The other getters return constants.
class CFixedProcessor : public CObject, public virtual IProcessorInformation {
public:
    String vendor = "GenuineIntel";
    String brand = "Intel(R) Core(TM) i7-3770 CPU @ 3.40GHz";
    int stepping = 9, model = 10, family = 6, count = 8;

    String getVendor() const override { return vendor; }
    String getBrand() const override { return brand; }
    int getStepping() const override { return stepping; }
    int getModel() const override { return model; }
    int getFamily() const override { return family; }
    int getProcessorType() const override { return 0; }
    int getExtendedModel() const override { return 3; }
    int getExtendedFamily() const override { return 0; }
    int getBrandIndex() const override { return 0; }
    int getCacheLineSize() const override { return 64; }
    int getCacheAssociativity() const override { return 6; }
    int getCacheSize() const override { return 256; }
    int getProcessorCount() const override { return count; }
    int getCoresPerPackage() const override { return 4; }
};

// Maps '0' to '9' onto 0 to 9 and 'A' to 'Z' onto 10 to 35. The input is not checked here;
// expectWellFormed tests each character before it calls this.
int digitValue(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : c - 'A' + 10;
}

// The 18 digits and the check digits of a shown identifier.
std::string digitsOf(const std::string& shown) {
    std::string digits;
    for (char c : shown)
        if (c != '-')
            digits += c;
    return digits;
}

// Recomputes the check digits. In "6Q204-5XK9O-L6JZ9-HX6SD" the first 18 digits add up to 275 and
// SD reads as 28 * 36 + 13 = 1021; together they make 1296, the modulus. A failing ASSERT leaves
// only this function, so the calling test still goes on.
void expectWellFormed(const std::string& shown) {
    // 18 digits, three dashes and one to three check digits make 22 to 24 characters. The length
    // is settled first because the indexing below relies on it.
    ASSERT_GE(shown.size(), 22u) << shown;
    ASSERT_LE(shown.size(), 24u) << shown;
    EXPECT_EQ('-', shown[5]) << shown;
    EXPECT_EQ('-', shown[11]) << shown;
    EXPECT_EQ('-', shown[17]) << shown;
    const std::string digits = digitsOf(shown);
    // Exactly three dashes were dropped, so at least 19 digits remain and digits[18] exists.
    ASSERT_EQ(shown.size() - 3, digits.size());
    int sum = 0;
    for (size_t i = 0; i < digits.size(); ++i) {
        const char c = digits[i];
        ASSERT_TRUE(std::isdigit(static_cast<unsigned char>(c)) || (c >= 'A' && c <= 'Z')) << shown;
        if (i < 18)
            sum += digitValue(c);
    }
    int check = 0;
    for (size_t i = 18; i < digits.size(); ++i)
        check = check * 36 + digitValue(digits[i]);
    EXPECT_NE('0', digits[18]) << "check digits without leading zeros: " << shown;
    // The check lies between 1 and the modulus: a sum that is a multiple of the modulus gives the
    // modulus itself and not 0. That is why the first check digit can never be '0'.
    EXPECT_EQ(CHardwareId::kCheckModulus - sum % CHardwareId::kCheckModulus, check) << shown;
}

TEST(CHardwareIdTest, SameInputsGiveTheSameWellFormedIdentifier) {
    P<CFixedProcessor> processor = New<CFixedProcessor>();
    P<CMacAddress> first = New<CMacAddress>(String("00-1A-2B-3C-4D-5E"));
    P<CMacAddress> second = New<CMacAddress>(String("F0-DE-F1-12-34-56"));
    const std::string id = narrow(New<CHardwareId>(first.get(), second.get(), processor.get())->toString());
    expectWellFormed(id);
    EXPECT_EQ(id, narrow(New<CHardwareId>(first.get(), second.get(), processor.get())->toString()));
    // Fixed for good: identifiers stored by users must still match after a rebuild.
    EXPECT_EQ("6Q204-5XK9O-L6JZ9-HX6SD", id);
    // The same bytes written bare and with colons, in lower case, must not change the result. The
    // temporary addresses live until the end of the whole expression, so the raw pointers hold
    // through toString().
    EXPECT_EQ(id, narrow(New<CHardwareId>(New<CMacAddress>(String("001a2b3c4d5e")).get(),
                                          New<CMacAddress>(String("f0:de:f1:12:34:56")).get(), processor.get())
                             ->toString()));
}

TEST(CHardwareIdTest, SwappedAddressesSwapTheirDigitsAndKeepTheCheck) {
    P<CFixedProcessor> processor = New<CFixedProcessor>();
    P<CMacAddress> first = New<CMacAddress>(String("00-1A-2B-3C-4D-5E"));
    P<CMacAddress> second = New<CMacAddress>(String("F0-DE-F1-12-34-56"));
    const std::string ab = digitsOf(narrow(New<CHardwareId>(first.get(), second.get(), processor.get())->toString()));
    const std::string ba = digitsOf(narrow(New<CHardwareId>(second.get(), first.get(), processor.get())->toString()));
    EXPECT_NE(ab, ba);
    // Each address owns six digits that move with it. The check comes from a sum, which does not
    // depend on order, so everything from position 12 on stays the same.
    EXPECT_EQ(ab.substr(0, 6), ba.substr(6, 6));
    EXPECT_EQ(ab.substr(6, 6), ba.substr(0, 6));
    EXPECT_EQ(ab.substr(12), ba.substr(12));
}

TEST(CHardwareIdTest, EveryInputChangesItsOwnPart) {
    P<CFixedProcessor> processor = New<CFixedProcessor>();
    P<CMacAddress> first = New<CMacAddress>(String("00-1A-2B-3C-4D-5E"));
    P<CMacAddress> second = New<CMacAddress>(String("F0-DE-F1-12-34-56"));
    const std::string base = digitsOf(narrow(New<CHardwareId>(first.get(), second.get(), processor.get())->toString()));
    processor->count = 4;
    const std::string fewer =
        digitsOf(narrow(New<CHardwareId>(first.get(), second.get(), processor.get())->toString()));
    EXPECT_EQ(base.substr(0, 12), fewer.substr(0, 12));
    // Stops before the check digits, which follow the sum of all 18 digits and are not part of the
    // processor's own span.
    EXPECT_NE(base.substr(12, 6), fewer.substr(12, 6));
    // Back to the first value, so that the last byte of the address is the only difference from
    // base.
    processor->count = 8;
    P<CMacAddress> other = New<CMacAddress>(String("00-1A-2B-3C-4D-5F"));
    const std::string changed =
        digitsOf(narrow(New<CHardwareId>(other.get(), second.get(), processor.get())->toString()));
    EXPECT_NE(base.substr(0, 6), changed.substr(0, 6));
    EXPECT_EQ(base.substr(6, 12), changed.substr(6, 12));
}

// A machine without adapters passes no addresses: they read as all zeros.
TEST(CHardwareIdTest, NullAddressesCountAsAllZeros) {
    P<CFixedProcessor> processor = New<CFixedProcessor>();
    P<CMacAddress> zero = New<CMacAddress>();
    const std::string withNull = narrow(New<CHardwareId>(nullptr, nullptr, processor.get())->toString());
    expectWellFormed(withNull);
    EXPECT_EQ(narrow(New<CHardwareId>(zero.get(), zero.get(), processor.get())->toString()), withNull);
}

TEST(CHardwareIdTest, NullProcessorIsAnInvalidArgument) {
    P<CMacAddress> zero = New<CMacAddress>();
    EXPECT_THROW(New<CHardwareId>(zero.get(), zero.get(), nullptr), CInvalidArgError);
}

// With bit 31 clear a result is at most 2147483647. Six base-36 digits reach 36^6 - 1 =
// 2176782335, so such a value fits into one six-digit span, which a full 32-bit value might not.
TEST(CHardwareIdTest, MixKeepsThirtyOneBitsForAnyText) {
    // The last text is the fixed processor's vendor, brand, stepping 9, model 10, family 6 and
    // count 8 run together. fromLatin1 turns each byte into one character, so the bytes above 0x7F
    // arrive whatever the code page.
    const char* texts[] = {"", "000000000000", "FFFFFFFFFFFF", "\xE9\xE8\xFF\x80 non-ASCII bytes",
                           "GenuineIntelIntel(R) Core(TM) i7-3770 CPU @ 3.40GHz91068"};
    for (const char* text : texts)
        EXPECT_EQ(0u, CHardwareId::mix(String::fromLatin1(text)) & 0x80000000u) << text;
    EXPECT_NE(CHardwareId::mix("000000000000"), CHardwareId::mix("000000000001"));
}

}  // namespace
}  // namespace kavu
