// IValueStore: a tree of named, typed values behind a URI, the settings file or registry key of a
// component. Each node holds named values (strings, integers, booleans, doubles, binary data) and
// named child stores; a child shares its root's storage, so a change made through a child is a
// change of the root's tree. Stores come from the global value store manager (IValueStoreManager).
#pragma once

#include <cstdint>

#include "core/collections/IConstEnum.h"
#include "core/memory/IMemoryBlock.h"
#include "core/object/IBase.h"
#include "core/object/P.h"
#include "core/text/String.h"
#include "data/stream/IInStream.h"
#include "data/stream/IOutStream.h"

namespace kavu {

// Open flags, passed when a store or a child store is opened; each store kind gives them its own
// effect. Other bits have no meaning.
const int kValueStoreRead = 1;
// The caller writes: what is missing is created.
const int kValueStoreWrite = 2;
const int kValueStoreReadWrite = 3;

// The order of these operations is part of the layout.
class IValueStore : public virtual IBase {
public:
    // Replaces the whole content of the store by what the stream holds.
    virtual void load(P<IInStream> stream) = 0;
    // Writes the whole content of the store to the stream.
    virtual void store(P<IOutStream> stream) = 0;
    virtual void setString(const String& name, const String& value) = 0;
    virtual void setInt(const String& name, int value) = 0;
    virtual void setInt64(const String& name, int64_t value) = 0;
    virtual void setBool(const String& name, bool value) = 0;
    virtual void setDouble(const String& name, double value) = 0;
    virtual void setMemoryBlock(const String& name, P<IMemoryBlock> block) = 0;
    virtual void setBinary(const String& name, const void* data, int size) = 0;
    // The getters return the default when the value is missing; found, when not null, tells whether
    // it was there. What a value of another kind gives is each store's own.
    virtual String getString(const String& name, const String& defaultValue, bool* found = nullptr) = 0;
    virtual int getInt(const String& name, int defaultValue, bool* found = nullptr) = 0;
    virtual int64_t getInt64(const String& name, int64_t defaultValue, bool* found = nullptr) = 0;
    virtual bool getBool(const String& name, bool defaultValue, bool* found = nullptr) = 0;
    virtual double getDouble(const String& name, double defaultValue, bool* found = nullptr) = 0;
    virtual P<IMemoryBlock> getMemoryBlock(const String& name, P<IMemoryBlock> defaultValue, bool* found = nullptr) = 0;
    // A new store object for the child of that name, or null. Stores are not cached: every call
    // makes a new object, and two objects over one child see the same data.
    virtual P<IValueStore> getChild(const String& name, int flags) = 0;
    virtual bool hasValue(const String& name) = 0;
    virtual bool hasChild(const String& name) = 0;
    // The names, as string objects.
    virtual P<IConstEnum> getValueNames() = 0;
    virtual P<IConstEnum> getChildNames() = 0;
    virtual void removeValue(const String& name) = 0;
    virtual void removeChild(const String& name) = 0;
    // Writes the store back to where it came from.
    virtual void flush() = 0;
    // Reads the store again from where it came from.
    virtual void reload() = 0;
    // Copies every value and child store of this store into the target.
    virtual void assignTo(IValueStore* target) = 0;
};

}  // namespace kavu
