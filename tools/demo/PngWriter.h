// Writes 32-bit BGRA pixels to a PNG file through the Windows Imaging Component, so the demo
// needs no encoder of its own.
#pragma once

#include <string>

namespace demo {

// Returns an empty text on success, else what failed.
std::wstring writePng(const std::wstring& path, const unsigned char* bgra, int width, int height, int stride);

}  // namespace demo
