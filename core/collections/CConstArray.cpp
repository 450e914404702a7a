#include "core/collections/CConstArray.h"

#include <vector>

#include "core/collections/HeapSort.h"
#include "core/errors/CEndOfEnumError.h"
#include "core/object/Cast.h"
#include "core/object/IComparable.h"
#include "core/object/New.h"

namespace kavu {

namespace {

int compareAscending(const PC<IBase>& a, const PC<IBase>& b) {
    if (!a)
        return b ? -1 : 0;
    if (!b)
        return 1;
    return castOrThrow<IComparable>(a.get())->compareTo(const_cast<IBase*>(b.get()));
}

int compareDescending(const PC<IBase>& a, const PC<IBase>& b) {
    if (!a)
        return b ? 1 : 0;
    if (!b)
        return -1;
    return -castOrThrow<IComparable>(a.get())->compareTo(const_cast<IBase*>(b.get()));
}

}  // namespace

CConstArray::CConstEnum::CConstEnum(Storage* storage) : m_storage(storage), m_index(0) {}

bool CConstArray::CConstEnum::hasMore() {
    return m_index >= 0 && m_index < m_storage->getCount();
}

int CConstArray::CConstEnum::getCount() {
    return m_storage->getCount();
}

PC<IBase> CConstArray::CConstEnum::nextConst() {
    if (!hasMore())
        throw CEndOfEnumError(this, nullptr);
    return (*m_storage)[m_index++];
}

void CConstArray::CConstEnum::reset() {
    m_index = 0;
}

CConstArray::CConstArray() : m_storage(New<Storage>(10)) {}

void CConstArray::add(const IBase* object) {
    m_storage->add(PC<IBase>(object));
}

void CConstArray::addAll(IConstEnum* source) {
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

bool CConstArray::remove(const IBase* object) {
    return m_storage->remove(PC<IBase>(object));
}

void CConstArray::removeAll(IConstEnum* source) {
    while (source->hasMore())
        remove(source->next().get());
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
    if (index == -1)
        index = m_storage->getCount();
    PC<IBase> element(object);
    m_storage->insertSlots(index, 1);
    (*m_storage)[index] = std::move(element);
}

void CConstArray::insert(int index, IConstEnum* source) {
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

void CConstArray::insertElements(int index, PC<IBase>* elements, int n) {
    int oldCount = m_storage->getCount();
    m_storage->setCount(oldCount + n);
    m_storage->moveElements(index + n, index, oldCount - index);
    for (int i = 0; i < n; ++i)
        (*m_storage)[index + i] = std::move(elements[i]);
}

void CConstArray::insert(int index, IConstArray* other) {
    if (index == -1)
        index = m_storage->getCount();
    // Take the elements first: when other is this array, opening the slots would shift them.
    int n = other->getCount();
    std::vector<PC<IBase>> elements;
    for (int i = 0; i < n; ++i)
        elements.emplace_back(other->get(i));
    insertElements(index, elements.data(), n);
}

void CConstArray::insert(int index, IArray* other) {
    if (index == -1)
        index = m_storage->getCount();
    int n = other->getCount();
    std::vector<PC<IBase>> elements;
    for (int i = 0; i < n; ++i)
        elements.emplace_back(other->get(i));
    insertElements(index, elements.data(), n);
}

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
    int count = m_storage->getCount();
    for (int i = fromIndex; i < count; ++i) {
        if ((*m_storage)[i].get() == object)
            return i;
    }
    return -1;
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

void CConstArray::sort(Comparator comparator, void* userData) {
    heapSort(m_storage->getItems(), m_storage->getCount(),
             [comparator, userData](const PC<IBase>& a, const PC<IBase>& b) { return comparator(a, b, userData); });
}

void CConstArray::sort(bool ascending) {
    heapSort(m_storage->getItems(), m_storage->getCount(), ascending ? compareAscending : compareDescending);
}

P<IConstArray>& createConstArray(P<IConstArray>& target) {
    target = New<CConstArray>();
    return target;
}

}  // namespace kavu
