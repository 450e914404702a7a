// IStringLocalizer: the process-wide table of user-visible texts by dotted key ("kavu.CFileNotFoundError
// .Desc"). Nothing fills it, so every lookup gives the caller's English default; it exists so that
// translations can be put in place without changing any caller. Reached through localize().
#pragma once

#include "core/globals/CGlobalObjFactory.h"
#include "core/object/IBase.h"
#include "core/object/P.h"
#include "core/text/String.h"

namespace kavu {

// The order of these operations is part of the layout.
class IStringLocalizer : public virtual IBase {
public:
    virtual void clear() = 0;
    // A localizer asked for keys this one has no text for; null removes it. Meant for set-up before
    // other threads look texts up: it takes no lock.
    virtual void setFallback(P<IStringLocalizer> fallback) = 0;
    // Stores the text under the key, replacing an existing one.
    virtual void setString(const String& key, const String& text) = 0;
    // The text stored for the key (an empty text counts as found), else the fallback's answer, else
    // the default. Keys are compared case-sensitively.
    virtual String getString(const String& key, const String& defaultText) = 0;
};

template <>
P<IStringLocalizer> createGlobal<IStringLocalizer>();

}  // namespace kavu
