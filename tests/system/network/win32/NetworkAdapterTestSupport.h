// Recorded adapter lists in the layout of GetAdaptersAddresses, for the network adapter tests.
#pragma once

// Winsock 2 comes before windows.h, and the adapter records after both.
#include <winsock2.h>

#include <windows.h>

#include <iphlpapi.h>

#include "core/win32/CScopedHandle.h"

#include <cstring>
#include <deque>
#include <string>

namespace kavu {
namespace test {

// Held by every test that reads or writes the adapter class key of the shared prefix: a test that
// removes its entries (and the class key once empty) must not do so while another one scans it.
class CAdapterClassLock {
public:
    CAdapterClassLock() : m_mutex(CreateMutexW(nullptr, FALSE, L"kavu-tests-network-adapter-class")) {
        if (m_mutex.isValid())
            WaitForSingleObject(m_mutex.get(), INFINITE);
    }
    ~CAdapterClassLock() {
        if (m_mutex.isValid())
            ReleaseMutex(m_mutex.get());
    }
    CAdapterClassLock(const CAdapterClassLock&) = delete;
    CAdapterClassLock& operator=(const CAdapterClassLock&) = delete;

private:
    win32::CScopedHandle m_mutex;
};

struct RecordedAdapter {
    std::string adapterName;
    std::wstring description;
    std::wstring friendlyName;
    std::wstring dnsSuffix;
    unsigned char address[8];
    ULONG addressLength;
    IFTYPE type;
    ULONG flags;
};

// Owns the records and their texts; the records are linked in the order added.
class CAdapterList {
public:
    IP_ADAPTER_ADDRESSES* add(const RecordedAdapter& adapter) {
        m_adapters.push_back(adapter);
        RecordedAdapter& kept = m_adapters.back();
        m_records.emplace_back();
        IP_ADAPTER_ADDRESSES& record = m_records.back();
        std::memset(&record, 0, sizeof(record));
        record.Length = sizeof(record);
        record.AdapterName = &kept.adapterName[0];
        record.Description = &kept.description[0];
        record.FriendlyName = &kept.friendlyName[0];
        record.DnsSuffix = &kept.dnsSuffix[0];
        std::memcpy(record.PhysicalAddress, kept.address, sizeof(kept.address));
        record.PhysicalAddressLength = kept.addressLength;
        record.IfType = kept.type;
        record.Flags = kept.flags;
        if (m_records.size() > 1)
            m_records[m_records.size() - 2].Next = &record;
        return &record;
    }
    IP_ADAPTER_ADDRESSES* first() { return m_records.empty() ? nullptr : &m_records.front(); }

private:
    // Deques keep the addresses of their elements while growing at the end.
    std::deque<RecordedAdapter> m_adapters;
    std::deque<IP_ADAPTER_ADDRESSES> m_records;
};

}  // namespace test
}  // namespace kavu
