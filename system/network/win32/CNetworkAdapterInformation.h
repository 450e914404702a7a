// CNetworkAdapterInformation: one adapter of GetAdaptersAddresses, completed from its key under the
// registry's network adapter class (physical or not, bus type). Made by the system object for each
// Ethernet and wireless adapter; the hardware identifier sorts them with compareTo.
#pragma once

// Winsock 2 comes before windows.h, and the adapter records after both.
#include <winsock2.h>

#include <windows.h>

#include <iphlpapi.h>

#include "core/object/CObject.h"
#include "system/network/win32/IWin32NetworkAdapterInformation.h"

namespace kavu {
namespace win32 {

class CNetworkAdapterInformation : public CObject, public virtual IWin32NetworkAdapterInformation {
public:
    // The class key of network adapters below HKEY_LOCAL_MACHINE.
    static const wchar_t kAdapterClassKey[];

    // Copies what it needs of the record, which the caller frees afterwards. An adapter that no
    // class key names is counted virtual, with bus type 0; a child of the class key that cannot be
    // opened is passed over. Every other registry failure but a missing class key raises its error:
    // a silent default would reorder the adapters of the hardware identifier.
    explicit CNetworkAdapterInformation(const IP_ADAPTER_ADDRESSES& adapter);

    String getDescription() const override { return m_description; }
    String getFriendlyName() const override { return m_friendlyName; }
    String getDnsSuffix() const override { return m_dnsSuffix; }
    P<CMacAddress> getMacAddress() const override { return m_macAddress; }
    bool isDhcpEnabled() const override { return m_dhcpEnabled; }
    bool isPhysical() const override { return m_physical; }
    bool isVirtual() const override { return !m_physical; }
    int getBusType() const override { return m_busType; }

    // A total order, so that sorting gives the same sequence whatever order Windows lists the
    // adapters in: physical before virtual, then the greater bus type first, then by hardware
    // address, friendly name and description. 1 for an object that is not an adapter description.
    int compareTo(IBase* other) const override;

private:
    void readClassKey(const String& adapterName);

    String m_description;
    String m_friendlyName;
    String m_dnsSuffix;
    int m_busType = 0;
    bool m_physical = false;
    bool m_dhcpEnabled = false;
    P<CMacAddress> m_macAddress;
};

}  // namespace win32
}  // namespace kavu
