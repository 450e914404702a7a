// IDisplayInformation: one display device with every mode it offers and the one it runs in. The
// system object's getDisplays hands out one per device attached to the desktop.
#pragma once

#include "core/collections/IArray.h"
#include "core/object/IBase.h"
#include "core/object/P.h"
#include "core/text/String.h"
#include "system/info/IDisplaySetting.h"

namespace kavu {

// The order of these operations is part of the layout.
class IDisplayInformation : public virtual IBase {
public:
    // The adapter's description text.
    virtual String getDeviceName() const = 0;
    // Never null: a mode that could not be read is a setting of zeros.
    virtual P<IDisplaySetting> getCurrentSetting() const = 0;
    // The array of IDisplaySetting itself, not a copy: the same object on every call.
    virtual P<IArray> getSettings() const = 0;
};

}  // namespace kavu
