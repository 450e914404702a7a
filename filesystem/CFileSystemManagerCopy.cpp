// Copies and moves of the file system manager. A file system that takes the destination copies by
// itself when it can; otherwise the bytes go through streams, into a temporary beside the target that
// takes the target's place once it is whole. A move is a copy followed by an undoable delete of the
// source, which happens only once the copy is complete. Before anything is deleted or overwritten,
// disk entries are compared by identity and other URIs by their decoded, case-folded paths.

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/errors/CError.h"
#include "core/errors/CFileError.h"
#include "core/errors/CInvalidArgError.h"
#include "core/errors/CMethodNotImplementedError.h"
#include "core/errors/Localize.h"
#include "core/object/CObject.h"
#include "core/object/New.h"
#include "core/threads/CScopedLock.h"
#include "data/stream/IStreamManager.h"
#include "data/uri/CURI.h"
#include "filesystem/CFileSystemManager.h"
#include "filesystem/CopyStream.h"
#include "filesystem/win32/DiskCopySteps.h"
#include "filesystem/win32/DiskLinks.h"
#include "system/ValidNames.h"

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

CFileError fileExistsError(IURI* source, IURI* destination) {
    return copyError("kavu.CFileSystemManager.CopyFile.Error.FileExists",
                     "Error copying file '%SRC%' to '%DEST%'. The file already exists.", source, destination);
}

CFileError replaceError(IURI* source, IURI* destination) {
    return copyError("kavu.CFileSystemManager.CopyFile.Error.Replace",
                     "Error copying file '%SRC%' to '%DEST%'. The file could not be replaced.", source, destination);
}

CFileError folderExistsError(IURI* source, IURI* destination) {
    return copyError("kavu.CFileSystemManager.MoveFolderFailed.FolderExists",
                     "Error moving folder '%SRC%' to '%DEST%'. The folder already exists.", source, destination);
}

CFileError createFolderError(IURI* source, IURI* destination) {
    return copyError("kavu.CFileSystemManager.MoveFolderFailed.CreateFolder",
                     "Error moving folder '%SRC%' to '%DEST%'. Could not create the folder.", source, destination);
}

CFileError moveFolderError(IURI* source, IURI* destination) {
    return copyError("kavu.CFileSystemManager.MoveFolderFailed", "Error moving folder '%SRC%' to '%DEST%'.", source,
                     destination);
}

// A relative URI of one name, quoted by its components, resolved in the folder.
P<IURI> childURI(IURI* folder, const String& name, bool isFolder) {
    P<IURI> child = New<CURI>(String(null), isFolder ? name + "/" : name, String(null), String(null), String(null),
                              String(null), String(null));
    child->resolve(*folder);
    return child;
}

// A name of the process's generator beside target on a file system without identities, which no
// entry holds yet.
P<IURI> freeTemporaryBeside(IFileSystemManager& manager, IURI* target, bool isFolder) {
    const P<IURI> base = target->isFolder() ? target->getParent() : target->clone();
    for (;;) {
        const P<IURI> candidate = childURI(base.get(), win32::nextTemporaryName(), isFolder);
        if (!manager.exists(candidate.get()))
            return candidate;
    }
}

// The decoded path's segments with "." and ".." resolved.
std::vector<String> segmentsOf(IURI* uri) {
    const String path = uri->getPath();
    std::vector<String> segments;
    int from = 0;
    const int length = path->isNull() ? 0 : path->getLength();
    for (int i = 0; i <= length; ++i) {
        if (i < length && path->charAt(i) != '/')
            continue;
        const String segment = path->substring(from, i);
        from = i + 1;
        if (segment->isEmpty() || segment == String("."))
            continue;
        if (segment == String("..")) {
            if (!segments.empty())
                segments.pop_back();
            continue;
        }
        segments.push_back(segment);
    }
    return segments;
}

// The URI of the uri's scheme and authority with the path.
P<IURI> sameRootURI(IURI* uri, const String& path) {
    return New<CURI>(uri->getScheme(), path, uri->hasHost() ? uri->getHost() : String(null),
                     uri->hasPort() ? uri->getPortString() : String(null),
                     uri->hasUserInfo() ? uri->getUserInfo() : String(null), String(null), String(null));
}

// The name the folder lists for segment: the same text, else the same text in another case; null
// when it lists neither. False when the folder cannot be listed.
bool findListedName(IFileSystemManager& manager, IURI* folder, const String& segment, String& listed) {
    const P<IFileObjectCursor> cursor = manager.createCursor(folder, null);
    if (!cursor)
        return false;
    listed = String(null);
    while (cursor->next()) {
        const String name = cursor->getName();
        if (name == segment) {
            listed = name;
            return true;
        }
        if (listed->isNull() && name.toLowerCase() == segment.toLowerCase())
            listed = name;
    }
    return true;
}

// For a file system without identities: the scheme, authority and resolved path, in lower case and
// ending with "/", so that a key that begins with another's names an entry inside it. With listed,
// each segment that exists is spelled as its folder lists it, so the spellings that file system
// resolves for one entry (another case, an 8.3 name of a disk behind it) give one key; an existing
// segment that its folder lists under no such name cannot be told apart and gives the null string.
// Folding case may take two entries of a case-sensitive file system for one, which only refuses an
// operation, never loses data.
String foreignKeyOf(IFileSystemManager& manager, IURI* uri, bool listed) {
    const std::vector<String> segments = segmentsOf(uri);
    String path("/");
    size_t i = 0;
    try {
        for (; listed && i < segments.size(); ++i) {
            String name;
            if (!findListedName(manager, sameRootURI(uri, path).get(), segments[i], name))
                break;
            if (!name->isNull()) {
                path = path + name + "/";
                continue;
            }
            const String entry = path + segments[i];
            if (manager.isFolder(sameRootURI(uri, entry + "/").get()) || manager.exists(sameRootURI(uri, entry).get()))
                return String(null);
            break;
        }
    } catch (const CError&) {
        // A folder that cannot be listed: the rest of the path is compared as written.
    }
    for (; i < segments.size(); ++i)
        path = path + segments[i] + "/";
    const String root = (uri->hasScheme() ? uri->getScheme() : String("")) + ":" +
                        (uri->hasAuthority() ? uri->getAuthority() : String(""));
    return (root + path).toLowerCase();
}

bool sameRoad(IURI* first, IURI* second) {
    if (win32::isDiskURI(first) || win32::isDiskURI(second))
        return win32::isDiskURI(first) && win32::isDiskURI(second);
    return true;
}

// The two keys of a file system without identities; raises when one cannot be told.
std::pair<String, String> foreignKeysOf(IFileSystemManager& manager, IURI* first, IURI* second, bool listed) {
    const String one = foreignKeyOf(manager, first, listed);
    const String other = foreignKeyOf(manager, second, listed);
    if (one->isNull() || other->isNull())
        throw CInvalidArgError(String("destination"), String("CFileSystemManager"), &manager);
    return std::make_pair(one, other);
}

// One entry, whatever the spellings of the two URIs; listed as for foreignKeyOf.
bool isSameEntry(IFileSystemManager& manager, IURI* first, IURI* second, bool listed) {
    if (!sameRoad(first, second))
        return false;
    if (win32::isDiskURI(first))
        return win32::isSameDiskEntry(first, second);
    const std::pair<String, String> keys = foreignKeysOf(manager, first, second, listed);
    return keys.first == keys.second && manager.exists(first);
}

// The entry is the folder or lies below it.
bool liesWithin(IFileSystemManager& manager, IURI* entry, IURI* folder) {
    if (!sameRoad(entry, folder))
        return false;
    if (win32::isDiskURI(entry))
        return win32::liesWithinOnDisk(entry, folder);
    const std::pair<String, String> keys = foreignKeysOf(manager, entry, folder, true);
    return keys.first->startsWith(keys.second);
}

// Deletes what a copy wrote on every way out unless the copy keeps it.
class CPartialCopy {
public:
    CPartialCopy(IFileSystemManager& manager, IURI* uri, bool isFolder = false)
        : m_manager(manager), m_uri(uri), m_isFolder(isFolder) {}
    ~CPartialCopy() {
        if (!m_uri)
            return;
        // A failure to remove our own leftover must not hide the error that got us here.
        try {
            if (m_isFolder)
                m_manager.deleteFolderRecursive(m_uri.get(), false);
            else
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
    bool m_isFolder;
};

// The stream copy of one file onto target, which must not exist yet or is truncated; true when the
// copy is complete and flushed, false when the progress object stopped it. Either way both streams
// are closed, and anything but a complete copy leaves no target behind.
bool copyBytes(IFileSystemManager& manager, IURI* source, IURI* target, ICopyProgress* progress) {
    const P<IInStream> in = createInStream(source, 1);
    CPartialCopy partial(manager, target);
    const P<IOutStream> out = createOutStream(target, 0, 2, false);
    int64_t copied = 0;
    const bool completed = copyStream(in.get(), out.get(), progress, 0x10000, &copied);
    const int64_t size = in->getSize();
    in->close();
    if (completed)
        out->flush();
    out->close();
    if (!completed)
        return false;
    if (size >= 0 && copied != size)
        throw incompleteCopyError(source, target);
    partial.keep();
    return true;
}

// Removes the leftovers of processes that are gone from a folder of a file system without
// identities; best effort, as what stays is swept by a later operation.
void sweepForeignFolder(IFileSystemManager& manager, IURI* target) {
    try {
        const P<IURI> folder = target->isFolder() ? target->getParent() : target->getFolder();
        if (!folder)
            return;
        const P<IFileObjectCursor> cursor = manager.createCursor(folder.get(), null);
        while (cursor && cursor->next()) {
            if (!win32::isLeftoverName(cursor->getName()))
                continue;
            const P<IURI> leftover = cursor->getURI();
            if (cursor->isFolder())
                manager.deleteFolderRecursive(leftover.get(), false);
            else
                manager.deleteFile(leftover.get(), false);
        }
    } catch (const CError&) {
    }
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

// The name a child from another file system gets in a Windows folder: cleaned by the system's rules,
// and made unique among the names this copy wrote there, compared as Windows compares them.
class CCleanNames {
public:
    String nameFor(const String& foreign) {
        String name = cleanFileName(foreign, String("_"));
        if (name->isNull() || name->isEmpty())
            name = String("_");
        if (m_written.insert(key(name)).second)
            return name;
        const IString::Position dot = name->findLast(".");
        const String stem = dot.isNone() || dot.charIndex == 0 ? name : String(name->substring(0, dot.charIndex));
        const String extension =
            dot.isNone() || dot.charIndex == 0 ? String("") : String(name->substring(dot.charIndex));
        for (int n = 2;; ++n) {
            const String unique = stem + "-" + String(std::to_string(n).c_str()) + extension;
            if (m_written.insert(key(unique)).second)
                return unique;
        }
    }

private:
    static std::string key(const String& name) { return std::string(name.toLowerCase().toUTF8().narrowChars()); }
    std::set<std::string> m_written;
};

}  // namespace

void CFileSystemManager::copyFile(IURI* source, IURI* destination, bool overwrite, ICopyProgress* progress) {
    copyOneFile(source, destination, overwrite, progress, true);
}

void CFileSystemManager::copyOneFile(IURI* source, IURI* destination, bool overwrite, ICopyProgress* progress,
                                     bool sweep) {
    if (isEmptyOrFolder(source) || isEmptyOrFolder(destination))
        throw CInvalidArgError(null, null);
    // A copy onto itself changes nothing.
    if (isSameEntry(*this, source, destination, false))
        return;
    CScopedLock lock(m_lock);
    if (P<IFileSystem> fileSystem = newestFor(destination)) {
        try {
            fileSystem->copyFile(source, destination, overwrite, progress);
            return;
        } catch (const CMethodNotImplementedError&) {
            // That file system leaves this pair to the copy through streams.
        }
    }
    const bool onDisk = win32::isDiskURI(destination);
    if (sweep && onDisk)
        win32::sweepBeside(destination);
    else if (sweep)
        sweepForeignFolder(*this, destination);
    const bool existed = exists(destination);
    if (existed && !overwrite)
        throw fileExistsError(source, destination);
    // A file never replaces a folder, nor a file that its owner marked read-only.
    const P<IURI> asFolder = New<CURI>(destination->toString() + "/");
    if (isFolder(asFolder.get()) || (existed && win32::isReadOnlyDiskFile(destination)))
        throw replaceError(source, destination);
    if (onDisk) {
        const P<IURI> temporary = win32::reserveFileBeside(destination);
        CPartialCopy copy(*this, temporary.get());
        if (!copyBytes(*this, source, temporary.get(), progress))
            return;
        if (!win32::renameOnDisk(temporary.get(), destination, overwrite))
            throw fileExistsError(source, destination);
        copy.keep();
        return;
    }
    if (!existed) {
        copyBytes(*this, source, destination, progress);
        return;
    }
    // Without a rename the old file stays until a complete copy stands beside it, and that copy
    // outlives the old file until its bytes are at the destination.
    const P<IURI> temporary = freeTemporaryBeside(*this, destination, false);
    CPartialCopy copy(*this, temporary.get());
    if (!copyBytes(*this, source, temporary.get(), progress))
        return;
    if (!deleteFile(destination, false) && exists(destination))
        throw replaceError(source, destination);
    copy.keep();
    copyBytes(*this, temporary.get(), destination, nullptr);
    deleteFile(temporary.get(), false);
}

bool CFileSystemManager::moveFile(IURI* source, IURI* destination, bool overwrite, ICopyProgress* progress) {
    if (isEmptyOrFolder(source) || isEmptyOrFolder(destination))
        throw CInvalidArgError(null, null);
    // A move onto itself changes nothing; a copy and a delete would lose the only copy.
    if (isSameEntry(*this, source, destination, true))
        return true;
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
    // A copy into itself would walk what it writes, and a replace of itself or of a folder above it
    // would take the source away.
    if (liesWithin(*this, destination, source) || (replace && liesWithin(*this, source, destination)))
        throw CInvalidArgError(String("destination"), String("CFileSystemManager::copyFolderTree"), this);
    // A disk entry is named exactly as spelled: "tree." is not "tree".
    const bool replacing = win32::isDiskURI(destination) ? win32::isDiskFolder(destination) : isFolder(destination);
    if (replacing && !replace)
        throw folderExistsError(source, destination);
    // Names from another file system become names Windows holds as they are.
    const bool clean = win32::isDiskURI(destination) && !win32::isDiskURI(source);

    if (win32::isDiskURI(destination)) {
        // The new tree grows under a temporary name and takes the destination's name by one rename, so
        // that name never holds a partial tree; an old tree is set aside meanwhile and goes back on
        // failure.
        win32::sweepBeside(destination);
        const P<IURI> temporary = win32::reserveFolderBeside(destination);
        CPartialCopy partial(*this, temporary.get(), true);
        copyTreeInto(source, temporary.get(), clean, true);
        P<IURI> old;
        if (replacing) {
            win32::CSetAsideFolder aside(destination);
            if (!win32::renameOnDisk(temporary.get(), destination, false))
                throw folderExistsError(source, destination);
            aside.release();
            old = aside.asideURI();
        } else if (!win32::renameOnDisk(temporary.get(), destination, false)) {
            throw folderExistsError(source, destination);
        }
        partial.keep();
        // The new tree stands: an old one that cannot go now stays aside, to be swept like any
        // temporary.
        if (old) {
            try {
                deleteFolderRecursive(old.get(), false);
            } catch (const CError&) {
            }
        }
        return true;
    }

    if (replacing) {
        // Without a rename the old tree stays until a complete copy stands beside it.
        sweepForeignFolder(*this, destination);
        const P<IURI> temporary = freeTemporaryBeside(*this, destination, true);
        createFolder(temporary.get(), false);
        if (!isFolder(temporary.get()))
            throw createFolderError(source, destination);
        CPartialCopy partial(*this, temporary.get(), true);
        copyTreeInto(source, temporary.get(), false);
        deleteFolderRecursive(destination, false);
        if (isFolder(destination))
            throw folderExistsError(source, destination);
        createFolder(destination, false);
        if (!isFolder(destination))
            throw createFolderError(source, destination);
        partial.keep();
        copyTreeInto(temporary.get(), destination, false);
        deleteFolderRecursive(temporary.get(), false);
        return true;
    }
    createFolder(destination, false);
    if (!isFolder(destination))
        throw createFolderError(source, destination);
    copyTreeInto(source, destination, clean);
    return true;
}

void CFileSystemManager::copyTreeInto(IURI* source, IURI* destination, bool clean, bool fresh) {
    CCleanNames names;
    const P<IFileObjectCursor> cursor = createCursor(source, null);
    while (cursor->next()) {
        const P<IURI> child = cursor->getURI();
        const bool folder = cursor->isFolder();
        P<IURI> target;
        if (clean) {
            target = childURI(destination, names.nameFor(cursor->getName()), folder);
        } else {
            target = child->clone();
            target->relativize(*source);
            target->resolve(*destination);
        }
        if (folder) {
            // A link is not the tree's own: what it points at is never copied.
            if (win32::isLinkURI(child.get()))
                continue;
            createFolder(target.get(), false);
            if (!isFolder(target.get()))
                throw createFolderError(child.get(), target.get());
            copyTreeInto(child.get(), target.get(), clean, fresh);
            continue;
        }
        const int64_t size = cursor->getSize();
        try {
            // The folder is new: nothing to sweep there, file after file, and in a folder of this
            // copy's own on disk nothing to write around either.
            if (fresh && win32::isDiskURI(child.get()))
                win32::copyIntoFreshFolder(child.get(), target.get());
            else
                copyOneFile(child.get(), target.get(), false, nullptr, false);
            // Every entry lands whole, or the walk stops before a move lets its source go.
            if (size >= 0 && getFileSize(target.get()) != size)
                throw incompleteCopyError(child.get(), target.get());
        } catch (const CError&) {
            throw moveFolderError(source, destination);
        }
    }
}

}  // namespace kavu
