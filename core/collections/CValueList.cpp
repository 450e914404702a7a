/*
 * Maps names to objects, with typed getters and setters that wrap plain values in objects and
 * unwrap them again. Each key passes through fold() before it reaches the table, while the entry
 * keeps the name as it was first written. Typed setters end in set() and typed getters start from
 * get(), so the folding rule holds for them too. Copying and cloning go through assign(), which
 * reads the source by its name enumerator.
 */
#include "core/collections/CValueList.h"

#include "core/collections/CArray.h"
#include "core/errors/CEndOfEnumError.h"
#include "core/errors/CInvalidArgError.h"
#include "core/object/Cast.h"
#include "core/object/New.h"
#include "core/values/CBool.h"
#include "core/values/CDouble.h"
#include "core/values/CFloat.h"
#include "core/values/CInt.h"
#include "core/values/CInt64.h"
#include "data/text/NumberConversion.h"

namespace kavu {

// --- name enumerator ---

CValueList::CNameEnum::CNameEnum(const CValueList& list) : m_list(&list), m_table(list.m_table) {
    takeNames();
}

// Copies the names out, so changes to the list during a walk do not disturb it. The order follows
// the table's buckets and the nodes chained in each, and is neither sorted nor the order of
// insertion.
void CValueList::CNameEnum::takeNames() {
    m_names.clear();
    m_names.reserve(static_cast<size_t>(m_table.getCount()));
    Table::Node* const* buckets = m_table.getBuckets();
    for (int i = 0; i < m_table.getBucketCount(); ++i) {
        for (Table::Node* node = buckets[i]; node; node = node->next)
            m_names.push_back(node->value.name);
    }
    m_index = 0;
}

bool CValueList::CNameEnum::hasMore() {
    return m_index < m_names.size();
}

// Gives -1 in place of a number, so callers have to walk with hasMore().
int CValueList::CNameEnum::getCount() {
    return -1;
}

PC<IBase> CValueList::CNameEnum::nextConst() {
    if (m_index >= m_names.size())
        throw CEndOfEnumError(nullptr, nullptr);
    return PC<IBase>(m_names[m_index++].get());
}

void CValueList::CNameEnum::reset() {
    takeNames();
}

// --- CValueList ---

CValueList::CValueList(bool caseSensitive) : m_caseSensitive(caseSensitive) {}

// assign() takes a modifiable interface, hence the cast. The copy is shallow: both lists refer to
// the same value objects, so a change inside a nested list shows in both.
CValueList::CValueList(const CValueList& other) : CValueList(other.m_caseSensitive) {
    assign(const_cast<CValueList*>(&other));
}

// Lookups, insertions and removals must all use the folded key. An entry stored without folding
// could not be found again in a case-insensitive list.
String CValueList::fold(const String& key) const {
    return m_caseSensitive ? key : key.toLowerCase();
}

bool CValueList::isCaseSensitive() const {
    return m_caseSensitive;
}

bool CValueList::has(const String& key) const {
    return m_table.find(fold(key)) != nullptr;
}

// Null comes back both for an absent key and for a stored null; has() tells the two apart.
P<IBase> CValueList::get(const String& key) const {
    Table::Node* node = m_table.find(fold(key));
    return node ? node->value.value : P<IBase>();
}

bool CValueList::getBool(const String& key, bool defaultValue) const {
    return toBool(get(key), defaultValue);
}

int CValueList::getInt(const String& key, int defaultValue) const {
    return toInt(get(key), defaultValue);
}

int64_t CValueList::getInt64(const String& key, int64_t defaultValue) const {
    return toInt64(get(key), defaultValue);
}

float CValueList::getFloat(const String& key, float defaultValue) const {
    return toFloat(get(key), defaultValue);
}

double CValueList::getDouble(const String& key, double defaultValue) const {
    return toDouble(get(key), defaultValue);
}

// The default covers three cases: no entry, a value that is not a string, and a string object that
// is itself null. The local P keeps the value alive while the bare cast pointer is in use.
String CValueList::getString(const String& key, const String& defaultValue) const {
    P<IBase> value = get(key);
    IString* string = cast<IString>(value.get());
    if (!string || string->isNull())
        return defaultValue;
    return String(string);
}

String CValueList::getString(const String& key) const {
    P<IBase> value = get(key);
    IString* string = cast<IString>(value.get());
    return string ? String(string) : String(null);
}

P<IURI> CValueList::getURI(const String& key, P<IURI> defaultValue) const {
    P<IBase> value = get(key);
    IURI* uri = cast<IURI>(value.get());
    return uri ? P<IURI>(uri) : defaultValue;
}

P<IValueList> CValueList::getValueList(const String& key, P<IValueList> defaultValue) const {
    P<IBase> value = get(key);
    IValueList* list = cast<IValueList>(value.get());
    return list ? P<IValueList>(list) : defaultValue;
}

// Builds a new array on each call, so adding to or removing from the result leaves the stored
// array alone, though the lists inside are shared. An absent key or a value of another type gives
// an empty array, not null.
P<IArray> CValueList::getValueLists(const String& key) const {
    P<IArray> result;
    createArray(result);
    P<IBase> value = get(key);
    IArray* stored = cast<IArray>(value.get());
    if (!stored)
        return result;
    int n = stored->getCount();
    for (int i = 0; i < n; ++i)
        result->add(castOrThrow<IValueList>(stored->get(i)));
    return result;
}

// Replacing a value returns false and keeps the first spelling of the name. In a case-insensitive
// list, set("Name", a) and then set("NAME", b) leaves one entry under "name" that holds b and is
// still enumerated as "Name".
bool CValueList::set(const String& key, IBase* value) {
    String folded = fold(key);
    if (Table::Node* node = m_table.find(folded)) {
        node->value.value = value;
        return false;
    }
    return m_table.put(folded, Entry{key, P<IBase>(value)});
}

bool CValueList::setInt(const String& key, int value) {
    return set(key, New<CInt>(value));
}

bool CValueList::setInt64(const String& key, int64_t value) {
    return set(key, New<CInt64>(value));
}

bool CValueList::setBool(const String& key, bool value) {
    return set(key, New<CBool>(value));
}

bool CValueList::setDouble(const String& key, double value) {
    return set(key, New<CDouble>(value));
}

bool CValueList::setFloat(const String& key, float value) {
    return set(key, New<CFloat>(value));
}

bool CValueList::setString(const String& key, const String& value) {
    return set(key, value.get());
}

bool CValueList::setInterface(const String& key, IBase* value) {
    return set(key, value);
}

// Stores its own array, so the caller may go on changing the one passed in without affecting this
// list.
bool CValueList::setValueLists(const String& key, P<IArray> lists) {
    if (!lists)
        throw CInvalidArgError(String("lists"), String("CValueList::setValueLists"), this, nullptr);
    P<IArray> stored;
    createArray(stored);
    int n = lists->getCount();
    for (int i = 0; i < n; ++i)
        stored->add(cast<IValueList>(lists->get(i)));
    return set(key, stored);
}

bool CValueList::remove(const String& key) {
    return m_table.remove(fold(key));
}

void CValueList::clear() {
    m_table.clear();
}

P<IConstEnum> CValueList::createNameEnum() const {
    return New<CNameEnum>(*this);
}

P<IValueList> CValueList::clone() const {
    return New<CValueList>(*this);
}

IValueList* CValueList::assign(IValueList* other) {
    // Clearing first would empty the source too.
    if (other == static_cast<IValueList*>(this))
        return this;
    // The source may live only inside this list: clearing would destroy it before it is read.
    P<IValueList> held(other);
    clear();
    // The case mode must be taken over after clearing and before the first set(), because set()
    // folds by it. From a case-sensitive source holding "A" and "a", the old insensitive mode
    // would merge both into one entry.
    m_caseSensitive = other->isCaseSensitive();
    P<IConstEnum> names = other->createNameEnum();
    while (names->hasMore()) {
        PC<IBase> name = names->next();
        String key(const_cast<IString*>(dynamic_cast<const IString*>(name.get())));
        set(key, other->get(key));
    }
    return this;
}

}  // namespace kavu
