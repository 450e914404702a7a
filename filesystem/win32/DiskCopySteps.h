// The disk steps of the file system manager's copies and moves on "file" URIs: identities instead of
// path texts, temporaries beside a target from the process's one generator, renames in one step and
// an old folder set aside while a new one takes its place.
#pragma once

#include <string>

#include "core/object/P.h"
#include "core/text/String.h"
#include "data/uri/IURI.h"

namespace kavu {
namespace win32 {

// True for a "file" URI or one without a scheme: it names an entry on a disk.
bool isDiskURI(IURI* uri);
// Both exist and name one object, whatever their spellings.
bool isSameDiskEntry(IURI* first, IURI* second);
// The entry (or, while it does not exist, its nearest existing ancestor) is the folder or lies below
// it.
bool liesWithinOnDisk(IURI* entry, IURI* folder);
// The entry, named exactly as spelled, exists and is a folder.
bool isDiskFolder(IURI* uri);
// The entry exists and is a file marked read-only.
bool isReadOnlyDiskFile(IURI* uri);
// Removes the leftovers of processes that are gone from the folder that holds target.
void sweepBeside(IURI* target);
// A new empty file beside target, reserved with CREATE_NEW under a name of the process's generator.
// Raises the system's error.
P<IURI> reserveFileBeside(IURI* target);
// A new empty folder beside target under a name of the process's generator; its folder URI. Raises
// the system's error.
P<IURI> reserveFolderBeside(IURI* target);
// A name of the process's generator, for a temporary on a file system that has no identity.
String nextTemporaryName();
// True when the name is one of the generator's and the process that made it is gone.
bool isLeftoverName(const String& name);
// Copies a file into a folder that this very copy made under a temporary name: straight to its
// name, as nothing else can stand there and the folder takes its final name only once whole. Raises
// the system's error.
void copyIntoFreshFolder(IURI* source, IURI* target);
// Renames from onto to: with replace in one step, without it never over an existing entry. False when
// to exists and replace is not set; every other failure raises the system's error.
bool renameOnDisk(IURI* from, IURI* to, bool replace);

// An old folder set aside beside it while a new one takes its place, under a name no sweep removes.
// Put back under its own long name, read from the disk, unless released.
class CSetAsideFolder {
public:
    // Renames the folder aside; raises the system's error when it cannot.
    explicit CSetAsideFolder(IURI* folder);
    ~CSetAsideFolder();
    CSetAsideFolder(const CSetAsideFolder&) = delete;
    CSetAsideFolder& operator=(const CSetAsideFolder&) = delete;

    // The folder URI of the set-aside folder.
    P<IURI> asideURI() const;
    // The new folder stands in place: the old one stays aside for the caller to remove, renamed to a
    // name the next sweep takes should the removal fail (kept as it is when even that rename fails).
    void release();

private:
    std::wstring m_original;
    std::wstring m_aside;
    bool m_restore = true;
};

}  // namespace win32
}  // namespace kavu
