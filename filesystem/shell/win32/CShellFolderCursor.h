// CShellFolderCursor: walks the items of one folder of the shell namespace, virtual folders included
// (the desktop, the computer folder, control panel). The Windows file system hands it out for "file"
// and "shellid" folder URIs. It is itself the current item: each step refills the shell file object
// it derives.
#pragma once

#include <windows.h>

#include <shlobj.h>

#include "core/object/P.h"
#include "core/win32/TScopedComPtr.h"
#include "data/uri/IURI.h"
#include "filesystem/IFileObjectCursor.h"
#include "filesystem/shell/win32/CShellFileObject.h"

namespace kavu {
namespace win32 {

// Hidden items are walked too. Items the shell cannot describe are skipped; a folder the shell
// will not enumerate walks no item, without an error.
class CShellFolderCursor : public CShellFileObject, public virtual IFileObjectCursor {
public:
    // A "file" URI names the folder by its Windows path, a "shellid" URI by its item id list;
    // CURITypeNotSupportedError for other URIs, the shell's errors when it does not know or cannot
    // bind the folder.
    explicit CShellFolderCursor(IURI* folder);

    bool next() override;
    // A cursor on the current item's URI; "Error binding to shell folder." when it is no folder.
    P<IFileObjectCursor> openFolder() override;

private:
    // Null when the folder gave none or once the walk has ended.
    TScopedComPtr<IEnumIDList> m_items;
};

}  // namespace win32
}  // namespace kavu
