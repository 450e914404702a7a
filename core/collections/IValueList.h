// IValueList: the framework's string-keyed dictionary of objects, with typed getters that fall back to
// a default and typed setters that box numbers. Case-sensitive or not, fixed at construction; a
// case-insensitive list keeps the key text of an entry's first set as its name.
#pragma once

#include <cstdint>

#include "core/collections/IArray.h"
#include "core/collections/IConstEnum.h"
#include "core/object/IBase.h"
#include "core/object/P.h"
#include "core/text/String.h"
#include "data/uri/IURI.h"

namespace kavu {

// The order of these operations is part of the layout.
class IValueList : public virtual IBase {
public:
    virtual bool isCaseSensitive() const = 0;
    virtual bool has(const String& key) const = 0;
    // The stored object, or null when the key is absent.
    virtual P<IBase> get(const String& key) const = 0;
    // The typed getters give the default for an absent key and for an object of another type.
    // Numbers convert into one another; floating values truncate toward zero for the integers.
    virtual bool getBool(const String& key, bool defaultValue) const = 0;
    virtual int getInt(const String& key, int defaultValue) const = 0;
    virtual int64_t getInt64(const String& key, int64_t defaultValue) const = 0;
    virtual float getFloat(const String& key, float defaultValue) const = 0;
    virtual double getDouble(const String& key, double defaultValue) const = 0;
    // The default also for the null string.
    virtual String getString(const String& key, const String& defaultValue) const = 0;
    virtual P<IURI> getURI(const String& key, P<IURI> defaultValue) const = 0;
    virtual P<IValueList> getValueList(const String& key, P<IValueList> defaultValue) const = 0;
    // Always a new array: the stored array's elements as value lists (nulls stay null), or empty when
    // no array is stored. An element that is no value list raises CCastError.
    virtual P<IArray> getValueLists(const String& key) const = 0;
    // The setters return true when the key was new; an existing entry keeps its name.
    virtual bool set(const String& key, IBase* value) = 0;
    virtual bool setInt(const String& key, int value) = 0;
    virtual bool setInt64(const String& key, int64_t value) = 0;
    virtual bool setBool(const String& key, bool value) = 0;
    virtual bool setDouble(const String& key, double value) = 0;
    virtual bool setFloat(const String& key, float value) = 0;
    virtual bool setString(const String& key, const String& value) = 0;
    // Stores the object behind any framework interface pointer.
    virtual bool setInterface(const String& key, IBase* value) = 0;
    // Stores a new array of lists' elements as value lists (null for one that is not).
    virtual bool setValueLists(const String& key, P<IArray> lists) = 0;
    // True when the key was present.
    virtual bool remove(const String& key) = 0;
    virtual void clear() = 0;
    // The names of the entries, as strings.
    virtual P<IConstEnum> createNameEnum() const = 0;
    // A new list with the same case sensitivity and entries, sharing the value objects.
    virtual P<IValueList> clone() const = 0;
    // Replaces this list's entries and case sensitivity by other's (values shared) and returns this
    // list; assigning a list to itself leaves it as it was.
    virtual IValueList* assign(IValueList* other) = 0;
};

}  // namespace kavu
