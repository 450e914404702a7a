/*
 * Runs CDeviceManager against a recorded device tree whose function table takes the place of the
 * Windows device functions. Each fixture test starts from the tree filled in SetUp, may change it,
 * then builds a manager with RecordedDeviceTree::functions() and checks what it reads. A volume is
 * found by walking the volume interfaces, turning each path into a volume name through a callback
 * and comparing that with the name sought. From the device found, the manager climbs to parents
 * and reads their registry properties. The last test does the same walk through the real system
 * functions.
 */
#include "system/devices/win32/CDeviceManager.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <functional>
#include <string>

#include "core/errors/COutOfmemoryException.h"
#include "core/memory/CMemoryBlock.h"
#include "core/object/New.h"
#include "tests/support/RecordedDeviceTree.h"
#include "tests/support/StringText.h"

namespace kavu {
namespace win32 {
namespace {

using kavu::test::textOf;

using test::RecordedDeviceTree;
using test::utf16Bytes;

// {4D36E967-E325-11CE-BFC1-08002BE10318}, the disk drive class: any class other than the volumes'.
const GUID kDiskClass = {0x4d36e967, 0xe325, 0x11ce, {0xbf, 0xc1, 0x08, 0x00, 0x2b, 0xe1, 0x03, 0x18}};

// The names the volume layer would give for the interface paths of the tree below.
String recordedVolumeName(const String& path) {
    const std::string text = textOf(path);
    if (text == "\\\\?\\STORAGE#Volume#1")
        return String("\\\\?\\Volume{aaaa}\\");
    if (text == "\\\\?\\STORAGE#Volume#2")
        return String("\\\\?\\Volume{bbbb}\\");
    // A path that is not recorded has no volume name, so its interface can match no search.
    return null;
}

// A controller, a disk on it, and two volumes on the disk; three volume interfaces, of which the
// middle one has an empty path.
class DeviceManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each entry holds the instance, the parent's instance, the device id and the properties.
        // Parent 0 means none, which is why climbing from device 1 fails. Tests also reach entries
        // by position, where devices[2] is instance 3, so the order here matters.
        tree.devices = {
            {1,
             0,
             L"PCI\\VEN_8086&DEV_2922\\3&21436425&0&FA",
             {{SPDRP_LOCATION_INFORMATION, {REG_SZ, utf16Bytes(L"PCI bus 0, device 31, function 2")}}}},
            {2,
             1,
             L"SCSI\\DISK&VEN_ATA\\4&1",
             {{SPDRP_CLASS, {REG_SZ, utf16Bytes(L"DiskDrive")}},
              {SPDRP_HARDWAREID, {REG_MULTI_SZ, utf16Bytes(std::wstring(L"SCSI\\DiskATA\0GenDisk\0", 21))}}}},
            {3, 2, L"STORAGE\\VOLUME\\1", {{SPDRP_CLASS, {REG_SZ, utf16Bytes(L"Volume")}}}},
            {4, 2, L"STORAGE\\VOLUME\\2", {}},
        };
        // Volume 2 comes first and the empty path second, so a search for volume 1 has to pass a
        // wrong name and an unusable path before it matches. Tests change entries 0 and 2 by
        // position.
        tree.interfaces = {
            {utf16Bytes(L"\\\\?\\STORAGE#Volume#2"), 4},
            {utf16Bytes(L""), 3},
            {utf16Bytes(L"\\\\?\\STORAGE#Volume#1"), 3},
        };
    }

    // Builds a record that identifies a device by its instance alone; the class and reserved
    // fields stay zero. cbSize must be set, since the setup functions check it to recognise the
    // structure.
    static SP_DEVINFO_DATA recordOf(DEVINST instance) {
        SP_DEVINFO_DATA record;
        std::memset(&record, 0, sizeof(record));
        record.cbSize = sizeof(record);
        record.DevInst = instance;
        return record;
    }

    RecordedDeviceTree tree;
};

TEST_F(DeviceManagerTest, FindsTheDeviceOfAVolumeByItsExactName) {
    const CDeviceManager devices(kDiskClass, RecordedDeviceTree::functions());
    ASSERT_TRUE(devices.isUsable());
    const struct {
        const char* name;
        bool found;
        DEVINST instance;
    } cases[] = {
        {"\\\\?\\Volume{aaaa}\\", true, 3},  {"\\\\?\\Volume{bbbb}\\", true, 4},
        {"\\\\?\\volume{aaaa}\\", false, 0},  // letter case counts
        {"\\\\?\\Volume{aaaa}", false, 0},    // so does the whole string
        {"\\\\?\\Volume{cccc}\\", false, 0},
    };
    for (const auto& c : cases) {
        // No device of the tree has instance 99, so finding it unchanged after a failed search
        // shows that the output record was not touched.
        SP_DEVINFO_DATA device = recordOf(99);
        EXPECT_EQ(devices.findVolumeDevice(device, String(c.name), &recordedVolumeName), c.found) << c.name;
        if (c.found)
            EXPECT_EQ(device.DevInst, c.instance) << c.name;
        else
            EXPECT_EQ(device.DevInst, 99u) << c.name;
    }
    // The walk asks for volume interfaces although the manager was made for disks.
    ASSERT_FALSE(tree.enumeratedClasses.empty());
    for (const GUID& klass : tree.enumeratedClasses)
        EXPECT_TRUE(IsEqualGUID(klass, kVolumeDeviceInterfaceClass));
    EXPECT_EQ(tree.badRecords, 0);
}

TEST_F(DeviceManagerTest, ClimbsToParentsAndReadsTheirProperties) {
    const CDeviceManager devices(kVolumeDeviceInterfaceClass, RecordedDeviceTree::functions());
    // Left uninitialised on purpose of the check: getParentDevice has to fill the record
    // completely, because disk is then the input of the property read and of the next climb.
    SP_DEVINFO_DATA disk;
    ASSERT_TRUE(devices.getParentDevice(disk, recordOf(3)));
    EXPECT_EQ(disk.DevInst, 2u);
    EXPECT_EQ(textOf(devices.getDeviceRegistryPropertyString(disk, SPDRP_CLASS)), "DiskDrive");

    SP_DEVINFO_DATA controller;
    ASSERT_TRUE(devices.getParentDevice(controller, disk));
    EXPECT_EQ(controller.DevInst, 1u);
    EXPECT_EQ(textOf(devices.getDeviceRegistryPropertyString(controller, SPDRP_LOCATION_INFORMATION)),
              "PCI bus 0, device 31, function 2");

    // The climb fails for two different reasons: the controller is the root of the tree, and 42 is
    // no device in it.
    SP_DEVINFO_DATA none;
    EXPECT_FALSE(devices.getParentDevice(none, controller));
    EXPECT_FALSE(devices.getParentDevice(none, recordOf(42)));

    // Only REG_SZ reads as text; a missing property is null too.
    EXPECT_TRUE(devices.getDeviceRegistryPropertyString(disk, SPDRP_HARDWAREID)->isNull());
    EXPECT_TRUE(devices.getDeviceRegistryPropertyString(disk, SPDRP_LOCATION_INFORMATION)->isNull());
    P<IMemoryBlock> data = New<CMemoryBlock>();
    // Starts at a value that is not the expected type, so the check below proves that the call
    // wrote it.
    DWORD type = 99;
    ASSERT_TRUE(devices.getDeviceRegistryProperty(*data, type, disk, SPDRP_HARDWAREID));
    EXPECT_EQ(type, static_cast<DWORD>(REG_MULTI_SZ));
    // The recorded list has 21 characters with its inner terminators, and utf16Bytes adds one
    // more: 22 characters of two bytes make 44. The size is in bytes and includes the terminators.
    EXPECT_EQ(data->getSize(), 44);
    // A failed read also resets the type, so the REG_MULTI_SZ of the call before cannot be taken
    // for the type of the missing property.
    EXPECT_FALSE(devices.getDeviceRegistryProperty(*data, type, disk, SPDRP_MFG));
    EXPECT_EQ(type, 0u);
    EXPECT_EQ(tree.badRecords, 0);
}

// Registry data need not end in a terminator or hold whole characters. The text ends at the first
// NUL or after the last complete two-byte unit, whichever comes first: "Disk" plus one stray byte
// is 9 bytes, which gives 4 characters.
TEST_F(DeviceManagerTest, MalformedTextsAreReadWithinTheirBytes) {
    const struct {
        const char* what;
        std::string bytes;
        const char* expected;
    } cases[] = {
        {"no terminator", utf16Bytes(L"Disk", false), "Disk"},
        {"an odd byte at the end", utf16Bytes(L"Disk", false) + "D", "Disk"},
        {"a NUL inside", utf16Bytes(std::wstring(L"Ab\0Cd", 5), false), "Ab"},
        {"no bytes", "", ""},
        {"one byte", "D", ""},
    };
    for (const auto& c : cases) {
        tree.devices[2].properties[SPDRP_FRIENDLYNAME] = {REG_SZ, c.bytes};
        const CDeviceManager devices(kVolumeDeviceInterfaceClass, RecordedDeviceTree::functions());
        const String text = devices.getDeviceRegistryPropertyString(recordOf(3), SPDRP_FRIENDLYNAME);
        // A REG_SZ value without a single whole character is an empty string. Null is kept for a
        // property that is missing or has another type.
        EXPECT_FALSE(text->isNull()) << c.what;
        EXPECT_EQ(textOf(text), c.expected) << c.what;
    }

    // Interface paths without their terminator are read up to the size reported.
    tree.interfaces[2].pathBytes = utf16Bytes(L"\\\\?\\STORAGE#Volume#1", false);
    // This entry belongs to volume 2, so that volume can no longer be found, while the walk must
    // still go on past it and reach volume 1 in the last entry.
    tree.interfaces[0].pathBytes = "\\";  // shorter than one character
    const CDeviceManager devices(kVolumeDeviceInterfaceClass, RecordedDeviceTree::functions());
    SP_DEVINFO_DATA device;
    ASSERT_TRUE(devices.findVolumeDevice(device, String("\\\\?\\Volume{aaaa}\\"), &recordedVolumeName));
    EXPECT_EQ(device.DevInst, 3u);
    EXPECT_FALSE(devices.findVolumeDevice(device, String("\\\\?\\Volume{bbbb}\\"), &recordedVolumeName));
}

TEST_F(DeviceManagerTest, SizesPastAFewMegabytesAreTheFrameworksOutOfMemoryError) {
    // 8 MB of text: far more than any id, path or property, and more than the limit lets through.
    const std::wstring huge(4 * 1024 * 1024, L'x');
    const struct {
        const char* what;
        std::function<void(RecordedDeviceTree&)> grow;
        std::function<void(const CDeviceManager&)> read;
    } cases[] = {
        {"a property",
         [&](RecordedDeviceTree& t) {
             // devices[2] is instance 3, the device that the read beside it asks for.
             t.devices[2].properties[SPDRP_FRIENDLYNAME] = {REG_SZ, utf16Bytes(huge)};
         },
         [](const CDeviceManager& d) { d.getDeviceRegistryPropertyString(recordOf(3), SPDRP_FRIENDLYNAME); }},
        {"a device id", [&](RecordedDeviceTree& t) { t.devices[1].id = huge; },
         [](const CDeviceManager& d) {
             // The parent of device 3 is device 2, which is devices[1], so the climb has to fetch
             // the oversized id.
             SP_DEVINFO_DATA parent;
             d.getParentDevice(parent, recordOf(3));
         }},
        {"an interface path", [&](RecordedDeviceTree& t) { t.interfaces[2].pathBytes = utf16Bytes(huge); },
         [](const CDeviceManager& d) {
             // The first two interfaces do not match this name, so the walk reaches the oversized
             // third path. It has to throw there, not skip the entry as it does an empty path.
             SP_DEVINFO_DATA device;
             d.findVolumeDevice(device, String("\\\\?\\Volume{aaaa}\\"), &recordedVolumeName);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Restores the devices and interfaces that the case before enlarged, so that each case has
        // just one oversized value and the exception can come only from that one.
        SetUp();
        c.grow(tree);
        // Built outside EXPECT_THROW: an oversized entry must not disturb the constructor, only
        // the read that meets it.
        const CDeviceManager devices(kVolumeDeviceInterfaceClass, RecordedDeviceTree::functions());
        EXPECT_THROW(c.read(devices), COutOfmemoryException);
    }
}

// The constructor makes one device set and the destructor gives it back exactly once; the inner
// block ends the manager's life before the last check.
TEST_F(DeviceManagerTest, TheSetLivesWithTheManager) {
    {
        const CDeviceManager devices(kVolumeDeviceInterfaceClass, RecordedDeviceTree::functions());
        EXPECT_EQ(tree.setsMade, 1);
        EXPECT_EQ(tree.setsDestroyed, 0);
    }
    EXPECT_EQ(tree.setsDestroyed, 1);
}

TEST_F(DeviceManagerTest, AnyMissingFunctionMakesTheManagerUnusable) {
    // Each of the eleven, the two that no operation calls among them; the table is eleven pointers.
    static_assert(sizeof(CDeviceManager::Functions) == 11 * sizeof(void*), "eleven entry points");
    for (int missing = 0; missing < 11; ++missing) {
        CDeviceManager::Functions functions = RecordedDeviceTree::functions();
        // Treats the table as an array so that each entry can be cleared by index. This holds only
        // while the structure consists of function pointers alone, which the size assertion
        // guards.
        void** entries = reinterpret_cast<void**>(&functions);
        entries[missing] = nullptr;
        // The fixture's tree serves all rounds, so the counters start again for each one.
        tree.setsMade = 0;
        tree.setsDestroyed = 0;
        {
            const CDeviceManager devices(kVolumeDeviceInterfaceClass, functions);
            EXPECT_FALSE(devices.isUsable()) << missing;
            // Every operation has to report failure by itself, even one that does not need the
            // cleared entry, and none may call through the null pointer.
            SP_DEVINFO_DATA device = recordOf(3);
            String path;
            SP_DEVICE_INTERFACE_DATA deviceInterface = {};
            EXPECT_FALSE(devices.findVolumeDevice(device, String("\\\\?\\Volume{aaaa}\\"), &recordedVolumeName));
            EXPECT_FALSE(devices.getParentDevice(device, recordOf(3)));
            EXPECT_TRUE(devices.getDeviceRegistryPropertyString(recordOf(2), SPDRP_CLASS)->isNull());
            EXPECT_FALSE(devices.getDeviceInterfacePath(path, device, deviceInterface));
        }
        // With an incomplete table no set may be made, since the function to destroy it could be
        // the missing one; the destructor then has nothing to release.
        EXPECT_EQ(tree.setsMade, 0) << missing;
        EXPECT_EQ(tree.setsDestroyed, 0) << missing;
    }
}

// Makes the walk compare interface paths themselves with the name sought, so the test needs no
// volume layer.
String pathAsName(const String& path) {
    return path;
}

// Without a table argument the manager uses the system's own functions, so this also checks that
// all of them could be resolved.
TEST(CDeviceManagerTest, WindowsDeviceTree) {
    const CDeviceManager devices(kVolumeDeviceInterfaceClass);
    EXPECT_TRUE(devices.isUsable());
    SP_DEVINFO_DATA device;
    // Wine lists no volume interfaces; on Windows the walk ends after the last one.
    EXPECT_FALSE(devices.findVolumeDevice(device, String("\\\\?\\Volume{no such volume}\\"), &pathAsName));
}

}  // namespace
}  // namespace win32
}  // namespace kavu
