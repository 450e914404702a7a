#include "data/text/win32/CodePageText.h"

#include <windows.h>

#include <vector>

namespace kavu {
namespace win32 {

bool codePageIsMultiByte() {
    CPINFO info;
    return GetCPInfo(CP_ACP, &info) && info.MaxCharSize > 1;
}

String fromMultiByteCodePage(const unsigned char* bytes, int size) {
    const char* text = reinterpret_cast<const char*>(bytes);
    // A code page gives at most one UTF-16 unit per byte, so the length cannot pass size.
    const int length = MultiByteToWideChar(CP_ACP, 0, text, size, nullptr, 0);
    std::vector<wchar_t> wide(static_cast<size_t>(length > 0 ? length : 0) + 1);
    const int converted = length > 0 ? MultiByteToWideChar(CP_ACP, 0, text, size, wide.data(), length) : 0;
    return String::fromUTF16(wide.data(), converted);
}

}  // namespace win32
}  // namespace kavu
