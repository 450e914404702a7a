#include "data/store/CReplacingFileWriter.h"

#include "core/errors/CFileNotFoundError.h"
#include "data/store/win32/FileSave.h"
#include "data/stream/IStreamManager.h"

namespace kavu {

namespace {

bool isDiskURI(IURI* uri) {
    return !uri->hasScheme() || uri->hasScheme("file");
}

}  // namespace

CReplacingFileWriter::CReplacingFileWriter(IURI* target) : m_target(target), m_onDisk(isDiskURI(target)) {}

CReplacingFileWriter::~CReplacingFileWriter() {
    if (m_committed || !m_stream)
        return;
    try {
        // A disk save's close discards its new file.
        m_stream->close();
        m_stream = nullptr;
    } catch (...) {
        // Cleaning up after a failed save must not hide the failure itself, nor end the process.
    }
}

P<IOutStream> CReplacingFileWriter::open() {
    if (!m_stream)
        m_stream = m_onDisk ? win32::openFileSave(m_target)
                            : createOutStream(win32::temporaryURIBeside(m_target), 0, 2, false);
    return m_stream;
}

void CReplacingFileWriter::commit() {
    open();
    if (!m_onDisk) {
        m_stream->flush();
        m_stream->close();
        throw CFileNotFoundError(m_target);
    }
    win32::commitFileSave(m_stream);
    m_committed = true;
    m_stream = nullptr;
}

}  // namespace kavu
