// CJsonValueStore: a value store kept as one JSON object in a file ("file" URIs of ".json" files,
// made by CJsonValueStoreFactory). The whole content is one CVariantMap in memory: values and child
// stores are members of the same map, a child store being a member whose value is an object. The
// file is read when the store is made and written only by flush, through CReplacingFileWriter, so a
// save never leaves a half-written file. Files are UTF-8 without byte-order mark, written pretty.
#pragma once

#include <cstdint>

#include "core/collections/IConstEnum.h"
#include "core/memory/IMemoryBlock.h"
#include "core/object/CObject.h"
#include "core/object/P.h"
#include "core/text/String.h"
#include "data/json/CVariantMap.h"
#include "data/store/IValueStore.h"
#include "data/uri/IURI.h"

namespace kavu {

class CJsonValueStore : public CObject, public virtual IValueStore {
public:
    // Keeps a copy of the URI and reads the file when it exists (flags 2, write only, start empty);
    // the parser's errors leave the constructor. Flags 1 never write the file.
    CJsonValueStore(IURI* uri, int flags);
    // A child store over the member name of the parent; used by getChild. It finds the member's map
    // again at every call, so it follows a reload; where the member is gone or no longer an object,
    // it reads as empty and writing raises CInvalidObjectStateError.
    CJsonValueStore(CJsonValueStore* parent, const String& name);
    CJsonValueStore(const CJsonValueStore&) = delete;
    CJsonValueStore& operator=(const CJsonValueStore&) = delete;

    // Replaces the content by the stream's JSON object (an empty text or a top-level array gives an
    // empty store) and forgets the URI, so flush and reload do nothing from then on. A stream that
    // cannot be parsed leaves the store as it was.
    void load(P<IInStream> stream) override;
    // The content as JSON in UTF-8; the stream is flushed, not closed.
    void store(P<IOutStream> stream) override;
    void setString(const String& name, const String& value) override;
    void setInt(const String& name, int value) override;
    void setInt64(const String& name, int64_t value) override;
    void setBool(const String& name, bool value) override;
    void setDouble(const String& name, double value) override;
    // CException "Not implemented".
    void setMemoryBlock(const String& name, P<IMemoryBlock> block) override;
    void setBinary(const String& name, const void* data, int size) override;
    // Each getter reads a member of its own kind, else gives the default; found tells which. getInt
    // takes integers of the int range, getDouble integers too, getBool also the strings "true" (true)
    // and any other text (false).
    String getString(const String& name, const String& defaultValue, bool* found = nullptr) override;
    int getInt(const String& name, int defaultValue, bool* found = nullptr) override;
    int64_t getInt64(const String& name, int64_t defaultValue, bool* found = nullptr) override;
    bool getBool(const String& name, bool defaultValue, bool* found = nullptr) override;
    double getDouble(const String& name, double defaultValue, bool* found = nullptr) override;
    // CException "Not implemented".
    P<IMemoryBlock> getMemoryBlock(const String& name, P<IMemoryBlock> defaultValue, bool* found = nullptr) override;
    // The member's object, made (empty) when the name is free; the flags are not used. A name that
    // holds a value of another kind raises CError and the value stays.
    P<IValueStore> getChild(const String& name, int flags) override;
    // Any member, child objects included.
    bool hasValue(const String& name) override;
    bool hasChild(const String& name) override;
    // Every member name in key order, child objects included.
    P<IConstEnum> getValueNames() override;
    P<IConstEnum> getChildNames() override;
    // Remove the member, whatever its kind; a child store object over it is then gone (see above).
    void removeValue(const String& name) override;
    void removeChild(const String& name) override;
    // Writes the file, except for flags 1, a child store and a store without URI.
    void flush() override;
    // Reads the file again (not for flags 2, a child store or a store without URI). A file that cannot
    // be read or parsed, or that has gone, leaves the store as it was.
    void reload() override;
    // Integers, strings, doubles, booleans and (recursively) child objects; nulls and arrays are
    // skipped. The copy is of the content as it was when the call began, so the target may be a
    // child of this store.
    void assignTo(IValueStore* target) override;

private:
    // This store's map: the root's own, a child's looked up through its parent; null when gone.
    P<CVariantMap> findMap();
    // The same, raising CInvalidObjectStateError when gone.
    P<CVariantMap> requireMap();
    // An empty map when gone, for reads.
    P<CVariantMap> readMap();
    static void assignMap(CVariantMap* source, IValueStore* target);

    const bool m_pretty = true;
    int m_flags;
    P<IURI> m_uri;
    // The root's map; null at a child.
    P<CVariantMap> m_map;
    P<CJsonValueStore> m_parent;
    String m_name;
};

}  // namespace kavu
