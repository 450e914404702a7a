// diskDriveLocation: the bus location of the disk drive behind a volume, read from the device tree:
// the volume's device, its parent disk drive and that drive's parent, whose location text it is.
// Volume objects answer getDiskDriveLocation with it.
#pragma once

#include "core/text/String.h"
#include "system/devices/win32/CDeviceManager.h"

namespace kavu {
namespace win32 {

// The volume GUID name of a device interface path, through a volume manager.
String volumeNameOfInterfacePath(const String& path);

// "" when any step fails, when the volume's parent is no disk drive, or when the location text has
// three characters or fewer.
String diskDriveLocation(const CDeviceManager& devices, const String& volumeName,
                         CDeviceManager::VolumeNameOfPath volumeNameOf = &volumeNameOfInterfacePath);

}  // namespace win32
}  // namespace kavu
