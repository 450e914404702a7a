/*
 * Collects pieces of text in one wide buffer, converting each String to UTF-16 first, and copies
 * the buffer out as a new String on request.
 */
#include "data/text/CWideTextBuilder.h"

#include <climits>

#include "core/errors/COutOfmemoryException.h"

namespace kavu {

void CWideTextBuilder::append(const String& piece) {
    if (piece->isNull())
        return;
    const String wide = String::toUTF16(piece);
    // The count comes from the byte length, so a zero character inside the piece does not cut it
    // short.
    m_text.append(wide.wideChars(), static_cast<size_t>(wide->getByteLength()) / sizeof(wchar_t));
}

void CWideTextBuilder::append(const wchar_t* piece) {
    m_text.append(piece);
}

String CWideTextBuilder::toString() const {
    // A string counts its characters in an int.
    if (m_text.size() > static_cast<size_t>(INT_MAX))
        throw COutOfmemoryException(String("A text holds at most 2147483647 characters."),
                                    static_cast<uint64_t>(m_text.size()) * sizeof(wchar_t));
    return String::fromUTF16(m_text.data(), static_cast<int>(m_text.size()));
}

}  // namespace kavu
