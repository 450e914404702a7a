#include "data/store/win32/FileSave.h"

#include <windows.h>

#include <cstdint>

#include "core/errors/CFileAccessDeniedError.h"
#include "core/errors/CInvalidArgError.h"
#include "core/errors/CStreamClosedError.h"
#include "core/errors/win32/SystemError.h"
#include "core/object/CObject.h"
#include "core/object/Cast.h"
#include "core/object/New.h"
#include "data/files/win32/CNewFileBeside.h"
#include "data/files/win32/TemporaryNames.h"
#include "data/files/win32/WindowsPathText.h"
#include "data/uri/CURI.h"
#include "data/uri/WindowsPathOf.h"

namespace kavu {
namespace win32 {

namespace {

// How long a save waits for another process that reads the store's file to let it go: a loaded
// machine can keep a reader at it for seconds.
const DWORD kReaderWait = 5000;

[[noreturn]] void throwSaveError(DWORD code, IURI* target) {
    if (code == ERROR_ACCESS_DENIED)
        throw CFileAccessDeniedError(target);
    throwSystemError(code, String(null), target);
}

// The new file's stream: unbuffered writes into the temporary that CNewFileBeside holds.
class CFileSaveStream : public CObject, public virtual IOutStream {
public:
    explicit CFileSaveStream(IURI* target) : m_target(target->clone()) {
        const DWORD code = m_file.create(wideOf(windowsPathOf(target, false)));
        if (code != ERROR_SUCCESS)
            throwSaveError(code, target);
    }

    int64_t getPosition() override { return m_written; }
    int64_t getSize() override { return m_written; }
    bool isClosed() override { return !m_file.handle(); }
    // Discards the new file unless it was committed.
    void close() override { m_file.discard(); }
    P<IURI> getURI() override { return m_target; }

    void writeFully(const void* data, int count) override {
        if (!m_file.handle())
            throw CStreamClosedError();
        if (count < 0)
            throw CInvalidArgError(String("count < 0"), String("CFileSaveStream::writeFully"));
        const char* bytes = static_cast<const char*>(data);
        while (count > 0) {
            DWORD written = 0;
            if (!WriteFile(m_file.handle(), bytes, static_cast<DWORD>(count), &written, nullptr))
                throwSystemError(GetLastError(), String(null), m_target);
            if (written == 0)
                throwSystemError(ERROR_WRITE_FAULT, String(null), m_target);
            bytes += written;
            count -= static_cast<int>(written);
            m_written += written;
        }
    }
    int write(const void* data, int count) override {
        writeFully(data, count);
        return count;
    }
    // Every write goes to the system at once; the commit flushes the file to the disk.
    void flush() override {
        if (!m_file.handle())
            throw CStreamClosedError();
    }

    void commit() {
        const DWORD code = m_file.commit(true, kReaderWait);
        if (code != ERROR_SUCCESS)
            throwSaveError(code, m_target);
    }

private:
    P<IURI> m_target;
    CNewFileBeside m_file;
    int64_t m_written = 0;
};

}  // namespace

P<IOutStream> openFileSave(IURI* target) {
    return New<CFileSaveStream>(target);
}

void commitFileSave(IOutStream* save) {
    CFileSaveStream* fileSave = cast<CFileSaveStream>(save);
    if (!fileSave)
        throw CInvalidArgError(String("save"), String("commitFileSave"));
    fileSave->commit();
}

P<IURI> temporaryURIBeside(IURI* target) {
    const std::wstring name = lastSegmentOf(nextTemporaryPathBeside(L"C:\\save"));
    P<IURI> temporary = New<CURI>(String::fromUTF16(name.c_str()));
    temporary->resolve(*target);
    return temporary;
}

}  // namespace win32
}  // namespace kavu
