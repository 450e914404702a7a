// The Windows file types manager, bound to the global IFileTypesManager. It builds the full list
// from the extension keys of HKEY_CLASSES_ROOT, grouped by the shell's perceived types; the type of
// one extension from the shell's association data; and the type of a folder, a program, a shortcut
// or any file whose type shows the file's own icon from the shell, per file. It is process-wide, so
// any thread may call it: a short lock guards its list and caches, never held while Windows is asked.
#pragma once

#include <cstddef>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/object/CObject.h"
#include "core/threads/Mutex.h"
#include "filesystem/filetypes/IFileTypesManager.h"
#include "filesystem/filetypes/win32/CFileType.h"
#include "filesystem/filetypes/win32/IFileTypeLookups.h"

namespace kavu {
namespace win32 {

class CFileTypesManager : public CObject, public virtual IFileTypesManager {
public:
    // Types of single files kept at most; the oldest goes first.
    static constexpr size_t kFileCacheLimit = 256;

    // Asks Windows.
    CFileTypesManager();
    // Asks the given look-ups instead.
    explicit CFileTypesManager(P<IFileTypeLookups> lookups);

    // The list is built once, by the first call that the visitor does not stop.
    bool enumFileTypes(IFileTypeVisitor* visitor, int data) override;
    // Cached by the extension in lower case; an extension the shell knows nothing of is asked again
    // next time.
    P<IFileType> getFileType(const String& extension) override;
    P<IFileType> getFileTypeOf(IURI* uri) override;

private:
    bool load(IFileTypeVisitor* visitor, int data);
    // Adds the group types to types, whose members of each perceived type are indexed by members.
    static void addGroups(std::vector<P<IFileType>>& types, std::map<int, std::vector<size_t>>& members,
                          IFileTypeVisitor* visitor, int data);
    // The location of the extension's default icon, quotes removed; empty when there is none that
    // names an icon without the file.
    String defaultIconOf(const String& extension);
    P<IFileType> getTypeOfFile(IURI* uri, const String& extension);
    // Caches the type of a file under its key unless another thread was first; the type cached.
    P<IFileType> cacheTypeOfFile(const std::wstring& key, P<IFileType> type);

    P<IFileTypeLookups> m_lookups;
    // Guards every member below.
    Mutex m_lock;
    bool m_loaded = false;
    std::vector<P<IFileType>> m_types;
    // By lower-case extension.
    std::map<std::wstring, P<IFileType>> m_cache;
    // By lower-case Windows path, the oldest first in m_fileCacheOrder.
    std::map<std::wstring, P<IFileType>> m_fileCache;
    std::deque<std::wstring> m_fileCacheOrder;
    // Lower-case extensions whose default icon is the file's own ("%1").
    std::set<std::wstring> m_ownIconExtensions;
};

}  // namespace win32
}  // namespace kavu
