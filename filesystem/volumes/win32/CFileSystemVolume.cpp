/*
 * Answers questions about a Windows volume through a volume manager, starting from one of two
 * inputs. The id, label, mount points, space and disk location come from the path fixed at
 * construction. The serial number and the drive type questions ignore that path: they reduce the
 * URI they are given to its drive path, so they may speak of another volume than this one. No
 * result is kept between calls, and the methods can be called in any order.
 */
#include "filesystem/volumes/win32/CFileSystemVolume.h"

#include <windows.h>

#include "core/collections/CArray.h"
#include "core/collections/IArray.h"
#include "core/errors/CException.h"
#include "core/errors/win32/SystemError.h"
#include "core/globals/CGlobalObjFactory.h"
#include "core/object/Cast.h"
#include "filesystem/shell/win32/ShellItemURIs.h"
#include "filesystem/volumes/win32/DiskDriveLocation.h"
#include "system/ISystem.h"
#include "system/SystemWindowsPathOf.h"
#include "system/devices/win32/CDeviceManager.h"

namespace kavu {
namespace win32 {

namespace {

// The two forms can differ for the same drive: "osfs:D:" becomes "D:\", while a plain "D:" stays
// "D:". The path is later compared with the drive names in getMountPoints, so its exact text
// matters.
String pathOfId(const String& id) {
    if (id->startsWith("osfs:"))
        return CVolumeManager::withTrailingBackslash(id.substring(5));
    return String::toUTF16(id);
}

// Only the colon in second place is tested, so "C:\" passes and "\\host\share" does not. The null
// test comes first because drivePathOf answers null for a URI without a drive.
bool isDrivePath(const String& path) {
    return !path->isNull() && !path->isEmpty() && path->safeCharAt(1) == ':';
}

}  // namespace

CFileSystemVolume::CFileSystemVolume(const String& id) : m_path(pathOfId(id)) {}

CFileSystemVolume::CFileSystemVolume(const String& id, const CVolumeManager& volumes)
    : m_path(pathOfId(id)), m_volumes(volumes) {}

String CFileSystemVolume::getVolumeId() {
    String name = null;
    if (m_volumes.supportsVolumeNames()) {
        // The condition below reads GetLastError straight after this call; a Windows call put in
        // between could replace the code it tests.
        name = m_volumes.getVolumeNameForMountPoint(m_path);
        // A path Windows cannot find is still a volume path while it names an existing folder.
        if (name->isNull() && GetLastError() == ERROR_PATH_NOT_FOUND &&
            !getGlobal<ISystem>()->isFolder(systemUriOfWindowsPath(m_path)))
            throwSystemError(ERROR_PATH_NOT_FOUND, null, this);
    }
    return String("osfs:") + (name->isNull() ? m_path : name);
}

String CFileSystemVolume::getLabel() {
    return m_volumes.getVolumeLabel(m_path);
}

P<IEnum> CFileSystemVolume::getMountPoints() {
    P<IArray> mountPoints;
    createArray(mountPoints);
    const String name = m_volumes.getVolumeNameForMountPoint(m_path);
    if (!name->isNull()) {
        // Any enumerator given here settles the answer, even an empty one; the drives are searched
        // only when there is no name or no enumerator.
        if (P<IEnum> paths = m_volumes.getVolumePathNames(name)) {
            while (paths->hasMore()) {
                const String path(cast<IString>(paths->next().get()));
                mountPoints->add(systemUriOfWindowsPath(CVolumeManager::withTrailingBackslash(path)).get());
            }
            return createEnum(mountPoints);
        }
    }
    P<IEnum> drives = m_volumes.getLogicalDrives();
    while (drives->hasMore()) {
        const String drive(cast<IString>(drives->next().get()));
        String driveName = null;
        if (!name->isNull()) {
            try {
                driveName = m_volumes.getVolumeNameForMountPoint(drive);
            } catch (const CException&) {
                // A drive that cannot be asked is not this volume's.
            }
        }
        // Both names must be present, or a nameless volume would match each nameless drive. The
        // path comparison still finds a drive root when no name is known.
        if ((!name->isNull() && !driveName->isNull() && driveName == name) || drive == m_path)
            mountPoints->add(systemUriOfWindowsPath(CVolumeManager::withTrailingBackslash(drive)).get());
    }
    return createEnum(mountPoints);
}

int64_t CFileSystemVolume::getFreeSpace() {
    int64_t totalFree = 0;
    m_volumes.getDiskFreeSpace(m_path, nullptr, &totalFree);
    return totalFree;
}

int64_t CFileSystemVolume::getAvailableSpace() {
    int64_t available = 0;
    m_volumes.getDiskFreeSpace(m_path, &available, nullptr);
    return available;
}

String CFileSystemVolume::getDiskDriveLocation() {
    const String name = m_volumes.getVolumeNameForMountPoint(m_path);
    if (name->isNull())
        return String("");
    const CDeviceManager devices(kVolumeDeviceInterfaceClass);
    return diskDriveLocation(devices, name);
}

String CFileSystemVolume::drivePathOf(IURI* uri, bool conversionErrorsPass) const {
    if (!uri)
        return null;
    P<IURI> file;
    // The serial number query lets conversion errors reach its caller; the type queries turn them
    // into null, and so into false or DRIVE_UNKNOWN.
    if (conversionErrorsPass) {
        file = toFileURI(uri);
    } else {
        try {
            file = toFileURI(uri);
        } catch (const CException&) {
            return null;
        }
    }
    // Climbs towards the drive and stops just below the root, since the root itself names no
    // drive.
    while (file && !file->isEmpty() && !file->isRoot() && !file->isParentRoot())
        file = file->getParent();
    if (!file || file->isEmpty() || file->isRoot())
        return null;
    const String path = systemWindowsPathOf(file.get(), false);
    return isDrivePath(path) ? path : String(null);
}

String CFileSystemVolume::getDeviceSerialNumber(P<IURI> uri) {
    const String drive = drivePathOf(uri.get(), true);
    return isDrivePath(drive) ? m_volumes.getDeviceSerialNumber(drive) : String(null);
}

bool CFileSystemVolume::isRemovable(P<IURI> uri) {
    const String drive = drivePathOf(uri.get(), false);
    return isDrivePath(drive) && m_volumes.isRemovableDrive(drive);
}

// A host settles the question before any conversion, because a network path has no drive letter
// for drivePathOf to find.
bool CFileSystemVolume::isNetworkDrive(P<IURI> uri) {
    if (uri) {
        const String host = uri->getHost();
        if (!host->isNull() && !host->isEmpty())
            return true;
    }
    const String drive = drivePathOf(uri.get(), false);
    return isDrivePath(drive) && m_volumes.isRemoteDrive(drive);
}

bool CFileSystemVolume::isCDROM(P<IURI> uri) {
    const String drive = drivePathOf(uri.get(), false);
    return isDrivePath(drive) && m_volumes.isCDROMDrive(drive);
}

int CFileSystemVolume::getDriveType(P<IURI> uri) {
    const String drive = drivePathOf(uri.get(), false);
    return isDrivePath(drive) ? m_volumes.getDriveType(drive) : DRIVE_UNKNOWN;
}

}  // namespace win32
}  // namespace kavu
