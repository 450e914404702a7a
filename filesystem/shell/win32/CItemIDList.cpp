/*
 * Measures, walks and rebuilds item id lists, which are records laid end to end, each opening with
 * a 16-bit size that counts the whole record. Edits that yield a list end in replaceWith, which
 * joins up to two runs of record bytes and adds a new terminator; the callers differ only in the
 * runs they pass. Walking follows the size fields with no other bound, so a list handed in must be
 * terminated.
 */
#include "filesystem/shell/win32/CItemIDList.h"

#include <cstdint>
#include <cstring>

#include "core/errors/CError.h"
#include "core/errors/CInvalidArgError.h"
#include "core/errors/COutOfmemoryException.h"
#include "core/object/New.h"

namespace kavu {
namespace win32 {

namespace {

// The terminator: a record size of 0.
const uint32_t kTerminatorBytes = sizeof(USHORT);
// Lists are sized in 32-bit values; the allocator's own limit is far below this.
const uint64_t kMaxListBytes = 0x7FFFFFFF;

[[noreturn]] void throwTooLarge(uint64_t bytes) {
    throw COutOfmemoryException(String("The item id list is too large."), bytes);
}

// The bytes of the records before the terminator.
uint32_t itemBytesOf(const ITEMIDLIST* list) {
    // Null (size 0) and the empty list (size 2) both give 0 here, which lets append treat a null
    // list as one without items.
    const uint32_t size = CItemIDList::sizeOf(list);
    return size == 0 ? 0 : size - kTerminatorBytes;
}

}  // namespace

CItemIDList::CItemIDList() = default;

CItemIDList::CItemIDList(const ITEMIDLIST* list, bool copy) {
    if (copy)
        assign(list);
    else
        m_list.reset(const_cast<ITEMIDLIST*>(list));
}

CItemIDList::CItemIDList(const CItemIDList& other) : CObject(other) {
    assign(other.get());
}

CItemIDList& CItemIDList::operator=(const CItemIDList& other) {
    return assign(other);
}

uint32_t CItemIDList::sizeOf(const ITEMIDLIST* list) {
    if (!list)
        return 0;
    const BYTE* bytes = reinterpret_cast<const BYTE*>(list);
    uint64_t size = 0;
    for (;;) {
        USHORT cb;
        // Records have no padding between them, so a size field may lie at an odd address; it is
        // copied out rather than read in place. Records of 5 and 4 bytes move the offset to 5,
        // then 9, and the result is 11.
        std::memcpy(&cb, bytes + size, sizeof(cb));
        if (cb == 0)
            break;
        size += cb;
        // The sum is 64-bit and checked after each record, so it cannot wrap before it is
        // compared.
        if (size + kTerminatorBytes > kMaxListBytes)
            throwTooLarge(size + kTerminatorBytes);
    }
    return static_cast<uint32_t>(size + kTerminatorBytes);
}

bool CItemIDList::isEmpty() const {
    return m_list.isValid() && m_list.get()->mkid.cb == 0;
}

const SHITEMID* CItemIDList::getFirstItem() const {
    if (!m_list.isValid() || m_list.get()->mkid.cb == 0)
        return nullptr;
    return &m_list.get()->mkid;
}

const SHITEMID* CItemIDList::getNextItem(const SHITEMID* item) {
    if (!item || item->cb == 0)
        return nullptr;
    const SHITEMID* next = reinterpret_cast<const SHITEMID*>(reinterpret_cast<const BYTE*>(item) + item->cb);
    return next->cb == 0 ? nullptr : next;
}

void CItemIDList::replaceWith(const ITEMIDLIST* first, uint32_t firstBytes, const void* second, uint32_t secondBytes) {
    // Added in 64 bits, since two 32-bit lengths could wrap.
    const uint64_t total = uint64_t(firstBytes) + secondBytes + kTerminatorBytes;
    if (total > kMaxListBytes)
        throwTooLarge(total);
    BYTE* list = static_cast<BYTE*>(CoTaskMemAlloc(static_cast<SIZE_T>(total)));
    if (!list)
        throw CError(String("could not allocate memory"));
    // memcpy must not be given a null pointer, even for zero bytes, and a null list arrives here
    // as exactly that.
    if (firstBytes)
        std::memcpy(list, first, firstBytes);
    if (secondBytes)
        std::memcpy(list + firstBytes, second, secondBytes);
    std::memset(list + firstBytes + secondBytes, 0, kTerminatorBytes);
    // The old list is freed only now, after the copying: both runs may point into it, as in
    // removeLast or when a list is appended to itself.
    m_list.reset(reinterpret_cast<ITEMIDLIST*>(list));
}

void CItemIDList::assign(const ITEMIDLIST* list) {
    if (!list) {
        m_list.reset();
        return;
    }
    replaceWith(list, itemBytesOf(list), nullptr, 0);
}

CItemIDList& CItemIDList::assign(const CItemIDList& other) {
    assign(other.get());
    return *this;
}

void CItemIDList::append(const CItemIDList& other) {
    replaceWith(get(), itemBytesOf(get()), other.get(), itemBytesOf(other.get()));
}

void CItemIDList::appendItem(const SHITEMID* item) {
    if (!item || item->cb < sizeof(item->cb))
        throw CInvalidArgError(String("item"), String("CItemIDList::appendItem"), this);
    replaceWith(get(), itemBytesOf(get()), item, item->cb);
}

const SHITEMID* CItemIDList::getLastItem() const {
    const SHITEMID* last = getFirstItem();
    // For a null or empty list the first item is null, getNextItem returns null for it, and the
    // loop does not run.
    for (const SHITEMID* next = getNextItem(last); next; next = getNextItem(next))
        last = next;
    return last;
}

bool CItemIDList::removeLast() {
    const SHITEMID* last = getLastItem();
    if (!last)
        return false;
    // The offset of the last record is the length of all records before it. With records of 5 and
    // 4 bytes, 5 bytes are kept and the new list takes 7. Removing the only item leaves an empty
    // list, not a null one.
    const uint32_t before =
        static_cast<uint32_t>(reinterpret_cast<const BYTE*>(last) - reinterpret_cast<const BYTE*>(get()));
    replaceWith(get(), before, nullptr, 0);
    return true;
}

P<CItemIDList> CItemIDList::clone() const {
    return New<CItemIDList>(*this);
}

void CItemIDList::split(P<CItemIDList>& parent, P<CItemIDList>& last) const {
    P<CItemIDList> shortened = clone();
    if (!shortened->removeLast()) {
        last = shortened;
        parent = nullptr;
        return;
    }
    P<CItemIDList> single = New<CItemIDList>();
    // The item is read from this list, because the shortened copy no longer has it.
    single->appendItem(getLastItem());
    // Both results are set after the last step that can throw, so a failure leaves the caller's
    // pointers as they were.
    parent = shortened;
    last = single;
}

}  // namespace win32
}  // namespace kavu
