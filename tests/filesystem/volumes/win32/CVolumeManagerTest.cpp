/*
 * Checks the layer over the Windows volume functions, which are reached through a table of
 * function pointers. Path forms, serial numbers and device descriptors are decoded by static
 * methods and tested on recorded bytes, without a device. The tests of drives and volumes then ask
 * the running system and look for what holds on a machine with a fixed drive C: and no drive Q:.
 * Missing functions, error codes and odd answers come from tables that are cleared or filled with
 * recorded functions; RecordedPathNames keeps its answer in static fields, which a test must put
 * back after changing them.
 */
#include "filesystem/volumes/win32/CVolumeManager.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <winioctl.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "core/errors/CError.h"
#include "core/errors/CException.h"
#include "core/errors/CFileNotFoundError.h"
#include "core/object/Cast.h"
#include "core/text/String.h"
#include "tests/support/StringText.h"

namespace kavu {
namespace win32 {
namespace {

using kavu::test::textOf;

// Empties the enumerator, which must not be null. The manager gives null when a function is
// missing, so such results are checked with get() and not passed in here.
std::vector<std::string> stringsOf(const P<IEnum>& strings) {
    std::vector<std::string> result;
    while (strings->hasMore())
        result.push_back(textOf(String(cast<IString>(strings->next().get()))));
    return result;
}

// A table in which no function exists. A test fills in the entry it is about, so the real system
// can't answer in its place.
CVolumeManager::Functions noFunctions() {
    CVolumeManager::Functions none;
    std::memset(&none, 0, sizeof(none));
    return none;
}

TEST(CVolumeManagerTest, TrailingBackslash) {
    // Slashes at the end turn into a single backslash, and a path that has one is left alone. Even
    // an empty path gets one.
    const struct {
        const char* path;
        const char* expected;
    } cases[] = {
        {"C:/", "C:\\"},           {"C:\\", "C:\\"}, {"C:", "C:\\"},
        {"C:\\mnt/", "C:\\mnt\\"}, {"", "\\"},       {"\\\\?\\Volume{1}\\", "\\\\?\\Volume{1}\\"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(textOf(CVolumeManager::withTrailingBackslash(String(c.path))), c.expected) << c.path;
}

TEST(CVolumeManagerTest, SerialNumberDecoding) {
    // Four digits make two characters, which change places: "3132" is "1" and "2" and gives "21".
    // Blanks are trimmed after that, so "20412042" becomes "A B " and then "A B". One group that
    // is incomplete, has a wrong digit or gives an unprintable character leaves the whole text
    // undecoded.
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"3132", "21"},          // the two characters of each word swapped
        {"31323334", "2143"},    // group by group
        {"6a6B", "kj"},          // either case of digit
        {"2020", ""},            // two blanks, trimmed away
        {"20412042", "A B"},     // inner blanks stay
        {"ABC1", "ABC1"},        // C1 is 193, not printable
        {"1F41", "1F41"},        // 31 is printable but 1F is not
        {"313233", "313233"},    // an incomplete last group
        {"31x2", "31x2"},        // not a digit
        {" WD-123 ", "WD-123"},  // undecoded text is trimmed too
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(textOf(CVolumeManager::decodeSerialNumber(String(c.text))), c.expected) << c.text;
}

// A recorded descriptor: the fixed header, then the text bytes at the offset given.
struct RecordedDescriptor {
    // Starts as zeros, so a field that a test doesn't set reads as 0; for the serial number's
    // offset that means there is none.
    std::vector<uint8_t> bytes;

    explicit RecordedDescriptor(size_t size) : bytes(size, 0) {}
    // Copied to the field's place in the byte buffer, as the decoder gets bytes and not a
    // structure.
    void setSerialOffset(DWORD offset) {
        std::memcpy(&bytes[offsetof(STORAGE_DEVICE_DESCRIPTOR, SerialNumberOffset)], &offset, sizeof(offset));
    }
    // The field is an enumeration as wide as a DWORD, hence the four bytes.
    void setBusType(DWORD bus) { std::memcpy(&bytes[offsetof(STORAGE_DEVICE_DESCRIPTOR, BusType)], &bus, 4); }
    void setRemovable(bool removable) { bytes[offsetof(STORAGE_DEVICE_DESCRIPTOR, RemovableMedia)] = removable; }
    // Copies by the string's length, so zero bytes inside it are written too. The text must fit
    // into the buffer behind the given place.
    void put(size_t at, const std::string& text) { std::memcpy(&bytes[at], text.data(), text.size()); }
};

TEST(CVolumeManagerTest, SerialNumberOfRecordedDescriptors) {
    const uint32_t header = sizeof(STORAGE_DEVICE_DESCRIPTOR);
    // What counts is the number of bytes returned, not what the buffer holds: text or a terminator
    // behind that end gives no serial number. The strings are made with an explicit length to keep
    // their zero bytes. The literal with control characters is split because a \x escape would
    // take the digits behind it as its own.
    const struct {
        const char* what;
        DWORD offset;
        std::string text;  // written at the offset; NUL bytes in it count
        uint32_t returned;
        const char* expected;
    } cases[] = {
        {"no serial number", 0, "", header, ""},
        {"swapped digits", header, std::string("3132\0", 5), header + 5, "21"},
        {"plain text, blanks trimmed", header, std::string("  S3R1AL  \0", 11), header + 11, "S3R1AL"},
        {"leading control characters", header,
         std::string(" \x01\x02"
                     "3132\0",
                     8),
         header + 8, "21"},
        {"only control characters", header, std::string("\x01\x02\x03\0", 4), header + 4, ""},
        {"offset at the end of what was returned", header, std::string("3132\0", 5), header, ""},
        {"offset far outside", 0x7FFFFFF0, "", header, ""},
        {"terminator outside what was returned", header, std::string("3132\0", 5), header + 4, ""},
        {"offset field itself not returned", header, std::string("3132\0", 5), 20, ""},
    };
    for (const auto& c : cases) {
        // Larger than the returned size in the table, so the bytes behind the returned end are
        // really there and a decoder that ignored the end would find them.
        RecordedDescriptor descriptor(256);
        descriptor.setSerialOffset(c.offset);
        // The text goes right behind the header, even where the offset or the returned size keeps
        // the decoder from reaching it.
        if (!c.text.empty())
            descriptor.put(header, c.text);
        EXPECT_EQ(textOf(CVolumeManager::serialNumberOfDescriptor(descriptor.bytes.data(), c.returned)), c.expected)
            << c.what;
    }
}

TEST(CVolumeManagerTest, RemovableByRecordedDescriptor) {
    // Removable media or one of the listed buses is enough. A field counts when it lies within the
    // returned bytes: the bus type begins at byte 28 and the removable flag at byte 10, so a size
    // of 28 or 10 stops just short of it and the answer is no.
    const struct {
        bool removableMedia;
        DWORD busType;
        uint32_t returned;
        bool expected;
    } cases[] = {
        {true, 1, sizeof(STORAGE_DEVICE_DESCRIPTOR), true},     // ATA with removable media
        {false, 1, sizeof(STORAGE_DEVICE_DESCRIPTOR), false},   // ATA
        {false, 11, sizeof(STORAGE_DEVICE_DESCRIPTOR), false},  // SATA
        {false, 4, sizeof(STORAGE_DEVICE_DESCRIPTOR), true},    // 1394
        {false, 6, sizeof(STORAGE_DEVICE_DESCRIPTOR), true},    // fibre
        {false, 7, sizeof(STORAGE_DEVICE_DESCRIPTOR), true},    // USB
        {false, 12, sizeof(STORAGE_DEVICE_DESCRIPTOR), true},   // SD
        {false, 13, sizeof(STORAGE_DEVICE_DESCRIPTOR), true},   // MMC
        {false, 7, 28, false},                                  // the bus type was not returned
        {true, 1, 10, false},                                   // nor the removable byte
    };
    for (const auto& c : cases) {
        // Filled in completely for each case, so a short returned size is the one reason for a
        // field not to count.
        RecordedDescriptor descriptor(64);
        descriptor.setRemovable(c.removableMedia);
        descriptor.setBusType(c.busType);
        EXPECT_EQ(CVolumeManager::isRemovableDescriptor(descriptor.bytes.data(), c.returned), c.expected)
            << c.busType << " " << c.returned;
    }
}

TEST(CVolumeManagerTest, StorageQueryTakesOnlyUpperCaseDriveLetters) {
    // Blanks and slashes in front are skipped, and the next character is taken as the letter; if
    // none is left the message quotes an empty one. A lower-case letter is refused as well.
    const struct {
        const char* path;
        const char* letter;
    } cases[] = {{"c:\\", "c"}, {"1:\\", "1"}, {"", ""}, {"   ", ""}, {"/", ""}, {"\\\\server\\share", "\\"}};
    const CVolumeManager volumes;
    for (const auto& c : cases) {
        char buffer[64];
        try {
            // The letter is checked before a device is opened, so the reason in the message is the
            // fixed text and not one from the system.
            volumes.queryStorageDeviceDescriptor(String(c.path), buffer, sizeof(buffer));
            ADD_FAILURE() << c.path;
        } catch (const CError& error) {
            EXPECT_EQ(textOf(error.getDescription()), std::string("Error getting the storage properties for drive "
                                                                  "letter '") +
                                                          c.letter + "' (Invalid drive letter).")
                << c.path;
        }
    }
}

// Q is a valid letter, so the query gets as far as the system and fails there. The system's text
// depends on its language, so the test pins the beginning and asks that the reason isn't empty.
TEST(CVolumeManagerTest, StorageQueryOfAMissingDriveNamesTheSystemsReason) {
    const CVolumeManager volumes;
    char buffer[64];
    try {
        volumes.queryStorageDeviceDescriptor(String("Q:\\"), buffer, sizeof(buffer));
        FAIL();
    } catch (const CError& error) {
        const std::string text = textOf(error.getDescription());
        EXPECT_EQ(text.rfind("Error getting the storage properties for drive letter 'Q' (", 0), 0u) << text;
        EXPECT_NE(text, "Error getting the storage properties for drive letter 'Q' ().");
    }
}

TEST(CVolumeManagerTest, DriveLettersOfThePrefix) {
    const CVolumeManager volumes;
    // The roots come with their backslash, "C:\", ready to be passed to the other methods.
    const std::vector<std::string> drives = stringsOf(volumes.getLogicalDrives());
    ASSERT_FALSE(drives.empty());
    EXPECT_NE(std::find(drives.begin(), drives.end(), "C:\\"), drives.end());
    for (const std::string& drive : drives)
        EXPECT_EQ(drive.substr(1), ":\\") << drive;

    // Only the drive letter counts, however the path is written.
    for (const char* path : {"C:\\", "/C:/dir", "C:\\dir", "  C:", "C"})
        EXPECT_EQ(volumes.getDriveType(String(path)), DRIVE_FIXED) << path;
    // A missing drive is an answer and not an error for the drive type, unlike for the storage
    // query.
    EXPECT_EQ(volumes.getDriveType(String("Q:\\")), DRIVE_NO_ROOT_DIR);
    EXPECT_FALSE(volumes.isRemoteDrive(String("C:\\")));
    EXPECT_FALSE(volumes.isCDROMDrive(String("C:\\")));
    EXPECT_FALSE(volumes.isRemovableDrive(String("C:\\")));
    // The serial number depends on the disk and may be empty; it merely must not raise an error.
    EXPECT_NO_THROW(volumes.getDeviceSerialNumber(String("C:\\")));
}

TEST(CVolumeManagerTest, VolumesOfThePrefix) {
    const CVolumeManager volumes;
    // The rest of the test needs volume names, so it stops here if the functions are missing.
    ASSERT_TRUE(volumes.supportsVolumeNames());
    const String name = volumes.getVolumeNameForMountPoint(String("C:"));
    ASSERT_FALSE(name->isNull());
    EXPECT_EQ(textOf(name).rfind("\\\\?\\Volume{", 0), 0u) << textOf(name);
    // Windows expects this backslash when the name is passed back to its volume functions, so it
    // must not get lost.
    EXPECT_EQ(textOf(name).back(), '\\');
    // The path is given its final backslash first, so "C:" and "C:/" both work and name the same
    // volume.
    EXPECT_EQ(textOf(volumes.getVolumeNameForMountPoint(String("C:/"))), textOf(name));

    const std::vector<std::string> names = stringsOf(volumes.enumerateVolumes());
    EXPECT_NE(std::find(names.begin(), names.end(), textOf(name)), names.end());

    // The way back from the name must lead to the drive it came from.
    const std::vector<std::string> paths = stringsOf(volumes.getVolumePathNames(name));
    EXPECT_NE(std::find(paths.begin(), paths.end(), "C:\\"), paths.end());

    // The result is the root of the volume that holds the path, not the folder itself.
    EXPECT_EQ(textOf(volumes.getVolumePathName(String("C:\\windows\\system32"))), "C:\\");
    // A path without a volume gives a null string; nothing is raised.
    EXPECT_TRUE(volumes.getVolumeNameForMountPoint(String("C:\\no such folder\\"))->isNull());
}

TEST(CVolumeManagerTest, FreeSpaceAndLabel) {
    const CVolumeManager volumes;
    // Starting at -1 makes a result that was not written fail the checks below.
    int64_t available = -1;
    int64_t free = -1;
    volumes.getDiskFreeSpace(String("C:"), &available, &free);
    EXPECT_GT(available, 0);
    EXPECT_GE(free, available);
    // A caller may leave out either result by passing null.
    EXPECT_NO_THROW(volumes.getDiskFreeSpace(String("C:\\"), nullptr, nullptr));
    EXPECT_THROW(volumes.getDiskFreeSpace(String("Q:\\"), &available, &free), CException);

    // Without GetDiskFreeSpaceExW the cluster counts give one value for both.
    CVolumeManager::Functions withoutEx = CVolumeManager::kernel32Functions();
    withoutEx.getDiskFreeSpaceEx = nullptr;
    // The two start with different values, so that they can't pass as equal if neither is written.
    int64_t fallbackAvailable = -1;
    int64_t fallbackFree = -2;
    CVolumeManager(withoutEx).getDiskFreeSpace(String("C:/"), &fallbackAvailable, &fallbackFree);
    EXPECT_GT(fallbackFree, 0);
    EXPECT_EQ(fallbackAvailable, fallbackFree);
    // Clusters times their size is made in 64 bits: on a disk with more than 4 GiB free, a 32-bit
    // product would lose whole multiples of 4 GiB. Other programs may write meanwhile, hence the margin.
    if (free > (int64_t(1) << 32)) {
        // With 5 GiB free a 32-bit product would give 1 GiB, far below the lower bound of 4 GiB.
        // With less than 4 GiB nothing would be lost, so the check would show nothing.
        EXPECT_LT(fallbackFree, free + (int64_t(1) << 30));
        EXPECT_GT(fallbackFree, free - (int64_t(1) << 30));
    }

    EXPECT_NO_THROW(volumes.getVolumeLabel(String("C:\\")));
    EXPECT_THROW(volumes.getVolumeLabel(String("Q:\\")), CException);
}

// Missing functions lead to null and not to an error, so that a caller can choose another way.
TEST(CVolumeManagerTest, MissingFunctionsGiveNullResults) {
    const CVolumeManager volumes(noFunctions());
    EXPECT_FALSE(volumes.supportsVolumeNames());
    EXPECT_TRUE(volumes.getVolumeNameForMountPoint(String("C:\\"))->isNull());
    EXPECT_TRUE(volumes.getVolumePathName(String("C:\\windows"))->isNull());
    // A null enumerator means that the paths can't be known; an empty one means that there are
    // none. CFileSystemVolume goes on to the drive roots in the first case and stops in the
    // second.
    EXPECT_EQ(volumes.getVolumePathNames(String("\\\\?\\Volume{1}\\")).get(), nullptr);
    EXPECT_EQ(volumes.enumerateVolumes().get(), nullptr);

    // A search that can't be closed would leak its handle, so without the closing function none is
    // begun.
    CVolumeManager::Functions searchWithoutClose = CVolumeManager::kernel32Functions();
    searchWithoutClose.findVolumeClose = nullptr;
    EXPECT_EQ(CVolumeManager(searchWithoutClose).enumerateVolumes().get(), nullptr);
}

// Sets a code that the test can recognize afterwards.
BOOL WINAPI failsPathNotFound(LPCWSTR, LPWSTR, DWORD) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return FALSE;
}

// The null string doesn't say why the look-up failed; CFileSystemVolume reads the reason from the
// thread's error code. Nothing between the failing call and the return may therefore overwrite it.
TEST(CVolumeManagerTest, AFailedNameLookUpLeavesItsErrorCode) {
    CVolumeManager::Functions functions = noFunctions();
    functions.getVolumeNameForVolumeMountPoint = &failsPathNotFound;
    // Cleared first, so a code left over from earlier can't pass for the expected one.
    SetLastError(0);
    EXPECT_TRUE(CVolumeManager(functions).getVolumeNameForMountPoint(String("X:\\gone"))->isNull());
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
}

// A recorded GetVolumePathNamesForVolumeNameW: what the first call reports, then the list.
struct RecordedPathNames {
    // Static, because the table holds plain function pointers and the function gets no object to
    // read its answer from.
    static BOOL firstSucceeds;
    static DWORD firstError;
    static DWORD secondError;
    static DWORD reported;     // 0: the list's own length
    static std::wstring list;  // written as far as the buffer allows, without an added terminator

    // Without a buffer this is the first call, which asks for the length; with one it is the
    // second, which fetches the list. The two can fail independently.
    static BOOL WINAPI call(LPCWSTR, LPWCH buffer, DWORD size, PDWORD needed) {
        if (!buffer) {
            *needed = reported ? reported : static_cast<DWORD>(list.size());
            if (firstSucceeds)
                return TRUE;
            SetLastError(firstError);
            return FALSE;
        }
        if (secondError) {
            SetLastError(secondError);
            return FALSE;
        }
        // Copies no more than the buffer holds and still reports success, which allows a list that
        // grew in between and is cut off without a terminator.
        const size_t count = list.size() < size ? list.size() : size;
        std::memcpy(buffer, list.data(), count * sizeof(wchar_t));
        *needed = static_cast<DWORD>(count);
        return TRUE;
    }
};
// These defaults play the usual course: the first call fails with ERROR_MORE_DATA and tells the
// length, the second one succeeds.
BOOL RecordedPathNames::firstSucceeds = FALSE;
DWORD RecordedPathNames::firstError = ERROR_MORE_DATA;
DWORD RecordedPathNames::secondError = 0;
DWORD RecordedPathNames::reported = 0;
std::wstring RecordedPathNames::list;

TEST(CVolumeManagerTest, MountPathsOfRecordedAnswers) {
    CVolumeManager::Functions functions = noFunctions();
    functions.getVolumePathNamesForVolumeName = &RecordedPathNames::call;
    const CVolumeManager volumes(functions);
    const String volume("\\\\?\\Volume{1}\\");

    // The length is given because the text has zeros inside: 4 characters for the first path with
    // its end, 13 for the second, then the zero that ends the list and the literal's own.
    RecordedPathNames::list = std::wstring(L"C:\\\0D:\\mnt\\disk\\\0\0", 19);
    EXPECT_EQ(stringsOf(volumes.getVolumePathNames(volume)), (std::vector<std::string>{"C:\\", "D:\\mnt\\disk\\"}));

    // A list that grew between the two calls and fills the whole buffer without its terminators is
    // read up to the buffer's end.
    RecordedPathNames::reported = 4;
    RecordedPathNames::list = L"E:\\" + std::wstring(5000, L'x');
    const std::vector<std::string> unterminated = stringsOf(volumes.getVolumePathNames(volume));
    // Put back before the ASSERT, which would leave the test at once and pass the setting on to
    // later tests.
    RecordedPathNames::reported = 0;
    ASSERT_EQ(unterminated.size(), 1u);
    // Of 5003 characters 1003 arrive, although 4 were reported, so the second call gets a larger
    // buffer than the length asks for.
    EXPECT_EQ(unterminated[0].size(), 1003u);
    EXPECT_EQ(unterminated[0].substr(0, 4), "E:\\x");

    // Success without a buffer means that there was nothing to write, so the result is an empty
    // enumerator and not null.
    RecordedPathNames::firstSucceeds = TRUE;
    EXPECT_TRUE(stringsOf(volumes.getVolumePathNames(volume)).empty());
    RecordedPathNames::firstSucceeds = FALSE;

    // ERROR_MORE_DATA is the one failure of the first call that leads on to the second. The code
    // for a missing file gets its own error type, so that a caller can tell a volume that is gone
    // from other failures.
    RecordedPathNames::firstError = ERROR_FILE_NOT_FOUND;
    EXPECT_THROW(volumes.getVolumePathNames(volume), CFileNotFoundError);
    RecordedPathNames::firstError = ERROR_ACCESS_DENIED;
    EXPECT_THROW(volumes.getVolumePathNames(volume), CError);
    RecordedPathNames::firstError = ERROR_MORE_DATA;

    // The first call goes well again here, which shows that a failure of the second one is raised
    // too and not taken for an empty list.
    RecordedPathNames::secondError = ERROR_INVALID_PARAMETER;
    EXPECT_THROW(volumes.getVolumePathNames(volume), CError);
    RecordedPathNames::secondError = 0;
}

}  // namespace
}  // namespace win32
}  // namespace kavu
