#include "data/store/CReplacingFileWriter.h"

#include <windows.h>

#include "core/errors/CFileAccessDeniedError.h"
#include "core/errors/win32/SystemError.h"
#include "core/object/New.h"
#include "data/stream/IStreamManager.h"
#include "data/uri/CURI.h"
#include "data/uri/WindowsPathOf.h"

namespace kavu {

namespace {

String componentOrNull(bool present, const String& value) {
    return present ? value : String(null);
}

}  // namespace

CReplacingFileWriter::CReplacingFileWriter(IURI* target) : m_target(target) {
    m_temporary = New<CURI>(target->getScheme(), target->getPath() + L".saving",
                            componentOrNull(target->hasHost(), target->getHost()),
                            componentOrNull(target->hasPort(), target->getPortString()),
                            componentOrNull(target->hasUserInfo(), target->getUserInfo()), String(null), String(null));
}

CReplacingFileWriter::~CReplacingFileWriter() {
    if (m_committed || !m_stream)
        return;
    try {
        m_stream->close();
        m_stream = nullptr;
        DeleteFileW(windowsPathOf(m_temporary, false).toUTF16().wideChars());
    } catch (...) {
        // Cleaning up after a failed save must not hide the failure itself, nor end the process.
    }
}

P<IOutStream> CReplacingFileWriter::open() {
    if (!m_stream)
        m_stream = createOutStream(m_temporary, 0, 2, false);
    return m_stream;
}

void CReplacingFileWriter::commit() {
    open();
    m_stream->flush();
    m_stream->close();
    const String from = windowsPathOf(m_temporary, false).toUTF16();
    const String to = windowsPathOf(m_target, false).toUTF16();
    if (!MoveFileExW(from.wideChars(), to.wideChars(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const DWORD code = GetLastError();
        if (code == ERROR_ACCESS_DENIED)
            throw CFileAccessDeniedError(m_target);
        win32::throwSystemError(code, String(null), m_target);
    }
    m_committed = true;
    m_stream = nullptr;
}

}  // namespace kavu
