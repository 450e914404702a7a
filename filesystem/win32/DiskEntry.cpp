/*
 * Translates Windows attribute words into IFileObject bits and changes the attributes or creation
 * time of a single entry. Both writers resolve the URI to a path, raise any system error, and
 * return the value they wrote, so it can be used without another read.
 */
#include "filesystem/win32/DiskEntry.h"

#include <limits>

#include "core/errors/CInvalidArgError.h"
#include "core/errors/win32/SystemError.h"
#include "core/win32/CScopedHandle.h"
#include "filesystem/IFileObject.h"
#include "system/SystemWindowsPathOf.h"
#include "system/win32/TimeBase.h"

namespace kavu {
namespace win32 {

int attributeBitsOf(DWORD attributes) {
    int bits = 0;
    if (attributes & FILE_ATTRIBUTE_HIDDEN)
        bits |= IFileObject::kHidden;
    if (attributes & FILE_ATTRIBUTE_READONLY)
        bits |= IFileObject::kReadOnly;
    return bits;
}

DWORD writeAttributeBits(IURI* uri, int bits) {
    const String path = systemWindowsPathOf(uri, false).toUTF16();
    DWORD word = GetFileAttributesW(path.wideChars());
    if (word == INVALID_FILE_ATTRIBUTES)
        throwSystemError(GetLastError(), null, nullptr);
    // The bits are the whole wanted state, not a change to it: passing kReadOnly alone also clears
    // hidden, and 0 clears both.
    word = (bits & IFileObject::kHidden) ? (word | FILE_ATTRIBUTE_HIDDEN) : (word & ~FILE_ATTRIBUTE_HIDDEN);
    word = (bits & IFileObject::kReadOnly) ? (word | FILE_ATTRIBUTE_READONLY) : (word & ~FILE_ATTRIBUTE_READONLY);
    if (!SetFileAttributesW(path.wideChars(), word))
        throwSystemError(GetLastError(), null, nullptr);
    return word;
}

// The time counts from 1900. The lowest value accepted, -kMicrosecondsFrom1601To1900, is FILETIME
// zero; the upper limit divides by 10 because a FILETIME has ten units to the microsecond.
FILETIME writeCreationTime(IURI* uri, int64_t microseconds) {
    // A time before 1601 or past the last FILETIME would wrap in the conversion.
    if (microseconds < -kMicrosecondsFrom1601To1900 ||
        microseconds > std::numeric_limits<int64_t>::max() / 10 - kMicrosecondsFrom1601To1900)
        throw CInvalidArgError(String("creation time out of range"), String("setCreationTime"));
    const String path = systemWindowsPathOf(uri, false).toUTF16();
    // Attribute access is all SetFileTime needs, so a file marked read-only can be opened too.
    CScopedHandle file(CreateFileW(path.wideChars(), FILE_WRITE_ATTRIBUTES,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.isValid())
        throwSystemError(GetLastError(), null, nullptr);
    FILETIME creation;
    microsecondsToFileTime(microseconds, creation);
    if (!SetFileTime(file.get(), &creation, nullptr, nullptr))
        throwSystemError(GetLastError(), null, nullptr);
    return creation;
}

}  // namespace win32
}  // namespace kavu
