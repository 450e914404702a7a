// CHardwareId: a short identifier of this machine, made from two network hardware addresses and the
// processor description: 18 base-36 digits (6 per address, 6 for the processor) and one to three
// check digits, shown in four dash-separated groups, three of five characters and one of four to
// six. The system object's getHardwareId makes one; identifiers are comparable only between builds
// that share this file's constants.
#pragma once

#include <cstdint>

#include "core/object/CObject.h"
#include "core/object/P.h"
#include "core/text/String.h"
#include "data/text/CNumericBaseConverter.h"
#include "system/info/IProcessorInformation.h"
#include "system/network/CMacAddress.h"

namespace kavu {

class CHardwareId : public CObject {
public:
    // The check value is the modulus minus (the digit sum modulo the modulus), from 1 up to the
    // modulus itself, which in base 36 is "100": three digits at most.
    static const int kCheckModulus = 36 * 36;

    // A null address counts as the all-zero address; a null processor raises CInvalidArgError.
    CHardwareId(const CMacAddress* first, const CMacAddress* second, IProcessorInformation* processor);

    // The 31-bit mix of the text's UTF-8 bytes that each part of the identifier is made of.
    static uint32_t mix(const String& text);

    // "XXXXX-XXXXX-XXXXX-XXXX[XX]".
    String toString() const override;

private:
    // The number in base 36, padded with "0" to six digits.
    String sixDigits(uint32_t value) const;

    P<CNumericBaseConverter> m_converter;
    String m_text;
};

}  // namespace kavu
