// The system object's file operations on any URI: "file" URIs by its own
// Windows file system, its paths object or Windows itself, every other URI by
// the file system manager. With them the moves that never lose the destination,
// the copy of any URI into a local file and the carrying of URIs from one
// folder tree into another.
#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>

#include "core/errors/CError.h"
#include "core/errors/CFileError.h"
#include "core/errors/CFileNotFoundError.h"
#include "core/errors/CInvalidArgError.h"
#include "core/errors/CURITypeNotSupportedError.h"
#include "core/errors/Localize.h"
#include "core/globals/CGlobalObjFactory.h"
#include "data/files/win32/FileIdentity.h"
#include "data/files/win32/TemporaryNames.h"
#include "data/files/win32/WindowsPathText.h"
#include "filesystem/IFileSystemManager.h"
#include "filesystem/win32/DiskCopySteps.h"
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

// The text with "%SRC%" and "%DEST%" filled by the two URIs' texts.
String moveFailure(const char* key, const char* english, IURI* source, IURI* destination) {
    return localize(key, english)
        .replace(String("%SRC%"), source->toString())
        .replace(String("%DEST%"), destination->toString());
}

// The entry's "\\?\" path, which names it as spelled (trailing dots included), without the
// separator of folder URIs; empty when the URI gives no path.
std::wstring entryPathOf(const String& path) {
    const std::wstring wide = wideOf(path);
    return wide.empty() ? wide : withoutTrailingSeparators(longPathOf(wide));
}

enum class Kind { kNone, kFile, kFolder };

Kind kindOf(const std::wstring& path, DWORD* attributes = nullptr) {
    const DWORD found = GetFileAttributesW(path.c_str());
    if (attributes)
        *attributes = found;
    if (found == INVALID_FILE_ATTRIBUTES)
        return Kind::kNone;
    return (found & FILE_ATTRIBUTE_DIRECTORY) != 0 ? Kind::kFolder : Kind::kFile;
}

// Renames in one step and never through MoveFileW's own copy across volumes, which could leave a
// partial file under the final name; ERROR_SUCCESS or the failure's code.
DWORD renameEntry(const std::wstring& from, const std::wstring& to, bool replace) {
    return MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH | (replace ? MOVEFILE_REPLACE_EXISTING : 0))
               ? ERROR_SUCCESS
               : GetLastError();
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

bool CSystem::moveFile(IURI* source, IURI* destination, bool overwrite, ICopyProgress* progress) {
    requireURI(source, "CSystem::moveFile");
    requireURI(destination, "CSystem::moveFile");
    if (!isFileURI(source) || !isFileURI(destination))
        return manager()->moveFile(source, destination, overwrite, progress);
    P<ICopyProgress> heldProgress(progress);
    const int64_t size = getFileSize(source);
    const std::wstring from = entryPathOf(toWindowsPath(source, false));
    const std::wstring to = entryPathOf(toWindowsPath(destination, false));
    if (from.empty() || to.empty())
        throw CInvalidArgError(String(), String());
    const CFileError failure(
        moveFailure("kavu.CSystem.MoveFileFailed", "Error moving file '%SRC%' to '%DEST%'.", source, destination));
    // A move onto itself, however spelled, changes nothing.
    const bool itself = isSameObject(from, to);
    DWORD attributes = 0;
    const Kind existing = itself ? Kind::kNone : kindOf(to, &attributes);
    if (existing != Kind::kNone) {
        // Only a file replaces a file, and only one that its owner did not mark read-only.
        if (!overwrite || existing != Kind::kFile || kindOf(from) != Kind::kFile ||
            (attributes & FILE_ATTRIBUTE_READONLY) != 0)
            throw failure;
    }
    if (progress)
        progress->onProgress(0, size);
    if (!itself) {
        const DWORD code = renameEntry(from, to, existing != Kind::kNone);
        if (code == ERROR_NOT_SAME_DEVICE && kindOf(from) == Kind::kFile) {
            // Across volumes the copy through a temporary beside the destination, then the source.
            m_fileSystem->copyFile(source, destination, overwrite, nullptr);
            if (!DeleteFileW(from.c_str()))
                throw failure;
        } else if (code != ERROR_SUCCESS) {
            throw failure;
        }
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
    const std::wstring from = entryPathOf(toWindowsPath(source, false));
    const std::wstring to = entryPathOf(toWindowsPath(destination, false));
    if (from.empty() || to.empty())
        throw CInvalidArgError(String(), String());
    const CFileError failure(
        moveFailure("kavu.CSystem.MoveFolderFailed", "Error moving folder '%SRC%' to '%DEST%'.", source, destination));
    // Onto itself, onto a folder above it or into itself, however spelled, a move would delete or
    // swallow the source.
    if (liesWithin(to, from) || liesWithin(from, to))
        throw failure;
    // What a killed move left beside the destination goes first.
    sweepTemporaries(parentOfLongPath(to));
    const Kind existing = kindOf(to);
    if (existing != Kind::kNone && (!overwrite || existing != kindOf(from)))
        throw failure;
    DWORD code = ERROR_SUCCESS;
    P<IURI> old;
    if (existing == Kind::kNone) {
        code = renameEntry(from, to, false);
    } else {
        // The old folder waits aside until the source stands in its place, and goes back under its
        // own name when it does not.
        std::unique_ptr<CSetAsideFolder> aside;
        try {
            aside.reset(new CSetAsideFolder(destination));
        } catch (const CError&) {
            throw failure;
        }
        code = renameEntry(from, to, false);
        if (code == ERROR_SUCCESS) {
            aside->release();
            old = aside->asideURI();
        }
    }
    // Across volumes the manager's copy of the tree, which replaces the same way.
    if (code == ERROR_NOT_SAME_DEVICE)
        return manager()->moveFolder(source, destination, overwrite);
    if (code != ERROR_SUCCESS)
        throw failure;
    // The move succeeded: an old folder that cannot go now stays aside and is swept like a temporary.
    if (old) {
        try {
            m_fileSystem->deleteFolderRecursive(old.get(), false);
        } catch (const CError&) {
        }
    }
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
