// Base64 text of binary data, in the standard alphabet of RFC 4648, padded with "=". The XML value
// store writes its binary values this way; the base64 streams use the unpadded form instead.
#pragma once

#include <string>

#include "core/memory/IMemoryBlock.h"
#include "core/memory/IMemoryManager.h"
#include "core/object/P.h"
#include "core/text/String.h"

namespace kavu {

// The 64 characters of the alphabet, built while the library loads (one of the load-time statics).
extern const std::string g_base64Alphabet;

// 4 characters for every 3 bytes or part of them, as an ANSI code-page string.
String base64Encode(const unsigned char* data, int size);

// The bytes of the complete groups of four characters; characters after the last of them are
// ignored, and characters outside the alphabet count as 0. Padding anywhere but at the end of the
// last group raises CParseError. The block comes from the manager when one is given.
P<IMemoryBlock> base64Decode(const char* text, int length, IMemoryManager* manager);

}  // namespace kavu
