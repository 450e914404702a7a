// The one allocation pair of the text buffers that strings own. A string releases every buffer it
// owns with freeText, whatever its character type, so a buffer handed to a string with
// CString::ADOPT (also through String::adoptUTF16 and String::adoptCodePage) comes from allocateText.
#pragma once

#include <cstddef>
#include <memory>
#include <new>

namespace kavu {

// Uninitialised room for byteCount bytes; throws std::bad_alloc.
void* allocateTextBytes(std::size_t byteCount);

// Uninitialised room for count units of T (char, wchar_t, unsigned char, unsigned int); a negative
// count, or one whose bytes overflow a size_t, throws std::bad_array_new_length as new[] would.
template <class T>
T* allocateText(int count) {
    if (count < 0 || static_cast<std::size_t>(count) > static_cast<std::size_t>(-1) / sizeof(T))
        throw std::bad_array_new_length();
    return static_cast<T*>(allocateTextBytes(sizeof(T) * static_cast<std::size_t>(count)));
}

// Releases a buffer from allocateText; null is ignored.
void freeText(const void* buffer) noexcept;

struct TextBufferDeleter {
    void operator()(const void* buffer) const noexcept { freeText(buffer); }
};

// A buffer from allocateText, released unless a string takes it over first.
template <class T>
using TextBuffer = std::unique_ptr<T[], TextBufferDeleter>;

}  // namespace kavu
