#include "filesystem/shell/win32/CShellFolderCursor.h"

#include "core/errors/CError.h"
#include "core/errors/CException.h"
#include "core/errors/CURITypeNotSupportedError.h"
#include "core/object/New.h"
#include "core/win32/CScopedTaskMemory.h"
#include "filesystem/shell/win32/CItemIDList.h"
#include "filesystem/shell/win32/CShellFolder.h"
#include "filesystem/shell/win32/ShellItemURIs.h"
#include "system/SystemWindowsPathOf.h"

namespace kavu {
namespace win32 {

namespace {

P<CItemIDList> folderListOf(IURI* folder) {
    if (folder && folder->hasScheme(String("file")))
        return itemIDListOfPath(systemWindowsPathOf(folder, false));
    if (folder && folder->hasScheme(String("shellid")))
        return uriToItemIDList(folder);
    throw CURITypeNotSupportedError(folder);
}

}  // namespace

CShellFolderCursor::CShellFolderCursor(IURI* folder) : CShellFileObject(nullptr, nullptr) {
    m_folder = New<CShellFolder>(folderListOf(folder));
    try {
        m_items = m_folder->enumObjects(nullptr, SHCONTF_FOLDERS | SHCONTF_NONFOLDERS | SHCONTF_INCLUDEHIDDEN);
    } catch (const CException&) {
        // A folder the shell will not enumerate is a folder without items.
    }
}

bool CShellFolderCursor::next() {
    while (m_items) {
        CScopedItemIDList child;
        if (m_items->Next(1, child.receive(), nullptr) != S_OK || !child) {
            // Once done the walk stays done, whatever the enumerator would answer next.
            m_items.reset();
            return false;
        }
        const CItemIDList item(child.detach(), false);
        try {
            if (setItem(m_folder, &item))
                return true;
        } catch (const CError&) {
            // An item the shell cannot name or describe is skipped.
        }
    }
    return false;
}

P<IFileObjectCursor> CShellFolderCursor::openFolder() {
    return New<CShellFolderCursor>(getURI());
}

}  // namespace win32
}  // namespace kavu
