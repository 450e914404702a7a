// INetworkAdapterInformation: one network adapter as the system object's getNetworkAdapters lists
// it: its names, DNS suffix, hardware address and whether DHCP configures it.
#pragma once

#include "core/object/IBase.h"
#include "core/object/P.h"
#include "core/text/String.h"
#include "system/network/CMacAddress.h"

namespace kavu {

// The order of these operations is part of the layout.
class INetworkAdapterInformation : public virtual IBase {
public:
    virtual String getDescription() const = 0;
    virtual String getFriendlyName() const = 0;
    virtual String getDnsSuffix() const = 0;
    // The object held, shared.
    virtual P<CMacAddress> getMacAddress() const = 0;
    virtual bool isDhcpEnabled() const = 0;
};

}  // namespace kavu
