/*
 * Climbs the device tree from a volume to its parent disk and on to that disk's parent, whose
 * location text is the answer; each step needs the device found by the one before.
 */
#include "filesystem/volumes/win32/DiskDriveLocation.h"

#include "filesystem/volumes/win32/CVolumeManager.h"

namespace kavu {
namespace win32 {

String volumeNameOfInterfacePath(const String& path) {
    return CVolumeManager().getVolumeNameForMountPoint(path);
}

String diskDriveLocation(const CDeviceManager& devices, const String& volumeName,
                         CDeviceManager::VolumeNameOfPath volumeNameOf) {
    SP_DEVINFO_DATA volume;
    SP_DEVINFO_DATA disk;
    SP_DEVINFO_DATA diskParent;
    if (!devices.findVolumeDevice(volume, volumeName, volumeNameOf) || !devices.getParentDevice(disk, volume))
        return String("");
    const String deviceClass = devices.getDeviceRegistryPropertyString(disk, SPDRP_CLASS);
    // A volume's parent may be another kind of device, so its class decides; null means the class
    // couldn't be read.
    if (deviceClass->isNull() || !deviceClass->equalsAtIgnoreCase("DiskDrive"))
        return String("");
    if (!devices.getParentDevice(diskParent, disk))
        return String("");
    const String location = devices.getDeviceRegistryPropertyString(diskParent, SPDRP_LOCATION_INFORMATION);
    return location->getLength() > 3 ? location : String("");
}

}  // namespace win32
}  // namespace kavu
