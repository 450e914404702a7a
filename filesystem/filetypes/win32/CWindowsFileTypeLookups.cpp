/*
 * Answers file type questions with single Windows calls and returns their raw results, so the
 * caller has to judge the HRESULT, list handle or error code. The perceived type function is
 * looked up once, at construction, and later calls depend on whether that pointer was found.
 */
#include "filesystem/filetypes/win32/CWindowsFileTypeLookups.h"

#include "core/win32/ProcAddress.h"

namespace kavu {
namespace win32 {

// shlwapi is imported, so a module of GetModuleHandleW is there and borrowed: nothing to free.
CWindowsFileTypeLookups::CWindowsFileTypeLookups()
    : m_getPerceivedType(
          procAddress<GetPerceivedTypeFunction>(GetModuleHandleW(L"shlwapi.dll"), "AssocGetPerceivedType")) {}

HRESULT CWindowsFileTypeLookups::queryAssociation(ASSOCF flags, ASSOCSTR what, const wchar_t* extension, wchar_t* out,
                                                  DWORD* outSize) {
    return AssocQueryStringW(flags, what, extension, nullptr, out, outSize);
}

DWORD_PTR CWindowsFileTypeLookups::getFileInfo(const wchar_t* path, DWORD attributes, SHFILEINFOW* info, UINT flags) {
    return SHGetFileInfoW(path, attributes, info, sizeof(*info), flags);
}

bool CWindowsFileTypeLookups::hasPerceivedTypes() {
    return m_getPerceivedType != nullptr;
}

HRESULT CWindowsFileTypeLookups::getPerceivedType(const wchar_t* extension, int* perceivedType) {
    if (!m_getPerceivedType)
        return E_NOTIMPL;
    PERCEIVED type = PERCEIVED_TYPE_UNSPECIFIED;
    PERCEIVEDFLAG flags = 0;
    const HRESULT result = m_getPerceivedType(extension, &type, &flags, nullptr);
    // Written only on S_OK: with any other result, E_NOTIMPL included, the caller's variable keeps
    // its old value.
    if (result == S_OK)
        *perceivedType = int(type);
    return result;
}

// RegEnumKeyExW overwrites size with the name's length, so a caller must set it back to the
// buffer's size before asking for the next index.
LONG CWindowsFileTypeLookups::enumClassKey(DWORD index, wchar_t* name, DWORD* size) {
    return RegEnumKeyExW(HKEY_CLASSES_ROOT, index, name, size, nullptr, nullptr, nullptr, nullptr);
}

}  // namespace win32
}  // namespace kavu
