/*
 * Opens one Windows file handle from a URI and runs every read, write and move on it. Reads and
 * writes share the handle's single file pointer, so each starts where the last operation of either
 * kind left off. Moves go through movePointer, and getPosition is a move by zero. Methods call
 * each other while holding m_lock, as skip does with getSize, so the mutex must let its owner
 * enter again. close empties m_file, after which operations on the handle raise
 * CStreamClosedError.
 */
#include "data/stream/win32/CDiskIOStream.h"

#include "core/errors/CEndOfStreamError.h"
#include "core/errors/CFileAccessDeniedError.h"
#include "core/errors/CFileNotFoundError.h"
#include "core/errors/CInvalidArgError.h"
#include "core/errors/CStreamClosedError.h"
#include "core/errors/win32/SystemError.h"
#include "core/object/Cast.h"
#include "core/object/New.h"
#include "core/threads/CScopedLock.h"
#include "core/threads/IMutexFactory.h"
#include "core/win32/WindowsVersion.h"
#include "data/uri/WindowsPathOf.h"

namespace kavu {
namespace win32 {

namespace {

// Call it directly after the failing system call: any other system call in between may replace the
// error code.
[[noreturn]] void throwLastError() {
    throwSystemError(GetLastError(), null, nullptr);
}

// Says what other openers may do while this handle is open: 0 refuses them all, 1 admits readers,
// 2 admits readers and writers.
DWORD sharingFlags(int shareMode) {
    switch (shareMode) {
    case 0: return 0;
    case 1: return FILE_SHARE_READ;
    case 2:
        // Deleting an open file is shared only from Windows 2000 on.
        return FILE_SHARE_READ | FILE_SHARE_WRITE |
               (isWindowsVersionAtLeast(5, 0, 0xFFFFFFFFu, 0xFFFFFFFFu) ? FILE_SHARE_DELETE : 0);
    default: throw CInvalidArgError(null, null);
    }
}

// 1 needs an existing file, 2 creates the file or empties an existing one, 3 creates it or keeps
// its content. With 3 the position is still 0, so writing replaces old bytes from the start rather
// than appending.
DWORD dispositionOf(int creationMode) {
    switch (creationMode) {
    case 1: return OPEN_EXISTING;
    case 2: return CREATE_ALWAYS;
    case 3: return OPEN_ALWAYS;
    default: throw CInvalidArgError(null, null);
    }
}

}  // namespace

CDiskIOStream::CDiskIOStream(IURI* uri, int shareMode, int creationMode, int access, bool deleteOnClose) {
    // A URI without a path ("file://server") names no file; an empty path names none either.
    if (!uri || (uri->hasScheme() && !uri->hasScheme(String("file"))) || !uri->hasPath() || uri->getPath()->isEmpty())
        throw CFileNotFoundError(uri);
    // Both modes are checked before CreateFileW runs, so an unknown value raises without having
    // created or emptied a file.
    const DWORD sharing = sharingFlags(shareMode);
    const DWORD disposition = dispositionOf(creationMode);
    DWORD rights = 0;
    if (access & ACCESS_READ)
        rights |= GENERIC_READ;
    if (access & ACCESS_WRITE)
        rights |= GENERIC_WRITE;
    // With the delete flag the system itself removes the file once its last handle is closed.
    const DWORD attributes = FILE_ATTRIBUTE_NORMAL | (deleteOnClose ? FILE_FLAG_DELETE_ON_CLOSE : 0);
    const String path = String::toUTF16(windowsPathOf(uri, true));
    // The lock first: once the file is open, nothing can fail before the stream owns the handle.
    createMutex(m_lock);
    // CreateFileW reports failure as INVALID_HANDLE_VALUE, not as null, so the test below needs
    // CScopedHandle to count that value as empty.
    m_file.reset(CreateFileW(path.wideChars(), rights, sharing, nullptr, disposition, attributes, nullptr));
    if (!m_file) {
        const DWORD code = GetLastError();
        if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND)
            throw CFileNotFoundError(uri);
        if (code == ERROR_ACCESS_DENIED)
            throw CFileAccessDeniedError(uri);
        throwSystemError(code, null, nullptr);
    }
    // A clone, so that later changes to the caller's URI don't show in getURI.
    m_uri = uri->clone();
}

CDiskIOStream::~CDiskIOStream() = default;

void CDiskIOStream::throwIfClosed() const {
    if (!m_file)
        throw CStreamClosedError();
}

// Moves the file pointer and returns the new absolute position. The distance travels as two 32-bit
// halves: -1 becomes high -1 and low 0xFFFFFFFF. Callers hold the lock and have checked that the
// file is open.
int64_t CDiskIOStream::movePointer(int64_t distance, DWORD method) {
    LONG high = static_cast<LONG>(distance >> 32);
    SetLastError(0);
    const DWORD low = SetFilePointer(m_file.get(), static_cast<LONG>(distance & 0xFFFFFFFF), &high, method);
    // 0xFFFFFFFF is also a valid low half, as at position 4294967295. Only a nonzero error code
    // marks a failure, hence the code is cleared before the call.
    if (low == INVALID_SET_FILE_POINTER && GetLastError() != 0)
        throwLastError();
    return static_cast<int64_t>((static_cast<uint64_t>(static_cast<DWORD>(high)) << 32) | low);
}

int64_t CDiskIOStream::getPosition() {
    CScopedLock lock(m_lock);
    throwIfClosed();
    return movePointer(0, FILE_CURRENT);
}

// Asks the system each time, so growth through writes shows at once. The size 4294967295 has the
// same low half as a failure, and the cleared error code tells them apart.
int64_t CDiskIOStream::getSize() {
    CScopedLock lock(m_lock);
    throwIfClosed();
    DWORD high = 0;
    SetLastError(0);
    const DWORD low = GetFileSize(m_file.get(), &high);
    if (low == INVALID_FILE_SIZE && GetLastError() != 0)
        throwLastError();
    return static_cast<int64_t>((static_cast<uint64_t>(high) << 32) | low);
}

bool CDiskIOStream::isClosed() {
    return !m_file;
}

// Taking the lock lets an operation running on another thread finish before the handle goes away.
void CDiskIOStream::close() {
    CScopedLock lock(m_lock);
    m_file.reset();
}

P<IURI> CDiskIOStream::getURI() {
    return m_uri;
}

int CDiskIOStream::read(void* buffer, int count) {
    CScopedLock lock(m_lock);
    throwIfClosed();
    // Must precede the cast to DWORD, which would turn -1 into a request for 4294967295 bytes.
    if (count <= 0)
        return 0;
    DWORD read = 0;
    if (!ReadFile(m_file.get(), buffer, static_cast<DWORD>(count), &read, nullptr))
        throwLastError();
    // At the end of the file ReadFile succeeds with 0 bytes, so 0 means the end and not an error.
    return static_cast<int>(read);
}

int CDiskIOStream::readSome(void* buffer, int count) {
    return read(buffer, count);
}

void CDiskIOStream::readFully(void* buffer, int count) {
    if (read(buffer, count) < count)
        throw CEndOfStreamError();
}

int CDiskIOStream::skip(int count) {
    CScopedLock lock(m_lock);
    // Size 100, position 90 and count 25 leave 10, so the pointer moves by 10 and 10 is returned.
    const int64_t left = getSize() - getPosition();
    // Past the end (after skipFully) nothing is left: never a negative count, never backwards.
    int n = count < left ? count : static_cast<int>(left);
    if (n <= 0)
        return 0;
    seekFromCurrent(n);
    return n;
}

int CDiskIOStream::skipSome(int count) {
    return skip(count);
}

void CDiskIOStream::skipFully(int count) {
    // A count below 1 moves nothing but still raises on a closed stream.
    if (count > 0)
        seekFromCurrent(count);
    else
        throwIfClosed();
}

bool CDiskIOStream::isEndOfStream() {
    CScopedLock lock(m_lock);
    // Greater counts as well, since seeks and skipFully can leave the position beyond the end.
    return getPosition() >= getSize();
}

void CDiskIOStream::writeFully(const void* data, int count) {
    CScopedLock lock(m_lock);
    throwIfClosed();
    if (count < 0)
        throw CInvalidArgError(String("count < 0"), String("CDiskIOStream::writeFully"));
    // One call normally writes everything; a short write goes on with the rest, and a write that
    // takes nothing without failing is a device error rather than a silent loss.
    const char* bytes = static_cast<const char*>(data);
    // If a later round fails, the bytes of the earlier rounds stay written and the file pointer
    // stays behind them.
    while (count > 0) {
        DWORD written = 0;
        if (!WriteFile(m_file.get(), bytes, static_cast<DWORD>(count), &written, nullptr))
            throwLastError();
        if (written == 0)
            throwSystemError(ERROR_WRITE_FAULT, null, nullptr);
        bytes += written;
        count -= static_cast<int>(written);
    }
}

int CDiskIOStream::write(const void* data, int count) {
    writeFully(data, count);
    // writeFully either writes everything or raises, so a partial count is never returned.
    return count;
}

void CDiskIOStream::flush() {
    CScopedLock lock(m_lock);
    throwIfClosed();
    if (!FlushFileBuffers(m_file.get()))
        throwLastError();
}

P<IStreamMarker> CDiskIOStream::mark() {
    return New<CMarker>(getPosition());
}

void CDiskIOStream::reset(IStreamMarker* marker) {
    // Tested before the marker, so a closed stream reports that it is closed even for a null
    // marker; seek tests again under the lock.
    throwIfClosed();
    if (!marker)
        throw CInvalidArgError(String("marker is null"), String("CDiskIOStream::reset"));
    seek(castOrThrow<IMarker>(marker)->getPosition());
}

void CDiskIOStream::seek(int64_t position) {
    CScopedLock lock(m_lock);
    throwIfClosed();
    movePointer(position, FILE_BEGIN);
}

// The offset is added to the size: with 100 bytes, -10 leads to 90 and 10 to 110.
void CDiskIOStream::seekFromEnd(int64_t offset) {
    CScopedLock lock(m_lock);
    throwIfClosed();
    movePointer(offset, FILE_END);
}

void CDiskIOStream::seekFromCurrent(int64_t offset) {
    CScopedLock lock(m_lock);
    throwIfClosed();
    movePointer(offset, FILE_CURRENT);
}

}  // namespace win32
}  // namespace kavu
