// CException::what: the description as narrow text in the ANSI code page, converted once and kept
// with the error.
#include "core/errors/CException.h"

#include "core/text/ICharEncoding.h"

namespace kavu {

namespace {

// what() may not raise, so a text that cannot be produced is reported by this one.
const char kUnavailableText[] = "The error text could not be converted.";

}  // namespace

const char* CException::what() const noexcept {
    const String& description = m_description;
    if (description->isNull())
        return "";
    if (description->getEncodingId() == ICharEncoding::ID_CODEPAGE && description->isNullTerminated())
        return static_cast<const char*>(description->getData());
    try {
        if (m_narrowDescription->isNull())
            m_narrowDescription = String::toCodePage(description);
        // toCodePage gives NUL-terminated text; the code page encodes the character 0 as one zero byte.
        return m_narrowDescription.narrowChars();
    } catch (...) {
        return kUnavailableText;
    }
}

}  // namespace kavu
