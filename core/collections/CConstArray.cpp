/*
 * Keeps an ordered list of objects that go in and come out as const, so the storage holds them in
 * PC instead of P. Single changes go straight to the storage, while bulk inserts and removals go
 * through the objectArrayImpl helpers; both act on the one storage that the enumerators also read.
 * Bulk inserts take an array of modifiable objects as well as a constant one.
 */
#include "core/collections/CConstArray.h"

#include "core/collections/HeapSort.h"
#include "core/collections/ObjectArrayImpl.h"
#include "core/errors/CEndOfEnumError.h"
#include "core/object/New.h"

namespace kavu {

using namespace objectArrayImpl;

CConstArray::CConstEnum::CConstEnum(Storage* storage) : m_cursor(storage, false) {}

bool CConstArray::CConstEnum::hasMore() {
    return m_cursor.hasMore();
}

int CConstArray::CConstEnum::getCount() {
    return m_cursor.getCount();
}

// At the end it throws before take() is reached, so the cursor stays where it is and reset() can
// start a new walk.
PC<IBase> CConstArray::CConstEnum::nextConst() {
    if (!m_cursor.hasMore())
        throw CEndOfEnumError(this, nullptr);
    return m_cursor.take();
}

void CConstArray::CConstEnum::reset() {
    m_cursor.reset();
}

CConstArray::CConstArray() : m_storage(New<Storage>(10)) {}

void CConstArray::add(const IBase* object) {
    m_storage->add(PC<IBase>(object));
}

void CConstArray::addAll(IConstEnum* source) {
    appendAll(*m_storage, source);
}

bool CConstArray::remove(const IBase* object) {
    return removePointer(*m_storage, object);
}

void CConstArray::removeAll(IConstEnum* source) {
    objectArrayImpl::removeAll(*m_storage, source);
}

void CConstArray::clear() {
    m_storage->clear();
}

int CConstArray::getCount() {
    return m_storage->getCount();
}

bool CConstArray::contains(const IBase* object) {
    return indexOf(object) >= 0;
}

P<IConstEnum> CConstArray::createConstEnum() {
    return New<CConstEnum>(m_storage.get());
}

bool CConstArray::isEmpty() {
    return m_storage->getCount() == 0;
}

void CConstArray::clearAll() {
    clear();
}

void CConstArray::compact() {
    m_storage->compact();
}

void CConstArray::insert(int index, const IBase* object) {
    insertAt(*m_storage, index, PC<IBase>(object));
}

void CConstArray::insert(int index, IConstEnum* source) {
    insertAll(*m_storage, index, source);
}

void CConstArray::insert(int index, IConstArray* other) {
    insertArray(*m_storage, index, other);
}

void CConstArray::insert(int index, IArray* other) {
    insertArray(*m_storage, index, other);
}

// For [A, B], inserting before B uses index 1; an absent existing object gives the count, 2, and
// so appends.
void CConstArray::insertBefore(const IBase* existing, const IBase* object) {
    int index = indexOf(existing);
    insert(index < 0 ? m_storage->getCount() : index, object);
}

void CConstArray::insertBefore(const IBase* existing, IConstEnum* source) {
    insert(indexOf(existing), source);
}

void CConstArray::insertBefore(const IBase* existing, IConstArray* other) {
    insert(indexOf(existing), other);
}

void CConstArray::insertBefore(const IBase* existing, IArray* other) {
    insert(indexOf(existing), other);
}

void CConstArray::removeAt(int index) {
    m_storage->removeAt(index);
}

// Looks the object up first so that one already present changes place and is not added twice. With
// [A, B], insertOrMove(-1, A) finds A at 0 and calls move(2, 0).
void CConstArray::insertOrMove(int index, const IBase* object) {
    int found = indexOf(object);
    if (found >= 0)
        move(index == -1 ? m_storage->getCount() : index, found);
    else
        insert(index, object);
}

void CConstArray::move(int toIndex, int fromIndex) {
    m_storage->move(toIndex, fromIndex);
}

int CConstArray::indexOf(const IBase* object) {
    return indexOf(object, 0);
}

int CConstArray::indexOf(const IBase* object, int fromIndex) {
    // Qualified because the member overloads of indexOf hide the helper of the same name.
    return objectArrayImpl::indexOf(*m_storage, object, fromIndex);
}

void CConstArray::setCount(int count) {
    m_storage->setCount(count);
}

const IBase* CConstArray::get(int index) {
    return (*m_storage)[index].get();
}

void CConstArray::set(int index, const IBase* object) {
    (*m_storage)[index] = object;
}

const IBase* CConstArray::getAt(int index) {
    return get(index);
}

// heapSort compares two elements, while the comparator takes a third argument, so the lambda
// supplies userData. It sorts the storage's own items, so live enumerators see the new order.
void CConstArray::sort(Comparator comparator, void* userData) {
    heapSort(m_storage->getItems(), m_storage->getCount(),
             [comparator, userData](const PC<IBase>& a, const PC<IBase>& b) { return comparator(a, b, userData); });
}

void CConstArray::sort(bool ascending) {
    heapSort(m_storage->getItems(), m_storage->getCount(),
             ascending ? &compareAscending<PC<IBase>> : &compareDescending<PC<IBase>>);
}

// The new array replaces what target held before; returning the same reference lets the call stand
// inside a larger expression.
P<IConstArray>& createConstArray(P<IConstArray>& target) {
    target = New<CConstArray>();
    return target;
}

}  // namespace kavu
