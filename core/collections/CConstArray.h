// CConstArray: the array of constant objects, implementing IConstArray (and IConstBucket). Its
// enumerator shares its storage and is live, like those of CArray.
#pragma once

#include "core/collections/IArray.h"
#include "core/collections/IConstArray.h"
#include "core/collections/IConstBucket.h"
#include "core/collections/IConstEnum.h"
#include "core/collections/TArrayCursor.h"
#include "core/collections/TCleaningSimpleArray.h"
#include "core/object/CObject.h"
#include "core/object/IBase.h"
#include "core/object/P.h"
#include "core/object/PC.h"

namespace kavu {

class CConstArray : public CObject, public virtual IConstArray, public virtual IConstBucket {
public:
    using Storage = TCleaningSimpleArray<PC<IBase>>;

    // A live forward enumerator over the storage.
    class CConstEnum : public CObject, public virtual IConstEnum {
    public:
        explicit CConstEnum(Storage* storage);

        bool hasMore() override;
        int getCount() override;
        void reset() override;

    protected:
        PC<IBase> nextConst() override;

    private:
        TArrayCursor<PC<IBase>> m_cursor;
    };

    CConstArray();
    CConstArray(const CConstArray&) = delete;
    CConstArray& operator=(const CConstArray&) = delete;

    // IConstBucket
    void add(const IBase* object) override;
    void addAll(IConstEnum* source) override;
    bool remove(const IBase* object) override;
    void removeAll(IConstEnum* source) override;
    void clear() override;
    int getCount() override;
    bool contains(const IBase* object) override;
    P<IConstEnum> createConstEnum() override;
    bool isEmpty() override;
    void clearAll() override;
    void compact() override;

    // IConstArray
    void insert(int index, const IBase* object) override;
    void insert(int index, IConstEnum* source) override;
    void insert(int index, IConstArray* other) override;
    void insert(int index, IArray* other) override;
    void insertBefore(const IBase* existing, const IBase* object) override;
    void insertBefore(const IBase* existing, IConstEnum* source) override;
    void insertBefore(const IBase* existing, IConstArray* other) override;
    void insertBefore(const IBase* existing, IArray* other) override;
    void removeAt(int index) override;
    void insertOrMove(int index, const IBase* object) override;
    void move(int toIndex, int fromIndex) override;
    int indexOf(const IBase* object) override;
    int indexOf(const IBase* object, int fromIndex) override;
    void setCount(int count) override;
    const IBase* get(int index) override;
    void set(int index, const IBase* object) override;
    const IBase* getAt(int index) override;
    void sort(Comparator comparator, void* userData) override;
    void sort(bool ascending) override;

private:
    // Made once and never replaced: the enumerators hold it too.
    P<Storage> m_storage;
};

// Fills target with a new empty constant array and returns it.
P<IConstArray>& createConstArray(P<IConstArray>& target);

}  // namespace kavu
