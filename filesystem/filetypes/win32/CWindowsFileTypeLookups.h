// The file type questions asked of Windows itself: shlwapi's association functions, the shell's
// file information and the subkeys of HKEY_CLASSES_ROOT.
#pragma once

#include "core/object/CObject.h"
#include "filesystem/filetypes/win32/IFileTypeLookups.h"

namespace kavu {
namespace win32 {

class CWindowsFileTypeLookups : public CObject, public virtual IFileTypeLookups {
public:
    // Looks AssocGetPerceivedType up in the shlwapi.dll the process has loaded.
    CWindowsFileTypeLookups();

    HRESULT queryAssociation(ASSOCF flags, ASSOCSTR what, const wchar_t* extension, wchar_t* out,
                             DWORD* outSize) override;
    DWORD_PTR getFileInfo(const wchar_t* path, DWORD attributes, SHFILEINFOW* info, UINT flags) override;
    bool hasPerceivedTypes() override;
    HRESULT getPerceivedType(const wchar_t* extension, int* perceivedType) override;
    LONG enumClassKey(DWORD index, wchar_t* name, DWORD* size) override;

private:
    using GetPerceivedTypeFunction = HRESULT(WINAPI*)(PCWSTR, PERCEIVED*, PERCEIVEDFLAG*, PWSTR*);

    // Null when shlwapi.dll or the function is missing.
    GetPerceivedTypeFunction m_getPerceivedType;
};

}  // namespace win32
}  // namespace kavu
