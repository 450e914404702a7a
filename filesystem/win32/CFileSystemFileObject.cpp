/*
 * Reads one disk entry or drive root into a find-data record at construction, from which the
 * getters then answer. The constructor picks one of two readers by the shape of the Windows path.
 * Both fill the same record, and the drive reader may also mark the size or the times as unknown,
 * which the getters report as -1. The two setters write through the stored URI first and then put
 * the helper's result into the record, so later reads agree with the write.
 */
#include "filesystem/win32/CFileSystemFileObject.h"

#include <cstring>
#include <string>
#include <vector>

#include "core/errors/win32/SystemError.h"
#include "core/globals/CGlobalObjFactory.h"
#include "core/text/WideText.h"
#include "core/win32/CScopedHandle.h"
#include "filesystem/filetypes/IFileTypesManager.h"
#include "filesystem/win32/DiskEntry.h"
#include "system/SystemWindowsPathOf.h"
#include "system/win32/TimeBase.h"

namespace kavu {
namespace win32 {
namespace {

// cFileName holds MAX_PATH (260) units, so 259 leave room for the closing zero.
const size_t kMaxNameChars = MAX_PATH - 1;

// A longer name is cut rather than refused: 300 units become 259, and the copy of size + 1 units
// includes the zero that getName relies on.
void storeName(WIN32_FIND_DATAW& data, const std::wstring& name) {
    const std::wstring cut = name.substr(0, kMaxNameChars);
    std::memcpy(data.cFileName, cut.c_str(), (cut.size() + 1) * sizeof(wchar_t));
}

// The entry's last path component as the disk stores it, asked of an open handle, which names that
// one entry; empty when the system cannot tell.
std::wstring storedNameOf(const std::wstring& path) {
    // Access 0 asks for metadata only and all sharing is allowed, so an entry in use elsewhere can
    // still be opened. Without FILE_FLAG_BACKUP_SEMANTICS, CreateFileW would refuse folders.
    CScopedHandle entry(CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!entry.isValid())
        return std::wstring();
    // A path of at most 32767 UTF-16 units after the length field.
    std::vector<DWORD> buffer((sizeof(FILE_NAME_INFO) + 32768 * sizeof(wchar_t)) / sizeof(DWORD) + 1);
    auto* info = reinterpret_cast<FILE_NAME_INFO*>(buffer.data());
    const DWORD bufferBytes = static_cast<DWORD>(buffer.size() * sizeof(DWORD));
    if (!GetFileInformationByHandleEx(entry.get(), FileNameInfo, info, bufferBytes))
        return std::wstring();
    // FileNameLength counts bytes and the name has no closing zero, so the length is checked
    // against the buffer before it bounds the copy.
    if (info->FileNameLength > bufferBytes - offsetof(FILE_NAME_INFO, FileName))
        return std::wstring();
    const std::wstring full(info->FileName, info->FileNameLength / sizeof(wchar_t));
    // The name comes without its drive: "\Docs\a.txt" gives "a.txt".
    const size_t slash = full.find_last_of(L"\\/");
    return slash == std::wstring::npos ? full : full.substr(slash + 1);
}

}  // namespace

CFileSystemFileObject::CFileSystemFileObject(IURI* uri) {
    std::memset(&m_data, 0, sizeof(m_data));
    const String path = systemWindowsPathOf(uri, false).toUTF16();
    // "C:\" has three units and a colon second, so it is a drive root; "C:\a" has four and is read
    // as an entry.
    if (path->getLength() == 3 && path->charAt(1) == ':')
        readDriveRoot(path, uri);
    else
        readEntry(path, uri);
    m_uri = uri->clone();
}

void CFileSystemFileObject::readDriveRoot(const String& path, IURI* uri) {
    m_data.dwFileAttributes = GetFileAttributesW(path.wideChars());
    if (m_data.dwFileAttributes == INVALID_FILE_ATTRIBUTES)
        throwSystemError(GetLastError(), null, uri);

    const std::wstring drive = wideNameOf(uri->getName(), "drive name holding U+0000", "CFileSystemFileObject");
    // With the URI name "C:" and the label "Data" the name becomes "Data (C:)". A drive with no
    // label, or one whose volume query fails, keeps plain "C:".
    wchar_t label[MAX_PATH + 1] = {};
    std::wstring name = drive;
    if (GetVolumeInformationW((drive + L"\\").c_str(), label, MAX_PATH, nullptr, nullptr, nullptr, nullptr, 0) &&
        label[0] != 0)
        name = std::wstring(label) + L" (" + drive + L")";
    storeName(m_data, name);

    // Both flags drop before the device is opened, so the early return below leaves size and times
    // unknown while the attributes and name stay usable.
    m_sizeKnown = false;
    m_timesKnown = false;
    // "\\.\C:" without a trailing backslash names the volume device; with one it would name the
    // root folder.
    CScopedHandle device(CreateFileW((L"\\\\.\\" + drive).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                     OPEN_EXISTING, 0, nullptr));
    if (!device.isValid())
        return;
    DWORD high = 0;
    // INVALID_FILE_SIZE is also a valid low half: a size of 0x1FFFFFFFF has low 0xFFFFFFFF and
    // high 1. Clearing the last error first lets the test below tell such a size from a failure.
    SetLastError(NO_ERROR);
    const DWORD low = GetFileSize(device.get(), &high);
    if (low != INVALID_FILE_SIZE || GetLastError() == NO_ERROR) {
        m_data.nFileSizeLow = low;
        m_data.nFileSizeHigh = high;
        m_sizeKnown = true;
    }
    m_timesKnown =
        GetFileTime(device.get(), &m_data.ftCreationTime, &m_data.ftLastAccessTime, &m_data.ftLastWriteTime) != FALSE;
}

void CFileSystemFileObject::readEntry(const String& path, IURI* uri) {
    std::wstring entry = wideNameOf(path, "path holding U+0000", "CFileSystemFileObject");
    // "C:\Docs\" becomes "C:\Docs", so the fallback name below is "Docs" and not empty.
    if (!entry.empty() && (entry.back() == L'\\' || entry.back() == L'/'))
        entry.pop_back();
    WIN32_FILE_ATTRIBUTE_DATA found;
    if (!GetFileAttributesExW(entry.c_str(), GetFileExInfoStandard, &found))
        throwSystemError(GetLastError(), null, uri);
    m_data.dwFileAttributes = found.dwFileAttributes;
    m_data.ftCreationTime = found.ftCreationTime;
    m_data.ftLastAccessTime = found.ftLastAccessTime;
    m_data.ftLastWriteTime = found.ftLastWriteTime;
    m_data.nFileSizeHigh = found.nFileSizeHigh;
    m_data.nFileSizeLow = found.nFileSizeLow;

    // The disk's own spelling is preferred, so "c:\docs" can give "Docs". The fallback keeps the
    // caller's spelling; with no separator, npos + 1 wraps to 0 and the whole path is the name.
    std::wstring name = storedNameOf(entry);
    if (name.empty())
        name = entry.substr(entry.find_last_of(L"\\/") + 1);
    storeName(m_data, name);
}

int64_t CFileSystemFileObject::timeOf(const FILETIME& time) const {
    return m_timesKnown ? fileTimeToMicroseconds(time) : -1;
}

int CFileSystemFileObject::getKind() {
    return isFolder() ? kFolder : kFile;
}

bool CFileSystemFileObject::isFile() {
    return !isFolderWord(m_data.dwFileAttributes);
}

bool CFileSystemFileObject::isFolder() {
    return isFolderWord(m_data.dwFileAttributes);
}

bool CFileSystemFileObject::canContainObjects() {
    return isFolder();
}

bool CFileSystemFileObject::canContainFileSystemObjects() {
    return isFolder();
}

String CFileSystemFileObject::getName() {
    return String::fromUTF16(m_data.cFileName);
}

int64_t CFileSystemFileObject::getSize() {
    return m_sizeKnown ? sizeOf(m_data.nFileSizeHigh, m_data.nFileSizeLow) : -1;
}

int64_t CFileSystemFileObject::getLastAccessTime() {
    return timeOf(m_data.ftLastAccessTime);
}

int64_t CFileSystemFileObject::getLastWriteTime() {
    return timeOf(m_data.ftLastWriteTime);
}

int64_t CFileSystemFileObject::getCreationTime() {
    return timeOf(m_data.ftCreationTime);
}

// The record changes only after the write returns; if the helper raises, the old time stays.
void CFileSystemFileObject::setCreationTime(int64_t microseconds) {
    m_data.ftCreationTime = writeCreationTime(m_uri.get(), microseconds);
}

int CFileSystemFileObject::getAttributes() {
    return attributeBitsOf(m_data.dwFileAttributes);
}

void CFileSystemFileObject::setAttributes(int bits) {
    m_data.dwFileAttributes = writeAttributeBits(m_uri.get(), bits);
}

P<IURI> CFileSystemFileObject::getURI() {
    return m_uri;
}

P<IURI> CFileSystemFileObject::getIconURI(bool open) {
    return m_icons.get(m_uri.get(), open);
}

// The type is looked up by the URI's extension at each call, not kept in the record; an extension
// with no known type gives a null string.
String CFileSystemFileObject::getTypeName() {
    P<IFileType> type = getGlobal<IFileTypesManager>()->getFileType(m_uri->getExtension());
    return type ? type->getDescription() : String(null);
}

}  // namespace win32
}  // namespace kavu
