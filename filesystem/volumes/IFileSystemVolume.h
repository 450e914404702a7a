// IFileSystemVolume: one mounted volume, named by an "osfs:" id: its label, mount points, free
// space, the location of the disk drive behind it and the serial number of the device that holds a
// URI. File systems hand volumes out by id and by the URIs they hold.
#pragma once

#include <cstdint>

#include "core/collections/IEnum.h"
#include "core/object/IBase.h"
#include "core/object/P.h"
#include "core/text/String.h"
#include "data/uri/IURI.h"

namespace kavu {

// The order of these operations is part of the layout.
class IFileSystemVolume : public virtual IBase {
public:
    // "osfs:" followed by the volume's GUID name, or by its path when no GUID name is known.
    virtual String getVolumeId() = 0;
    virtual String getLabel() = 0;
    // The "file" URIs (IURI) of the folders where the volume is mounted.
    virtual P<IEnum> getMountPoints() = 0;
    // All free bytes of the volume.
    virtual int64_t getFreeSpace() = 0;
    // The bus location of the disk drive that holds the volume; "" when none is found.
    virtual String getDiskDriveLocation() = 0;
    // The serial number of the device behind the drive that holds the URI; null when the URI has no
    // drive path.
    virtual String getDeviceSerialNumber(P<IURI> uri) = 0;
};

}  // namespace kavu
