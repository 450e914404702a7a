/*
 * Reads and changes the members of a tree of variants and moves that tree between memory and JSON
 * text. Getters and setters reach their map through findMap, which returns the root's map or looks
 * a child's up by name. Readers go through readMap and get an empty map when that fails; writers
 * go through requireMap and get an exception. Changes stay in memory until flush hands store the
 * stream of a replacing writer. load and reload parse first and exchange the map afterwards, so a
 * parse error leaves the old content.
 */
#include "data/store/CJsonValueStore.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "core/collections/CArray.h"
#include "core/errors/CError.h"
#include "core/errors/CException.h"
#include "core/errors/CInvalidObjectStateError.h"
#include "core/errors/Localize.h"
#include "core/globals/CGlobalObjFactory.h"
#include "core/object/Cast.h"
#include "core/object/New.h"
#include "data/json/CJsonParser.h"
#include "data/json/CJsonPrinter.h"
#include "data/json/CVariantArray.h"
#include "data/json/CVariantBoolean.h"
#include "data/json/CVariantDouble.h"
#include "data/json/CVariantInt64.h"
#include "data/json/CVariantString.h"
#include "data/store/CReplacingFileWriter.h"
#include "data/text/CTextFileReader.h"
#include "data/uri/IPathes.h"

namespace kavu {

namespace {

// Declared as not returning, which lets getMemoryBlock end without a value.
[[noreturn]] void raiseNotImplemented() {
    throw CException(String("Not implemented"));
}

// Levels of nested objects and arrays from value down, its own included; a tree deeper than limit
// counts as limit + 1, so that any depth is measured on a short stack.
int levelsOf(IVariant* value, int limit) {
    CVariantMap* map = cast<CVariantMap>(value);
    CVariantArray* array = map ? nullptr : cast<CVariantArray>(value);
    if (!map && !array)
        return 0;
    // A list or map met with no levels left counts as one, without a look at its members. With
    // limit 2, a chain of five maps is entered twice, the third map returns 1, and the sum is 3,
    // which is limit + 1.
    if (limit <= 0)
        return 1;
    int deepest = 0;
    if (map) {
        P<IArray> keys = map->getKeys();
        // A child is measured with limit - 1 and so returns at most limit; once deepest is there,
        // further members cannot raise the result and the loop ends.
        for (int i = 0, n = keys->getCount(); i < n && deepest < limit; ++i) {
            P<IVariant> child = map->get(String(cast<IString>(keys->get(i))));
            deepest = std::max(deepest, levelsOf(child.get(), limit - 1));
        }
    } else {
        for (int i = 0, n = array->getCount(); i < n && deepest < limit; ++i)
            deepest = std::max(deepest, levelsOf(array->get(i).get(), limit - 1));
    }
    return 1 + deepest;
}

// The parsed content as the store's map: an object as it is, anything else as an empty object.
P<CVariantMap> mapOf(const P<IVariant>& parsed) {
    CVariantMap* map = cast<CVariantMap>(parsed.get());
    return map ? P<CVariantMap>(map) : New<CVariantMap>();
}

}  // namespace

// The map is made before reload runs, because reload returns early for a missing file or a
// write-only store, which must still have a map.
CJsonValueStore::CJsonValueStore(IURI* uri, int flags)
    : m_flags(flags), m_uri(uri ? uri->clone() : P<IURI>()), m_map(New<CVariantMap>()) {
    reload();
}

CJsonValueStore::CJsonValueStore(CJsonValueStore* parent, const String& name)
    : m_flags(kValueStoreRead), m_parent(parent), m_name(name) {}

// Goes up to the root by recursion and back down by name, with nothing cached. For store b under a
// under the root, the root's map gives a and a's map gives b; if a now holds an integer, the cast
// gives null and so does the whole lookup.
P<CVariantMap> CJsonValueStore::findMap() {
    if (!m_parent)
        return m_map;
    P<CVariantMap> parentMap = m_parent->findMap();
    if (!parentMap)
        return nullptr;
    P<IVariant> member = parentMap->get(m_name);
    return P<CVariantMap>(cast<CVariantMap>(member.get()));
}

P<CVariantMap> CJsonValueStore::requireMap() {
    P<CVariantMap> map = findMap();
    if (!map)
        throw CInvalidObjectStateError(localize(String("kavu.CJsonValueStore.childRemoved"),
                                                String("the child store was removed from its parent")),
                                       this, &typeid(*this));
    return map;
}

// The substitute map is attached to no parent, so anything set in it would be lost: use it for
// reading only.
P<CVariantMap> CJsonValueStore::readMap() {
    P<CVariantMap> map = findMap();
    return map ? map : New<CVariantMap>();
}

// A child puts the new map into its parent's map under its own name, so only the parent's map has
// to exist: loading brings back a child whose member was removed.
void CJsonValueStore::load(P<IInStream> stream) {
    P<CTextFileReader> reader = New<CTextFileReader>(stream, CTextFileReader::ENCODING_UTF8);
    P<CVariantMap> map = mapOf(New<CJsonParser>()->parse(reader->getText()));
    m_uri = nullptr;
    if (m_parent)
        m_parent->requireMap()->set(m_name, map);
    else
        m_map = map;
}

void CJsonValueStore::store(P<IOutStream> stream) {
    P<CVariantMap> map = readMap();
    // A file the parser would refuse is never written: the old one stays.
    if (levelsOf(map.get(), CJsonParser::kMaxDepth) > CJsonParser::kMaxDepth)
        throw CError(
            String("The JSON value store cannot write values nested deeper than 512 levels: they could not be "
                   "read back."));
    // Held in a local so that the bytes last until the write is done. The length passed on is in
    // UTF-8 bytes, which outside ASCII is more than the number of characters.
    const String text = printJson(map, m_pretty).toUTF8();
    stream->writeFully(text.narrowChars(), text->getByteLength());
    stream->flush();
}

void CJsonValueStore::setString(const String& name, const String& value) {
    requireMap()->set(name, New<CVariantString>(value));
}

void CJsonValueStore::setInt(const String& name, int value) {
    requireMap()->setInt64(name, value);
}

void CJsonValueStore::setInt64(const String& name, int64_t value) {
    requireMap()->setInt64(name, value);
}

void CJsonValueStore::setBool(const String& name, bool value) {
    requireMap()->set(name, New<CVariantBoolean>(value));
}

void CJsonValueStore::setDouble(const String& name, double value) {
    requireMap()->setDouble(name, value);
}

void CJsonValueStore::setMemoryBlock(const String&, P<IMemoryBlock>) {
    raiseNotImplemented();
}

void CJsonValueStore::setBinary(const String&, const void*, int) {
    raiseNotImplemented();
}

String CJsonValueStore::getString(const String& name, const String& defaultValue, bool* found) {
    // Holds the variant while the raw pointer from the cast is in use; the map from readMap may be
    // a temporary that ends with this statement.
    P<IVariant> value = readMap()->get(name);
    const CVariantString* text = cast<CVariantString>(value.get());
    if (found)
        *found = text != nullptr;
    return text ? text->getValue() : defaultValue;
}

int CJsonValueStore::getInt(const String& name, int defaultValue, bool* found) {
    P<IVariant> value = readMap()->get(name);
    const CVariantInt64* number = cast<CVariantInt64>(value.get());
    // An integer outside the int range counts as not found rather than being cut: 2147483648 set
    // by setInt64 gives the default here and its own value from getInt64.
    const bool fits = number && number->getValue() >= INT_MIN && number->getValue() <= INT_MAX;
    if (found)
        *found = fits;
    return fits ? static_cast<int>(number->getValue()) : defaultValue;
}

int64_t CJsonValueStore::getInt64(const String& name, int64_t defaultValue, bool* found) {
    P<IVariant> value = readMap()->get(name);
    const CVariantInt64* number = cast<CVariantInt64>(value.get());
    if (found)
        *found = number != nullptr;
    return number ? number->getValue() : defaultValue;
}

bool CJsonValueStore::getBool(const String& name, bool defaultValue, bool* found) {
    P<IVariant> value = readMap()->get(name);
    bool result = defaultValue;
    bool read = true;
    if (const CVariantBoolean* flag = cast<CVariantBoolean>(value.get()))
        result = flag->getValue();
    else if (const CVariantString* text = cast<CVariantString>(value.get()))
        result = text->getValue() == String("true");
    else
        read = false;
    if (found)
        *found = read;
    return result;
}

double CJsonValueStore::getDouble(const String& name, double defaultValue, bool* found) {
    P<IVariant> value = readMap()->get(name);
    double result = defaultValue;
    bool read = true;
    // A double without fraction is written like an integer and reads back as one.
    if (const CVariantDouble* number = cast<CVariantDouble>(value.get()))
        result = number->getValue();
    else if (const CVariantInt64* integer = cast<CVariantInt64>(value.get()))
        result = static_cast<double>(integer->getValue());
    else
        read = false;
    if (found)
        *found = read;
    return result;
}

P<IMemoryBlock> CJsonValueStore::getMemoryBlock(const String&, P<IMemoryBlock>, bool*) {
    raiseNotImplemented();
}

// Asking for a missing child adds an empty object to the content, so hasChild is the way to test
// for one. The object enters the map before the child store is made, since that store keeps only
// the name and looks the object up again.
P<IValueStore> CJsonValueStore::getChild(const String& name, int) {
    P<CVariantMap> map = requireMap();
    P<IVariant> value = map->get(name);
    P<CVariantMap> child = cast<CVariantMap>(value.get());
    if (!child) {
        if (value)
            throw CError(
                localize(String("kavu.CJsonValueStore.notAChild"), String("The value '%NAME%' is not a child store."))
                    .replace(String("%NAME%"), name));
        child = New<CVariantMap>();
        map->set(name, child);
    }
    return New<CJsonValueStore>(this, name);
}

bool CJsonValueStore::hasValue(const String& name) {
    return readMap()->contains(name);
}

bool CJsonValueStore::hasChild(const String& name) {
    P<IVariant> value = readMap()->get(name);
    return cast<CVariantMap>(value.get()) != nullptr;
}

P<IConstEnum> CJsonValueStore::getValueNames() {
    return readMap()->getKeys()->createConstEnum();
}

// Keeps the keys whose values are objects, in the order getKeys gives them. hasChild finds the map
// afresh for each key, which for a nested store repeats the lookup from the root.
P<IConstEnum> CJsonValueStore::getChildNames() {
    P<IArray> keys = readMap()->getKeys();
    const int count = keys->getCount();
    std::vector<String> children;
    for (int i = 0; i < count; ++i) {
        const String key(cast<IString>(keys->get(i)));
        if (hasChild(key))
            children.push_back(key);
    }
    // Sized once: the count is known.
    P<IArray> names = New<CArray>();
    names->setCount(static_cast<int>(children.size()));
    for (size_t i = 0; i < children.size(); ++i)
        names->set(static_cast<int>(i), children[i].get());
    return names->createConstEnum();
}

void CJsonValueStore::removeValue(const String& name) {
    requireMap()->remove(name);
}

void CJsonValueStore::removeChild(const String& name) {
    requireMap()->remove(name);
}

void CJsonValueStore::flush() {
    if (m_flags == kValueStoreRead || !m_uri || m_parent)
        return;
    // The order matters: when store throws, as for a tree nested too deep, commit is skipped and
    // the writer's destructor closes the new file, so the target stays as it was.
    CReplacingFileWriter writer(m_uri);
    store(writer.open());
    writer.commit();
}

void CJsonValueStore::reload() {
    if (!m_uri || m_flags == kValueStoreWrite || m_parent)
        return;
    // The paths object, not the system object: a store must not make hidden windows on a host's thread.
    if (!getGlobal<IPathes>()->exists(m_uri))
        return;
    // The tree is replaced whole: changes not yet flushed are dropped, and child stores see the
    // new content at their next call.
    m_map = mapOf(New<CJsonParser>()->parseFile(m_uri));
}

void CJsonValueStore::assignTo(IValueStore* target) {
    // A deep copy first: the target may be a child of this store, which the copy changes.
    P<IVariant> snapshot = readMap()->clone();
    assignMap(cast<CVariantMap>(snapshot.get()), target);
}

// Merges into the target: members the source lacks are not removed. For {a: 1, b: {c: 2}} it calls
// setInt64 for a, then getChild for b, and the recursion calls setInt64 for c on the store that
// getChild returned.
void CJsonValueStore::assignMap(CVariantMap* source, IValueStore* target) {
    P<IArray> keys = source->getKeys();
    const int count = keys->getCount();
    for (int i = 0; i < count; ++i) {
        const String name(cast<IString>(keys->get(i)));
        P<IVariant> value = source->get(name);
        if (const CVariantInt64* integer = cast<CVariantInt64>(value.get())) {
            target->setInt64(name, integer->getValue());
        } else if (const CVariantString* text = cast<CVariantString>(value.get())) {
            target->setString(name, text->getValue());
        } else if (const CVariantDouble* number = cast<CVariantDouble>(value.get())) {
            target->setDouble(name, number->getValue());
        } else if (const CVariantBoolean* flag = cast<CVariantBoolean>(value.get())) {
            target->setBool(name, flag->getValue());
        } else if (CVariantMap* map = cast<CVariantMap>(value.get())) {
            P<IValueStore> destination = target->getChild(name, kValueStoreReadWrite);
            if (destination)
                assignMap(map, destination);
        }
    }
}

}  // namespace kavu
