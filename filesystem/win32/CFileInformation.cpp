#include "filesystem/win32/CFileInformation.h"

#include <windows.h>

#include <cwchar>
#include <memory>
#include <new>

#include "core/errors/win32/SystemError.h"
#include "core/object/New.h"
#include "data/uri/WindowsPathOf.h"
#include "filesystem/win32/CFileTimes.h"
#include "filesystem/win32/DiskEntry.h"
#include "system/info/win32/CFileVersion.h"

namespace kavu {
namespace win32 {
namespace {

// In the order of the string fields.
const wchar_t* const kStringNames[8] = {
    L"CompanyName", L"LegalCopyright", L"LegalTrademarks", L"OriginalFilename",
    L"ProductName", L"ProductVersion", L"FileDescription", L"InternalName",
};

// The size of a file (not a folder), read by its path alone; a missing file raises
// CFileNotFoundError for the URI.
int64_t fileSizeOf(const String& path, IURI* uri) {
    WIN32_FILE_ATTRIBUTE_DATA found;
    if (!GetFileAttributesExW(path.wideChars(), GetFileExInfoStandard, &found))
        throwSystemError(GetLastError(), null, uri);
    return sizeOf(found.nFileSizeHigh, found.nFileSizeLow);
}

}  // namespace

CFileInformation::CFileInformation(IURI* uri) {
    readVersionResource(uri);
    m_size = fileSizeOf(windowsPathOf(uri, false).toUTF16(), uri);
    m_times = New<CFileTimes>(uri);
}

void CFileInformation::readVersionResource(IURI* uri) {
    const String path = windowsPathOf(uri, false).toUTF16();
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeW(path.wideChars(), &handle);
    if (size == 0)
        return;
    // Zeroed: the part of the block that GetFileVersionInfoW leaves unwritten reads as the end of
    // every text that runs into it.
    std::unique_ptr<unsigned char[]> block(new (std::nothrow) unsigned char[size]());
    if (!block || !GetFileVersionInfoW(path.wideChars(), handle, size, block.get()))
        return;
    const unsigned char* const blockEnd = block.get() + size;
    // The bytes from a value up to the end of the block; 0 for a value outside it. The lengths
    // VerQueryValueW reports come from the file, and a crafted one may claim more than the block holds.
    const auto roomAt = [&](const void* value) -> size_t {
        const unsigned char* start = static_cast<const unsigned char*>(value);
        return start >= block.get() && start < blockEnd ? size_t(blockEnd - start) : 0;
    };

    void* fixed = nullptr;
    UINT fixedBytes = 0;
    if (!VerQueryValueW(block.get(), L"\\", &fixed, &fixedBytes) || fixedBytes < sizeof(VS_FIXEDFILEINFO) ||
        roomAt(fixed) < sizeof(VS_FIXEDFILEINFO))
        return;
    m_version = New<CFileVersion>(static_cast<const VS_FIXEDFILEINFO*>(fixed));

    void* table = nullptr;
    UINT tableBytes = 0;
    if (!VerQueryValueW(block.get(), L"\\VarFileInfo\\Translation", &table, &tableBytes) || tableBytes < 4 ||
        roomAt(table) < 4)
        return;
    const WORD* translation = static_cast<const WORD*>(table);
    for (int i = 0; i < 8; ++i) {
        wchar_t query[128];
        wsprintfW(query, L"\\StringFileInfo\\%04x%04x\\%s", translation[0], translation[1], kStringNames[i]);
        void* value = nullptr;
        UINT chars = 0;
        if (!VerQueryValueW(block.get(), query, &value, &chars) || !value)
            continue;
        const size_t room = roomAt(value) / sizeof(wchar_t);
        const wchar_t* text = static_cast<const wchar_t*>(value);
        m_strings[i] = String::fromUTF16(text, static_cast<int>(wcsnlen(text, chars < room ? chars : room)));
    }
}

}  // namespace win32
}  // namespace kavu
