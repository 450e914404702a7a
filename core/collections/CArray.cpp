#include "core/collections/CArray.h"

#include <vector>

#include "core/collections/HeapSort.h"
#include "core/errors/CEndOfEnumError.h"
#include "core/object/Cast.h"
#include "core/object/IComparable.h"
#include "core/object/New.h"

namespace kavu {

namespace {

int compareAscending(const P<IBase>& a, const P<IBase>& b) {
    if (!a)
        return b ? -1 : 0;
    if (!b)
        return 1;
    return castOrThrow<IComparable>(a.get())->compareTo(b.get());
}

}  // namespace

// --- enumerators ---

CArray::CEnum::CEnum(Storage* storage, bool reversed)
    : m_storage(storage), m_index(reversed ? storage->getCount() - 1 : 0), m_reversed(reversed) {}

bool CArray::CEnum::hasMore() {
    return m_index >= 0 && m_index < m_storage->getCount();
}

int CArray::CEnum::getCount() {
    return m_storage->getCount();
}

P<IBase> CArray::CEnum::next() {
    if (!hasMore())
        throw CEndOfEnumError(this, nullptr);
    P<IBase> element = (*m_storage)[m_index];
    m_index += m_reversed ? -1 : 1;
    return element;
}

void CArray::CEnum::reset() {
    m_index = m_reversed ? m_storage->getCount() - 1 : 0;
}

CArray::CConstEnum::CConstEnum(Storage* storage, bool reversed)
    : m_storage(storage), m_index(reversed ? storage->getCount() - 1 : 0), m_reversed(reversed) {}

bool CArray::CConstEnum::hasMore() {
    return m_index >= 0 && m_index < m_storage->getCount();
}

int CArray::CConstEnum::getCount() {
    return m_storage->getCount();
}

PC<IBase> CArray::CConstEnum::nextConst() {
    if (!hasMore())
        throw CEndOfEnumError(this, nullptr);
    PC<IBase> element = (*m_storage)[m_index];
    m_index += m_reversed ? -1 : 1;
    return element;
}

void CArray::CConstEnum::reset() {
    m_index = m_reversed ? m_storage->getCount() - 1 : 0;
}

// --- CArray ---

CArray::CArray() : m_storage(New<Storage>(10)) {}

void CArray::add(IBase* object) {
    m_storage->add(P<IBase>(object));
}

void CArray::addAll(IEnum* source) {
    int n = source->getCount();
    if (n == -1) {
        while (source->hasMore())
            m_storage->add(source->next());
        return;
    }
    int first = m_storage->getCount();
    m_storage->setCount(first + n);
    for (int i = 0; i < n; ++i)
        (*m_storage)[first + i] = source->next();
}

bool CArray::remove(IBase* object) {
    return m_storage->remove(P<IBase>(object));
}

void CArray::removeAll(IEnum* source) {
    while (source->hasMore())
        remove(source->next());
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
    if (index == -1)
        index = m_storage->getCount();
    P<IBase> element(object);
    m_storage->insertSlots(index, 1);
    (*m_storage)[index] = std::move(element);
}

void CArray::insert(int index, IEnum* source) {
    if (index == -1)
        index = m_storage->getCount();
    int n = source->getCount();
    if (n == -1) {
        while (source->hasMore())
            insert(index++, source->next().get());
        return;
    }
    int oldCount = m_storage->getCount();
    m_storage->setCount(oldCount + n);
    m_storage->moveElements(index + n, index, oldCount - index);
    // The opened slots still hold the tail's old elements; empty them so that an enumerator that
    // ends early leaves nulls, not doubled elements.
    for (int i = 0; i < n; ++i)
        (*m_storage)[index + i] = nullptr;
    for (int i = 0; i < n; ++i)
        (*m_storage)[index + i] = source->next();
}

void CArray::insert(int index, IArray* other) {
    if (index == -1)
        index = m_storage->getCount();
    int n = other->getCount();
    // Take the elements first: when other is this array, opening the slots would shift them.
    std::vector<P<IBase>> elements;
    elements.reserve(static_cast<size_t>(n > 0 ? n : 0));
    for (int i = 0; i < n; ++i)
        elements.emplace_back(other->get(i));
    int oldCount = m_storage->getCount();
    m_storage->setCount(oldCount + n);
    m_storage->moveElements(index + n, index, oldCount - index);
    for (int i = 0; i < n; ++i)
        (*m_storage)[index + i] = std::move(elements[static_cast<size_t>(i)]);
}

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

void CArray::removeAll(IArray* other) {
    for (int i = other->getCount() - 1; i >= 0; --i)
        remove(other->getAt(i));
}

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
    int count = m_storage->getCount();
    for (int i = fromIndex; i < count; ++i) {
        if ((*m_storage)[i].get() == object)
            return i;
    }
    return -1;
}

void CArray::setCount(int count) {
    m_storage->setCount(count);
}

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
    if (ascending) {
        heapSort(m_storage->getItems(), m_storage->getCount(), compareAscending);
    } else {
        heapSort(m_storage->getItems(), m_storage->getCount(),
                 [](const P<IBase>& a, const P<IBase>& b) {
                     if (!a)
                         return b ? 1 : 0;
                     if (!b)
                         return -1;
                     return -castOrThrow<IComparable>(a.get())->compareTo(b.get());
                 });
    }
}

P<IArray>& createArray(P<IArray>& target) {
    target = New<CArray>();
    return target;
}

P<IEnum> createEnum(IArray* array) {
    return array->createEnum();
}

}  // namespace kavu
