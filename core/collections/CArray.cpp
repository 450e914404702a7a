/*
 * Keeps an ordered list of reference-counted objects that callers reach by index, by object or
 * through enumerators. Methods pass their work to one storage object made in the constructor, with
 * the objectArrayImpl helpers doing the search and bulk steps on it. insertBefore() and
 * insertOrMove() first turn an object into an index with indexOf(), where a negative result means
 * absent. Enumerators get that same storage and a direction flag, so one class serves forward and
 * reverse walks.
 */
#include "core/collections/CArray.h"

#include "core/collections/HeapSort.h"
#include "core/collections/ObjectArrayImpl.h"
#include "core/errors/CEndOfEnumError.h"
#include "core/object/New.h"

namespace kavu {

using namespace objectArrayImpl;

// --- enumerators ---

CArray::CEnum::CEnum(Storage* storage, bool reversed) : m_cursor(storage, reversed) {}

bool CArray::CEnum::hasMore() {
    return m_cursor.hasMore();
}

int CArray::CEnum::getCount() {
    return m_cursor.getCount();
}

// The end is checked here as well as in hasMore(), because the storage may have shrunk between the
// two calls.
P<IBase> CArray::CEnum::next() {
    if (!m_cursor.hasMore())
        throw CEndOfEnumError(this, nullptr);
    return m_cursor.take();
}

void CArray::CEnum::reset() {
    m_cursor.reset();
}

CArray::CConstEnum::CConstEnum(Storage* storage, bool reversed) : m_cursor(storage, reversed) {}

bool CArray::CConstEnum::hasMore() {
    return m_cursor.hasMore();
}

int CArray::CConstEnum::getCount() {
    return m_cursor.getCount();
}

PC<IBase> CArray::CConstEnum::nextConst() {
    if (!m_cursor.hasMore())
        throw CEndOfEnumError(this, nullptr);
    return m_cursor.take();
}

void CArray::CConstEnum::reset() {
    m_cursor.reset();
}

// --- CArray ---

CArray::CArray() : m_storage(New<Storage>(10)) {}

void CArray::add(IBase* object) {
    m_storage->add(P<IBase>(object));
}

void CArray::addAll(IEnum* source) {
    appendAll(*m_storage, source);
}

bool CArray::remove(IBase* object) {
    return removePointer(*m_storage, object);
}

void CArray::removeAll(IEnum* source) {
    // The qualified name is needed: plain removeAll would find this class's own overloads before
    // the helper.
    objectArrayImpl::removeAll(*m_storage, source);
}

void CArray::clear() {
    m_storage->clear();
}

int CArray::getCount() {
    return m_storage->getCount();
}

bool CArray::contains(IBase* object) {
    return indexOf(object) >= 0;
}

P<IEnum> CArray::createEnum() {
    return New<CEnum>(m_storage.get(), false);
}

P<IConstEnum> CArray::createConstEnum() {
    return New<CConstEnum>(m_storage.get(), false);
}

bool CArray::isEmpty() {
    return m_storage->getCount() == 0;
}

void CArray::clearAll() {
    clear();
}

void CArray::compact() {
    m_storage->compact();
}

// Both counts are read before the array grows. Adding [A, B] to itself gives n = 2 and first = 2,
// the array grows to 4, and slots 2 and 3 take elements 0 and 1; read after setCount(), n would be
// 4.
void CArray::addAll(IArray* other) {
    int n = other->getCount();
    int first = m_storage->getCount();
    m_storage->setCount(first + n);
    // Reading other's first n elements stays right when other is this array: the new slots lie
    // behind them.
    for (int i = 0; i < n; ++i)
        (*m_storage)[first + i] = other->get(i);
}

void CArray::insert(int index, IBase* object) {
    insertAt(*m_storage, index, P<IBase>(object));
}

void CArray::insert(int index, IEnum* source) {
    insertAll(*m_storage, index, source);
}

void CArray::insert(int index, IArray* other) {
    insertArray(*m_storage, index, other);
}

// An absent existing object means append: with 3 elements the object goes in at index 3.
void CArray::insertBefore(IBase* existing, IBase* object) {
    int index = indexOf(existing);
    insert(index < 0 ? m_storage->getCount() : index, object);
}

void CArray::insertBefore(IBase* existing, IEnum* source) {
    insert(indexOf(existing), source);
}

void CArray::insertBefore(IBase* existing, IArray* other) {
    insert(indexOf(existing), other);
}

void CArray::removeAt(int index) {
    m_storage->removeAt(index);
}

// Runs from the last index down so that other may be this array itself: with [A, B, C], C goes at
// 2, then B at 1, then A at 0, and no unread index shifts.
void CArray::removeAll(IArray* other) {
    for (int i = other->getCount() - 1; i >= 0; --i)
        remove(other->getAt(i));
}

// An object already in the array is moved instead of being added a second time. For a move, -1
// stands for the end: with [A, B, C], insertOrMove(-1, A) calls move(3, 0).
void CArray::insertOrMove(int index, IBase* object) {
    int found = indexOf(object);
    if (found >= 0)
        move(index == -1 ? m_storage->getCount() : index, found);
    else
        insert(index, object);
}

void CArray::move(int toIndex, int fromIndex) {
    m_storage->move(toIndex, fromIndex);
}

int CArray::indexOf(IBase* object) {
    return indexOf(object, 0);
}

int CArray::indexOf(IBase* object, int fromIndex) {
    return objectArrayImpl::indexOf(*m_storage, object, fromIndex);
}

void CArray::setCount(int count) {
    m_storage->setCount(count);
}

// Returns a bare pointer without a reference for the caller, who must hold it in a P before any
// call that may drop the element.
IBase* CArray::get(int index) {
    return (*m_storage)[index].get();
}

void CArray::set(int index, IBase* object) {
    (*m_storage)[index] = object;
}

P<IEnum> CArray::createReverseEnum() {
    return New<CEnum>(m_storage.get(), true);
}

P<IConstEnum> CArray::createReverseConstEnum() {
    return New<CConstEnum>(m_storage.get(), true);
}

IBase* CArray::getAt(int index) {
    return get(index);
}

void CArray::sort(Comparator comparator, void* userData) {
    heapSort(m_storage->getItems(), m_storage->getCount(),
             [comparator, userData](const P<IBase>& a, const P<IBase>& b) { return comparator(a, b, userData); });
}

void CArray::sort(bool ascending) {
    heapSort(m_storage->getItems(), m_storage->getCount(),
             ascending ? &compareAscending<P<IBase>> : &compareDescending<P<IBase>>);
}

P<IArray>& createArray(P<IArray>& target) {
    target = New<CArray>();
    return target;
}

P<IEnum> createEnum(IArray* array) {
    return array->createEnum();
}

}  // namespace kavu
