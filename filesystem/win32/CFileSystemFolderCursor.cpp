/*
 * Walks a folder with a Windows find search whose current result sits in one record that the
 * getters read. The constructor already fetches the first match, so the first next() only reports
 * it and later calls move on. The "." and ".." entries are skipped on both paths. Once the search
 * ends its handle is closed, next() stays false and the record no longer describes a current
 * entry, so the getters are meant to be used after a next() that returned true.
 */
#include "filesystem/win32/CFileSystemFolderCursor.h"

#include <cstring>
#include <string>

#include "core/errors/CError.h"
#include "core/errors/CInvalidArgError.h"
#include "core/errors/Localize.h"
#include "core/object/New.h"
#include "core/text/WideText.h"
#include "data/uri/WindowsPathOf.h"
#include "filesystem/win32/DiskEntry.h"
#include "system/win32/TimeBase.h"

namespace kavu {
namespace win32 {
namespace {

// Children resolve against the folder's URI, which replaces a last segment that lacks its "/": the
// folder gets it, so its children stay inside it.
CURI folderFormOf(IURI* folder) {
    // Against "/docs" the child "a.txt" would resolve to "/a.txt"; against "/docs/" it gives
    // "/docs/a.txt". An empty path is left alone, since a slash would turn it into the root.
    if (folder->isFolder() || folder->getPath()->isEmpty())
        return CURI(*folder);
    return CURI(folder->getScheme(), folder->getPath() + "/", folder->getHost(), folder->getPortString(),
                folder->getUserInfo(), folder->getQuery(), folder->getFragment());
}

// A pattern of dots and blanks alone names the folder itself (".", and what Windows trims to it by
// dropping trailing dots and blanks) or its parent, never a child.
bool reachesOutside(const std::wstring& pattern) {
    return pattern.find_first_of(L"\\/") != std::wstring::npos || pattern.find(L"..") != std::wstring::npos ||
           (!pattern.empty() && pattern.find_first_not_of(L". ") == std::wstring::npos);
}

}  // namespace

// m_children is built from m_folder, so m_folder must stay declared before it.
CFileSystemFolderCursor::CFileSystemFolderCursor(IURI* folder, const String& pattern)
    : m_folder(folderFormOf(folder)), m_children(m_folder) {
    std::memset(&m_data, 0, sizeof(m_data));
    const std::wstring filter = wideNameOf(pattern, "pattern holding U+0000", "CFileSystemFolderCursor");
    if (reachesOutside(filter))
        throw CInvalidArgError(String("pattern"), String("CFileSystemFolderCursor"));
    std::wstring path = wideNameOf(windowsPathOf(folder, false), "path holding U+0000", "CFileSystemFolderCursor");
    // Without the separator, "C:\docs" and "*" would join to "C:\docs*" and match the folder's
    // siblings instead of its entries.
    if (path.empty() || (path.back() != L'/' && path.back() != L'\\'))
        path += L'\\';
    path += filter.empty() ? std::wstring(L"*") : filter;
    // FindExInfoBasic leaves out the short 8.3 name, which nothing here reads. A failed search
    // leaves an invalid handle, which next() reports as the end.
    m_search.reset(FindFirstFileExW(path.c_str(), FindExInfoBasic, &m_data, FindExSearchNameMatch, nullptr, 0));
    skipDotEntries();
}

void CFileSystemFolderCursor::fetchNext() {
    // The icons belong to the entry being left, so they are dropped before the record changes. A
    // failure of any kind ends the walk, not just running out of entries.
    m_icons.forget();
    if (!FindNextFileW(m_search.get(), &m_data))
        m_search.reset(INVALID_HANDLE_VALUE);
}

void CFileSystemFolderCursor::skipDotEntries() {
    // The handle is tested first because the record may still hold ".." after the search has
    // closed, and the loop would then never end.
    while (m_search.isValid() && isFolderWord(m_data.dwFileAttributes) &&
           (std::wcscmp(m_data.cFileName, L".") == 0 || std::wcscmp(m_data.cFileName, L"..") == 0))
        fetchNext();
}

// With "a.txt" and "b.txt" found in that order, the first call stays on "a.txt", the second moves
// to "b.txt" and the third returns false.
bool CFileSystemFolderCursor::next() {
    if (m_first) {
        m_first = false;
    } else if (m_search.isValid()) {
        fetchNext();
        skipDotEntries();
    }
    return m_search.isValid();
}

P<IFileObjectCursor> CFileSystemFolderCursor::openFolder() {
    if (!isFolder())
        throw CError(localize(String("kavu.win32.CFileSystemFolderCursor.notAFolder"),
                              String("The file object is not a folder.")));
    // The new cursor walks every entry of the subfolder: this cursor's pattern is not passed on.
    return New<CFileSystemFolderCursor>(getURI().get(), String());
}

int CFileSystemFolderCursor::getKind() {
    return isFolder() ? kFolder : kFile;
}

bool CFileSystemFolderCursor::isFile() {
    return !isFolderWord(m_data.dwFileAttributes);
}

bool CFileSystemFolderCursor::isFolder() {
    return isFolderWord(m_data.dwFileAttributes);
}

bool CFileSystemFolderCursor::canContainObjects() {
    return isFolder();
}

bool CFileSystemFolderCursor::canContainFileSystemObjects() {
    return isFolder();
}

String CFileSystemFolderCursor::getName() {
    return String::fromUTF16(m_data.cFileName);
}

int64_t CFileSystemFolderCursor::getSize() {
    return sizeOf(m_data.nFileSizeHigh, m_data.nFileSizeLow);
}

int64_t CFileSystemFolderCursor::getLastAccessTime() {
    return fileTimeToMicroseconds(m_data.ftLastAccessTime);
}

int64_t CFileSystemFolderCursor::getLastWriteTime() {
    return fileTimeToMicroseconds(m_data.ftLastWriteTime);
}

int64_t CFileSystemFolderCursor::getCreationTime() {
    return fileTimeToMicroseconds(m_data.ftCreationTime);
}

// The write goes to the current entry, and its result replaces the time in the record, so
// getCreationTime agrees until the cursor moves.
void CFileSystemFolderCursor::setCreationTime(int64_t microseconds) {
    m_data.ftCreationTime = writeCreationTime(getURI().get(), microseconds);
}

int CFileSystemFolderCursor::getAttributes() {
    return attributeBitsOf(m_data.dwFileAttributes);
}

void CFileSystemFolderCursor::setAttributes(int bits) {
    m_data.dwFileAttributes = writeAttributeBits(getURI().get(), bits);
}

// The URI is made from the record at the time of the call, so after next() the same call names
// another entry.
P<IURI> CFileSystemFolderCursor::getURI() {
    return m_children.of(String::fromUTF16(m_data.cFileName), isFolder());
}

P<IURI> CFileSystemFolderCursor::getIconURI(bool open) {
    return m_icons.get(getURI().get(), open);
}

String CFileSystemFolderCursor::getTypeName() {
    return null;
}

}  // namespace win32
}  // namespace kavu
