/*
 * Builds one SetupAPI device information set on construction and runs the later queries against
 * it, through a table of function pointers taken from two loaded libraries or handed in by the
 * caller. A volume is found by turning interfaces into a path and a device record, then comparing
 * the name the caller's callback gives for the path. Climbing goes from a record to the parent's
 * instance handle, to its id, to a record opened in the same set. Variable-length answers take two
 * calls, one for the size and one for the data, with a size check between them.
 */
#include "system/devices/win32/CDeviceManager.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/memory/CMemoryBlock.h"
#include "core/memory/CheckedSize.h"
#include "core/object/New.h"
#include "core/win32/ProcAddress.h"
#include "core/win32/SystemLibrary.h"

namespace kavu {
namespace win32 {

const GUID kVolumeDeviceInterfaceClass = {0x53f5630d, 0xb6bf, 0x11d0, {0x94, 0xf2, 0x00, 0xa0, 0xc9, 0x1e, 0xfb, 0x8b}};

namespace {

// The sizes of these records in a 32-bit process, which Windows checks against cbSize.
const DWORD kDeviceRecordSize = 28;
// A 4-byte cbSize plus the first 2-byte unit of the path.
const DWORD kInterfaceDetailHeaderSize = 6;
static_assert(sizeof(SP_DEVINFO_DATA) == kDeviceRecordSize, "a 32-bit device record");
static_assert(sizeof(SP_DEVICE_INTERFACE_DATA) == kDeviceRecordSize, "a 32-bit interface record");

// Ids, paths and property lists are far shorter. A larger size reported is refused before anything
// is allocated, so that no answer asks a 32-bit process for more than it can spare.
const int64_t kLargestBuffer = 4 * 1024 * 1024;

// Clamps before the signed cast, so a huge value cannot turn negative and pass: 5000000 is handed
// on as 4194305, one over the limit, and refused.
void checkReportedSize(uint64_t bytes) {
    checkedSize(bytes > uint64_t(kLargestBuffer) ? kLargestBuffer + 1 : static_cast<int64_t>(bytes),
                "A device id, path or property holds at most 4194304 bytes.", kLargestBuffer);
}

// Each pointer's type comes from the field it fills, so a signature is written only once, in the
// header.
CDeviceManager::Functions functionsOf(HMODULE setupapi, HMODULE cfgmgr32) {
    CDeviceManager::Functions found;
    found.getClassDevs = procAddress<decltype(found.getClassDevs)>(setupapi, "SetupDiGetClassDevsW");
    found.destroyDeviceInfoList =
        procAddress<decltype(found.destroyDeviceInfoList)>(setupapi, "SetupDiDestroyDeviceInfoList");
    found.enumDeviceInterfaces =
        procAddress<decltype(found.enumDeviceInterfaces)>(setupapi, "SetupDiEnumDeviceInterfaces");
    found.getDeviceInterfaceDetail =
        procAddress<decltype(found.getDeviceInterfaceDetail)>(setupapi, "SetupDiGetDeviceInterfaceDetailW");
    found.openDeviceInfo = procAddress<decltype(found.openDeviceInfo)>(setupapi, "SetupDiOpenDeviceInfoW");
    found.getDeviceRegistryProperty =
        procAddress<decltype(found.getDeviceRegistryProperty)>(setupapi, "SetupDiGetDeviceRegistryPropertyW");
    found.getParent = procAddress<decltype(found.getParent)>(cfgmgr32, "CM_Get_Parent");
    found.getDeviceIdSize = procAddress<decltype(found.getDeviceIdSize)>(cfgmgr32, "CM_Get_Device_ID_Size");
    found.getDeviceId = procAddress<decltype(found.getDeviceId)>(cfgmgr32, "CM_Get_Device_IDW");
    found.getChild = procAddress<decltype(found.getChild)>(cfgmgr32, "CM_Get_Child");
    found.getSibling = procAddress<decltype(found.getSibling)>(cfgmgr32, "CM_Get_Sibling");
    return found;
}

bool hasAll(const CDeviceManager::Functions& f) {
    return f.getClassDevs && f.destroyDeviceInfoList && f.enumDeviceInterfaces && f.getDeviceInterfaceDetail &&
           f.openDeviceInfo && f.getDeviceRegistryProperty && f.getParent && f.getDeviceIdSize && f.getDeviceId &&
           f.getChild && f.getSibling;
}

// SetupAPI rejects a record whose cbSize is not set before the call.
SP_DEVINFO_DATA emptyDeviceRecord() {
    SP_DEVINFO_DATA record;
    std::memset(&record, 0, sizeof(record));
    record.cbSize = kDeviceRecordSize;
    return record;
}

// UTF-16 text of at most count units, up to the first NUL among them.
String textOfUnits(const wchar_t* units, size_t count) {
    size_t length = 0;
    // The bound is tested first, so text without a NUL is not read past its end.
    while (length < count && units[length] != L'\0')
        ++length;
    return length == 0 ? String() : String::fromUTF16(units, static_cast<int>(length));
}

}  // namespace

// The modules are loaded before the body runs, and the table must be filled before makeSet tests
// it.
CDeviceManager::CDeviceManager(const GUID& interfaceClass)
    : m_setupapi(loadSystemLibrary(L"setupapi.dll")), m_cfgmgr32(loadSystemLibrary(L"cfgmgr32.dll")) {
    m_functions = functionsOf(m_setupapi.get(), m_cfgmgr32.get());
    makeSet(interfaceClass);
}

CDeviceManager::CDeviceManager(const GUID& interfaceClass, const Functions& functions) : m_functions(functions) {
    makeSet(interfaceClass);
}

// With an incomplete table the set keeps its default state, which isUsable reports as false.
void CDeviceManager::makeSet(const GUID& interfaceClass) {
    if (hasAll(m_functions))
        m_set = CScopedDevInfoList(
            m_functions.getClassDevs(&interfaceClass, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE),
            m_functions.destroyDeviceInfoList);
}

CDeviceManager::~CDeviceManager() = default;

bool CDeviceManager::isUsable() const {
    return m_set.isValid();
}

// The caller's device is written only on a match. A failed enumeration call, normally the end of
// the list, ends the search with false.
bool CDeviceManager::findVolumeDevice(SP_DEVINFO_DATA& device, const String& volumeName,
                                      VolumeNameOfPath volumeNameOf) const {
    if (!isUsable() || !volumeNameOf)
        return false;
    for (DWORD index = 0;; ++index) {
        SP_DEVICE_INTERFACE_DATA deviceInterface;
        std::memset(&deviceInterface, 0, sizeof(deviceInterface));
        deviceInterface.cbSize = kDeviceRecordSize;
        if (!m_functions.enumDeviceInterfaces(m_set.get(), nullptr, &kVolumeDeviceInterfaceClass, index,
                                              &deviceInterface))
            return false;
        String path;
        SP_DEVINFO_DATA record;
        // An interface whose path cannot be read is skipped, so one bad device does not hide those
        // after it.
        if (!getDeviceInterfacePath(path, record, deviceInterface) || path->isEmpty())
            continue;
        const String name = volumeNameOf(path);
        // A null name means the callback found no volume, and must not match even a null
        // volumeName.
        if (!name->isNull() && name == volumeName) {
            device = record;
            return true;
        }
    }
}

bool CDeviceManager::getParentDevice(SP_DEVINFO_DATA& parent, const SP_DEVINFO_DATA& child) const {
    if (!isUsable())
        return false;
    DEVINST instance = 0;
    if (m_functions.getParent(&instance, child.DevInst, 0) != CR_SUCCESS)
        return false;
    return openDeviceByInstance(parent, instance);
}

// An instance handle alone is not enough for the property calls, which need a record belonging to
// m_set. The device is therefore looked up again by its id.
bool CDeviceManager::openDeviceByInstance(SP_DEVINFO_DATA& device, DEVINST instance) const {
    device = emptyDeviceRecord();
    ULONG length = 0;
    if (m_functions.getDeviceIdSize(&length, instance, 0) != CR_SUCCESS)
        return false;
    // The reported length leaves out the terminator. A length of 20 gives 21 units, 42 bytes to
    // check and a buffer of 22 units.
    const uint64_t units = static_cast<uint64_t>(length) + 1;
    checkReportedSize(units * sizeof(wchar_t));
    // One unit more than Windows is told of, so the id ends inside the buffer whatever it writes.
    std::vector<wchar_t> id(static_cast<size_t>(units) + 1, L'\0');
    if (m_functions.getDeviceId(instance, id.data(), static_cast<ULONG>(units), 0) != CR_SUCCESS)
        return false;
    // Opening adds the device to the set if it is not there yet, so a parent outside the interface
    // class can be queried too.
    return m_functions.openDeviceInfo(m_set.get(), id.data(), nullptr, 0, &device) != FALSE;
}

bool CDeviceManager::getDeviceRegistryProperty(IMemoryBlock& data, DWORD& type, const SP_DEVINFO_DATA& device,
                                               DWORD property) const {
    type = 0;
    if (!isUsable())
        return false;
    // The call takes a non-const record, so it works on a copy.
    SP_DEVINFO_DATA record = device;
    DWORD required = 0;
    // The size query is expected to fail with ERROR_INSUFFICIENT_BUFFER; any other error means
    // there is no property to read. GetLastError must be read before another call can change it.
    if (!m_functions.getDeviceRegistryProperty(m_set.get(), &record, property, nullptr, nullptr, 0, &required) &&
        GetLastError() != ERROR_INSUFFICIENT_BUFFER)
        return false;
    checkReportedSize(required);
    // The check above keeps the size within int32_t.
    data.setSize(static_cast<int32_t>(required));
    DWORD written = 0;
    if (!m_functions.getDeviceRegistryProperty(m_set.get(), &record, property, &type, data.getData(), required,
                                               &written))
        return false;
    if (written < required)
        data.setSize(static_cast<int32_t>(written));
    return true;
}

String CDeviceManager::getDeviceRegistryPropertyString(const SP_DEVINFO_DATA& device, DWORD property) const {
    P<IMemoryBlock> data = New<CMemoryBlock>();
    DWORD type = 0;
    if (!getDeviceRegistryProperty(*data, type, device, property) || type != REG_SZ)
        return null;
    // An odd last byte is dropped: 7 bytes give 3 units. Copying into wchar_t storage avoids
    // relying on the block's alignment.
    const size_t units = static_cast<size_t>(data->getSize()) / sizeof(wchar_t);
    std::vector<wchar_t> text(units);
    if (units > 0)
        std::memcpy(text.data(), data->getData(), units * sizeof(wchar_t));
    return textOfUnits(text.data(), units);
}

bool CDeviceManager::getDeviceInterfacePath(String& path, SP_DEVINFO_DATA& device,
                                            const SP_DEVICE_INTERFACE_DATA& deviceInterface) const {
    device = emptyDeviceRecord();
    path = null;
    if (!isUsable())
        return false;
    SP_DEVICE_INTERFACE_DATA record = deviceInterface;
    DWORD required = 0;
    // Unlike the property query, success without a buffer counts as failure here, since a detail
    // record is never empty.
    if (m_functions.getDeviceInterfaceDetail(m_set.get(), &record, nullptr, 0, &required, nullptr) ||
        GetLastError() != ERROR_INSUFFICIENT_BUFFER)
        return false;
    // A smaller size would make the subtraction of pathOffset below wrap around.
    if (required < kInterfaceDetailHeaderSize)
        return false;
    checkReportedSize(required);
    // Whole DWORDs for the record's alignment, with a NUL unit beyond what Windows may write, so the
    // path always ends inside.
    const size_t pathOffset = offsetof(SP_DEVICE_INTERFACE_DETAIL_DATA_W, DevicePath);
    // For 46 bytes this gives 48 / 4 + 1 = 13 DWORDs, or 52 bytes.
    std::vector<DWORD> buffer((required + sizeof(wchar_t)) / sizeof(DWORD) + 1, 0);
    auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_W*>(buffer.data());
    // cbSize states the fixed part of the record, not the buffer's size, which is passed
    // separately.
    detail->cbSize = kInterfaceDetailHeaderSize;
    if (!m_functions.getDeviceInterfaceDetail(m_set.get(), &record, detail, required, nullptr, &device))
        return false;
    // With 46 bytes and the path at offset 4, at most 21 units are scanned, the terminator
    // included.
    path = textOfUnits(detail->DevicePath, (required - pathOffset) / sizeof(wchar_t));
    return true;
}

}  // namespace win32
}  // namespace kavu
