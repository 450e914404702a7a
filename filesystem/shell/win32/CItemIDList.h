// CItemIDList: owns one shell item id list (ITEMIDLIST) of the task allocator and edits it. Every shell
// item the system names is held as one: the shell root, special folders, the items of shell folders;
// "shellid" URIs are their text form.
#pragma once

#include <windows.h>

#include <shtypes.h>

#include <cstdint>

#include "core/object/CObject.h"
#include "core/object/P.h"
#include "core/win32/CScopedTaskMemory.h"

namespace kavu {
namespace win32 {

// A held list is null (none), empty (only the terminator: the shell root) or has items. Every edit
// builds a new list before it lets the old one go, so a failed edit leaves the list as it was; the
// task allocator's failure raises CError "could not allocate memory", a list that would pass the
// 32-bit sizes COutOfmemoryException.
class CItemIDList : public CObject {
public:
    CItemIDList();
    // copy: holds a copy of the list. Otherwise takes the pointer over, which must come from the task
    // allocator (as the shell's SHGetSpecialFolderLocation, ParseDisplayName and Next hand out).
    CItemIDList(const ITEMIDLIST* list, bool copy);
    CItemIDList(const CItemIDList& other);
    CItemIDList& operator=(const CItemIDList& other);

    // Stays owned by this object; null when no list is held.
    const ITEMIDLIST* get() const { return m_list.get(); }
    bool isNull() const { return !m_list.isValid(); }
    // A list is held and has no item (false for null).
    bool isEmpty() const;
    // Null for a null list and for the empty one.
    const SHITEMID* getFirstItem() const;
    // The record after the item, or null when that is the terminator.
    static const SHITEMID* getNextItem(const SHITEMID* item);

    // Holds a copy of the list (terminator included); null leaves this object null. The copy is made
    // before the old list goes, so a list may be assigned its own pointer.
    void assign(const ITEMIDLIST* list);
    CItemIDList& assign(const CItemIDList& other);
    // This list's items, then the other's; a null list counts as one without items.
    void append(const CItemIDList& other);
    // This list's items, then the item. CInvalidArgError for a null item or one shorter than its size
    // field, which would end the list early.
    void appendItem(const SHITEMID* item);
    // Drops the last item; false for a null or empty list.
    bool removeLast();
    P<CItemIDList> clone() const;
    // parent: this list without its last item; last: a list of that item alone. For a null or empty
    // list parent becomes null and last a copy of this list, which is how callers see the shell root.
    void split(P<CItemIDList>& parent, P<CItemIDList>& last) const;

    // The bytes of a list: its records and the terminator; 0 for null.
    static uint32_t sizeOf(const ITEMIDLIST* list);

private:
    // Null for a null or empty list.
    const SHITEMID* getLastItem() const;
    void replaceWith(const ITEMIDLIST* first, uint32_t firstBytes, const void* second, uint32_t secondBytes);

    CScopedItemIDList m_list;
};

}  // namespace win32
}  // namespace kavu
