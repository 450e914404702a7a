// The process's one generator of temporary names, for new files written beside their targets, copies
// in progress and old entries set aside while a new one takes their place. Every name is
// "~kavu<process id in hex>-<number>.tmp" in the target's folder, so a leftover says which process
// made it, and the next operation in that folder sweeps away those of processes that are gone. An old
// entry set aside is named "...old" instead, which no sweep removes: until its replacement stands, it
// is the only copy of the user's data, so a kill between the two renames of a replacement leaves it
// beside the target under that name.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "core/win32/CScopedHandle.h"

namespace kavu {
namespace win32 {

enum class TemporaryKind {
    kSwept,     // "~kavu<pid>-<n>.tmp": a new entry in the making, or an old one whose replacement stands
    kSetAside,  // "~kavu<pid>-<n>.old": an old entry whose replacement does not stand yet
};

// The next name of the generator, in the folder that holds target, as a long path (longPathOf).
// Each call gives a new number; whether the name is free is only known once it is claimed.
std::wstring nextTemporaryPathBeside(const std::wstring& target, TemporaryKind kind = TemporaryKind::kSwept);
// True for the codes that say a name is taken (file exists, already exists).
bool isNameTakenCode(DWORD code);

// Claims a temporary name beside target: calls claim(path) with new names from the generator while it
// answers that the name is taken, and stops at the first other answer. On ERROR_SUCCESS the name is
// stored in claimed. Returns the last answer, so that the caller raises its own error for it. The
// claim is what makes the name the caller's: CreateFileW with CREATE_NEW, CopyFileExW with
// COPY_FILE_FAIL_IF_EXISTS, MoveFileExW without replace.
template <class Claim>
DWORD claimTemporaryBeside(const std::wstring& target, std::wstring& claimed, Claim&& claim,
                           TemporaryKind kind = TemporaryKind::kSwept) {
    for (;;) {
        const std::wstring path = nextTemporaryPathBeside(target, kind);
        const DWORD code = claim(path);
        if (code == ERROR_SUCCESS)
            claimed = path;
        if (!isNameTakenCode(code))
            return code;
    }
}

// A new empty file beside target, made with CREATE_NEW and opened with the given access and sharing;
// the handle goes to file and the path to path. ERROR_SUCCESS or the system's code of the failure.
DWORD createTemporaryBeside(const std::wstring& target, DWORD access, DWORD share, CScopedHandle& file,
                            std::wstring& path);

// True when name is one of the generator's; processId then receives the process that made it.
bool isTemporaryName(const std::wstring& name, uint32_t& processId);
// True when name is one of the generator's and the process that made it is gone: a leftover.
bool isLeftoverTemporaryName(const std::wstring& name);
// Removes the generator's files, links and folders (with what they hold) from the folder, those of
// processes that are gone only: a live process's temporaries and every other name stay. Folders on
// network drives are left alone, as a process id there may be another machine's. Best effort: what
// cannot be removed stays for a later sweep.
void sweepTemporaries(const std::wstring& folder);

}  // namespace win32
}  // namespace kavu
