// CArray: the framework's array of objects, implementing IArray (and IBucket). Its enumerators share
// its storage and are live: they read the current elements at every call.
#pragma once

#include "core/collections/IArray.h"
#include "core/collections/IBucket.h"
#include "core/collections/IConstEnum.h"
#include "core/collections/IEnum.h"
#include "core/collections/TArrayCursor.h"
#include "core/collections/TCleaningSimpleArray.h"
#include "core/object/CObject.h"
#include "core/object/IBase.h"
#include "core/object/P.h"
#include "core/object/PC.h"

namespace kavu {

class CArray : public CObject, public virtual IArray, public virtual IBucket {
public:
    using Storage = TCleaningSimpleArray<P<IBase>>;

    // A live enumerator over the storage, forward or from the last element back.
    class CEnum : public CObject, public virtual IEnum, public virtual IConstEnum {
    public:
        CEnum(Storage* storage, bool reversed);

        bool hasMore() override;
        int getCount() override;
        P<IBase> next() override;
        void reset() override;

    private:
        TArrayCursor<P<IBase>> m_cursor;
    };

    // The same cursor yielding constant objects.
    class CConstEnum : public CObject, public virtual IConstEnum {
    public:
        CConstEnum(Storage* storage, bool reversed);

        bool hasMore() override;
        int getCount() override;
        void reset() override;

    protected:
        PC<IBase> nextConst() override;

    private:
        TArrayCursor<P<IBase>> m_cursor;
    };

    CArray();
    CArray(const CArray&) = delete;
    CArray& operator=(const CArray&) = delete;

    // IBucket
    void add(IBase* object) override;
    void addAll(IEnum* source) override;
    bool remove(IBase* object) override;
    void removeAll(IEnum* source) override;
    void clear() override;
    int getCount() override;
    bool contains(IBase* object) override;
    P<IEnum> createEnum() override;
    P<IConstEnum> createConstEnum() override;
    bool isEmpty() override;
    void clearAll() override;
    void compact() override;

    // IArray
    void addAll(IArray* other) override;
    void insert(int index, IBase* object) override;
    void insert(int index, IEnum* source) override;
    void insert(int index, IArray* other) override;
    void insertBefore(IBase* existing, IBase* object) override;
    void insertBefore(IBase* existing, IEnum* source) override;
    void insertBefore(IBase* existing, IArray* other) override;
    void removeAt(int index) override;
    void removeAll(IArray* other) override;
    void insertOrMove(int index, IBase* object) override;
    void move(int toIndex, int fromIndex) override;
    int indexOf(IBase* object) override;
    int indexOf(IBase* object, int fromIndex) override;
    void setCount(int count) override;
    IBase* get(int index) override;
    void set(int index, IBase* object) override;
    P<IEnum> createReverseEnum() override;
    P<IConstEnum> createReverseConstEnum() override;
    IBase* getAt(int index) override;
    void sort(Comparator comparator, void* userData) override;
    void sort(bool ascending) override;

private:
    // Made once and never replaced: the enumerators hold it too.
    P<Storage> m_storage;
};

// Fills target with a new empty array and returns it.
P<IArray>& createArray(P<IArray>& target);

// An enumerator over the array's elements in order: how every producer of a list hands it out.
P<IEnum> createEnum(IArray* array);

}  // namespace kavu
