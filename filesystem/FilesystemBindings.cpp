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
#include "filesystem/win32/CFileSystem.h"

namespace kavu {

template <>
P<IIconFactory> createGlobal<IIconFactory>() {
    return New<win32::CIconFactory>();
}

template <>
P<IFileTypesManager> createGlobal<IFileTypesManager>() {
    return New<win32::CFileTypesManager>();
}

// The manager starts with the one Windows file system; nothing else registers file systems.
template <>
P<IFileSystemManager> createGlobal<IFileSystemManager>() {
    P<IFileSystemManager> manager = New<CFileSystemManager>();
    manager->addFileSystem(New<win32::CFileSystem>().get());
    return manager;
}

}  // namespace kavu
