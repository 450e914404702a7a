// Copies and moves of the file system manager. A file system that takes the destination copies by
// itself when it can; otherwise the bytes go through streams. A move is a copy followed by an
// undoable delete of the source, which happens only once the copy is complete.

#include <windows.h>

#include <cwctype>
#include <string>

#include "core/errors/CError.h"
#include "core/errors/CFileError.h"
#include "core/errors/CInvalidArgError.h"
#include "core/errors/CMethodNotImplementedError.h"
#include "core/errors/Localize.h"
#include "core/object/CObject.h"
#include "core/object/New.h"
#include "core/text/WideText.h"
#include "core/threads/CScopedLock.h"
#include "data/stream/IStreamManager.h"
#include "data/uri/CURI.h"
#include "data/uri/WindowsPathOf.h"
#include "filesystem/CFileSystemManager.h"
#include "filesystem/CopyStream.h"
#include "filesystem/win32/DiskLinks.h"

namespace kavu {

namespace {

bool isEmptyOrFolder(IURI* uri) {
    return !uri || uri->isEmpty() || uri->isFolder();
}

CFileError copyError(const char* key, const char* defaultText, IURI* source, IURI* destination) {
    return CFileError(
        localize(key, defaultText).replace("%SRC%", source->toString()).replace("%DEST%", destination->toString()));
}

CFileError incompleteCopyError(IURI* source, IURI* destination) {
    return copyError("kavu.CFileSystemManager.CopyFile.Error.Incomplete",
                     "Error copying file '%SRC%' to '%DEST%'. The copy is incomplete.", source, destination);
}

volatile LONG s_temporaryCounter = 0;

// A new name in the destination's folder, unique for this process, for a copy that is to replace
// the destination once it is complete.
P<IURI> temporaryBeside(IURI* destination) {
    char name[48];
    wsprintfA(name, "~kavu%x-%u.tmp", static_cast<unsigned>(GetCurrentProcessId()),
              static_cast<unsigned>(InterlockedIncrement(&s_temporaryCounter)));
    P<IURI> temporary = New<CURI>(String::fromCodePage(name));
    temporary->resolve(*destination);
    return temporary;
}

// Deletes what a copy wrote on every way out unless the copy keeps it.
class CPartialCopy {
public:
    CPartialCopy(IFileSystemManager& manager, IURI* uri) : m_manager(manager), m_uri(uri) {}
    ~CPartialCopy() {
        if (!m_uri)
            return;
        // A failure to remove our own leftover must not hide the error that got us here.
        try {
            m_manager.deleteFile(m_uri.get(), false);
        } catch (...) {
        }
    }
    CPartialCopy(const CPartialCopy&) = delete;
    CPartialCopy& operator=(const CPartialCopy&) = delete;
    void keep() { m_uri = nullptr; }

private:
    IFileSystemManager& m_manager;
    P<IURI> m_uri;
};

// The stream copy of one file onto target, which must not exist yet or is truncated; true when the
// copy is complete, false when the progress object stopped it. Either way both streams are closed,
// and anything but a complete copy leaves no target behind.
bool copyBytes(IFileSystemManager& manager, IURI* source, IURI* target, ICopyProgress* progress) {
    const P<IInStream> in = createInStream(source, 1);
    CPartialCopy partial(manager, target);
    const P<IOutStream> out = createOutStream(target, 0, 2, false);
    int64_t copied = 0;
    const bool completed = copyStream(in.get(), out.get(), progress, 0x10000, &copied);
    const int64_t size = in->getSize();
    in->close();
    out->close();
    if (!completed)
        return false;
    if (size >= 0 && copied != size)
        throw incompleteCopyError(source, target);
    partial.keep();
    return true;
}

// Passes every call on and remembers whether the caller's progress object asked to stop, which a
// copy that returns normally does not tell.
class CStopWatchingProgress : public CObject, public virtual ICopyProgress {
public:
    explicit CStopWatchingProgress(ICopyProgress* progress) : m_progress(progress) {}
    bool onProgress(int64_t done, int64_t total) override { return note(m_progress->onProgress(done, total)); }
    bool onFileProgress(const String& name, int64_t done, int64_t total) override {
        return note(m_progress->onFileProgress(name, done, total));
    }
    bool stopped() const { return m_stopped; }

private:
    bool note(bool goOn) {
        m_stopped = m_stopped || !goOn;
        return goOn;
    }
    P<ICopyProgress> m_progress;
    bool m_stopped = false;
};

// The folder's Windows path (lower case, ending with "\") for "file" URIs, else its text; two such
// keys with one the prefix of the other name nested folders.
std::wstring nestingKeyOf(IURI* folder) {
    std::wstring key;
    if (!folder->hasScheme() || folder->hasScheme("file")) {
        key = wideTextOf(windowsPathOf(folder, false));
        if (key.empty() || key.back() != L'\\')
            key += L'\\';
        key = L"file:" + key;
    } else {
        key = wideTextOf(folder->toString());
    }
    for (wchar_t& c : key)
        c = static_cast<wchar_t>(towlower(c));
    return key;
}

bool liesWithin(IURI* folder, IURI* outer) {
    const std::wstring inner = nestingKeyOf(folder);
    const std::wstring container = nestingKeyOf(outer);
    return inner.compare(0, container.size(), container) == 0;
}

}  // namespace

void CFileSystemManager::copyFile(IURI* source, IURI* destination, bool overwrite, ICopyProgress* progress) {
    if (isEmptyOrFolder(source) || isEmptyOrFolder(destination))
        throw CInvalidArgError(null, null);
    CScopedLock lock(m_lock);
    if (P<IFileSystem> fileSystem = newestFor(destination)) {
        try {
            fileSystem->copyFile(source, destination, overwrite, progress);
            return;
        } catch (const CMethodNotImplementedError&) {
            // That file system leaves this pair to the copy through streams.
        }
    }
    if (!exists(destination)) {
        copyBytes(*this, source, destination, progress);
        return;
    }
    if (!overwrite)
        throw copyError("kavu.CFileSystemManager.CopyFile.Error.FileExists",
                        "Error copying file '%SRC%' to '%DEST%'. The file already exists.", source, destination);
    // The old file stays until a complete copy can take its place.
    const P<IURI> temporary = temporaryBeside(destination);
    if (!copyBytes(*this, source, temporary.get(), progress))
        return;
    CPartialCopy copy(*this, temporary.get());
    if (win32::replaceByRename(temporary.get(), destination)) {
        copy.keep();
        return;
    }
    // Without a rename the complete copy under its temporary name outlives the old file until its
    // bytes are at the destination.
    if (!deleteFile(destination, false) && exists(destination))
        throw copyError("kavu.CFileSystemManager.CopyFile.Error.Replace",
                        "Error copying file '%SRC%' to '%DEST%'. The file could not be replaced.", source, destination);
    copy.keep();
    copyBytes(*this, temporary.get(), destination, nullptr);
    deleteFile(temporary.get(), false);
}

bool CFileSystemManager::moveFile(IURI* source, IURI* destination, bool overwrite, ICopyProgress* progress) {
    if (isEmptyOrFolder(source) || isEmptyOrFolder(destination))
        throw CInvalidArgError(null, null);
    const P<CStopWatchingProgress> watched = progress ? New<CStopWatchingProgress>(progress) : nullptr;
    copyFile(source, destination, overwrite, watched.get());
    if ((watched && watched->stopped()) || !exists(destination))
        return false;
    // Only a destination of the source's whole size lets the source go.
    if (getFileSize(destination) != getFileSize(source))
        return false;
    return deleteFile(source, true);
}

bool CFileSystemManager::moveFile(IURI* source, IURI* destination, bool overwrite) {
    return moveFile(source, destination, overwrite, nullptr);
}

bool CFileSystemManager::moveFolder(IURI* source, IURI* destination, bool replace) {
    copyFolderTree(source, destination, replace);
    if (!isFolder(destination))
        return false;
    return deleteFolderRecursive(source, true);
}

bool CFileSystemManager::copyFolderTree(IURI* source, IURI* destination, bool replace) {
    if (!source || !destination || source->isEmpty() || destination->isEmpty() || !source->isFolder() ||
        !destination->isFolder())
        throw CInvalidArgError(null, null);
    // A copy into itself would walk what it writes, and a replace would delete the source first.
    if (liesWithin(destination, source) || (replace && liesWithin(source, destination)))
        throw CInvalidArgError(String("destination"), String("CFileSystemManager::copyFolderTree"), this);
    if (isFolder(destination) && replace)
        deleteFolderRecursive(destination, false);
    if (isFolder(destination))
        throw copyError("kavu.CFileSystemManager.MoveFolderFailed.FolderExists",
                        "Error moving folder '%SRC%' to '%DEST%'. The folder already exists.", source, destination);
    createFolder(destination, false);
    if (!isFolder(destination))
        throw copyError("kavu.CFileSystemManager.MoveFolderFailed.CreateFolder",
                        "Error moving folder '%SRC%' to '%DEST%'. Could not create the folder.", source, destination);

    const P<IFileObjectCursor> cursor = createCursor(source, null);
    while (cursor->next()) {
        const P<IURI> child = cursor->getURI();
        const P<IURI> target = child->clone();
        target->relativize(*source);
        target->resolve(*destination);
        if (cursor->isFolder()) {
            // A link is not the tree's own: what it points at is never copied.
            if (!win32::isLinkURI(child.get()))
                copyFolderTree(child.get(), target.get(), replace);
            continue;
        }
        try {
            copyFile(child.get(), target.get(), replace, nullptr);
        } catch (const CError&) {
            throw copyError("kavu.CFileSystemManager.MoveFolderFailed", "Error moving folder '%SRC%' to '%DEST%'.",
                            source, destination);
        }
    }
    return true;
}

}  // namespace kavu
