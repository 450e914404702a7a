/*
 * Gathers three millisecond times from the disk before the base class is built: the public
 * constructor runs the static read, and the private one passes its result to the base. Failures
 * are not raised; they leave the zeros that Times starts with.
 */
#include "filesystem/win32/CFileTimes.h"

#include <windows.h>

#include "core/win32/CScopedHandle.h"
#include "data/uri/WindowsPathOf.h"
#include "system/win32/TimeBase.h"

namespace kavu {
namespace win32 {

CFileTimes::CFileTimes(IURI* uri) : CFileTimes(read(uri)) {}

CFileTimes::CFileTimes(const Times& times) : kavu::CFileTimes(times.creation, times.lastAccess, times.lastWrite) {}

CFileTimes::Times CFileTimes::read(IURI* uri) {
    Times times;
    const String path = windowsPathOf(uri, false).toUTF16();
    if (path->isEmpty())
        return times;
    CScopedHandle file(CreateFileW(path.wideChars(), FILE_READ_ATTRIBUTES,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                   FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!file.isValid())
        return times;
    FILETIME creation, lastAccess, lastWrite;
    if (!GetFileTime(file.get(), &creation, &lastAccess, &lastWrite))
        return times;
    // Converted only after GetFileTime has succeeded, so the three are never a mix of read values
    // and defaults.
    times.creation = fileTimeToMilliseconds(creation);
    times.lastAccess = fileTimeToMilliseconds(lastAccess);
    times.lastWrite = fileTimeToMilliseconds(lastWrite);
    return times;
}

}  // namespace win32
}  // namespace kavu
