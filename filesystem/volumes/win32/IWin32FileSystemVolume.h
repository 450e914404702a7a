// IWin32FileSystemVolume: a Windows volume, with the free bytes available to the calling user and the
// tests on the drive that holds a URI. The Windows file system's space query goes through it.
#pragma once

#include <cstdint>

#include "core/object/P.h"
#include "data/uri/IURI.h"
#include "filesystem/volumes/IFileSystemVolume.h"

namespace kavu {
namespace win32 {

// The order of these operations is part of the layout. The URI tests answer for the drive that
// holds the URI, whatever volume is asked; a URI without a drive path gives false or 0.
class IWin32FileSystemVolume : public virtual IFileSystemVolume {
public:
    // The free bytes that the calling user may use, which a disk quota may limit.
    virtual int64_t getAvailableSpace() = 0;
    virtual bool isRemovable(P<IURI> uri) = 0;
    // True at once for a URI with a host.
    virtual bool isNetworkDrive(P<IURI> uri) = 0;
    virtual bool isCDROM(P<IURI> uri) = 0;
    // A GetDriveTypeW value; DRIVE_UNKNOWN (0) without a drive path.
    virtual int getDriveType(P<IURI> uri) = 0;
};

}  // namespace win32
}  // namespace kavu
