/*
 * Looks up user-visible texts by key in a locked table, then in an optional fallback localizer,
 * and last in the caller's default.
 */
#include "core/errors/CStringLocalizer.h"

#include "core/errors/Localize.h"
#include "core/threads/CScopedLock.h"

namespace kavu {

CStringLocalizer::CStringLocalizer() : m_texts(true) {}

void CStringLocalizer::clear() {
    CScopedLock lock(m_lock);
    m_texts.clear();
}

void CStringLocalizer::setFallback(P<IStringLocalizer> fallback) {
    m_fallback = fallback;
}

void CStringLocalizer::setString(const String& key, const String& text) {
    CScopedLock lock(m_lock);
    m_texts.setString(key, text);
}

String CStringLocalizer::getString(const String& key, const String& defaultText) {
    CScopedLock lock(m_lock);
    String text = m_texts.getString(key);
    if (!text->isNull())
        return text;
    // A chain of fallbacks must not lead back to this localizer: a key that none of them holds
    // would never reach the default.
    if (m_fallback)
        return m_fallback->getString(key, defaultText);
    return defaultText;
}

String localize(const String& key, const String& defaultText) {
    return getGlobal<IStringLocalizer>()->getString(key, defaultText);
}

}  // namespace kavu
