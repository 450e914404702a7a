// IWin32NetworkAdapterInformation: what the registry's network adapter class adds to an adapter
// description (whether it is a physical device, its bus), and the order in which the hardware
// identifier takes adapters.
#pragma once

#include "core/object/IComparable.h"
#include "system/network/INetworkAdapterInformation.h"

namespace kavu {
namespace win32 {

// The order of these operations is part of the layout.
class IWin32NetworkAdapterInformation : public virtual INetworkAdapterInformation, public virtual IComparable {
public:
    virtual bool isPhysical() const = 0;
    // Not isPhysical.
    virtual bool isVirtual() const = 0;
    // The "BusType" of the adapter's class key: 0 without one, -1 when it is not a number.
    virtual int getBusType() const = 0;
};

}  // namespace win32
}  // namespace kavu
