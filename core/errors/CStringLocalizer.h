// CStringLocalizer: the string localizer behind the global IStringLocalizer, a case-sensitive value
// list of texts under a lock of its own.
#pragma once

#include "core/collections/CValueList.h"
#include "core/errors/IStringLocalizer.h"
#include "core/object/CObject.h"
#include "core/object/P.h"
#include "core/threads/Mutex.h"

namespace kavu {

class CStringLocalizer : public CObject, public virtual IStringLocalizer {
public:
    CStringLocalizer();
    CStringLocalizer(const CStringLocalizer&) = delete;
    CStringLocalizer& operator=(const CStringLocalizer&) = delete;

    void clear() override;
    void setFallback(P<IStringLocalizer> fallback) override;
    void setString(const String& key, const String& text) override;
    // The fallback is asked with this localizer's lock held.
    String getString(const String& key, const String& defaultText) override;

private:
    CValueList m_texts;
    P<IStringLocalizer> m_fallback;
    Mutex m_lock;
};

}  // namespace kavu
