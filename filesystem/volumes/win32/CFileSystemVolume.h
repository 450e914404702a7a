// CFileSystemVolume: one mounted Windows volume, named by a Windows path (a drive root, a mount folder
// or a volume GUID path). The Windows file system makes one for a volume id and for the mount path
// of a URI. It keeps nothing but the path: every operation asks Windows anew.
#pragma once

#include <cstdint>

#include "core/collections/IEnum.h"
#include "core/object/CObject.h"
#include "core/object/P.h"
#include "core/text/String.h"
#include "data/uri/IURI.h"
#include "filesystem/volumes/win32/CVolumeManager.h"
#include "filesystem/volumes/win32/IWin32FileSystemVolume.h"

namespace kavu {
namespace win32 {

class CFileSystemVolume : public CObject, public virtual IWin32FileSystemVolume {
public:
    // An id that starts with "osfs:" names the path after it, which gets a trailing backslash; any
    // other id is the path itself, as the file system's look-up by URI passes mount paths.
    explicit CFileSystemVolume(const String& id);
    // The same with the volume manager given; tests give one with recorded or missing functions.
    CFileSystemVolume(const String& id, const CVolumeManager& volumes);

    String getVolumeId() override;
    String getLabel() override;
    P<IEnum> getMountPoints() override;
    int64_t getFreeSpace() override;
    String getDiskDriveLocation() override;
    String getDeviceSerialNumber(P<IURI> uri) override;

    int64_t getAvailableSpace() override;
    bool isRemovable(P<IURI> uri) override;
    bool isNetworkDrive(P<IURI> uri) override;
    bool isCDROM(P<IURI> uri) override;
    int getDriveType(P<IURI> uri) override;

    // The Windows path that names the volume.
    String getPath() const { return m_path; }

private:
    // The Windows path of the drive that holds the URI ("C:\"), or null when it has none.
    String drivePathOf(IURI* uri, bool conversionErrorsPass) const;

    String m_path;
    CVolumeManager m_volumes;
};

}  // namespace win32
}  // namespace kavu
