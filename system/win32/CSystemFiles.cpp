// The system object's file operations on any URI: "file" URIs by its own Windows file system, its
// paths object or Windows itself, every other URI by the file system manager. With them the moves
// that never lose the destination, the copy of any URI into a local file and the carrying of URIs
// from one folder tree into another.
#include <windows.h>

#include <cstdint>

#include "core/errors/CFileError.h"
#include "core/errors/CFileNotFoundError.h"
#include "core/errors/CInvalidArgError.h"
#include "core/errors/Localize.h"
#include "core/globals/CGlobalObjFactory.h"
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

bool alreadyExists(DWORD code) {
    return code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS;
}

// The text with "%SRC%" and "%DEST%" filled by the two URIs' texts.
String moveFailure(const char* key, const char* english, IURI* source, IURI* destination) {
    return localize(key, english)
        .replace(String("%SRC%"), source->toString())
        .replace(String("%DEST%"), destination->toString());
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
        // Long paths are not normalised: a trailing separator would be part of the name.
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
    // A folder's entry is read by its name without the separator; a drive root keeps it.
    if (endsWithSeparator(path) && !path->endsWith(":\\") && !path->endsWith(":/") && path->getLength() > 1)
        path = path->substring(0, path->getLength() - 1);
    // The entry itself: unlike a search, wildcards in the name match nothing.
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(String::toUTF16(path).wideChars(), GetFileExInfoStandard, &data))
        throw CFileNotFoundError(uri);
    return static_cast<int64_t>((static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow);
}

bool CSystem::replaceByMove(const String& sourcePath, const String& destinationPath) {
    // The old destination waits under a free name beside it until the source stands in its place.
    const String aside = String::toUTF16(destinationPath + ".replaced-" + uniqueHex());
    const String from = String::toUTF16(sourcePath);
    const String to = String::toUTF16(destinationPath);
    // Only a file replaces a file and a folder a folder: the other kind would stay behind aside.
    const DWORD attributes = GetFileAttributesW(to.wideChars());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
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
    // The old destination is a local file of this call's own making: gone for good.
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
        moved = replaceByMove(from, to);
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

}  // namespace win32
}  // namespace kavu
