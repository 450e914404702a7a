// CRegistryValueStore: the value store over a key of the Windows registry; values are the key's
// registry values, child stores its sub keys. Every set and remove goes to the registry at once, so
// flush and reload have nothing to do. Made by CRegistryValueStoreFactory for "registry" URIs.
//
// Kinds: strings are REG_SZ, ints and booleans REG_DWORD (any non-zero value reads as true), 64-bit
// integers REG_QWORD, doubles the 8 bytes of the double as REG_BINARY, binary data REG_BINARY. A
// value of another type or size reads as missing: the getter gives its default.
#pragma once

#include <windows.h>

#include <cstdint>

#include "core/collections/IArray.h"
#include "core/collections/IConstEnum.h"
#include "core/memory/IMemoryBlock.h"
#include "core/object/CObject.h"
#include "core/object/P.h"
#include "core/text/String.h"
#include "core/win32/CScopedRegKey.h"
#include "data/store/IValueStore.h"

namespace kavu {
namespace win32 {

class CRegistryValueStore : public CObject, public virtual IValueStore {
public:
    // Opens the sub key of base: with flag 2 through createKey (KEY_WRITE, with KEY_READ for flag 1
    // too), missing keys being created; otherwise with RegOpenKeyExW and KEY_READ for flag 1 (no
    // access without it). A key that does not exist leaves the store without a key: it reads as
    // empty, and writes raise the access-denied CError. Other registry errors raise.
    CRegistryValueStore(HKEY base, const String& subKey, int flags);
    ~CRegistryValueStore() override;
    CRegistryValueStore(const CRegistryValueStore&) = delete;
    CRegistryValueStore& operator=(const CRegistryValueStore&) = delete;

    // Not isValid(): the store of a root key ("registry:HKEY_CURRENT_USER") holds the predefined handle
    // itself, which the scope object rightly never closes but which is a key all the same.
    bool hasKey() const { return m_key.get() != nullptr; }

    // CMethodNotImplementedError "CRegistryValueStore::load", "CRegistryValueStore::store".
    void load(P<IInStream> stream) override;
    void store(P<IOutStream> stream) override;
    void setString(const String& name, const String& value) override;
    void setInt(const String& name, int value) override;
    void setInt64(const String& name, int64_t value) override;
    void setBool(const String& name, bool value) override;
    void setDouble(const String& name, double value) override;
    void setMemoryBlock(const String& name, P<IMemoryBlock> block) override;
    void setBinary(const String& name, const void* data, int size) override;
    // The text up to its first NUL (a value stored without one keeps all its characters); data of
    // fewer than two bytes counts as missing.
    String getString(const String& name, const String& defaultValue, bool* found = nullptr) override;
    int getInt(const String& name, int defaultValue, bool* found = nullptr) override;
    int64_t getInt64(const String& name, int64_t defaultValue, bool* found = nullptr) override;
    bool getBool(const String& name, bool defaultValue, bool* found = nullptr) override;
    double getDouble(const String& name, double defaultValue, bool* found = nullptr) override;
    P<IMemoryBlock> getMemoryBlock(const String& name, P<IMemoryBlock> defaultValue, bool* found = nullptr) override;
    // The sub key (a "\" in the name reaches deeper; "/" is not converted), or null when it cannot be
    // opened or this store has no key.
    P<IValueStore> getChild(const String& name, int flags) override;
    bool hasValue(const String& name) override;
    bool hasChild(const String& name) override;
    // In the registry's order.
    P<IConstEnum> getValueNames() override;
    P<IConstEnum> getChildNames() override;
    // A value or sub key that does not exist raises CFileNotFoundError.
    void removeValue(const String& name) override;
    // The sub key with everything below it.
    void removeChild(const String& name) override;
    void flush() override;
    void reload() override;
    // Values first (REG_SZ and REG_EXPAND_SZ as strings, REG_BINARY, REG_DWORD, REG_DWORD_BIG_ENDIAN
    // as ints, REG_QWORD; other types are left out), then every sub key, recursively. The whole tree
    // is read before anything is written, so the target may lie below this key.
    void assignTo(IValueStore* target) override;

protected:
    // RegSetValueExW; without a key the access-denied error.
    virtual void writeValue(const String& name, DWORD type, const void* data, DWORD size);
    // RegCreateKeyExW, creating missing ancestors first when the registry asks for them.
    virtual HKEY createKey(HKEY base, const String& subKey, REGSAM access);

private:
    // Whether a value of that type and exactly that size was read into buffer.
    bool readFixed(const String& name, DWORD type, void* buffer, DWORD size);
    // The data of a value of one of the two types (the second may be 0), or null.
    P<IMemoryBlock> readVariable(const String& name, DWORD type, DWORD otherType);
    String readText(const String& name, DWORD type, DWORD otherType, const String& defaultValue, bool* found);
    P<IArray> listNames(bool subKeys);
    struct Snapshot;
    void takeSnapshot(Snapshot& snapshot);
    static void writeSnapshot(const Snapshot& snapshot, IValueStore* target);

    CScopedRegKey m_key;
};

}  // namespace win32
}  // namespace kavu
