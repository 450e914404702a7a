/*
 * Checks the way from the linked records of GetAdaptersAddresses to adapter objects and on to a
 * hardware identifier. Recorded lists go straight into describeNetworkAdapters, while
 * enumerateNetworkAdapters is also run against a function that replays prepared answers through
 * g_calls. For the identifier, makeHardwareId gets an enumeration of the described adapters and a
 * fixed processor. One test asks the real system function, so it can check only what kind of
 * objects come back.
 */
#include <gtest/gtest.h>

#include "tests/support/StringText.h"
#include "tests/system/network/win32/NetworkAdapterTestSupport.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/collections/CArray.h"
#include "core/object/CObject.h"
#include "core/object/Cast.h"
#include "core/object/New.h"
#include "system/network/win32/CNetworkAdapterInformation.h"
#include "system/network/win32/NetworkAdapterList.h"

namespace kavu {
namespace win32 {
namespace {

using kavu::test::narrow;

using test::CAdapterList;
using test::RecordedAdapter;

// The description repeats the name, which lets descriptions() tell the adapters apart. Only the
// last address byte varies: 0x42 gives 02-00-00-00-00-42. The name is widened character by
// character, so it has to be plain ASCII.
RecordedAdapter adapter(const char* name, IFTYPE type, unsigned char last) {
    const std::string text(name);
    return RecordedAdapter{
        text, std::wstring(text.begin(), text.end()), L"friendly", L"", {0x02, 0, 0, 0, 0, last}, 6, type, 0};
}

// Reads the enumeration to its end, so a caller gets the texts from it only once.
std::vector<std::string> descriptions(IEnum* adapters) {
    std::vector<std::string> result;
    while (adapters->hasMore())
        result.push_back(narrow(cast<INetworkAdapterInformation>(adapters->next().get())->getDescription()));
    return result;
}

TEST(NetworkAdapterListTest, KeepsOnlyEthernetAndWirelessInListOrder) {
    // Declared first, so it is released last, after the lists. The entries helper of the adapter
    // information tests holds the same lock while it writes under the adapter class key, where the
    // physical flag and the bus type are looked up.
    test::CAdapterClassLock lock;
    CAdapterList list;
    list.add(adapter("loopback", 24, 1));
    list.add(adapter("wireless", 71, 2));
    list.add(adapter("tunnel", 131, 3));
    list.add(adapter("wired", 6, 4));
    list.add(adapter("ppp", 23, 5));
    P<IArray> found = describeNetworkAdapters(list.first());
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ((std::vector<std::string>{"wireless", "wired"}), descriptions(createEnum(found.get()).get()));

    CAdapterList onlyVirtual;
    onlyVirtual.add(adapter("loopback", 24, 1));
    onlyVirtual.add(adapter("tunnel", 131, 3));
    // When no adapter is kept the answer is an array of count 0, not null.
    EXPECT_EQ(0, describeNetworkAdapters(onlyVirtual.first())->getCount());
}

// What the recorded GetAdaptersAddresses answers, call by call.
struct RecordedCalls {
    // One answer per call, in order. A call beyond the last gets ERROR_INVALID_PARAMETER.
    std::vector<ULONG> results;
    // The size passed in by each call; the length of this vector also serves as the call counter.
    std::vector<ULONG> sizesGiven;
    // Written back on ERROR_BUFFER_OVERFLOW, as the real function does with the size it needs.
    ULONG sizeAsked = 0;
    CAdapterList* list = nullptr;
};

// The signature of GetAdaptersAddresses has no room for a context pointer, so the replacement
// finds its answers here. It must be set before each enumeration.
RecordedCalls* g_calls = nullptr;

ULONG WINAPI recordedGetAdaptersAddresses(ULONG, ULONG, void*, IP_ADAPTER_ADDRESSES* addresses, ULONG* size) {
    // Taken before the size is pushed, so the first call has index 0.
    const size_t call = g_calls->sizesGiven.size();
    g_calls->sizesGiven.push_back(*size);
    const ULONG result = call < g_calls->results.size() ? g_calls->results[call] : ERROR_INVALID_PARAMETER;
    if (result == ERROR_BUFFER_OVERFLOW)
        *size = g_calls->sizeAsked;
    if (result == NO_ERROR) {
        // The caller's buffer receives one wired adapter, copied from the recorded list.
        IP_ADAPTER_ADDRESSES* recorded = g_calls->list->first();
        // Copies the record alone: its pointers to names and texts still lead into the recorded
        // list, which must therefore outlive the use of the buffer. Next is cleared afterwards so
        // that the walk ends at this one adapter.
        std::memcpy(addresses, recorded, sizeof(*recorded));
        addresses->Next = nullptr;
    }
    return result;
}

// The first call offers 15000 bytes, and each retry after an overflow offers the size asked for,
// here 40000. After a fourth overflow no further call is made, so the NO_ERROR in fifth place is
// never reached. Other errors end the attempt at once.
TEST(NetworkAdapterListTest, RetriesWithTheAskedSizeAtMostFourTimes) {
    test::CAdapterClassLock lock;
    CAdapterList list;
    list.add(adapter("wired", 6, 4));
    const struct {
        std::vector<ULONG> results;
        size_t calls;
        size_t adapters;
    } cases[] = {
        {{NO_ERROR}, 1, 1},
        {{ERROR_BUFFER_OVERFLOW, NO_ERROR}, 2, 1},
        {{ERROR_BUFFER_OVERFLOW, ERROR_BUFFER_OVERFLOW, ERROR_BUFFER_OVERFLOW, NO_ERROR}, 4, 1},
        {{ERROR_BUFFER_OVERFLOW, ERROR_BUFFER_OVERFLOW, ERROR_BUFFER_OVERFLOW, ERROR_BUFFER_OVERFLOW, NO_ERROR}, 4, 0},
        {{ERROR_NO_DATA}, 1, 0},
        {{ERROR_BUFFER_OVERFLOW, ERROR_NOT_ENOUGH_MEMORY}, 2, 0},
    };
    for (const auto& c : cases) {
        RecordedCalls calls;
        calls.results = c.results;
        calls.sizeAsked = 40000;
        calls.list = &list;
        g_calls = &calls;
        P<IEnum> found = enumerateNetworkAdapters(&recordedGetAdaptersAddresses);
        // A failed query must still give an enumeration, only an empty one, since descriptions()
        // uses the pointer without a test.
        EXPECT_EQ(c.adapters, descriptions(found.get()).size());
        // Has to stop the test on failure, because the lines below index the recorded sizes.
        ASSERT_EQ(c.calls, calls.sizesGiven.size());
        EXPECT_EQ(15000u, calls.sizesGiven[0]);
        for (size_t i = 1; i < calls.sizesGiven.size(); ++i)
            EXPECT_EQ(40000u, calls.sizesGiven[i]);
    }
    // The RecordedCalls it pointed to ended with the last pass of the loop.
    g_calls = nullptr;
}

TEST(NetworkAdapterListTest, RealAdaptersAreEthernetOrWireless) {
    test::CAdapterClassLock lock;
    P<IEnum> found = enumerateNetworkAdapters(&GetAdaptersAddresses);
    // How many adapters there are depends on the machine, and none at all passes too. Each item
    // that does come must offer the Win32 adapter interface.
    while (found->hasMore()) {
        P<IBase> item = found->next();
        ASSERT_NE(nullptr, cast<IWin32NetworkAdapterInformation>(item.get()));
    }
}

// Answers constants throughout, so within a test two identifiers can differ only through their
// adapters.
class CFixedProcessor : public CObject, public virtual IProcessorInformation {
public:
    String getVendor() const override { return "AuthenticAMD"; }
    String getBrand() const override { return "AMD Ryzen 7 5800X 8-Core Processor"; }
    int getStepping() const override { return 0; }
    int getModel() const override { return 1; }
    int getFamily() const override { return 15; }
    int getProcessorType() const override { return 0; }
    int getExtendedModel() const override { return 2; }
    int getExtendedFamily() const override { return 10; }
    int getBrandIndex() const override { return 0; }
    int getCacheLineSize() const override { return 64; }
    int getCacheAssociativity() const override { return 8; }
    int getCacheSize() const override { return 512; }
    int getProcessorCount() const override { return 16; }
    int getCoresPerPackage() const override { return 8; }
};

// Builds a new recorded list on each call, in the order of the vector, so that order is what the
// enumeration starts from.
std::string hardwareIdOf(const std::vector<RecordedAdapter>& adapters, IProcessorInformation* processor) {
    CAdapterList list;
    for (const RecordedAdapter& a : adapters)
        list.add(a);
    P<IArray> described = describeNetworkAdapters(list.first());
    return narrow(makeHardwareId(createEnum(described.get()).get(), processor)->toString());
}

TEST(NetworkAdapterListTest, HardwareIdIsTheSameInEveryAdapterOrder) {
    test::CAdapterClassLock lock;
    P<CFixedProcessor> processor = New<CFixedProcessor>();
    std::vector<RecordedAdapter> adapters = {adapter("a", 6, 0x30), adapter("b", 71, 0x10), adapter("c", 6, 0x20),
                                             adapter("d", 6, 0x10)};
    // "b" and "d" share their address: their names decide.
    adapters[3].friendlyName = L"another";
    // next_permutation visits every order only when it starts from the sorted one, and the sort
    // must use the same comparison as the loop. The adapter names are all different, so no two
    // orders count as equal.
    std::sort(adapters.begin(), adapters.end(),
              [](const RecordedAdapter& x, const RecordedAdapter& y) { return x.adapterName < y.adapterName; });
    const std::string first = hardwareIdOf(adapters, processor.get());
    int orders = 0;
    while (std::next_permutation(
        adapters.begin(), adapters.end(),
        [](const RecordedAdapter& x, const RecordedAdapter& y) { return x.adapterName < y.adapterName; })) {
        ASSERT_EQ(first, hardwareIdOf(adapters, processor.get())) << "order " << orders;
        ++orders;
    }
    // Four adapters have 4! = 24 orders; the sorted one gave first before the loop, which leaves
    // 23.
    EXPECT_EQ(23, orders);
}

// No adapter leaves both addresses zero. A single one takes the first place and leaves the second
// zero, and the place matters because each address has its own digits in the identifier.
TEST(NetworkAdapterListTest, MissingAdaptersGiveAllZeroAddresses) {
    test::CAdapterClassLock lock;
    P<CFixedProcessor> processor = New<CFixedProcessor>();
    P<CMacAddress> zero = New<CMacAddress>();
    const std::string none = narrow(New<CHardwareId>(zero.get(), zero.get(), processor.get())->toString());
    EXPECT_EQ(none, hardwareIdOf({}, processor.get()));

    const RecordedAdapter one = adapter("one", 6, 0x42);
    // Has to repeat the address that adapter() builds for a last byte of 0x42.
    const uint8_t bytes[6] = {0x02, 0, 0, 0, 0, 0x42};
    P<CMacAddress> address = New<CMacAddress>(bytes);
    EXPECT_EQ(narrow(New<CHardwareId>(address.get(), zero.get(), processor.get())->toString()),
              hardwareIdOf({one}, processor.get()));
}

}  // namespace
}  // namespace win32
}  // namespace kavu
