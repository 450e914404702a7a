// The file operations of the Windows file system: copy, the three deletes and folder creation, on
// the Windows paths of "file" URIs.
#include <windows.h>

#include <shellapi.h>

#include <cwchar>
#include <string>

#include "core/errors/CError.h"
#include "core/errors/CFileError.h"
#include "core/errors/CInvalidArgError.h"
#include "core/errors/CMethodNotImplementedError.h"
#include "core/errors/Localize.h"
#include "core/errors/win32/SystemError.h"
#include "core/win32/WindowsVersion.h"
#include "data/files/win32/FileIdentity.h"
#include "data/files/win32/TemporaryNames.h"
#include "data/files/win32/TreeRemoval.h"
#include "data/files/win32/WindowsPathText.h"
#include "data/uri/CURI.h"
#include "filesystem/win32/CFileSystem.h"

namespace kavu {
namespace win32 {

namespace {

CError errorOf(const char* key, const char* defaultText, const char* placeholder, const String& subject,
               const String& message) {
    return CError(localize(key, defaultText).replace(placeholder, subject).replace("%MSG%", message), String("Error"));
}

CError createFolderError(const String& folderText, DWORD code) {
    return errorOf("kavu.CFileSystem.CreateFolderFailed", "Error creating the folder '%DIR%' (%MSG%).", "%DIR%",
                   folderText, getSystemErrorText(code));
}

bool isFileURI(IURI* uri) {
    return !uri->hasScheme() || uri->hasScheme("file");
}

// Counts a copy as running for as long as it lives.
class CRunningCopy {
public:
    explicit CRunningCopy(volatile LONG& count) : m_count(count) { InterlockedIncrement(&m_count); }
    ~CRunningCopy() { InterlockedDecrement(&m_count); }
    CRunningCopy(const CRunningCopy&) = delete;
    CRunningCopy& operator=(const CRunningCopy&) = delete;

private:
    volatile LONG& m_count;
};

// Removes a temporary copy on every way out unless it was renamed into place.
class CTemporaryFile {
public:
    explicit CTemporaryFile(const std::wstring& path) : m_path(path) {}
    ~CTemporaryFile() {
        if (m_path.empty())
            return;
        SetFileAttributesW(m_path.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(m_path.c_str());
    }
    CTemporaryFile(const CTemporaryFile&) = delete;
    CTemporaryFile& operator=(const CTemporaryFile&) = delete;
    void keep() { m_path.clear(); }

private:
    std::wstring m_path;
};

// Moves the listed files to the recycle bin without asking and without the shell's own messages.
template <class Operation, class Char>
int shellDelete(int(WINAPI* run)(Operation*), const Char* list, BOOL& aborted) {
    Operation operation = {};
    operation.wFunc = FO_DELETE;
    operation.pFrom = list;
    operation.fFlags = FOF_SILENT | FOF_NOCONFIRMATION | FOF_ALLOWUNDO | FOF_NOERRORUI;
    const int result = run(&operation);
    aborted = operation.fAnyOperationsAborted;
    return result;
}

// Whether Windows reads the plain path as exactly the entry it names: short enough without "\\?\",
// and left as it is by the full-path reading, which drops trailing dots and blanks of every segment.
bool isPlainPathExact(const std::wstring& path) {
    if (path.size() >= MAX_PATH)
        return false;
    wchar_t full[MAX_PATH];
    const DWORD length = GetFullPathNameW(path.c_str(), MAX_PATH, full, nullptr);
    return length > 0 && length < MAX_PATH && path == std::wstring(full, length);
}

// The error of a recursive delete's failure, named by the entry's plain path.
void raiseRemovalFailure(void*, const std::wstring& path, bool folder, DWORD code) {
    const String text = String::fromUTF16(withoutLongPathPrefix(path).c_str());
    if (folder)
        throw errorOf("kavu.CFileSystem.DeleteFolderFailed", "Error deleting the folder '%FOLDER%' (%MSG%).",
                      "%FOLDER%", text, getSystemErrorText(code));
    throw errorOf("kavu.CFileSystem.DeleteFileFailed", "Error deleting the file '%FILE%' (%MSG%).", "%FILE%", text,
                  getSystemErrorText(code));
}

}  // namespace

bool CFileSystem::isFolderPath(const String& path) {
    const std::wstring wide = longPathOf(withoutTrailingSeparators(wideOf(path)));
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

String CFileSystem::windowsPathOf(IURI* uri) {
    return m_pathes->toWindowsPath(uri, false);
}

void CFileSystem::copyFile(IURI* source, IURI* destination, bool overwrite, ICopyProgress* progress) {
    if (!source || !destination || source->isEmpty() || destination->isEmpty() || source->isFolder() ||
        destination->isFolder())
        throw CInvalidArgError(null, null);
    if (!source->hasScheme("file") || !destination->hasScheme("file"))
        throw CMethodNotImplementedError(String("CFileSystem::copyFile"));
    const String sourcePath = windowsPathOf(source);
    const String destinationPath = windowsPathOf(destination);
    if (sourcePath->isEmpty() || destinationPath->isEmpty())
        throw CInvalidArgError(null, null);
    copyThroughTemporary(source, destination, sourcePath, destinationPath, overwrite, progress);
}

void CFileSystem::copyThroughTemporary(IURI* source, IURI* destination, const String& sourcePath,
                                       const String& destinationPath, bool overwrite, ICopyProgress* progress) {
    const std::wstring from = longPathOf(wideOf(sourcePath));
    const std::wstring to = longPathOf(wideOf(destinationPath));
    // A copy onto itself, under whatever spelling, would change nothing.
    if (isSameObject(from, to))
        return;
    if (!overwrite && GetFileAttributesW(to.c_str()) != INVALID_FILE_ATTRIBUTES)
        throwCopyError(source, destination, ERROR_FILE_EXISTS);
    sweepTemporaries(parentOfLongPath(to));

    const CRunningCopy running(m_runningCopies);
    CopyContext context{progress, &m_shuttingDown, nullptr};
    std::wstring temporary;
    // A name that another copy holds is passed over; the copy itself makes the name ours.
    const DWORD code = claimTemporaryBeside(to, temporary, [&](const std::wstring& candidate) -> DWORD {
        if (m_api.copyFileEx(from.c_str(), candidate.c_str(), progress ? copyProgressRoutine : nullptr, &context,
                             const_cast<BOOL*>(&m_shuttingDown),
                             COPY_FILE_ALLOW_DECRYPTED_DESTINATION | COPY_FILE_FAIL_IF_EXISTS))
            return ERROR_SUCCESS;
        const DWORD failure = GetLastError();
        // What a failed copy wrote under our own name goes; a name someone else holds stays theirs.
        if (!isNameTakenCode(failure) && !context.error)
            DeleteFileW(candidate.c_str());
        return context.error ? ERROR_REQUEST_ABORTED : failure;
    });
    if (code != ERROR_SUCCESS) {
        if (context.error)
            std::rethrow_exception(context.error);
        // Only a stop that the caller's own progress object asked for ends quietly: a copy that
        // this file system's end cancelled must not look like one that succeeded.
        if (code == ERROR_REQUEST_ABORTED && progress && !m_shuttingDown)
            return;
        throwCopyError(source, destination, code);
    }
    CTemporaryFile partial(temporary);
    if (m_shuttingDown)
        throwCopyError(source, destination, ERROR_REQUEST_ABORTED);
    // Without overwrite the rename never replaces: a file made at the destination since the check stays.
    if (!MoveFileExW(temporary.c_str(), to.c_str(), overwrite ? MOVEFILE_REPLACE_EXISTING : 0)) {
        const DWORD failure = GetLastError();
        throwCopyError(source, destination,
                       !overwrite && failure == ERROR_ALREADY_EXISTS ? ERROR_FILE_EXISTS : failure);
    }
    partial.keep();
}

void CFileSystem::throwCopyError(IURI* source, IURI* destination, DWORD code) {
    throw CFileError(localize("kavu.CFileSystem.CopyFileFailed", "Error copying file '%SRC%' to '%DEST%' (%MSG%).")
                         .replace("%SRC%", source->toString())
                         .replace("%DEST%", destination->toString())
                         .replace("%MSG%", getSystemErrorText(code)));
}

DWORD CALLBACK CFileSystem::copyProgressRoutine(LARGE_INTEGER totalSize, LARGE_INTEGER transferred, LARGE_INTEGER,
                                                LARGE_INTEGER, DWORD, DWORD, HANDLE, HANDLE, LPVOID data) {
    CopyContext* context = static_cast<CopyContext*>(data);
    if (*context->cancel)
        return PROGRESS_CANCEL;
    // Nothing may pass through CopyFileExW's frames: the error waits for the copy to return.
    try {
        const P<ICopyProgress> progress(context->progress);
        return progress->onProgress(transferred.QuadPart, totalSize.QuadPart) ? PROGRESS_CONTINUE : PROGRESS_CANCEL;
    } catch (...) {
        if (!context->error)
            context->error = std::current_exception();
        return PROGRESS_CANCEL;
    }
}

bool CFileSystem::deleteFile(IURI* uri, bool undoable) {
    if (!uri || uri->isEmpty() || !isFileURI(uri))
        return false;
    return undoable ? deleteUndoable(uri) : deleteFilePath(windowsPathOf(uri));
}

bool CFileSystem::deleteFolder(IURI* uri, bool undoable) {
    if (!uri || uri->isEmpty() || !isFileURI(uri))
        return false;
    return undoable ? deleteUndoable(uri) : deleteFolderPath(windowsPathOf(uri));
}

bool CFileSystem::deleteFolderRecursive(IURI* uri, bool undoable) {
    if (!uri || uri->isEmpty() || !isFileURI(uri))
        return false;
    if (undoable)
        return deleteUndoable(uri);
    return deleteFolderTree(windowsPathOf(uri));
}

bool CFileSystem::deleteFilePath(const String& path) {
    const TreeRemoval how = {m_api.openFolder, raiseRemovalFailure, nullptr};
    return removeFile(longPathOf(wideOf(path)), how);
}

bool CFileSystem::deleteFolderPath(const String& path) {
    const TreeRemoval how = {m_api.openFolder, raiseRemovalFailure, nullptr};
    return removeEmptyFolder(longPathOf(withoutTrailingSeparators(wideOf(path))), how);
}

bool CFileSystem::deleteFolderTree(const String& folderPath) {
    const std::wstring folder = longPathOf(withoutTrailingSeparators(wideOf(folderPath)));
    if (folder.empty())
        return false;
    if (parentOfLongPath(folder).empty())
        throw errorOf("kavu.CFileSystem.DeleteFolderFailed", "Error deleting the folder '%FOLDER%' (%MSG%).",
                      "%FOLDER%", folderPath,
                      localize("kavu.CFileSystem.RootNotDeleted", "a drive or share root is never deleted"));
    // A folder name cannot hold wildcards; a search of one would walk other folders' entries.
    if (hasWildcard(folder))
        return deleteFolderPath(folderPath);
    return deleteTreeAt(folder);
}

bool CFileSystem::deleteTreeAt(const std::wstring& folder) {
    const TreeRemoval how = {m_api.openFolder, raiseRemovalFailure, nullptr};
    return removeTree(folder, how);
}

bool CFileSystem::deleteUndoable(IURI* uri) {
    const std::wstring exact = longPathOf(withoutTrailingSeparators(wideOf(windowsPathOf(uri))));
    const std::wstring path = withoutLongPathPrefix(exact);
    if (path.empty())
        return false;
    const auto failure = [&](const String& message) {
        return errorOf("kavu.CFileSystem.shellDeleteUndoable", "Error deleting the file '%FILE%' (%MSG%).", "%FILE%",
                       m_pathes->toWindowsPath(uri, true), message);
    };
    // The shell reads wildcards in its list: such a name would delete every file it matches.
    if (hasWildcard(path))
        throw failure(getSystemErrorText(ERROR_INVALID_NAME));
    if (GetFileAttributesW(exact.c_str()) == INVALID_FILE_ATTRIBUTES)
        return false;
    // The shell reads its list as plain paths, which Windows trims and shortens: a name it would read
    // as another ("report." as "report") or a path too long for it is refused, never redirected.
    if (!isPlainPathExact(path))
        throw failure(localize("kavu.CFileSystem.NameNotAddressable",
                               "the recycle bin cannot take an entry of this name or path length"));
    // Without a recycle bin the shell would delete for good what the caller asked to keep.
    if (!m_api.hasRecycleBin(path.c_str()))
        throw failure(localize("kavu.CFileSystem.NoRecycleBin", "the volume has no recycle bin"));

    int result = 0;
    BOOL aborted = FALSE;
    if (isWindowsNT()) {
        // The list ends with two NUL characters: the one appended and the string's own.
        const std::wstring list = path + L'\0';
        result = shellDelete<SHFILEOPSTRUCTW>(SHFileOperationW, list.c_str(), aborted);
    } else {
        const String ansi = String::fromUTF16(path.c_str()).toCodePage();
        const std::string list = std::string(ansi.narrowChars()) + '\0';
        result = shellDelete<SHFILEOPSTRUCTA>(SHFileOperationA, list.c_str(), aborted);
    }
    if (result == 0 && !aborted)
        return true;
    if (GetFileAttributesW(exact.c_str()) == INVALID_FILE_ATTRIBUTES)
        return false;
    wchar_t code[32];
    swprintf(code, 32, L"shell error %d", result);
    throw failure(String::fromUTF16(code));
}

bool CFileSystem::createFolder(IURI* folder, bool failIfExists) {
    const String text = folder->toString();
    const String givenPath = windowsPathOf(folder);
    const DWORD attributes = GetFileAttributesW(longPathOf(withoutTrailingSeparators(wideOf(givenPath))).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY))
        throw errorOf("kavu.CFileSystem.CreateFolderFailed",
                      "Error creating the folder '%DIR%' - given uri is not a folder.", "%DIR%", text, String());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        if (failIfExists)
            throw createFolderError(text, ERROR_ALREADY_EXISTS);
        return true;
    }

    String folderText = text;
    if (!folderText->endsWith("/") && !folderText->endsWith("\\"))
        folderText = folderText + "/";
    const P<CURI> folderURI = New<CURI>(folderText);
    const std::wstring path = wideOf(windowsPathOf(folderURI.get()));
    const size_t first = path.find_first_of(L"/\\");
    if (first == std::wstring::npos)
        throw createFolderError(folderURI->toString(), ERROR_INVALID_NAME);
    if (path.find_first_of(L"/\\", first + 1) == std::wstring::npos) {
        if (!isFolderPath(String::fromUTF16(path.c_str())))
            return false;
        if (failIfExists)
            throw createFolderError(folderURI->toString(), ERROR_ALREADY_EXISTS);
        return true;
    }

    const std::wstring whole = longPathOf(withoutTrailingSeparators(path));
    for (size_t separator = whole.find(L'\\', longPathRootLength(whole)); separator != std::wstring::npos;
         separator = whole.find(L'\\', separator + 1))
        CreateDirectoryW(whole.substr(0, separator).c_str(), nullptr);
    if (CreateDirectoryW(whole.c_str(), nullptr))
        return true;
    const DWORD code = GetLastError();
    if (code == ERROR_ALREADY_EXISTS) {
        if (failIfExists)
            throw createFolderError(folderURI->toString(), ERROR_ALREADY_EXISTS);
        return true;
    }
    throw createFolderError(folderURI->toString(), code);
}

}  // namespace win32
}  // namespace kavu
