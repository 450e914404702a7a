/*
 * Handles the lifetime of a filter instance, its reset and its error texts. A process-wide count
 * of live instances decides when the shared renderer pools give up their spare buffers. Exceptions
 * are turned into a title and a description, formatted into the instance's fixed buffer, and every
 * message written there ends in the same cut, which keeps UTF-8 characters whole.
 */
#include "filter/CFilterInfoStore.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <exception>

#include "core/collections/CArray.h"
#include "core/errors/CException.h"
#include "core/object/New.h"
#include "core/text/String.h"
#include "subtitle/CDrawSurfacePool.h"
#include "subtitle/CPixelBufferPool.h"

namespace {

const char kUnspecified[] = "Unspecified error";

// Atomic, since instances may come and go on different threads.
std::atomic<int> liveInstances{0};

// A UTF-8 copy of a framework text: conversions allocate, and a handler that reports a failed
// allocation must still report something.
bool toUTF8(const kavu::String& text, kavu::String& out) noexcept {
    try {
        out = kavu::String::toUTF8(text);
        return true;
    } catch (...) {
        return false;
    }
}

// Building the String can raise too, so it needs a try block of its own before toUTF8 is reached.
bool codePageToUTF8(const char* text, kavu::String& out) noexcept {
    try {
        return toUTF8(kavu::String(text), out);
    } catch (...) {
        return false;
    }
}

}  // namespace

CFilterInfoStore::CLiveInstance::CLiveInstance() noexcept {
    ++liveInstances;
}

// Decrement and test use one atomic result, so when two instances go at once exactly one of them
// sees zero.
CFilterInfoStore::CLiveInstance::~CLiveInstance() {
    // Pools emptied while another thread makes a new instance only cost that instance a reuse.
    if (--liveInstances == 0) {
        subtitle::CDrawSurfacePool::shared().releaseSpares();
        subtitle::CPixelBufferPool::shared().releaseSpares();
    }
}

CFilterInfoStore::CFilterInfoStore() : subtitles(kavu::New<kavu::CArray>()) {}

CFilterInfoStore::~CFilterInfoStore() = default;

void CFilterInfoStore::close() {
    // Made before any member changes, so a raise here leaves the old subtitles and picture in use.
    kavu::P<kavu::IArray> empty = kavu::New<kavu::CArray>();
    subtitles = empty;
    // The cached answer holds raw pointers into the picture and the blank block, so it must not
    // outlive them.
    lastFrame.valid = false;
    timeline = subtitle::CSubtitleTimeline();
    span = subtitle::CSubtitleTimeline::Span::none();
    currentIndex = -1;
    current = nullptr;
    picture = nullptr;
    blank = nullptr;
}

void CFilterInfoStore::setLastError(const char* text) noexcept {
    if (!text)
        text = "";
    const size_t length = std::strlen(text);
    const int kept = length > static_cast<size_t>(kLastErrorSize - 1) ? kLastErrorSize - 1 : static_cast<int>(length);
    std::memcpy(lastError, text, static_cast<size_t>(kept));
    // Gets the full length, not the kept one: only a length above the limit makes the cut look for
    // a split last character.
    cutAtCharacterBoundary(lastError, static_cast<int>(length > 0x7FFFFFFF ? 0x7FFFFFFF : length), kLastErrorSize - 1);
}

void CFilterInfoStore::formatLastError(const char* format, ...) noexcept {
    va_list arguments;
    va_start(arguments, format);
    // The result is the length the whole message would have had, so 600 tells the cut below that
    // the text was truncated.
    const int length = std::vsnprintf(lastError, kLastErrorSize, format, arguments);
    va_end(arguments);
    if (length < 0) {
        setLastError("tarvelo: Error Unspecified error");
        return;
    }
    cutAtCharacterBoundary(lastError, length, kLastErrorSize - 1);
}

int CFilterInfoStore::failWithCurrentException(const char* format) noexcept {
    try {
        // Rethrows the exception being handled to sort it by type; with none active this would end
        // the process.
        throw;
    } catch (const kavu::CException& error) {
        kavu::String title;
        kavu::String description;
        if (toUTF8(error.getTitle(), title) && toUTF8(error.getDescription(), description))
            formatLastError(format, title.narrowChars(), description.narrowChars());
        else
            formatLastError(format, "Error", kUnspecified);
    } catch (const std::exception& error) {
        // what() is narrow text in the ANSI code page.
        const char* what = error.what();
        kavu::String text;
        // If the conversion fails, the unconverted bytes of what() are still reported.
        if (what && codePageToUTF8(what, text))
            formatLastError(format, "Error", text.narrowChars());
        else
            formatLastError(format, "Error", what ? what : kUnspecified);
    } catch (...) {
        formatLastError(format, "Error", kUnspecified);
    }
    return -1;
}

int CFilterInfoStore::cutAtCharacterBoundary(char* text, int length, int limit) noexcept {
    if (length <= limit) {
        text[length] = 0;
        return length;
    }
    // The last character kept starts at its lead byte, at most three bytes back.
    int start = limit - 1;
    // Steps back over continuation bytes (10xxxxxx) to the lead byte. With limit 511 and a
    // three-byte character at 509, start goes from 510 to 509; 509 + 3 exceeds 511, so the text is
    // cut at 509. A two-byte character there ends exactly at 511 and stays.
    while (start > 0 && limit - start < 4 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80)
        --start;
    int cut = limit;
    // With a limit of 0 start is -1, and the text becomes empty without reading before the buffer.
    if (start >= 0) {
        const unsigned char lead = static_cast<unsigned char>(text[start]);
        const int size = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        if (start + size > limit)
            cut = start;
    }
    text[cut] = 0;
    return cut;
}
