/*
 * Fetches the adapter list from Windows, turns its records into description objects and picks the
 * addresses for the hardware identifier. enumerateNetworkAdapters owns the raw buffer and hands it
 * to describeNetworkAdapters while it is still alive; the objects made there outlive it.
 * makeHardwareId takes such an enumeration and sorts it itself, so the order in which Windows
 * lists the adapters does not affect the result.
 */
#include "system/network/win32/NetworkAdapterList.h"

#include <exception>
#include <vector>

#include "core/collections/CArray.h"
#include "core/errors/COutOfmemoryException.h"
#include "core/object/New.h"
#include "system/network/win32/CNetworkAdapterInformation.h"

namespace kavu {
namespace win32 {

namespace {

const ULONG kFirstBufferSize = 15000;
const int kAttempts = 4;
const IFTYPE kEthernet = 6;
const IFTYPE kWireless = 71;

}  // namespace

// Follows the Next links until null, so a null list gives an empty array.
P<IArray> describeNetworkAdapters(const IP_ADAPTER_ADDRESSES* list) {
    P<IArray> adapters;
    createArray(adapters);
    for (const IP_ADAPTER_ADDRESSES* adapter = list; adapter; adapter = adapter->Next) {
        if (adapter->IfType == kEthernet || adapter->IfType == kWireless)
            adapters->add(New<CNetworkAdapterInformation>(*adapter));
    }
    return adapters;
}

P<IEnum> enumerateNetworkAdapters(GetAdaptersAddressesFunction getAdaptersAddresses) {
    P<IArray> adapters;
    createArray(adapters);
    ULONG size = kFirstBufferSize;
    // The needed size can grow between two calls when an adapter appears, so one retry may not be
    // enough; the limit keeps the loop finite.
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        // 8-byte words keep the records aligned.
        std::vector<ULONGLONG> buffer;
        try {
            // The extra word makes up for the division rounding down: 15000 / 8 + 1 is 1876 words,
            // or 15008 bytes.
            buffer.resize(size / sizeof(ULONGLONG) + 1);
        } catch (const std::exception&) {
            // bad_alloc, or length_error for a size beyond what a vector can hold.
            throw COutOfmemoryException("Not enought memory for 'IP_ADAPTER_ADDRESSES'", size);
        }
        IP_ADAPTER_ADDRESSES* list = reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.data());
        // The size goes in as the room available and, on overflow, comes back as the room needed,
        // which the next pass allocates.
        const ULONG result = getAdaptersAddresses(AF_UNSPEC, GAA_FLAG_INCLUDE_PREFIX, nullptr, list, &size);
        if (result == ERROR_BUFFER_OVERFLOW)
            continue;
        // The records must be described before this pass ends, because the buffer is released with
        // it.
        if (result == NO_ERROR)
            adapters = describeNetworkAdapters(list);
        break;
    }
    return createEnum(adapters.get());
}

P<CHardwareId> makeHardwareId(IEnum* adapters, IProcessorInformation* processor) {
    P<IArray> sorted;
    createArray(sorted);
    // Uses up the caller's enumerator; the sorting is done on a separate array.
    while (adapters->hasMore())
        sorted->add(adapters->next().get());
    sorted->sort(true);
    // Both places start as all-zero addresses, so the identifier can be made with one adapter or
    // none.
    P<CMacAddress> addresses[2] = {New<CMacAddress>(), New<CMacAddress>()};
    for (int i = 0; i < 2 && i < sorted->getCount(); ++i) {
        // An item without this interface leaves its place at zero; the next one does not move up.
        if (INetworkAdapterInformation* adapter = dynamic_cast<INetworkAdapterInformation*>(sorted->get(i)))
            addresses[i] = adapter->getMacAddress();
    }
    return New<CHardwareId>(addresses[0].get(), addresses[1].get(), processor);
}

}  // namespace win32
}  // namespace kavu
