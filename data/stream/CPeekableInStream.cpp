/*
 * Lets a caller look at bytes of a source before consuming them. Peeking moves bytes from the
 * source into m_lookAhead and advances its position, so successive peeks go on where the last one
 * stopped; m_rewindPosition remembers where the run began. Reads, skips, the end test and the
 * stream position first go back to that point through applyRewind. Reads and skips then use up the
 * held bytes before they turn to the source.
 */
#include "data/stream/CPeekableInStream.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/errors/CInvalidArgError.h"
#include "core/object/New.h"
#include "data/stream/ICancellation.h"

namespace kavu {

CPeekableInStream::CPeekableInStream(P<IInStream> source) : m_source(source), m_memoryManager(New<CMemoryManager>(30)) {
    if (!m_source)
        throw CInvalidArgError(String("source is null"), String("CPeekableInStream::CPeekableInStream"));
}

void CPeekableInStream::applyRewind() {
    if (m_rewindPosition >= 0 && m_lookAhead)
        m_lookAhead->seek(m_rewindPosition);
    // Cleared so that a second call does not move the position again after a read has consumed
    // bytes.
    m_rewindPosition = -1;
}

namespace {

// The most a look-ahead block starts with and the most a search peeks at once: a count asked for is
// an upper bound, not what the stream holds.
constexpr int kLookAheadPiece = 1 << 16;

}  // namespace

void CPeekableInStream::preparePeek(int count) {
    if (!m_lookAhead) {
        P<IMemoryBlock> block = m_memoryManager->allocate(std::min(count, kLookAheadPiece));
        block->setSize(0);
        m_lookAhead = New<CMemoryIOStream>(block);
    }
    // Only the first peek of a run sets this. After two peeks of 4 bytes the look-ahead stands at
    // 8 but the mark is still 0, so a read starts with the first peeked byte.
    if (m_rewindPosition == -1)
        m_rewindPosition = m_lookAhead->getPosition();
}

int CPeekableInStream::peek(void* buffer, int count) {
    preparePeek(count);
    if (count <= 0)
        return 0;
    uint8_t* bytes = static_cast<uint8_t*>(buffer);
    int held = 0;
    if (!m_lookAhead->isEndOfStream())
        held = m_lookAhead->read(bytes, count);
    if (held >= count)
        return held;
    // The look-ahead is at its end here. With 10 bytes held and 12 wanted, 2 come from the source
    // and are appended, so that a rewind finds all 12.
    const int fresh = m_source->read(bytes + held, count - held);
    if (fresh > 0)
        m_lookAhead->writeFully(bytes + held, fresh);
    return held + (fresh > 0 ? fresh : 0);
}

// Returns the offset of the first match from the current peek position, or -1. The closing rewind
// also takes back peeks made before the search, even when maxLookAhead is 0 or less.
int64_t CPeekableInStream::find(IMemoryBlock* pattern, int maxLookAhead, ICancellation* cancel) {
    int64_t found = -1;
    if (maxLookAhead > 0) {
        preparePeek(maxLookAhead);
        // The window gathers in the look-ahead itself, from where the search begins: held bytes come
        // first, fresh ones are appended right behind them.
        const int64_t start = m_lookAhead->getPosition();
        std::vector<uint8_t> piece(static_cast<size_t>(std::min(maxLookAhead, kLookAheadPiece)));
        int length = 0;
        while (length < maxLookAhead) {
            const int got = peek(piece.data(), std::min(maxLookAhead - length, kLookAheadPiece));
            if (got <= 0)
                break;
            length += got;
        }
        // Taken only after the window is complete, since each append may move the block.
        const uint8_t* bytes = m_lookAhead->getMemoryBlock()->getData() + start;
        const uint8_t* wanted = pattern->getData();
        const int wantedLength = pattern->getSize();
        // An empty pattern matches at once; it has no first byte for the search below to look for.
        if (wantedLength == 0) {
            found = 0;
        } else {
            // Jumps between occurrences of the first byte: for "ab" in "aab" the hit at 0 fails
            // the comparison, from becomes 1, and the hit there matches, giving 1.
            for (int from = 0; from < length;) {
                const void* hit = std::memchr(bytes + from, wanted[0], static_cast<size_t>(length - from));
                if (!hit)
                    break;
                const int at = static_cast<int>(static_cast<const uint8_t*>(hit) - bytes);
                // Too few bytes remain for the pattern, and later hits would have fewer still.
                if (length - at < wantedLength)
                    break;
                if (std::memcmp(bytes + at, wanted, static_cast<size_t>(wantedLength)) == 0) {
                    found = at;
                    break;
                }
                from = at + 1;
                // Asked only after a candidate failed, so a match already found is kept; a
                // cancelled search returns -1.
                if (cancel && cancel->isCancelled())
                    break;
            }
        }
    }
    // What was peeked for the search stays unread.
    applyRewind();
    return found;
}

void CPeekableInStream::resetPeek() {
    applyRewind();
}

// The source already stands behind the held bytes, so dropping the look-ahead makes the next read
// start after all of them.
void CPeekableInStream::skipPeeked() {
    applyRewind();
    m_lookAhead = nullptr;
    m_rewindPosition = -1;
}

int64_t CPeekableInStream::getSize() {
    return m_source->getSize();
}

bool CPeekableInStream::isClosed() {
    return m_source->isClosed();
}

void CPeekableInStream::close() {
    m_source->close();
}

P<IURI> CPeekableInStream::getURI() {
    return m_source->getURI();
}

// Takes what the look-ahead holds and asks the source for the remainder in the caller's manner:
// with 3 bytes held, a read of 10 asks it for 7.
int CPeekableInStream::readWith(ReadKind kind, void* buffer, int count) {
    applyRewind();
    uint8_t* bytes = static_cast<uint8_t*>(buffer);
    int held = 0;
    if (m_lookAhead && !m_lookAhead->isEndOfStream())
        held = m_lookAhead->read(bytes, count);
    int fresh = 0;
    if (held < count) {
        switch (kind) {
        case ReadKind::read: fresh = m_source->read(bytes + held, count - held); break;
        case ReadKind::readSome: fresh = m_source->readSome(bytes + held, count - held); break;
        case ReadKind::readFully:
            // Returns no count, so success means the whole remainder came. If it throws, the held
            // bytes have already been consumed.
            m_source->readFully(bytes + held, count - held);
            fresh = count - held;
            break;
        }
    }
    // The next peek starts a new look-ahead.
    if (m_lookAhead && m_lookAhead->isEndOfStream())
        m_lookAhead = nullptr;
    return held + (fresh > 0 ? fresh : 0);
}

int CPeekableInStream::read(void* buffer, int count) {
    return readWith(ReadKind::read, buffer, count);
}

int CPeekableInStream::readSome(void* buffer, int count) {
    return readWith(ReadKind::readSome, buffer, count);
}

void CPeekableInStream::readFully(void* buffer, int count) {
    readWith(ReadKind::readFully, buffer, count);
}

// Works like readWith but leaves a used-up look-ahead in place; later peeks append to it, and the
// next read that completes drops it if nothing is left.
int CPeekableInStream::skipWith(SkipKind kind, int count) {
    applyRewind();
    int held = 0;
    if (m_lookAhead)
        held = m_lookAhead->skip(count);
    int fresh = 0;
    if (held < count) {
        switch (kind) {
        case SkipKind::skip: fresh = m_source->skip(count - held); break;
        case SkipKind::skipSome: fresh = m_source->skipSome(count - held); break;
        case SkipKind::skipFully:
            m_source->skipFully(count - held);
            fresh = count - held;
            break;
        }
    }
    return held + (fresh > 0 ? fresh : 0);
}

int CPeekableInStream::skip(int count) {
    return skipWith(SkipKind::skip, count);
}

int CPeekableInStream::skipSome(int count) {
    return skipWith(SkipKind::skipSome, count);
}

void CPeekableInStream::skipFully(int count) {
    skipWith(SkipKind::skipFully, count);
}

// Peeked bytes count as unread here. Asking also ends the pending peek, so the next peek starts
// again at the first unread byte.
bool CPeekableInStream::isEndOfStream() {
    applyRewind();
    return m_source->isEndOfStream() && (!m_lookAhead || m_lookAhead->isEndOfStream());
}

int64_t CPeekableInStream::getPeekPosition() {
    int64_t position = m_source->getPosition();
    // The source is ahead by the held bytes not yet passed: at source position 100, with 20 held
    // and 5 of them peeked, the result is 85.
    if (m_lookAhead)
        position -= m_lookAhead->getSize() - m_lookAhead->getPosition();
    return position;
}

int64_t CPeekableInStream::getStreamPosition() {
    // Rewinding first puts those 5 peeked bytes back among the unread, which gives 80 in the same
    // case.
    applyRewind();
    return getPeekPosition();
}

}  // namespace kavu
