// CValueList: the value list over a chained hash table of entries, keyed by the folded key (lower case
// in a case-insensitive list). The string localizer and the partitioned bucket embed one.
#pragma once

#include <vector>

#include "core/collections/IConstEnum.h"
#include "core/collections/IValueList.h"
#include "core/collections/TSimpleHashTable.h"
#include "core/object/CObject.h"
#include "core/object/IBase.h"
#include "core/object/P.h"
#include "core/object/PC.h"
#include "core/text/String.h"

namespace kavu {

class CValueList : public CObject, public virtual IValueList {
public:
    struct Entry {
        // The key as the caller spelled it when the entry was made.
        String name;
        P<IBase> value;
    };

    using Table = TSimpleHashTable<String, Entry>;

    // Yields the names of the entries, by bucket and within a bucket from the head of its chain. It
    // takes the names when it is made and at reset(), so changing the list while it is read never
    // touches freed entries: names added later are not yielded, names removed later still are.
    class CNameEnum : public CObject, public virtual IConstEnum {
    public:
        // Holds a reference to the list, so reset() after the caller dropped it reads live memory.
        explicit CNameEnum(const CValueList& list);

        bool hasMore() override;
        // -1: the count is not told.
        int getCount() override;
        void reset() override;

    protected:
        // The next name (a constant string); CEndOfEnumError with no object past the last.
        PC<IBase> nextConst() override;

    private:
        void takeNames();

        PC<CValueList> m_list;
        const Table& m_table;
        std::vector<String> m_names;
        size_t m_index = 0;
    };

    explicit CValueList(bool caseSensitive);
    // An empty table, then assign() from the source.
    CValueList(const CValueList& other);
    CValueList& operator=(const CValueList&) = delete;

    bool isCaseSensitive() const override;
    bool has(const String& key) const override;
    P<IBase> get(const String& key) const override;
    bool getBool(const String& key, bool defaultValue) const override;
    int getInt(const String& key, int defaultValue) const override;
    int64_t getInt64(const String& key, int64_t defaultValue) const override;
    float getFloat(const String& key, float defaultValue) const override;
    double getDouble(const String& key, double defaultValue) const override;
    String getString(const String& key, const String& defaultValue) const override;
    // The stored string, or the null string when the key is absent or holds no string.
    String getString(const String& key) const;
    P<IURI> getURI(const String& key, P<IURI> defaultValue) const override;
    P<IValueList> getValueList(const String& key, P<IValueList> defaultValue) const override;
    P<IArray> getValueLists(const String& key) const override;
    bool set(const String& key, IBase* value) override;
    bool setInt(const String& key, int value) override;
    bool setInt64(const String& key, int64_t value) override;
    bool setBool(const String& key, bool value) override;
    bool setDouble(const String& key, double value) override;
    bool setFloat(const String& key, float value) override;
    bool setString(const String& key, const String& value) override;
    bool setInterface(const String& key, IBase* value) override;
    // CInvalidArgError for null lists.
    bool setValueLists(const String& key, P<IArray> lists) override;
    bool remove(const String& key) override;
    void clear() override;
    P<IConstEnum> createNameEnum() const override;
    P<IValueList> clone() const override;
    IValueList* assign(IValueList* other) override;

    // The table, for tests and for owners that look at its growth.
    const Table& getTable() const { return m_table; }

private:
    String fold(const String& key) const;

    Table m_table;
    bool m_caseSensitive;
};

}  // namespace kavu
