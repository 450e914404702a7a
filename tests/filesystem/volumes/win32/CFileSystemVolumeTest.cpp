/*
 * Checks volume objects that are made from an id, "osfs:" and a path, and answer through a
 * CVolumeManager. Some tests ask the real drive C:, others hand over a function table with entries
 * set to null or replaced by small functions that fail in a chosen way, which leads the volume to
 * its fallbacks. Drive tests and serial numbers take their drive from the URI passed in, not from
 * the volume's id. The last group looks for a disk's location in a recorded device tree, which the
 * fixture builds before a test and the test then damages at one place.
 */
#include "filesystem/volumes/win32/CFileSystemVolume.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/errors/CError.h"
#include "core/errors/CException.h"
#include "core/errors/CFileNotFoundError.h"
#include "core/errors/CURITypeNotSupportedError.h"
#include "core/object/Cast.h"
#include "core/object/New.h"
#include "data/uri/CURI.h"
#include "filesystem/shell/win32/ShellItemURIs.h"
#include "filesystem/volumes/win32/DiskDriveLocation.h"
#include "tests/support/RecordedDeviceTree.h"
#include "tests/support/StringText.h"

namespace kavu {
namespace win32 {
namespace {

using kavu::test::textOf;
using kavu::test::uriOf;

// Empties the enumerator, so it can be read once; a caller that needs the texts again must keep
// the vector.
std::vector<std::string> urisOf(const P<IEnum>& uris) {
    std::vector<std::string> result;
    while (uris->hasMore())
        result.push_back(textOf(cast<IURI>(uris->next().get())->toString()));
    return result;
}

// Takes the real function table and clears the one entry that the member pointer names. The
// pointer's type admits entries with these three parameters; GetVolumePathNamesForVolumeNameW has
// four, so the mount point tests clear that entry by hand.
CVolumeManager::Functions without(BOOL (WINAPI* CVolumeManager::Functions::*missing)(LPCWSTR, LPWSTR, DWORD)) {
    CVolumeManager::Functions functions = CVolumeManager::kernel32Functions();
    functions.*missing = nullptr;
    return functions;
}

TEST(CFileSystemVolumeTest, IdsNameTheirPaths) {
    // Without GetVolumeNameForVolumeMountPointW the id is the path itself.
    const CVolumeManager noNames(without(&CVolumeManager::Functions::getVolumeNameForVolumeMountPoint));
    // Behind the prefix a path is brought to one form, with backslashes and one at the end: "C:/"
    // becomes "C:\". An id without the prefix is taken unchanged, so "C:" stays without a
    // backslash.
    const struct {
        const char* id;
        const char* path;
    } cases[] = {
        {"osfs:C:", "C:\\"},
        {"osfs:C:/", "C:\\"},
        {"osfs:C:\\", "C:\\"},
        {"osfs:\\\\?\\Volume{1}\\", "\\\\?\\Volume{1}\\"},
        {"C:\\mnt\\", "C:\\mnt\\"},  // a mount path, taken as it is
        {"C:", "C:"},
        {"OSFS:C:", "OSFS:C:"},  // the prefix is case-sensitive
    };
    for (const auto& c : cases) {
        CFileSystemVolume volume(String(c.id), noNames);
        EXPECT_EQ(textOf(volume.getPath()), c.path) << c.id;
        // The id is the prefix in front of the path, even if the path came without it: "OSFS:C:"
        // gives "osfs:OSFS:C:".
        EXPECT_EQ(textOf(volume.getVolumeId()), std::string("osfs:") + c.path) << c.id;
    }
}

TEST(CFileSystemVolumeTest, TheDriveOfThePrefix) {
    const CVolumeManager volumes;
    const String name = volumes.getVolumeNameForMountPoint(String("C:\\"));
    // A null name would make the id fall back to the path, and the comparison below would no
    // longer be about volume names.
    ASSERT_FALSE(name->isNull());
    CFileSystemVolume drive(String("osfs:C:"));
    EXPECT_EQ(textOf(drive.getVolumeId()), "osfs:" + textOf(name));
    // The label depends on the machine, so the manager's own answer is the expected value.
    EXPECT_EQ(textOf(drive.getLabel()), textOf(volumes.getVolumeLabel(String("C:\\"))));
    EXPECT_GT(drive.getFreeSpace(), 0);
    EXPECT_GT(drive.getAvailableSpace(), 0);
    // Other programs write to the disk between the two calls.
    EXPECT_GE(drive.getFreeSpace() + (int64_t(1) << 30), drive.getAvailableSpace());

    // The same volume by its GUID path.
    CFileSystemVolume byName(String("osfs:") + name);
    // An id that already holds the volume's name must lead to the same id as the drive letter, so
    // that the two can be recognized as one volume.
    EXPECT_EQ(textOf(byName.getVolumeId()), "osfs:" + textOf(name));
    EXPECT_GT(byName.getFreeSpace(), 0);
}

// Needs a machine without a drive Q:.
TEST(CFileSystemVolumeTest, AVolumeThatIsGoneRaisesFileNotFound) {
    CFileSystemVolume gone(String("osfs:Q:"));
    EXPECT_THROW(gone.getFreeSpace(), CFileNotFoundError);
    EXPECT_THROW(gone.getAvailableSpace(), CFileNotFoundError);
    EXPECT_THROW(gone.getLabel(), CFileNotFoundError);
    // The disk location isn't essential, so a volume that is gone gives an empty text here where
    // the other calls raise an error.
    EXPECT_EQ(textOf(gone.getDiskDriveLocation()), "");
}

// Fails the way Windows does, with an error code besides FALSE. The code matters: the volume
// chooses by it between the path as its id and an error.
BOOL WINAPI pathNotFound(LPCWSTR, LPWSTR, DWORD) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return FALSE;
}

// The code Windows gives for an ordinary folder, on which no volume is mounted.
BOOL WINAPI notAMountPoint(LPCWSTR, LPWSTR, DWORD) {
    SetLastError(ERROR_NOT_A_REPARSE_POINT);
    return FALSE;
}

TEST(CFileSystemVolumeTest, IdOfAPathWithoutAVolumeName) {
    CVolumeManager::Functions functions = CVolumeManager::kernel32Functions();
    functions.getVolumeNameForVolumeMountPoint = &notAMountPoint;
    CFileSystemVolume folder(String("osfs:C:\\windows"), CVolumeManager(functions));
    // The folder has no volume name, so its path becomes the id, with the final backslash that the
    // given id lacked.
    EXPECT_EQ(textOf(folder.getVolumeId()), "osfs:C:\\windows\\");

    // Windows says "path not found": an existing folder is still named by its path, anything else is
    // not found.
    functions.getVolumeNameForVolumeMountPoint = &pathNotFound;
    CFileSystemVolume existing(String("osfs:C:\\windows"), CVolumeManager(functions));
    EXPECT_EQ(textOf(existing.getVolumeId()), "osfs:C:\\windows\\");
    CFileSystemVolume missing(String("osfs:C:\\no such folder"), CVolumeManager(functions));
    EXPECT_THROW(missing.getVolumeId(), CFileNotFoundError);
}

// Takes the functions away one after the other, so that each search in turn has to find the root
// of C: the volume's own paths, then drive roots with the same volume name, then drive roots with
// the same path.
TEST(CFileSystemVolumeTest, MountPoints) {
    CFileSystemVolume drive(String("osfs:C:"));
    EXPECT_EQ(urisOf(drive.getMountPoints()), std::vector<std::string>{"file:///C:/"});

    // Without GetVolumePathNamesForVolumeNameW the drive roots of the same volume are found.
    CVolumeManager::Functions noPathNames = CVolumeManager::kernel32Functions();
    noPathNames.getVolumePathNamesForVolumeName = nullptr;
    EXPECT_EQ(urisOf(CFileSystemVolume(String("osfs:C:"), CVolumeManager(noPathNames)).getMountPoints()),
              std::vector<std::string>{"file:///C:/"});
    // Nor, without volume names, by the path itself.
    CVolumeManager::Functions nothing = noPathNames;
    // With both entries cleared just the paths can be compared. "C:/" becomes "C:\" and equals a
    // drive root; "C:\windows\" equals none, so that volume has no mount points.
    nothing.getVolumeNameForVolumeMountPoint = nullptr;
    EXPECT_EQ(urisOf(CFileSystemVolume(String("osfs:C:/"), CVolumeManager(nothing)).getMountPoints()),
              std::vector<std::string>{"file:///C:/"});
    EXPECT_TRUE(
        urisOf(CFileSystemVolume(String("osfs:C:\\windows"), CVolumeManager(nothing)).getMountPoints()).empty());
}

// Succeeds with a length of 0, which means that the volume is known but has no path. That is a
// different answer from a missing function.
BOOL WINAPI reportsNoPaths(LPCWSTR, LPWCH, DWORD, PDWORD needed) {
    *needed = 0;
    return TRUE;
}

TEST(CFileSystemVolumeTest, AVolumeMountedNowhereHasNoMountPoints) {
    // The drive roots are not consulted once the volume's own paths are known.
    CVolumeManager::Functions functions = CVolumeManager::kernel32Functions();
    // If this empty answer led on to the drive roots, C: would be found there and the list would
    // not be empty.
    functions.getVolumePathNamesForVolumeName = &reportsNoPaths;
    EXPECT_TRUE(urisOf(CFileSystemVolume(String("osfs:C:"), CVolumeManager(functions)).getMountPoints()).empty());
}

TEST(CFileSystemVolumeTest, TestsOnTheDriveOfAURI) {
    // The volume is C: for the whole test, yet the case with Q: answers for Q:, as the drive comes
    // from the URI.
    CFileSystemVolume volume(String("osfs:C:"));
    const struct {
        const char* uri;
        int driveType;
        bool network;
    } cases[] = {
        {"file:///C:/data/a.txt", DRIVE_FIXED, false},
        {"file:///C:/", DRIVE_FIXED, false},
        {"file:///c:/windows/", DRIVE_FIXED, false},
        {"file:///Q:/data/a.txt", DRIVE_NO_ROOT_DIR, false},
        {"file:///", DRIVE_UNKNOWN, false},                       // the root has no drive
        {"file://server/share/a.txt", DRIVE_UNKNOWN, true},       // a host: no drive letter
        {"registry:/HKEY_CURRENT_USER/x", DRIVE_UNKNOWN, false},  // no file URI at all
    };
    for (const auto& c : cases) {
        EXPECT_EQ(volume.getDriveType(uriOf(c.uri)), c.driveType) << c.uri;
        EXPECT_EQ(volume.isNetworkDrive(uriOf(c.uri)), c.network) << c.uri;
        EXPECT_FALSE(volume.isCDROM(uriOf(c.uri))) << c.uri;
    }
    // Kept out of the table because this test queries the device: for Q: it raises an error, where
    // the drive type simply says that there is no such root.
    EXPECT_FALSE(volume.isRemovable(uriOf("file:///C:/data/a.txt")));
    EXPECT_FALSE(volume.isRemovable(uriOf("registry:/HKEY_CURRENT_USER/x")));
    EXPECT_FALSE(volume.isRemovable(uriOf("file://server/share/a.txt")));
    // A null URI counts as one without a drive.
    EXPECT_EQ(volume.getDriveType(nullptr), DRIVE_UNKNOWN);
    // The storage query's error passes.
    EXPECT_THROW(volume.isRemovable(uriOf("file:///Q:/a.txt")), CError);

    // A shell item is answered for by its Windows path.
    P<IURI> windows = itemIDListToURI(*itemIDListOfPath(String("C:\\windows")), true);
    EXPECT_EQ(volume.getDriveType(windows), DRIVE_FIXED);
}

TEST(CFileSystemVolumeTest, SerialNumberOfTheDriveOfAURI) {
    CFileSystemVolume volume(String("osfs:C:"));
    // The number differs from disk to disk, so it is compared with what the manager says about the
    // drive root.
    EXPECT_EQ(textOf(volume.getDeviceSerialNumber(uriOf("file:///C:/data/a.txt"))),
              textOf(CVolumeManager().getDeviceSerialNumber(String("C:\\"))));
    // Without a drive letter there is nothing to ask, and the result is a null string.
    EXPECT_TRUE(volume.getDeviceSerialNumber(uriOf("file://server/share/a.txt"))->isNull());
    EXPECT_TRUE(volume.getDeviceSerialNumber(uriOf("file:///"))->isNull());
    // Unlike the drive tests, the serial number lets the conversion's error pass.
    EXPECT_THROW(volume.getDeviceSerialNumber(uriOf("registry:/HKEY_CURRENT_USER/x")), CURITypeNotSupportedError);
    EXPECT_THROW(volume.getDeviceSerialNumber(uriOf("file:///Q:/a.txt")), CError);
}

TEST(CFileSystemVolumeTest, DiskDriveLocationOfThePrefix) {
    // Wine lists no volume interfaces, so no volume has a disk location there.
    CFileSystemVolume drive(String("osfs:C:"));
    // The text depends on the machine, so the call merely has to return.
    EXPECT_NO_THROW(drive.getDiskDriveLocation());
}

using test::RecordedDeviceTree;
using test::utf16Bytes;

// Gives a volume name to the one interface path in the recorded tree and a null string to others,
// which is how the search tells whether an interface belongs to the volume it looks for.
String recordedVolumeName(const String& path) {
    return textOf(path) == "\\\\?\\STORAGE#Volume#1" ? String("\\\\?\\Volume{aaaa}\\") : String(null);
}

// A volume on a disk drive on a controller; the tests change the disk's class and the
// controller's location.
class DiskDriveLocationTest : public ::testing::Test {
protected:
    // The second number is the parent's: volume 3 lies on disk 2, which hangs on controller 1, and
    // that one holds the location. The interface entry ties the path known to recordedVolumeName
    // to device 3. A test may call this again to get the undamaged tree back.
    void SetUp() override {
        tree.devices = {
            {1, 0, L"PCI\\VEN_8086", {{SPDRP_LOCATION_INFORMATION, {REG_SZ, utf16Bytes(L"Bus 0, device 31")}}}},
            {2, 1, L"SCSI\\DISK", {{SPDRP_CLASS, {REG_SZ, utf16Bytes(L"DiskDrive")}}}},
            {3, 2, L"STORAGE\\VOLUME\\1", {}},
        };
        tree.interfaces = {{utf16Bytes(L"\\\\?\\STORAGE#Volume#1"), 3}};
    }

    // Makes a new device manager for each call, after the test has changed the tree. The search
    // goes from the interface with the wanted volume name to its device, up to the disk, and up
    // again to the disk's parent for the location.
    std::string location(const char* volumeName = "\\\\?\\Volume{aaaa}\\") {
        const CDeviceManager devices(kVolumeDeviceInterfaceClass, RecordedDeviceTree::functions());
        return textOf(diskDriveLocation(devices, String(volumeName), &recordedVolumeName));
    }

    RecordedDeviceTree tree;
};

TEST_F(DiskDriveLocationTest, TheDiskDrivesParentGivesTheLocation) {
    EXPECT_EQ(location(), "Bus 0, device 31");
    // No interface has this volume name, so the search ends before it reaches a disk.
    EXPECT_EQ(location("\\\\?\\Volume{bbbb}\\"), "");
}

TEST_F(DiskDriveLocationTest, OnlyDiskDrivesWithLocationsOfMoreThanThreeCharacters) {
    // The class must match as a whole but in any case: "diskdrive" passes, "DiskDrives" doesn't.
    // The length counts characters and not bytes, so "123" is too short although it takes six
    // bytes, and "1234" is long enough.
    const struct {
        std::string deviceClass;
        std::string location;
        const char* expected;
    } cases[] = {
        {utf16Bytes(L"diskdrive"), utf16Bytes(L"Bus 0"), "Bus 0"},  // the class in any case
        {utf16Bytes(L"DiskDrive"), utf16Bytes(L"1234"), "1234"},
        {utf16Bytes(L"DiskDrive"), utf16Bytes(L"123"), ""},
        {utf16Bytes(L"DiskDrive"), "", ""},
        {utf16Bytes(L"DiskDrive", false), utf16Bytes(L"Bus 0", false), "Bus 0"},  // no terminators
        {utf16Bytes(L"DiskDrives"), utf16Bytes(L"Bus 0"), ""},
        {utf16Bytes(L"CDROM"), utf16Bytes(L"Bus 0"), ""},
    };
    for (const auto& c : cases) {
        // Entry 1 is the disk and entry 0 its controller, in the order of SetUp.
        tree.devices[1].properties[SPDRP_CLASS] = {REG_SZ, c.deviceClass};
        tree.devices[0].properties[SPDRP_LOCATION_INFORMATION] = {REG_SZ, c.location};
        // The location is raw UTF-16 with zero bytes in it, so a failure prints its length
        // instead.
        EXPECT_EQ(location(), c.expected) << c.location.size();
    }
}

// SetUp runs again between the steps, so that a single link is broken at a time and the empty
// result can be put down to it.
TEST_F(DiskDriveLocationTest, AnyMissingStepGivesNoLocation) {
    tree.devices[0].properties.clear();
    EXPECT_EQ(location(), "");
    SetUp();
    // The bytes are right but the registry type isn't REG_SZ, and the class doesn't count.
    tree.devices[1].properties[SPDRP_CLASS] = {REG_MULTI_SZ, utf16Bytes(L"DiskDrive")};
    EXPECT_EQ(location(), "");
    SetUp();
    // No device has the number 0, so it stands for "no parent".
    tree.devices[1].parent = 0;  // a disk drive without a parent
    EXPECT_EQ(location(), "");
    SetUp();
    tree.devices[2].parent = 0;  // a volume without a disk
    EXPECT_EQ(location(), "");
}

}  // namespace
}  // namespace win32
}  // namespace kavu
