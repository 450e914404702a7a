/*
 * Sorts objects into named arrays and runs each operation either on one of them or, for the null
 * key, across them all. Additions go through obtain(), which makes a missing partition; the other
 * methods use find() and treat a missing partition as empty. For the null key, most methods loop
 * over names() and call themselves with each name. That recursion goes one level deep, because
 * obtain() alone stores partitions and refuses the null key.
 */
#include "core/collections/CPartitionedBucket.h"

#include "core/collections/CArray.h"
#include "core/collections/CConstMultiEnum.h"
#include "core/collections/CEmptyEnum.h"
#include "core/collections/CMultiEnum.h"
#include "core/collections/NextString.h"
#include "core/errors/CInvalidArgError.h"
#include "core/object/Cast.h"
#include "core/object/New.h"

namespace kavu {

CPartitionedBucket::CPartitionedBucket() : m_partitions(false) {}

P<IArray> CPartitionedBucket::find(const String& key) {
    P<IBase> partition = m_partitions.get(key);
    return P<IArray>(cast<IArray>(partition.get()));
}

// The method argument serves only to name the public caller in the error. Keys differing in case
// share a partition: after "Docs", the key "docs" finds the same array and names() still yields
// "Docs".
P<IArray> CPartitionedBucket::obtain(const String& key, const char* method) {
    if (key->isNull())
        throw CInvalidArgError(String("null key"), String(method), this, nullptr);
    P<IArray> partition = find(key);
    if (!partition) {
        createArray(partition);
        m_partitions.set(key, partition);
    }
    return partition;
}

std::vector<String> CPartitionedBucket::names() {
    std::vector<String> result;
    P<IConstEnum> names = m_partitions.createNameEnum();
    while (names->hasMore())
        result.push_back(String(nextString(names)));
    return result;
}

void CPartitionedBucket::add(const String& key, IBase* object) {
    obtain(key, "CPartitionedBucket::add")->add(object);
}

void CPartitionedBucket::addAll(const String& key, IEnum* source) {
    obtain(key, "CPartitionedBucket::addAll")->addAll(source);
}

bool CPartitionedBucket::remove(const String& key, IBase* object) {
    if (key->isNull()) {
        // Held for the whole walk: the partition that drops the last reference may not be the last one.
        P<IBase> held(object);
        // The walk goes on after a hit, since the same object may sit in several partitions; the
        // result tells whether at least one of them held it.
        bool removed = false;
        for (const String& name : names()) {
            if (remove(name, object))
                removed = true;
        }
        return removed;
    }
    P<IArray> partition = find(key);
    return partition && partition->remove(object);
}

void CPartitionedBucket::removeAll(const String& key, IEnum* source) {
    // Handing source to each partition in turn would leave it used up after the first, so the
    // loops are nested the other way round.
    if (key->isNull()) {
        // The enumerator is read once; each object leaves every partition that holds it.
        std::vector<String> partitionNames = names();
        while (source->hasMore()) {
            P<IBase> object = source->next();
            for (const String& name : partitionNames)
                remove(name, object);
        }
        return;
    }
    if (P<IArray> partition = find(key))
        partition->removeAll(source);
}

// Drops the partition itself instead of emptying its array. The next add() under that key makes a
// new array, and an enumerator made earlier goes on reading the old storage.
void CPartitionedBucket::clear(const String& key) {
    if (key->isNull())
        m_partitions.clear();
    else
        m_partitions.remove(key);
}

// An object stored in two partitions counts twice: partitions of 2 and 3 elements give 5 even if
// they share one.
int CPartitionedBucket::getCount(const String& key) {
    if (key->isNull()) {
        int total = 0;
        for (const String& name : names())
            total += getCount(name);
        return total;
    }
    P<IArray> partition = find(key);
    return partition ? partition->getCount() : 0;
}

bool CPartitionedBucket::contains(const String& key, IBase* object) {
    if (key->isNull()) {
        for (const String& name : names()) {
            if (contains(name, object))
                return true;
        }
        return false;
    }
    P<IArray> partition = find(key);
    return partition && partition->contains(object);
}

// The chain covers the partitions that exist now; one made later is not part of it. A missing
// partition gives an empty enumerator, so callers need no null check, and asking does not create
// the partition.
P<IEnum> CPartitionedBucket::createEnum(const String& key) {
    if (key->isNull()) {
        P<CMultiEnum> chain = New<CMultiEnum>();
        for (const String& name : names())
            chain->add(createEnum(name));
        return chain;
    }
    P<IArray> partition = find(key);
    if (!partition)
        return New<CEmptyEnum>();
    return partition->createEnum();
}

P<IConstEnum> CPartitionedBucket::createConstEnum(const String& key) {
    if (key->isNull()) {
        P<CConstMultiEnum> chain = New<CConstMultiEnum>();
        for (const String& name : names())
            chain->add(createConstEnum(name));
        return chain;
    }
    P<IArray> partition = find(key);
    if (!partition)
        return New<CEmptyEnum>();
    return partition->createConstEnum();
}

// remove() leaves an emptied partition in the list, so having partitions does not mean having
// objects and each one must be asked.
bool CPartitionedBucket::isEmpty(const String& key) {
    if (key->isNull()) {
        for (const String& name : names()) {
            if (!isEmpty(name))
                return false;
        }
        return true;
    }
    P<IArray> partition = find(key);
    return !partition || partition->isEmpty();
}

void CPartitionedBucket::clearAll(const String& key) {
    clear(key);
}

void CPartitionedBucket::compact(const String& key) {
    if (key->isNull()) {
        for (const String& name : names())
            compact(name);
        return;
    }
    if (P<IArray> partition = find(key))
        partition->compact();
}

}  // namespace kavu
