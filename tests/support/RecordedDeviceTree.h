// A recorded device tree behind the device manager's function table: devices with instance ids,
// parents and raw registry properties, and volume interfaces with raw device paths. Texts are kept as
// the bytes Windows would hand out, so a test can record one without its terminator or with a size
// that lies. The device manager's tests and the volume objects' disk location tests share it.
#pragma once

#include <windows.h>

#include <cfgmgr32.h>
#include <setupapi.h>

#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "system/devices/win32/CDeviceManager.h"

namespace kavu {
namespace test {

// Devices refer to each other by instance number, not by pointer, so they can be added in any
// order. Numbers must be unique and not 0: a lookup stops at the first match, and a parent of 0
// ends the walk upwards.
struct RecordedDevice {
    DEVINST instance;
    DEVINST parent;  // 0 for the root
    std::wstring id;
    std::map<DWORD, std::pair<DWORD, std::string>> properties;  // property: registry type, bytes
};

// The position in the interfaces vector is the index under which the interface is enumerated.
struct RecordedInterface {
    std::string pathBytes;  // the DevicePath bytes as written
    DEVINST device;
};

// The UTF-16 bytes of the text, with its terminator unless told otherwise.
inline std::string utf16Bytes(const std::wstring& text, bool terminated = true) {
    // Two bytes per UTF-16 unit: "ab" gives 6 bytes with the terminator and 4 without.
    std::string bytes(reinterpret_cast<const char*>(text.c_str()), (text.size() + (terminated ? 1 : 0)) * 2);
    return bytes;
}

// The table holds plain function pointers without a context argument, so the callbacks find their
// tree through current(). Keep one tree alive at a time, and for as long as the table may be
// called: a second one would take the place of the first, and destroying either clears the slot
// for both.
class RecordedDeviceTree {
public:
    std::vector<RecordedDevice> devices;
    std::vector<RecordedInterface> interfaces;
    // Comparing this with setsDestroyed shows whether the code under test closes the sets it
    // opens.
    int setsMade = 0;
    int setsDestroyed = 0;
    int badRecords = 0;  // calls whose records had the wrong cbSize
    // One entry per enumeration call, including the one that reports the end: a full walk over two
    // interfaces adds three.
    std::vector<GUID> enumeratedClasses;

    RecordedDeviceTree() { current() = this; }
    ~RecordedDeviceTree() { current() = nullptr; }
    RecordedDeviceTree(const RecordedDeviceTree&) = delete;
    RecordedDeviceTree& operator=(const RecordedDeviceTree&) = delete;

    // Needs no object itself, but a tree must exist by the time one of the functions is called.
    static win32::CDeviceManager::Functions functions() {
        win32::CDeviceManager::Functions f;
        f.getClassDevs = &getClassDevs;
        f.destroyDeviceInfoList = &destroy;
        f.enumDeviceInterfaces = &enumInterfaces;
        f.getDeviceInterfaceDetail = &interfaceDetail;
        f.openDeviceInfo = &openDeviceInfo;
        f.getDeviceRegistryProperty = &registryProperty;
        f.getParent = &getParent;
        f.getDeviceIdSize = &idSize;
        f.getDeviceId = &deviceId;
        f.getChild = &never;
        f.getSibling = &never;
        return f;
    }

    // The same made-up handle stands for each set; it is compared, never dereferenced.
    static HDEVINFO set() { return reinterpret_cast<HDEVINFO>(0x5E7); }

private:
    // A static inside the function gives the header one shared slot without a definition in a
    // source file.
    static RecordedDeviceTree*& current() {
        static RecordedDeviceTree* tree = nullptr;
        return tree;
    }

    static const RecordedDevice* device(DEVINST instance) {
        for (const RecordedDevice& d : current()->devices)
            if (d.instance == instance)
                return &d;
        return nullptr;
    }

    // The expected sizes are those of a 32-bit build: 4 + 16 + 4 + 4 = 28 for the device and
    // interface records, and 4 + 2 = 6 for the packed detail record. A mismatch is counted as well
    // as refused, so a test notices it even if the caller swallows the error.
    static bool check(DWORD cbSize, DWORD expected) {
        if (cbSize != expected)
            ++current()->badRecords;
        return cbSize == expected;
    }

    static BOOL fail(DWORD error) {
        SetLastError(error);
        return FALSE;
    }

    static HDEVINFO WINAPI getClassDevs(const GUID*, PCWSTR, HWND, DWORD flags) {
        ++current()->setsMade;
        // Other flags are only counted; the caller still gets its set.
        if (flags != (DIGCF_PRESENT | DIGCF_DEVICEINTERFACE))
            ++current()->badRecords;
        return set();
    }

    static BOOL WINAPI destroy(HDEVINFO handle) {
        // Counted before the handle is compared, so a call with a foreign handle counts too.
        ++current()->setsDestroyed;
        return handle == set();
    }

    // Every recorded interface is returned whatever class is asked for; a test checks the class
    // through enumeratedClasses.
    static BOOL WINAPI enumInterfaces(HDEVINFO, PSP_DEVINFO_DATA, const GUID* klass, DWORD index,
                                      PSP_DEVICE_INTERFACE_DATA data) {
        current()->enumeratedClasses.push_back(*klass);
        if (!check(data->cbSize, 28))
            return fail(ERROR_INVALID_USER_BUFFER);
        if (index >= current()->interfaces.size())
            return fail(ERROR_NO_MORE_ITEMS);
        // Carries the index over to interfaceDetail, which has no other way to tell which
        // interface is meant. The caller must pass the record on unchanged.
        data->Reserved = index;
        return TRUE;
    }

    static BOOL WINAPI interfaceDetail(HDEVINFO, PSP_DEVICE_INTERFACE_DATA data,
                                       PSP_DEVICE_INTERFACE_DETAIL_DATA_W detail, DWORD size, PDWORD required,
                                       PSP_DEVINFO_DATA device) {
        const RecordedInterface& recorded = current()->interfaces.at(data->Reserved);
        // The path follows the 4 bytes of cbSize, so a path of 6 bytes needs 10.
        const DWORD needed = static_cast<DWORD>(4 + recorded.pathBytes.size());
        // The first call of the usual pair comes without a buffer and learns the size here. The
        // check of cbSize has to wait until after this, since detail may be null.
        if (!detail || size < needed) {
            if (required)
                *required = needed;
            return fail(ERROR_INSUFFICIENT_BUFFER);
        }
        // cbSize is the size of the fixed record, not of the buffer the caller allocated.
        if (!check(detail->cbSize, 6))
            return fail(ERROR_INVALID_USER_BUFFER);
        std::memcpy(reinterpret_cast<char*>(detail) + 4, recorded.pathBytes.data(), recorded.pathBytes.size());
        if (device) {
            if (!check(device->cbSize, 28))
                return fail(ERROR_INVALID_USER_BUFFER);
            device->DevInst = recorded.device;
        }
        return TRUE;
    }

    static BOOL WINAPI openDeviceInfo(HDEVINFO, PCWSTR id, HWND, DWORD, PSP_DEVINFO_DATA data) {
        if (!check(data->cbSize, 28))
            return fail(ERROR_INVALID_USER_BUFFER);
        // Ids are compared exactly, including case.
        for (const RecordedDevice& d : current()->devices)
            if (d.id == id) {
                data->DevInst = d.instance;
                return TRUE;
            }
        return fail(ERROR_NO_SUCH_DEVINST);
    }

    static BOOL WINAPI registryProperty(HDEVINFO, PSP_DEVINFO_DATA data, DWORD property, PDWORD type, PBYTE buffer,
                                        DWORD size, PDWORD required) {
        // A wrong cbSize ends in the same error as an unknown device; badRecords tells them apart.
        const RecordedDevice* d = check(data->cbSize, 28) ? device(data->DevInst) : nullptr;
        if (!d)
            return fail(ERROR_NO_SUCH_DEVINST);
        auto found = d->properties.find(property);
        if (found == d->properties.end())
            return fail(ERROR_INVALID_DATA);
        const std::string& bytes = found->second.second;
        // Set before the size test, so that a call with too small a buffer still learns the size.
        // It is the recorded byte count, with or without a terminator.
        if (required)
            *required = static_cast<DWORD>(bytes.size());
        if (size < bytes.size() || (!buffer && !bytes.empty()))
            return fail(ERROR_INSUFFICIENT_BUFFER);
        std::memcpy(buffer, bytes.data(), bytes.size());
        if (type)
            *type = found->second.first;
        return TRUE;
    }

    static CONFIGRET WINAPI getParent(PDEVINST parent, DEVINST child, ULONG) {
        const RecordedDevice* d = device(child);
        // The root and an unknown device give the same answer, and parent is left untouched.
        if (!d || d->parent == 0)
            return CR_NO_SUCH_DEVNODE;
        *parent = d->parent;
        return CR_SUCCESS;
    }

    // The length excludes the terminator, so the caller must add one for deviceId: an id of 3
    // characters reports 3 but needs a buffer of 4.
    static CONFIGRET WINAPI idSize(PULONG length, DEVINST instance, ULONG) {
        const RecordedDevice* d = device(instance);
        if (!d)
            return CR_NO_SUCH_DEVNODE;
        *length = static_cast<ULONG>(d->id.size());
        return CR_SUCCESS;
    }

    static CONFIGRET WINAPI deviceId(DEVINST instance, PWSTR buffer, ULONG length, ULONG) {
        const RecordedDevice* d = device(instance);
        if (!d)
            return CR_NO_SUCH_DEVNODE;
        // length counts characters, not bytes.
        if (length < d->id.size() + 1)
            return CR_BUFFER_SMALL;
        std::memcpy(buffer, d->id.c_str(), (d->id.size() + 1) * sizeof(wchar_t));
        return CR_SUCCESS;
    }

    // Serves as both getChild and getSibling, which share this signature; the tree can only be
    // walked upwards.
    static CONFIGRET WINAPI never(PDEVINST, DEVINST, ULONG) { return CR_FAILURE; }
};

}  // namespace test
}  // namespace kavu
