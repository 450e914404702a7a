// The system object's file operations on any URI: "file" URIs by its own
// Windows file system, its paths object or Windows itself, every other URI by
// the file system manager. With them the moves that never lose the destination,
// the copy of any URI into a local file and the carrying of URIs from one
// folder tree into another.
#include <windows.h>

#include <cstdint>
#include <string>

#include "core/errors/CFileError.h"
#include "core/errors/CFileNotFoundError.h"
#include "core/errors/CInvalidArgError.h"
#include "core/errors/CURITypeNotSupportedError.h"
#include "core/errors/Localize.h"
#include "core/globals/CGlobalObjFactory.h"
#include "core/text/WideText.h"
#include "core/text/win32/GrowingText.h"
#include "filesystem/IFileSystemManager.h"
#include "system/win32/CSystem.h"

namespace kavu {
namespace win32 {

namespace {

bool isFileURI(IURI* uri) {
    return uri->hasScheme(String("file"));
}

void requireURI(IURI* uri, const char* method) {
    if (!uri)
        throw CInvalidArgError(String("null URI"), String(method));
}

P<IFileSystemManager> manager() {
    return getGlobal<IFileSystemManager>();
}

bool endsWithSeparator(const String& path) {
    return path->endsWith("\\") || path->endsWith("/");
}

// Paths stop at 32767 characters; a size past that is an answer not to trust.
const DWORD kMaxPathUnits = 0x10000;

bool alreadyExists(DWORD code) {
    return code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS;
}

// The text with "%SRC%" and "%DEST%" filled by the two URIs' texts.
String moveFailure(const char* key, const char* english, IURI* source, IURI* destination) {
    return localize(key, english)
        .replace(String("%SRC%"), source->toString())
        .replace(String("%DEST%"), destination->toString());
}

// The absolute form of a path, "\" at its end, upper case, for comparing
// folders; empty when Windows cannot make one.
std::wstring comparableFolderPath(const String& path) {
    const String wide = String::toUTF16(path);
    const wchar_t* name = wide.wideChars();
    DWORD error = ERROR_SUCCESS;
    const String full = readGrowingText(
        0, kMaxPathUnits,
        [name](DWORD size, wchar_t* buffer, DWORD* answer) {
            *answer = GetFullPathNameW(name, size, buffer, nullptr);
            return *answer != 0;
        },
        &error);
    if (full->isNull())
        return std::wstring();
    std::wstring text = wideTextOf(full);
    for (wchar_t& c : text)
        if (c == L'/')
            c = L'\\';
    if (text.empty() || text.back() != L'\\')
        text += L'\\';
    CharUpperBuffW(&text[0], static_cast<DWORD>(text.size()));
    return text;
}

bool startsWith(const std::wstring& text, const std::wstring& prefix) {
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

// Moving a folder onto itself, onto a folder above it or into itself would
// delete or swallow the source; a path that cannot be compared counts as such a
// move.
bool movesOntoItsOwnTree(const String& source, const String& destination) {
    const std::wstring from = comparableFolderPath(source);
    const std::wstring to = comparableFolderPath(destination);
    return from.empty() || to.empty() || startsWith(from, to) || startsWith(to, from);
}

}  // namespace

bool CSystem::exists(IURI* uri) {
    requireURI(uri, "CSystem::exists");
    if (isFileURI(uri))
        return m_pathes->exists(uri);
    return manager()->exists(uri);
}

bool CSystem::isFolder(IURI* uri) {
    requireURI(uri, "CSystem::isFolder");
    if (!isFileURI(uri))
        return manager()->isFolder(uri);
    String path = toWindowsPath(uri, false);
    if (path->isNull() || path->isEmpty())
        return false;
    if (!path->startsWith("\\\\?\\")) {
        // "C:\data\." names the folder itself, also for a drive root.
        if (!endsWithSeparator(path))
            path = path + "\\";
        path = path + ".";
    } else if (path->endsWith("\\") && !path->endsWith(":\\")) {
        // Long paths are not normalised: a trailing separator would be part of the
        // name.
        path = path->substring(0, path->getLength() - 1);
    }
    const DWORD attributes = GetFileAttributesW(String::toUTF16(path).wideChars());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

int64_t CSystem::getFileSize(IURI* uri) {
    requireURI(uri, "CSystem::getFileSize");
    if (!isFileURI(uri))
        return manager()->getFileSize(uri);
    String path = toWindowsPath(uri, false);
    if (path->isNull() || path->isEmpty())
        throw CFileNotFoundError(uri);
    // A folder's entry is read by its name without the separator; a drive root
    // keeps it.
    if (endsWithSeparator(path) && !path->endsWith(":\\") && !path->endsWith(":/") && path->getLength() > 1)
        path = path->substring(0, path->getLength() - 1);
    // The entry itself: unlike a search, wildcards in the name match nothing.
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(String::toUTF16(path).wideChars(), GetFileExInfoStandard, &data))
        throw CFileNotFoundError(uri);
    return static_cast<int64_t>((static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow);
}

P<IFileInformation> CSystem::getFileInformation(IURI* uri) {
    requireURI(uri, "CSystem::getFileInformation");
    if (isFileURI(uri))
        return m_fileSystem->getFileInformation(uri);
    return manager()->getFileInformation(uri);
}

bool CSystem::replaceByMove(const String& sourcePath, const String& destinationPath, bool folder) {
    // The old destination waits under a free name beside it until the source
    // stands in its place.
    const String aside = String::toUTF16(destinationPath + ".replaced-" + uniqueHex());
    const String from = String::toUTF16(sourcePath);
    const String to = String::toUTF16(destinationPath);
    // Only a file replaces a file and a folder a folder: the other kind would
    // stay behind aside.
    const DWORD attributes = GetFileAttributesW(to.wideChars());
    if (attributes == INVALID_FILE_ATTRIBUTES || ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) != folder) {
        SetLastError(ERROR_ALREADY_EXISTS);
        return false;
    }
    if (!MoveFileW(to.wideChars(), aside.wideChars()))
        return false;
    if (!MoveFileW(from.wideChars(), to.wideChars())) {
        const DWORD code = GetLastError();
        MoveFileW(aside.wideChars(), to.wideChars());
        SetLastError(code);
        return false;
    }
    // The old destination is a local file or folder of this call's own making:
    // gone for good.
    if (folder)
        deleteFolderRecursive(fromWindowsPath(aside + "\\"));
    else
        DeleteFileW(aside.wideChars());
    return true;
}

bool CSystem::moveFile(IURI* source, IURI* destination, bool overwrite, ICopyProgress* progress) {
    requireURI(source, "CSystem::moveFile");
    requireURI(destination, "CSystem::moveFile");
    if (!isFileURI(source) || !isFileURI(destination))
        return manager()->moveFile(source, destination, overwrite, progress);
    P<ICopyProgress> heldProgress(progress);
    const int64_t size = getFileSize(source);
    const String from = toWindowsPath(source, false);
    const String to = toWindowsPath(destination, false);
    if (from->isNull() || from->isEmpty() || to->isNull() || to->isEmpty())
        throw CInvalidArgError(String(), String());
    if (progress)
        progress->onProgress(0, size);
    bool moved = MoveFileW(String::toUTF16(from).wideChars(), String::toUTF16(to).wideChars()) != FALSE;
    if (!moved && overwrite && alreadyExists(GetLastError()))
        moved = replaceByMove(from, to, false);
    if (!moved) {
        throw CFileError(
            moveFailure("kavu.CSystem.MoveFileFailed", "Error moving file '%SRC%' to '%DEST%'.", source, destination));
    }
    if (progress)
        progress->onProgress(size, size);
    return true;
}

bool CSystem::moveFile(IURI* source, IURI* destination, bool overwrite) {
    return moveFile(source, destination, overwrite, nullptr);
}

bool CSystem::moveFolder(IURI* source, IURI* destination, bool overwrite) {
    requireURI(source, "CSystem::moveFolder");
    requireURI(destination, "CSystem::moveFolder");
    if (!isFileURI(source) || !isFileURI(destination))
        return manager()->moveFolder(source, destination, overwrite);
    const String from = toWindowsPath(source, false);
    const String to = toWindowsPath(destination, false);
    if (from->isNull() || from->isEmpty() || to->isNull() || to->isEmpty())
        throw CInvalidArgError(String(), String());
    const String failure =
        moveFailure("kavu.CSystem.MoveFolderFailed", "Error moving folder '%SRC%' to '%DEST%'.", source, destination);
    if (movesOntoItsOwnTree(from, to))
        throw CFileError(failure);
    // MoveFileW takes folder names without the separator of folder URIs.
    const String fromName = endsWithSeparator(from) ? from->substring(0, from->getLength() - 1) : from;
    const String toName = endsWithSeparator(to) ? to->substring(0, to->getLength() - 1) : to;
    bool moved = MoveFileW(String::toUTF16(fromName).wideChars(), String::toUTF16(toName).wideChars()) != FALSE;
    if (!moved && overwrite && alreadyExists(GetLastError()))
        moved = replaceByMove(fromName, toName, true);
    if (!moved)
        throw CFileError(failure);
    return true;
}

void CSystem::copyFile(IURI* source, IURI* destination, bool overwrite, ICopyProgress* progress) {
    requireURI(source, "CSystem::copyFile");
    requireURI(destination, "CSystem::copyFile");
    if (isFileURI(source) && isFileURI(destination))
        m_fileSystem->copyFile(source, destination, overwrite, progress);
    else
        manager()->copyFile(source, destination, overwrite, progress);
}

void CSystem::copyFile(IURI* source, IURI* destination, bool overwrite) {
    copyFile(source, destination, overwrite, nullptr);
}

bool CSystem::deleteFile(IURI* uri) {
    requireURI(uri, "CSystem::deleteFile");
    if (uri->isEmpty())
        return false;
    return isFileURI(uri) ? m_fileSystem->deleteFile(uri, false) : manager()->deleteFile(uri, false);
}

bool CSystem::deleteFileUndoable(IURI* uri) {
    requireURI(uri, "CSystem::deleteFileUndoable");
    return isFileURI(uri) ? m_fileSystem->deleteFile(uri, true) : manager()->deleteFile(uri, true);
}

bool CSystem::deleteFolder(IURI* uri) {
    requireURI(uri, "CSystem::deleteFolder");
    if (uri->isEmpty())
        return false;
    return isFileURI(uri) ? m_fileSystem->deleteFolder(uri, false) : manager()->deleteFolder(uri, false);
}

bool CSystem::deleteFolderRecursive(IURI* uri) {
    requireURI(uri, "CSystem::deleteFolderRecursive");
    if (uri->isEmpty())
        return false;
    return isFileURI(uri) ? m_fileSystem->deleteFolderRecursive(uri, false)
                          : manager()->deleteFolderRecursive(uri, false);
}

bool CSystem::deleteFolderUndoable(IURI* uri) {
    requireURI(uri, "CSystem::deleteFolderUndoable");
    return isFileURI(uri) ? m_fileSystem->deleteFolder(uri, true) : manager()->deleteFolder(uri, true);
}

bool CSystem::createFolder(IURI* uri, bool failIfExists) {
    requireURI(uri, "CSystem::createFolder");
    return isFileURI(uri) ? m_fileSystem->createFolder(uri, failIfExists) : manager()->createFolder(uri, failIfExists);
}

}  // namespace win32
}  // namespace kavu
