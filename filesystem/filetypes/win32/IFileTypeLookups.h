// IFileTypeLookups: the shell and registry questions the file types manager asks, one operation
// per Windows call. The manager asks Windows through CWindowsFileTypeLookups; tests answer with
// recorded values where Windows (or Wine) cannot show a branch.
#pragma once

#include <windows.h>

#include <shellapi.h>
#include <shlwapi.h>

#include "core/object/IBase.h"

namespace kavu {
namespace win32 {

// The order of these operations is part of the layout.
class IFileTypeLookups : public virtual IBase {
public:
    // AssocQueryStringW for an extension, without a verb.
    virtual HRESULT queryAssociation(ASSOCF flags, ASSOCSTR what, const wchar_t* extension, wchar_t* out,
                                     DWORD* outSize) = 0;
    // SHGetFileInfoW.
    virtual DWORD_PTR getFileInfo(const wchar_t* path, DWORD attributes, SHFILEINFOW* info, UINT flags) = 0;
    // Whether perceived types can be asked at all (AssocGetPerceivedType exists).
    virtual bool hasPerceivedTypes() = 0;
    // AssocGetPerceivedType; S_OK with the type when the extension has one.
    virtual HRESULT getPerceivedType(const wchar_t* extension, int* perceivedType) = 0;
    // RegEnumKeyExW of HKEY_CLASSES_ROOT: the name of subkey index; size holds the buffer's size
    // in characters and receives the name's length.
    virtual LONG enumClassKey(DWORD index, wchar_t* name, DWORD* size) = 0;
};

}  // namespace win32
}  // namespace kavu
