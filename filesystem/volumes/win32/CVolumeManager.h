// CVolumeManager: questions about Windows volumes by path (GUID names, mount paths, free space,
// labels, drive types) and the storage-device queries of a drive letter. The kernel32 volume
// functions that older Windows versions lack are looked up by name, each with a fallback. Windows
// file systems, volume objects and the device manager's volume search hold one by value.
#pragma once

#include <windows.h>

#include <cstdint>

#include "core/collections/IEnum.h"
#include "core/object/CObject.h"
#include "core/object/P.h"
#include "core/text/String.h"

namespace kavu {
namespace win32 {

class CVolumeManager : public CObject {
public:
    // The kernel32 entry points, each null when the function is missing. Tests give recorded ones.
    struct Functions {
        BOOL(WINAPI* getDiskFreeSpaceEx)(LPCWSTR, PULARGE_INTEGER, PULARGE_INTEGER, PULARGE_INTEGER);
        BOOL(WINAPI* getVolumeNameForVolumeMountPoint)(LPCWSTR, LPWSTR, DWORD);
        BOOL(WINAPI* getVolumePathName)(LPCWSTR, LPWSTR, DWORD);
        HANDLE(WINAPI* findFirstVolume)(LPWSTR, DWORD);
        BOOL(WINAPI* findNextVolume)(HANDLE, LPWSTR, DWORD);
        BOOL(WINAPI* findVolumeClose)(HANDLE);
        BOOL(WINAPI* getVolumePathNamesForVolumeName)(LPCWSTR, LPWCH, DWORD, PDWORD);
    };

    // The functions of this process's kernel32, looked up once.
    static const Functions& kernel32Functions();

    CVolumeManager();
    explicit CVolumeManager(const Functions& functions);

    // Path helpers.
    // A final "/" becomes "\"; a final "\" stays; anything else gets "\" appended.
    static String withTrailingBackslash(const String& path);
    bool supportsVolumeNames() const;

    // Volume names and paths. Null when the function is missing or fails; GetLastError then still
    // holds the failure's code.
    String getVolumeNameForMountPoint(const String& path) const;
    String getVolumePathName(const String& path) const;
    // Strings; a null pointer when GetVolumePathNamesForVolumeNameW is missing.
    P<IEnum> getVolumePathNames(const String& volumeName) const;
    // Volume GUID names; a null pointer unless the three volume search functions exist.
    P<IEnum> enumerateVolumes() const;
    // Drive roots such as "C:\".
    P<IEnum> getLogicalDrives() const;

    // Volume properties; failures raise the system error.
    String getVolumeLabel(const String& rootPath) const;
    // Either out-pointer may be null.
    void getDiskFreeSpace(const String& path, int64_t* availableToCaller, int64_t* totalFree) const;

    // Drive letters: each uses only the drive letter of the path (blanks trimmed, one leading "/"
    // dropped).
    int getDriveType(const String& path) const;
    bool isRemoteDrive(const String& path) const;
    bool isCDROMDrive(const String& path) const;
    // Zeroes the buffer and fills it with the drive's STORAGE_DEVICE_DESCRIPTOR; returns the number
    // of bytes Windows wrote. Only "A" to "Z" are drive letters here. Failures raise CError.
    uint32_t queryStorageDeviceDescriptor(const String& path, void* buffer, uint32_t size) const;
    bool isRemovableDrive(const String& path) const;
    String getDeviceSerialNumber(const String& path) const;

    // Readings of a descriptor of which Windows returned size bytes: nothing outside those bytes is
    // read, and a text that points outside them or lacks its terminator there is "".
    static bool isRemovableDescriptor(const void* descriptor, uint32_t size);
    static String serialNumberOfDescriptor(const void* descriptor, uint32_t size);
    // Serial numbers that some devices report as hexadecimal digits with the two characters of
    // every 16-bit word swapped, decoded; any other text comes back trimmed.
    static String decodeSerialNumber(const String& text);

private:
    Functions m_functions;
};

}  // namespace win32
}  // namespace kavu
