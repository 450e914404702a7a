// CVariantMap: the variant of a JSON object, a map from names to variants kept in key order (by code
// point, case-sensitive), so that enumerating, printing and copying a map always run in that order.
// The JSON value store keeps its content in one; a child store holds the very map of its member.
#pragma once

#include <cstdint>
#include <map>

#include "core/collections/IArray.h"
#include "core/object/CObject.h"
#include "core/object/P.h"
#include "core/text/String.h"
#include "data/json/IVariant.h"

namespace kavu {

class CVariantMap : public CObject, public virtual IVariant {
public:
    CVariantMap() = default;
    CVariantMap(const CVariantMap&) = delete;
    CVariantMap& operator=(const CVariantMap&) = delete;

    // For each entry in key order: "Key: ", the key, "\n", "Value: ", the value's text form, "\n".
    String asString() const override;
    // The same keys with clones of the values.
    P<IVariant> clone() const override;

    // Stores the value under the key, replacing (and releasing) what was there. A value is never
    // null: a null value raises CInvalidArgError.
    void set(const String& key, IVariant* value);
    // Null when the key is absent.
    P<IVariant> get(const String& key) const;
    bool contains(const String& key) const;
    // Nothing when the key is absent.
    void remove(const String& key);
    // A new array of the keys (as string objects) in key order.
    P<IArray> getKeys() const;
    int getCount() const;

    // Typed reads that never convert: a value of another class, or a missing key, gives the default.
    String getString(const String& key, const String& defaultValue) const;
    int64_t getInt64(const String& key, int64_t defaultValue) const;
    double getDouble(const String& key, double defaultValue) const;
    bool getBool(const String& key, bool defaultValue) const;
    // The value when it is a map, else the default (which may be null).
    P<CVariantMap> getMap(const String& key, CVariantMap* defaultValue) const;

    void setInt64(const String& key, int64_t value);
    void setDouble(const String& key, double value);

    // Calls f(key, value) for every entry in key order.
    template <class F>
    void forEachEntry(F f) const {
        for (const auto& entry : m_entries)
            f(entry.first, entry.second.get());
    }

private:
    struct KeyOrder {
        bool operator()(const String& a, const String& b) const;
    };

    std::map<String, P<IVariant>, KeyOrder> m_entries;
};

}  // namespace kavu
