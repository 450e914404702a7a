// The bindings of the file system, shell and icon services: each creator below is the one place that
// names the class behind a global interface.

#include "core/globals/CGlobalObjFactory.h"
#include "core/object/New.h"
#include "filesystem/CFileSystemManager.h"
#include "filesystem/IFileSystemManager.h"
#include "filesystem/filetypes/IFileTypesManager.h"
#include "filesystem/filetypes/win32/CFileTypesManager.h"
#include "filesystem/icons/IIconFactory.h"
#include "filesystem/icons/win32/CIconFactory.h"

namespace kavu {

template <>
P<IIconFactory> createGlobal<IIconFactory>() {
    return New<win32::CIconFactory>();
}

template <>
P<IFileTypesManager> createGlobal<IFileTypesManager>() {
    return New<win32::CFileTypesManager>();
}

// The Windows file system joins the manager here once it exists; until then no file system is
// registered.
template <>
P<IFileSystemManager> createGlobal<IFileSystemManager>() {
    return New<CFileSystemManager>();
}

}  // namespace kavu
