/*
 * Builds an adapter description from two sources and puts descriptions in a fixed order. The
 * constructor copies names, address and DHCP state out of the Windows record, and readClassKey
 * looks through the registry for the key of the same adapter to learn whether it is physical and
 * which bus it uses. compareTo ranks by those registry values first, so an error in reading them
 * can change which adapters come first in the hardware identifier.
 */
#include "system/network/win32/CNetworkAdapterInformation.h"

#include <cstring>

#include "core/collections/IConstEnum.h"
#include "core/errors/CError.h"
#include "core/errors/CParseError.h"
#include "core/object/Cast.h"
#include "core/object/New.h"
#include "core/object/PC.h"
#include "data/store/IValueStore.h"
#include "data/store/win32/CRegistryValueStore.h"
#include "data/text/NumberConversion.h"

namespace kavu {
namespace win32 {

namespace {

// The bit in the class key's "Characteristics" value that marks a physical device.
const int kPhysicalCharacteristic = 0x4;
const ULONG kDhcpEnabledFlag = 0x4;

// A null or empty text is replaced by the adapter name, so both displayed names fall back to the
// same value.
String wideOrName(const wchar_t* text, const String& adapterName) {
    if (text && *text)
        return String::fromUTF16(text);
    return adapterName;
}

// Has no result for equality, so callers must already have found a difference.
int order(bool less) {
    return less ? -1 : 1;
}

}  // namespace

const wchar_t CNetworkAdapterInformation::kAdapterClassKey[] =
    L"SYSTEM\\CurrentControlSet\\Control\\Class\\{4D36E972-E325-11CE-BFC1-08002BE10318}";

CNetworkAdapterInformation::CNetworkAdapterInformation(const IP_ADAPTER_ADDRESSES& adapter) {
    const String adapterName = adapter.AdapterName ? String::fromCodePage(adapter.AdapterName) : String();
    m_description = wideOrName(adapter.Description, adapterName);
    m_friendlyName = wideOrName(adapter.FriendlyName, adapterName);
    // Needs the adapter name as its search key. When no child matches, m_physical and m_busType
    // keep the defaults of their declarations.
    readClassKey(adapterName);
    m_dnsSuffix = adapter.DnsSuffix ? String::fromUTF16(adapter.DnsSuffix) : String();
    if (adapter.PhysicalAddressLength != 0) {
        uint8_t bytes[CMacAddress::kLength] = {};
        // Copies six bytes whatever length the record states. Windows declares the field with
        // eight, so the read stays inside it; a longer address is cut to its first six.
        std::memcpy(bytes, adapter.PhysicalAddress, sizeof(bytes));
        m_macAddress = New<CMacAddress>(bytes);
    } else {
        m_macAddress = New<CMacAddress>(String("00-00-00-00-00-00"));
    }
    m_dhcpEnabled = (adapter.Flags & kDhcpEnabledFlag) != 0;
}

// Opened directly, not through a "registry:" URI: the braces of the class name must reach the
// registry as they are.
void CNetworkAdapterInformation::readClassKey(const String& adapterName) {
    P<IValueStore> classKey = New<CRegistryValueStore>(HKEY_LOCAL_MACHINE, kAdapterClassKey, kValueStoreRead);
    P<IConstEnum> names = classKey->getChildNames();
    while (names->hasMore()) {
        PC<IBase> item = names->next();
        const IString* name = cast<IString>(item.get());
        if (!name)
            continue;
        P<IValueStore> child;
        try {
            child = classKey->getChild(String(const_cast<IString*>(name)), kValueStoreRead);
        } catch (const CError&) {
            // A sibling this process may not read (Windows keeps a "Properties" key there that only
            // SYSTEM may open) describes no adapter.
            continue;
        }
        if (!child)
            continue;
        const String instance = child->getString("NetCfgInstanceId", "");
        // The instance identifier links the registry key to the adapter name. Letter case is
        // ignored, so a difference in case alone does not hide a match.
        if (instance->getLength() != adapterName->getLength() || instance->compareIgnoreCase(adapterName.get()) != 0)
            continue;
        // The default of -1 has all bits set, so a matching key without "Characteristics" counts
        // as physical: -1 & 0x4 is 4.
        m_physical = (child->getInt("Characteristics", -1) & kPhysicalCharacteristic) != 0;
        // A missing value and an unreadable one stay distinct, 0 and -1, and compareTo places the
        // unreadable one later.
        if (child->hasValue("BusType")) {
            try {
                m_busType = parseInt(child->getString("BusType", "-1"), 10);
            } catch (const CParseError&) {
                m_busType = -1;
            }
        } else {
            m_busType = 0;
        }
        // The first match ends the search; later children are not opened.
        return;
    }
}

int CNetworkAdapterInformation::compareTo(IBase* other) const {
    const IWin32NetworkAdapterInformation* that = cast<IWin32NetworkAdapterInformation>(other);
    if (!that)
        return 1;
    // The two flags differ here, so passing this object's own flag puts the physical adapter
    // first.
    if (m_physical != that->isPhysical())
        return order(m_physical);
    // The comparison is turned round so that greater values lead: bus type 5 comes before 0, and 0
    // before -1.
    if (m_busType != that->getBusType())
        return order(m_busType > that->getBusType());
    const P<CMacAddress> otherAddress = that->getMacAddress();
    // memcmp compares the bytes as unsigned values from the first one on, so 0x7F sorts before
    // 0x80.
    const int address = std::memcmp(m_macAddress->getBytes(), otherAddress->getBytes(), CMacAddress::kLength);
    if (address != 0)
        return order(address < 0);
    if (const int names = m_friendlyName->compare(that->getFriendlyName().get()))
        return names;
    return m_description->compare(that->getDescription().get());
}

}  // namespace win32
}  // namespace kavu
