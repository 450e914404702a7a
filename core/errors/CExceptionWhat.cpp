// CException::what: the description as narrow text in the ANSI code page. A converted text lives in
// a per-thread buffer (a memory block in the process-wide thread-local slot) until the next
// conversion on the same thread.
#include "core/errors/CException.h"

#include "core/globals/CGlobalObjFactory.h"
#include "core/memory/CMemoryBlock.h"
#include "core/object/Cast.h"
#include "core/object/New.h"
#include "core/text/ICharEncoding.h"
#include "core/threads/CThreadLocalStorage.h"

namespace kavu {

namespace {

// what() may not raise, so a text that cannot be produced is reported by this one.
const char kUnavailableText[] = "The error text could not be converted.";

const char* convertIntoThreadBuffer(const String& description) {
    const String narrow = String::toCodePage(description);
    const int length = narrow->getByteLength();
    const P<CThreadLocalStorage>& slot = getGlobal<CThreadLocalStorage>();
    IMemoryBlock* buffer = castOrThrow<IMemoryBlock>(slot->getObject());
    if (!buffer) {
        P<CMemoryBlock> made = New<CMemoryBlock>(length + 1);
        slot->setObject(made);
        buffer = made;
    }
    // The code page encodes the character 0 as one zero byte.
    buffer->assign(narrow.narrowChars(), length);
    const char terminator = 0;
    buffer->append(&terminator, 1);
    return reinterpret_cast<const char*>(buffer->getData());
}

}  // namespace

const char* CException::what() const noexcept {
    const String& description = m_description;
    if (description->isNull())
        return "";
    if (description->getEncodingId() == ICharEncoding::ID_CODEPAGE && description->isNullTerminated())
        return static_cast<const char*>(description->getData());
    try {
        return convertIntoThreadBuffer(description);
    } catch (...) {
        return kUnavailableText;
    }
}

}  // namespace kavu
