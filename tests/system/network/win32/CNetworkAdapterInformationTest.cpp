#include <gtest/gtest.h>

#include "tests/support/StringText.h"
#include "tests/system/network/win32/NetworkAdapterTestSupport.h"

#include <string>
#include <vector>

#include "core/object/New.h"
#include "core/win32/CScopedRegKey.h"
#include "system/network/win32/CNetworkAdapterInformation.h"

namespace kavu {
namespace win32 {
namespace {

using kavu::test::narrow;

using test::CAdapterList;
using test::RecordedAdapter;

// Entries under the network adapter class key of this prefix, named after this process so that
// test programs running at once keep apart; removed again, with the class key when it is left empty.
class CAdapterClassEntries {
public:
    ~CAdapterClassEntries() {
        for (const std::wstring& name : m_names) {
            const std::wstring path = std::wstring(CNetworkAdapterInformation::kAdapterClassKey) + L"\\" + name;
            // An unreadable entry cannot be walked, but it has no children: it goes as one key.
            if (RegDeleteTreeW(HKEY_LOCAL_MACHINE, path.c_str()) != ERROR_SUCCESS)
                RegDeleteKeyW(HKEY_LOCAL_MACHINE, path.c_str());
        }
        // Fails, as it should, while other entries remain.
        RegDeleteKeyW(HKEY_LOCAL_MACHINE, CNetworkAdapterInformation::kAdapterClassKey);
    }

    // An entry for the instance id; a null characteristics or bus type leaves the value out.
    void add(const std::wstring& instanceId, const DWORD* characteristics, const wchar_t* busType) {
        CScopedRegKey key;
        ASSERT_NO_FATAL_FAILURE(create(key, KEY_WRITE));
        setText(key.get(), L"NetCfgInstanceId", instanceId);
        if (characteristics)
            RegSetValueExW(key.get(), L"Characteristics", 0, REG_DWORD, reinterpret_cast<const BYTE*>(characteristics),
                           sizeof(DWORD));
        if (busType)
            setText(key.get(), L"BusType", busType);
    }

    // An entry that no one may open, as the "Properties" key is for all but SYSTEM on Windows.
    void addUnreadable() {
        CScopedRegKey key;
        ASSERT_NO_FATAL_FAILURE(create(key, WRITE_DAC));
        SECURITY_DESCRIPTOR descriptor;
        InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION);
        ACL empty;
        InitializeAcl(&empty, sizeof(empty), ACL_REVISION);
        SetSecurityDescriptorDacl(&descriptor, TRUE, &empty, FALSE);
        ASSERT_EQ(ERROR_SUCCESS, RegSetKeySecurity(key.get(), DACL_SECURITY_INFORMATION, &descriptor));
    }

private:
    test::CAdapterClassLock m_lock;

    // The next entry, named after this process and the count of its entries so far.
    void create(CScopedRegKey& key, REGSAM access) {
        const std::wstring name =
            L"k" + std::to_wstring(GetCurrentProcessId()) + L"_" + std::to_wstring(m_names.size());
        ASSERT_EQ(ERROR_SUCCESS,
                  RegCreateKeyExW(HKEY_LOCAL_MACHINE,
                                  (std::wstring(CNetworkAdapterInformation::kAdapterClassKey) + L"\\" + name).c_str(),
                                  0, nullptr, 0, access, nullptr, key.receive(), nullptr));
        m_names.push_back(name);
    }

    static void setText(HKEY key, const wchar_t* name, const std::wstring& text) {
        RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                       static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
    }

    std::vector<std::wstring> m_names;
};

std::string guid(const char* tail) {
    return "{0BADC0DE-" + std::to_string(GetCurrentProcessId()) + "-" + tail + "}";
}

RecordedAdapter wired(const std::string& name) {
    return RecordedAdapter{name,
                           L"Recorded Ethernet Adapter",
                           L"Ethernet",
                           L"example.lan",
                           {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E, 0x6F, 0x70},
                           6,
                           6,
                           0x4};
}

std::wstring wide(const std::string& text) {
    return std::wstring(text.begin(), text.end());
}

TEST(CNetworkAdapterInformationTest, ClassKeyGivesPhysicalFlagAndBusType) {
    CAdapterClassEntries entries;
    const DWORD physical = 0x84;
    const DWORD virtualOnly = 0x1;
    const struct {
        const char* tail;
        const DWORD* characteristics;
        const wchar_t* busType;
        bool physical;
        int busTypeRead;
    } cases[] = {
        {"A", &physical, L"5", true, 5},     {"B", nullptr, L"15", true, 15},  // no "Characteristics": physical
        {"C", &physical, L"abc", true, -1},  {"D", &physical, nullptr, true, 0},
        {"E", &virtualOnly, L"1", false, 1}, {"F", &physical, L"5x", true, -1},
    };
    for (const auto& c : cases)
        entries.add(wide(guid(c.tail)), c.characteristics, c.busType);
    for (const auto& c : cases) {
        CAdapterList list;
        // The instance id matches without regard to case.
        std::string name = guid(c.tail);
        for (char& ch : name)
            ch = static_cast<char>(tolower(static_cast<unsigned char>(ch)));
        P<CNetworkAdapterInformation> adapter = New<CNetworkAdapterInformation>(*list.add(wired(name)));
        EXPECT_EQ(c.physical, adapter->isPhysical()) << c.tail;
        EXPECT_EQ(!c.physical, adapter->isVirtual()) << c.tail;
        EXPECT_EQ(c.busTypeRead, adapter->getBusType()) << c.tail;
    }
}

TEST(CNetworkAdapterInformationTest, AdapterWithoutClassEntryIsVirtualWithBusTypeZero) {
    CAdapterClassEntries entries;
    entries.add(wide(guid("OTHER")), nullptr, L"5");
    CAdapterList list;
    // The whole text must match, not a prefix of it.
    P<CNetworkAdapterInformation> adapter = New<CNetworkAdapterInformation>(*list.add(wired(guid("OTH"))));
    EXPECT_FALSE(adapter->isPhysical());
    EXPECT_EQ(0, adapter->getBusType());
}

// A class entry the process may not open lies before the adapter's own: it is passed over, and the
// adapter is still described from its entry.
TEST(CNetworkAdapterInformationTest, AnUnreadableClassEntryIsPassedOver) {
    CAdapterClassEntries entries;
    entries.addUnreadable();
    const DWORD physical = 0x84;
    entries.add(wide(guid("READ")), &physical, L"5");
    CAdapterList list;
    P<CNetworkAdapterInformation> adapter = New<CNetworkAdapterInformation>(*list.add(wired(guid("READ"))));
    EXPECT_TRUE(adapter->isPhysical());
    EXPECT_EQ(5, adapter->getBusType());
}

TEST(CNetworkAdapterInformationTest, RecordFieldsAndFallbacks) {
    CAdapterList list;
    RecordedAdapter bare = wired("{BARE}");
    bare.description.clear();
    bare.friendlyName.clear();
    bare.addressLength = 0;
    bare.flags = 0;
    P<CNetworkAdapterInformation> adapter = New<CNetworkAdapterInformation>(*list.add(bare));
    EXPECT_EQ("{BARE}", narrow(adapter->getDescription()));
    EXPECT_EQ("{BARE}", narrow(adapter->getFriendlyName()));
    EXPECT_EQ("00-00-00-00-00-00", narrow(adapter->getMacAddress()->toString()));
    EXPECT_FALSE(adapter->isDhcpEnabled());

    // A longer hardware address gives its first six bytes.
    RecordedAdapter full = wired("{FULL}");
    full.addressLength = 8;
    adapter = New<CNetworkAdapterInformation>(*list.add(full));
    EXPECT_EQ("Recorded Ethernet Adapter", narrow(adapter->getDescription()));
    EXPECT_EQ("Ethernet", narrow(adapter->getFriendlyName()));
    EXPECT_EQ("example.lan", narrow(adapter->getDnsSuffix()));
    EXPECT_EQ("00-1A-2B-3C-4D-5E", narrow(adapter->getMacAddress()->toString()));
    EXPECT_TRUE(adapter->isDhcpEnabled());
    EXPECT_EQ(adapter->getMacAddress().get(), adapter->getMacAddress().get());
}

TEST(CNetworkAdapterInformationTest, CompareToIsATotalOrder) {
    CAdapterClassEntries entries;
    const DWORD physical = 0x4;
    const DWORD virtualOnly = 0x0;
    entries.add(wide(guid("P5")), &physical, L"5");
    entries.add(wide(guid("P1")), &physical, L"1");
    entries.add(wide(guid("V5")), &virtualOnly, L"5");
    CAdapterList list;
    P<CNetworkAdapterInformation> p5 = New<CNetworkAdapterInformation>(*list.add(wired(guid("P5"))));
    P<CNetworkAdapterInformation> p1 = New<CNetworkAdapterInformation>(*list.add(wired(guid("P1"))));
    P<CNetworkAdapterInformation> v5 = New<CNetworkAdapterInformation>(*list.add(wired(guid("V5"))));
    RecordedAdapter other = wired(guid("P5"));
    other.address[5] = 0x00;
    P<CNetworkAdapterInformation> p5Lower = New<CNetworkAdapterInformation>(*list.add(other));

    EXPECT_EQ(-1, p5->compareTo(p1.get()));
    EXPECT_EQ(1, p1->compareTo(p5.get()));
    // Physical first, whichever side asks.
    EXPECT_EQ(-1, p1->compareTo(v5.get()));
    EXPECT_EQ(1, v5->compareTo(p1.get()));
    // Same flag and bus: the hardware address decides.
    EXPECT_EQ(-1, p5Lower->compareTo(p5.get()));
    EXPECT_EQ(1, p5->compareTo(p5Lower.get()));
    EXPECT_EQ(0, p5->compareTo(p5.get()));
    EXPECT_EQ(1, p5->compareTo(New<CMacAddress>().get()));
}

}  // namespace
}  // namespace win32
}  // namespace kavu
