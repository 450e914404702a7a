/*
 * Derives a repeatable identifier from two addresses and a processor description. The constructor
 * does all the work: it turns each source into plain text, mixes that text to a 31-bit number,
 * writes the number in base 36 and appends a check value over all the digits. toString only cuts
 * the stored text into groups. The texts, their order and the mixing steps together define the
 * result, so a change to one of them gives machines new identifiers.
 */
#include "system/network/CHardwareId.h"

#include "core/errors/CInvalidArgError.h"
#include "core/object/New.h"
#include "data/text/CStringFormat.h"

namespace kavu {

namespace {

// A character's position is its digit value, so "A" counts 10 and "Z" 35, both in the parts and in
// the check sum.
const char kAlphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
// Six digits hold every mixed value: 36^6 is 2176782336, just above the largest 31-bit number,
// 2147483647.
const int kPartDigits = 6;

// The mixing function's constants; changing any of them changes every identifier.
const uint32_t kMixSeed = 0x5A17C3E9u;
const int kMixRightShift = 2;
const int kMixLeftShift = 5;
const uint32_t kMask31 = 0x7FFFFFFFu;

// Drops the separators, so "00-1A-2B-3C-4D-5E" is mixed as "001A2B3C4D5E".
String addressText(const CMacAddress* address) {
    const CMacAddress zero;
    String text = (address ? address : &zero)->toString().replace("-", "").replace(":", "");
    if (text->isEmpty())
        text = "000000000000";
    return text;
}

// The fields run together without separators, in an order that is part of the identifier. The
// processor count is among them, so the identifier depends on it too.
String processorText(IProcessorInformation* processor) {
    CStringFormat format("%s%s%d%d%d%d");
    format.doString(processor->getVendor());
    format.doString(processor->getBrand());
    format.doInt(processor->getStepping(), true);
    format.doInt(processor->getModel(), true);
    format.doInt(processor->getFamily(), true);
    format.doInt(processor->getProcessorCount(), true);
    return format.getResult();
}

}  // namespace

// Folds in one byte at a time, shifting the earlier value first, so the order of the bytes
// matters. The mask keeps every step within 31 bits, and an empty text gives the seed.
uint32_t CHardwareId::mix(const String& text) {
    const String utf8 = text.toUTF8();
    const unsigned char* bytes = static_cast<const unsigned char*>(utf8->getData());
    const int length = utf8->getByteLength();
    uint32_t value = kMixSeed & kMask31;
    for (int i = 0; i < length; ++i) {
        const int8_t signedByte = static_cast<int8_t>(bytes[i]);
        value = ((value >> kMixRightShift) ^ (value << kMixLeftShift)) & kMask31;
        const uint32_t repeated = static_cast<uint32_t>(bytes[i]) * 0x01010101u;
        // The byte is repeated four times, then joined with its sign-extended form. 0x41 gives
        // 0x41414141, where the sign adds nothing; 0xC3 gives 0x7FFFC3C3, because its extension
        // fills the upper bits. Dropping the signed step would change the result for text outside
        // ASCII.
        const uint32_t word = (repeated | (static_cast<uint32_t>(static_cast<int32_t>(signedByte)) << 8)) & kMask31;
        value ^= word;
    }
    return value;
}

CHardwareId::CHardwareId(const CMacAddress* first, const CMacAddress* second, IProcessorInformation* processor)
    : m_converter(New<CNumericBaseConverter>(kAlphabet)) {
    if (!processor)
        throw CInvalidArgError(String("processor"), String("CHardwareId"));
    const String digits = sixDigits(mix(addressText(first))) + sixDigits(mix(addressText(second))) +
                          sixDigits(mix(processorText(processor)));
    int sum = 0;
    const int count = digits->getLength();
    for (int i = 0; i < count; ++i)
        sum += m_converter->charToValue(static_cast<char>(digits->charAt(i)));
    // Eighteen digits sum to at most 18 * 35 = 630. A sum of 100 leaves 1296 - 100 = 1196, written
    // "X8".
    const int check = kCheckModulus - sum % kCheckModulus;
    m_text = digits + m_converter->valueToString(static_cast<uint64_t>(check));
}

// Zeros in front keep the value and give each part a fixed width, "1Z" becoming "00001Z"; toString
// relies on that when it cuts by position.
String CHardwareId::sixDigits(uint32_t value) const {
    String text = m_converter->valueToString(value);
    while (text->getLength() < kPartDigits)
        text = text.prepend("0");
    return text;
}

String CHardwareId::toString() const {
    CStringFormat format("%s-%s-%s-%s");
    format.doString(m_text.substring(0, 5));
    format.doString(m_text.substring(5, 10));
    format.doString(m_text.substring(10, 15));
    // The last group holds the final three of the 18 digits and then the check digits, so its
    // length varies.
    format.doString(m_text.substring(15));
    return format.getResult();
}

}  // namespace kavu
