// The system object's network queries: the list of Ethernet and wireless adapters that
// GetAdaptersAddresses reports, and the hardware identifier made from the first two of them. Kept
// apart from the system object so that tests can hand in recorded adapter lists.
#pragma once

// Winsock 2 comes before windows.h, and the adapter records after both.
#include <winsock2.h>

#include <windows.h>

#include <iphlpapi.h>

#include "core/collections/IArray.h"
#include "core/collections/IEnum.h"
#include "core/object/P.h"
#include "system/info/IProcessorInformation.h"
#include "system/network/CHardwareId.h"

namespace kavu {
namespace win32 {

// The signature of GetAdaptersAddresses.
using GetAdaptersAddressesFunction = ULONG(WINAPI*)(ULONG family, ULONG flags, void* reserved,
                                                    IP_ADAPTER_ADDRESSES* addresses, ULONG* size);

// A CNetworkAdapterInformation for each Ethernet (6) and IEEE 802.11 (71) adapter of the list, in
// its order.
P<IArray> describeNetworkAdapters(const IP_ADAPTER_ADDRESSES* list);

// Asks for the list with a buffer of 15000 bytes, then of the size the call asks for, at most four
// times; any other failure gives what has been found so far (nothing). COutOfmemoryException when a
// buffer cannot be had.
P<IEnum> enumerateNetworkAdapters(GetAdaptersAddressesFunction getAdaptersAddresses);

// The identifier of the first two adapters in the order of their compareTo (all-zero addresses for
// those missing) and the processor.
P<CHardwareId> makeHardwareId(IEnum* adapters, IProcessorInformation* processor);

}  // namespace win32
}  // namespace kavu
