// CXmlValueStore: a value store kept in an XML file ("file" URIs of ".xml" files, made by
// CXmlValueStoreFactory). The whole file is read when the store is made and stays in memory as a
// TinyXML document; values are attributes of their store's element, child stores are child elements,
// and the whole file is written again after every change, through CReplacingFileWriter, so a save
// never leaves a half-written file.
//
// File layout: UTF-8 with the byte-order mark EF BB BF, one root element ("valuestore" when the store
// makes it), one TAB per level and "\n" line breaks. Names are escaped (escapeName) so that the file
// can hold every name and reads it back unchanged.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/collections/IConstEnum.h"
#include "core/memory/IMemoryBlock.h"
#include "core/object/CObject.h"
#include "core/object/P.h"
#include "core/text/String.h"
#include "data/store/IValueStore.h"
#include "data/stream/IOutStream.h"
#include "data/uri/CURI.h"
#include "data/uri/IURI.h"

class TiXmlDocument;
class TiXmlElement;

namespace kavu {

class CXmlValueStore : public CObject, public virtual IValueStore {
public:
    // Elements nested deeper than this are refused as a parse error: TinyXML reads each level with a
    // recursive call, and a crafted file must not exhaust the stack.
    static const int kMaxDepth = 1000;

    // Reads the file now, when it exists (its errors leave the constructor); the flags are not used.
    CXmlValueStore(IURI* uri, int flags);
    // A child store over the first child element of that (escaped, UTF-8) name; used by getChild.
    CXmlValueStore(CXmlValueStore* parent, const std::string& elementName);
    ~CXmlValueStore() override;
    CXmlValueStore(const CXmlValueStore&) = delete;
    CXmlValueStore& operator=(const CXmlValueStore&) = delete;

    // CMethodNotImplementedError "CXmlValueStore::load", "CXmlValueStore::store".
    void load(P<IInStream> stream) override;
    void store(P<IOutStream> stream) override;
    // Every change writes the file at once.
    void setString(const String& name, const String& value) override;
    void setInt(const String& name, int value) override;
    void setInt64(const String& name, int64_t value) override;
    void setBool(const String& name, bool value) override;
    // With every digit the double needs to read back exactly.
    void setDouble(const String& name, double value) override;
    // Both store bytes as base64 text, padded with "=".
    void setMemoryBlock(const String& name, P<IMemoryBlock> block) override;
    void setBinary(const String& name, const void* data, int size) override;
    String getString(const String& name, const String& defaultValue, bool* found = nullptr) override;
    // An empty text gives 0; any other text must be a whole decimal number (CParseError otherwise).
    int getInt(const String& name, int defaultValue, bool* found = nullptr) override;
    int64_t getInt64(const String& name, int64_t defaultValue, bool* found = nullptr) override;
    // True only for the text "true".
    bool getBool(const String& name, bool defaultValue, bool* found = nullptr) override;
    double getDouble(const String& name, double defaultValue, bool* found = nullptr) override;
    // The base64-decoded bytes; the default for a missing or empty text. found tells whether the
    // attribute exists.
    P<IMemoryBlock> getMemoryBlock(const String& name, P<IMemoryBlock> defaultValue, bool* found = nullptr) override;
    // The first child element of that name, created (and the file written) when missing and the
    // flags hold 2; else null.
    P<IValueStore> getChild(const String& name, int flags) override;
    bool hasValue(const String& name) override;
    bool hasChild(const String& name) override;
    // In document order; a child name that occurs twice is listed twice.
    P<IConstEnum> getValueNames() override;
    P<IConstEnum> getChildNames() override;
    void removeValue(const String& name) override;
    // Removes the first child element of that name. Child store objects over it read as empty from
    // then on, and raise CInvalidObjectStateError when written to, until a child of that name is
    // made again or the file is reloaded; they never move to a sibling of the same name.
    void removeChild(const String& name) override;
    // Writes the whole file when the tree was ever changed; a child passes the call to its root.
    void flush() override;
    // Reads the file again when it exists. A file that cannot be read or parsed leaves the store as it
    // was. Child store objects find their elements again in the new document.
    void reload() override;
    // CMethodNotImplementedError "CXmlValueStore::assignTo".
    void assignTo(IValueStore* target) override;

    // Names as the file holds them: "__L__" before a first character that may not begin a name
    // (a digit, "-", "." or ":"; the empty name is "__L__" alone), "__32__" for a blank and
    // "__<decimal code>__" for every other character an XML name cannot hold ("_" itself becomes
    // "__95__" only where it would otherwise read as the start of such an escape).
    static String escapeName(const String& name);
    // Every "__L__" removed and every "__<decimal code>__" turned into its character.
    static String unescapeName(const String& name);

private:
    CXmlValueStore* getRoot();
    // This store's element, found again after the tree lost elements; null when it is gone.
    TiXmlElement* findElement();
    // The same, raising CInvalidObjectStateError when it is gone.
    TiXmlElement* requireElement();
    // The attribute text, or null when it (or the element) is missing.
    const char* findAttribute(const String& name);
    // Marks this store and its ancestors changed and writes the file.
    void markChanged();
    // Gives top and every element below it a serial of its own (root only).
    void numberElements(TiXmlElement* top);
    std::unique_ptr<TiXmlDocument> readDocument();
    void writeDocument(IOutStream* stream);

    // Held by the root only; children reach it through their parents.
    std::unique_ptr<TiXmlDocument> m_document;
    TiXmlElement* m_element = nullptr;
    P<CXmlValueStore> m_parent;
    CURI m_uri;
    bool m_modified = false;
    // A child's escaped element name, in UTF-8.
    std::string m_elementName;
    // At the root: raised whenever elements leave the tree (removeChild, reload). At a child: the
    // root's value when its element was last looked up.
    unsigned int m_treeVersion = 0;
    // At the root: raised by every reload. At a child: the document its serial belongs to.
    unsigned int m_documentVersion = 0;
    // At the root: the last serial given to an element (kept as each element's user data), and the
    // last one given before the latest removal.
    uintptr_t m_elementSerial = 0;
    uintptr_t m_removalMark = 0;
    // At a child: its element's serial, 0 before it was first found.
    uintptr_t m_serial = 0;
};

}  // namespace kavu
