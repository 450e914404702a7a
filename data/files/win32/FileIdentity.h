// File identity: which object on which volume a path names, read from a handle and not from the
// path's text, so that 8.3 names, other cases, trailing dots and links cannot make one folder look
// like two or two like one. The copies, moves, replaces and deletes compare identities before they
// delete, overwrite or descend.
#pragma once

#include <cstdint>
#include <string>

namespace kavu {
namespace win32 {

// The volume's serial number and the object's index on it, as GetFileInformationByHandle gives them.
struct FileIdentity {
    uint32_t volume = 0;
    uint64_t index = 0;

    bool operator==(const FileIdentity& other) const { return volume == other.volume && index == other.index; }
    bool operator!=(const FileIdentity& other) const { return !(*this == other); }
};

// The identity of the object at the path. The path is opened without data access, sharing everything,
// with backup semantics (so folders open too); followLink false opens a link at the end of the path
// itself, true what it points to. False when nothing is there (the code is then not found, path not
// found or an invalid name); any other failure raises the system's error.
bool identityOf(const std::wstring& path, FileIdentity& identity, bool followLink = false);
// The identity of the path's object, or of the nearest ancestor that exists when it does not;
// existingPath (when not null) receives the long path of the one found. False when not even the root
// exists. The path is read in its long form (longPathOf).
bool nearestExistingIdentity(const std::wstring& path, FileIdentity& identity, std::wstring* existingPath = nullptr);
// True when both paths exist and name one object.
bool isSameObject(const std::wstring& first, const std::wstring& second);
// True when the object path names (or, while it does not exist, its nearest existing ancestor) is the
// folder itself or lies anywhere below it; the walk goes up the path's parents by identity, following
// the links the path passes through as Windows does when it opens the path. A folder that is a link
// holds what its target holds. False when the folder does not exist.
bool liesWithin(const std::wstring& path, const std::wstring& folder);

}  // namespace win32
}  // namespace kavu
