// CDeviceManager: the present devices of one device interface class, through SetupAPI and the
// configuration manager, both loaded when a manager is made. It finds the device of a volume, climbs
// to a device's parent and reads a device's registry properties; the volume objects use it for the
// location of the disk drive behind a volume.
#pragma once

#include <windows.h>

#include <cfgmgr32.h>
#include <setupapi.h>

#include "core/memory/IMemoryBlock.h"
#include "core/object/CObject.h"
#include "core/text/String.h"
#include "core/win32/CScopedDevInfoList.h"
#include "core/win32/CScopedModule.h"

namespace kavu {
namespace win32 {

// GUID_DEVINTERFACE_VOLUME, {53F5630D-B6BF-11D0-94F2-00A0C91EFB8B}.
extern const GUID kVolumeDeviceInterfaceClass;

class CDeviceManager : public CObject {
public:
    // The eleven entry points; when any is missing, the manager is unusable. Tests give recorded
    // device trees this way.
    struct Functions {
        HDEVINFO(WINAPI* getClassDevs)(const GUID*, PCWSTR, HWND, DWORD);
        BOOL(WINAPI* destroyDeviceInfoList)(HDEVINFO);
        BOOL(WINAPI* enumDeviceInterfaces)(HDEVINFO, PSP_DEVINFO_DATA, const GUID*, DWORD, PSP_DEVICE_INTERFACE_DATA);
        BOOL(WINAPI* getDeviceInterfaceDetail)
        (HDEVINFO, PSP_DEVICE_INTERFACE_DATA, PSP_DEVICE_INTERFACE_DETAIL_DATA_W, DWORD, PDWORD, PSP_DEVINFO_DATA);
        BOOL(WINAPI* openDeviceInfo)(HDEVINFO, PCWSTR, HWND, DWORD, PSP_DEVINFO_DATA);
        BOOL(WINAPI* getDeviceRegistryProperty)(HDEVINFO, PSP_DEVINFO_DATA, DWORD, PDWORD, PBYTE, DWORD, PDWORD);
        CONFIGRET(WINAPI* getParent)(PDEVINST, DEVINST, ULONG);
        CONFIGRET(WINAPI* getDeviceIdSize)(PULONG, DEVINST, ULONG);
        CONFIGRET(WINAPI* getDeviceId)(DEVINST, PWSTR, ULONG, ULONG);
        CONFIGRET(WINAPI* getChild)(PDEVINST, DEVINST, ULONG);
        CONFIGRET(WINAPI* getSibling)(PDEVINST, DEVINST, ULONG);
    };

    // The volume GUID name of a device interface path; the volume layer above supplies it, since
    // the device tree itself knows no volume names.
    using VolumeNameOfPath = String (*)(const String& path);

    // Loads setupapi.dll and cfgmgr32.dll for the life of this manager.
    explicit CDeviceManager(const GUID& interfaceClass);
    CDeviceManager(const GUID& interfaceClass, const Functions& functions);
    CDeviceManager(const CDeviceManager&) = delete;
    CDeviceManager& operator=(const CDeviceManager&) = delete;
    ~CDeviceManager() override;

    // False when the set could not be made; every operation then answers false or null at once.
    // An id, path or property that Windows reports as larger than 4 MB raises COutOfmemoryException.
    bool isUsable() const;

    // Walks the volume interfaces, whatever class this manager was made for, for the one whose
    // path names the volume exactly (case-sensitive).
    bool findVolumeDevice(SP_DEVINFO_DATA& device, const String& volumeName, VolumeNameOfPath volumeNameOf) const;
    bool getParentDevice(SP_DEVINFO_DATA& parent, const SP_DEVINFO_DATA& child) const;
    // The block receives the property's bytes, cut to what Windows wrote.
    bool getDeviceRegistryProperty(IMemoryBlock& data, DWORD& type, const SP_DEVINFO_DATA& device,
                                   DWORD property) const;
    // A REG_SZ property read up to its first NUL or the end of its bytes; null otherwise.
    String getDeviceRegistryPropertyString(const SP_DEVINFO_DATA& device, DWORD property) const;
    bool getDeviceInterfacePath(String& path, SP_DEVINFO_DATA& device,
                                const SP_DEVICE_INTERFACE_DATA& deviceInterface) const;

private:
    void makeSet(const GUID& interfaceClass);
    bool openDeviceByInstance(SP_DEVINFO_DATA& device, DEVINST instance) const;

    // Freed after the set, which is destroyed through setupapi.
    CScopedModule m_setupapi;
    CScopedModule m_cfgmgr32;
    Functions m_functions;
    CScopedDevInfoList m_set;
};

}  // namespace win32
}  // namespace kavu
