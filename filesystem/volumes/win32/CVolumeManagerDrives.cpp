// The drive-letter side of the volume manager: drive types, the storage property query and what is
// read from the descriptor it returns.
#include <windows.h>
#include <winioctl.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "core/errors/CError.h"
#include "core/errors/Localize.h"
#include "core/errors/win32/SystemError.h"
#include "core/win32/CScopedHandle.h"
#include "filesystem/volumes/win32/CVolumeManager.h"

namespace kavu {
namespace win32 {

namespace {

// Room for the fixed part of the descriptor and the texts behind it. The readers take the returned
// byte count as their limit, not this size.
const uint32_t kDescriptorBufferSize = 10000;

// Both " /C:/data" and "C:" give "C". Blanks go first, as one in front of the slash would hide it.
// The case is kept and the character isn't checked to be a letter, so callers that need one must
// test it.
unsigned int driveLetterOf(const String& path) {
    String trimmed = path.trim(0x20);
    if (trimmed->startsWith("/"))
        trimmed = trimmed.substring(1);
    return trimmed->safeCharAt(0);
}

// Letter 0 stands for no letter and becomes "" instead of a text holding a NUL.
String textOfLetter(unsigned int letter) {
    return letter == 0 ? String("") : String::fromUTF32(&letter, 1);
}

[[noreturn]] void throwStorageError(unsigned int letter, const String& reason) {
    const String text = localize(String("kavu.CVolumeManager.GetStoragePropertiesFailed"),
                                 String("Error getting the storage properties for drive letter '%DRIVE%' (%MSG%)."));
    // The reason is put in last, so a "%DRIVE%" inside it would stay as it is. A translated text
    // has to keep both placeholders to show the details.
    throw CError(text.replace(String("%DRIVE%"), textOfLetter(letter)).replace(String("%MSG%"), reason));
}

// A field of the descriptor, or 0 when Windows returned fewer bytes than reach its end.
template <class Field>
Field fieldAt(const void* descriptor, uint32_t size, size_t offset) {
    Field value = 0;
    // The sum is made in 64 bits so that a large offset can't wrap past the test: a four-byte
    // field at offset 24 needs a size of at least 28. memcpy is used because the bytes need not be
    // aligned for Field.
    if (static_cast<uint64_t>(offset) + sizeof(Field) <= size)
        std::memcpy(&value, static_cast<const uint8_t*>(descriptor) + offset, sizeof(Field));
    return value;
}

// The NUL-terminated code-page text at the offset; "" for offset 0, an offset outside the returned
// bytes or a text whose terminator lies outside them.
String descriptorText(const void* descriptor, uint32_t size, uint32_t offset) {
    // This test also keeps size - offset above 0 for the search below.
    if (offset == 0 || offset >= size)
        return String("");
    const char* text = static_cast<const char*>(descriptor) + offset;
    const void* terminator = std::memchr(text, '\0', size - offset);
    if (!terminator)
        return String("");
    return String::fromCodePage(text, static_cast<int>(static_cast<const char*>(terminator) - text));
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// One decoded byte from two hexadecimal digits, or -1 when it is not a printable ASCII character.
int decodedPair(const char* pair) {
    const int high = hexDigit(pair[0]);
    const int low = hexDigit(pair[1]);
    if (high < 0 || low < 0)
        return -1;
    const int value = high * 16 + low;
    return value >= 32 && value <= 126 ? value : -1;
}

}  // namespace

// Asks about the root of the drive, not the path itself: "/C:/data/x" asks for "C:\".
int CVolumeManager::getDriveType(const String& path) const {
    const String root = String::toUTF16(textOfLetter(driveLetterOf(path)) + ":\\");
    return static_cast<int>(GetDriveTypeW(root.wideChars()));
}

bool CVolumeManager::isRemoteDrive(const String& path) const {
    return getDriveType(path) == DRIVE_REMOTE;
}

bool CVolumeManager::isCDROMDrive(const String& path) const {
    return getDriveType(path) == DRIVE_CDROM;
}

uint32_t CVolumeManager::queryStorageDeviceDescriptor(const String& path, void* buffer, uint32_t size) const {
    const unsigned int letter = driveLetterOf(path);
    // Tested before the letter is narrowed to wchar_t and put into the device name.
    if (letter < 'A' || letter > 'Z')
        throwStorageError(letter, String("Invalid drive letter"));
    const wchar_t device[] = {L'\\', L'\\', L'.', L'\\', static_cast<wchar_t>(letter), L':', L'\0'};
    // An access of 0 is enough to query the device and needs no right to read the drive. The
    // sharing flags let others keep the volume open.
    CScopedHandle handle(
        CreateFileW(device, 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!handle.isValid())
        throwStorageError(letter, getSystemErrorText(GetLastError()));
    // Done only once the device is open, so a bad letter or a failed open leaves the caller's
    // buffer untouched. The buffer must have room for size bytes.
    std::memset(buffer, 0, size);
    STORAGE_PROPERTY_QUERY query = {};
    query.PropertyId = StorageDeviceProperty;
    query.QueryType = PropertyStandardQuery;
    static_assert(sizeof(query) == 12, "the query is 12 bytes in a 32-bit process");
    DWORD returned = 0;
    if (!DeviceIoControl(handle.get(), IOCTL_STORAGE_QUERY_PROPERTY, &query, sizeof(query), buffer, size, &returned,
                         nullptr))
        throwStorageError(letter, getSystemErrorText(GetLastError()));
    // Capped at size, since callers use the result as the bound for reading the buffer.
    return returned < size ? returned : size;
}

bool CVolumeManager::isRemovableDrive(const String& path) const {
    std::vector<uint8_t> descriptor(kDescriptorBufferSize);
    const uint32_t returned = queryStorageDeviceDescriptor(path, descriptor.data(), kDescriptorBufferSize);
    // The drive type is consulted only when the descriptor says no. It is no substitute for a
    // failed query, whose exception goes on to the caller.
    return isRemovableDescriptor(descriptor.data(), returned) || getDriveType(path) == DRIVE_REMOVABLE;
}

String CVolumeManager::getDeviceSerialNumber(const String& path) const {
    std::vector<uint8_t> descriptor(kDescriptorBufferSize);
    const uint32_t returned = queryStorageDeviceDescriptor(path, descriptor.data(), kDescriptorBufferSize);
    return serialNumberOfDescriptor(descriptor.data(), returned);
}

// The media flag alone is too narrow: a USB hard disk usually leaves it 0 and is recognised by its
// bus. A field beyond the returned bytes reads as 0, which matches none of the listed buses, so a
// cut-off descriptor counts as not removable.
bool CVolumeManager::isRemovableDescriptor(const void* descriptor, uint32_t size) {
    if (fieldAt<BYTE>(descriptor, size, offsetof(STORAGE_DEVICE_DESCRIPTOR, RemovableMedia)) != 0)
        return true;
    switch (fieldAt<DWORD>(descriptor, size, offsetof(STORAGE_DEVICE_DESCRIPTOR, BusType))) {
    case BusType1394:
    case BusTypeFibre:
    case BusTypeUsb:
    case BusTypeSd:
    case BusTypeMmc: return true;
    default: return false;
    }
}

String CVolumeManager::serialNumberOfDescriptor(const void* descriptor, uint32_t size) {
    const DWORD offset = fieldAt<DWORD>(descriptor, size, offsetof(STORAGE_DEVICE_DESCRIPTOR, SerialNumberOffset));
    String text = descriptorText(descriptor, size, offset).trim(0x20);
    // Control characters in front of the number are skipped; a text with nothing else, or an empty
    // one, gives "". Blanks behind them are trimmed by decodeSerialNumber, whichever way it
    // returns.
    int controls = 0;
    while (controls < text->getLength() && text->charAt(controls) < 0x20)
        ++controls;
    if (controls == text->getLength())
        return String("");
    if (controls > 0)
        text = text.substring(controls);
    return decodeSerialNumber(text);
}

String CVolumeManager::decodeSerialNumber(const String& text) {
    const String bytes = String::toCodePage(text);
    const size_t length = static_cast<size_t>(bytes->getByteLength());
    // Four digits make one 16-bit word, so any other length can't be the encoded form.
    if (length % 4 != 0)
        return text.trim(0x20);
    const char* digits = bytes.narrowChars();
    std::string decoded;
    for (size_t group = 0; group < length; group += 4) {
        // The second pair of each group comes first, undoing the swap: "31573044" gives "W1" from
        // "3157" and "D0" from "3044", together "W1D0".
        const int first = decodedPair(digits + group + 2);
        const int second = decodedPair(digits + group);
        // One pair that doesn't decode returns the whole text undecoded, never a mixture. A plain
        // "12345678" stays as it is, because 12 in hexadecimal is 18 and not printable.
        if (first < 0 || second < 0)
            return text.trim(0x20);
        decoded.push_back(static_cast<char>(first));
        decoded.push_back(static_cast<char>(second));
    }
    return String::fromCodePage(decoded.data(), static_cast<int>(decoded.size())).trim(0x20);
}

}  // namespace win32
}  // namespace kavu
