/*
 * Maps a tree of typed values onto one open registry key held in m_key, or onto no key when it was
 * missing at opening. Setters choose a registry type and pass through writeValue; getters go
 * through readFixed when the size is known beforehand and through readVariable otherwise, and both
 * accept a value only if its type fits. Readers give the default for a missing value, while check
 * turns failures of reading and writing into exceptions. Children are separate stores opened
 * relative to m_key. Copying to another store runs in two phases, a recursive snapshot and then
 * the writing.
 */
#include "data/store/win32/CRegistryValueStore.h"

#include <shlwapi.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "core/collections/CArray.h"
#include "core/collections/CEmptyEnum.h"
#include "core/errors/CException.h"
#include "core/errors/CMethodNotImplementedError.h"
#include "core/errors/win32/SystemError.h"
#include "core/memory/CMemoryBlock.h"
#include "core/object/Cast.h"
#include "core/object/New.h"
#include "core/win32/WindowsVersion.h"
#include "data/text/CStringFormat.h"

namespace kavu {
namespace win32 {

namespace {

// The registry's functions return their error code instead of setting the last error.
void check(LONG code) {
    if (code != ERROR_SUCCESS)
        throwSystemError(static_cast<uint32_t>(code), String(null), nullptr);
}

}  // namespace

CRegistryValueStore::CRegistryValueStore(HKEY base, const String& subKey, int flags) {
    const REGSAM access = (flags & kValueStoreRead) ? KEY_READ : 0;
    if (flags & kValueStoreWrite) {
        // createKey is virtual, but during construction the call reaches this class's version, so
        // an override in a derived class has no part in opening the key. m_key takes over the
        // returned handle.
        m_key.reset(createKey(base, subKey, access | KEY_WRITE));
        return;
    }
    CScopedRegKey key;
    const LONG code = RegOpenKeyExW(base, subKey.toUTF16().wideChars(), 0, access, key.receive());
    // Only a missing key is tolerated; denied access raises from the constructor. The store does
    // not look again later, so it stays without a key even if the key is created afterwards.
    if (code == ERROR_FILE_NOT_FOUND)
        return;
    check(code);
    m_key = std::move(key);
}

CRegistryValueStore::~CRegistryValueStore() = default;

// Tries the full path first and climbs only on ERROR_FILE_NOT_FOUND: for A\B\C it makes A\B, which
// may in turn make A, and then tries A\B\C again. A path without a backslash ends the recursion
// and its error is raised. The caller owns the returned handle.
HKEY CRegistryValueStore::createKey(HKEY base, const String& subKey, REGSAM access) {
    const String path = subKey.toUTF16();
    HKEY key = nullptr;
    LONG code =
        RegCreateKeyExW(base, path.wideChars(), 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr, &key, nullptr);
    const IString::Position slash = path->findLast(static_cast<unsigned int>('\\'));
    if (code == ERROR_FILE_NOT_FOUND && !slash.isNone()) {
        // The parent is made first; its key is closed when this function ends.
        const CScopedRegKey parent(createKey(base, path.substring(IString::Position(), slash), access));
        code = RegCreateKeyExW(base, path.wideChars(), 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr, &key,
                               nullptr);
    }
    check(code);
    return key;
}

// The setters all end here. The size is in bytes, and for strings it includes the closing NUL.
// Without a key nothing is called and the substituted code raises through the same check.
void CRegistryValueStore::writeValue(const String& name, DWORD type, const void* data, DWORD size) {
    const LONG code = hasKey() ? RegSetValueExW(m_key.get(), name.toUTF16().wideChars(), 0, type,
                                                static_cast<const BYTE*>(data), size)
                               : ERROR_ACCESS_DENIED;
    check(code);
}

// The match is exact, with no conversion between kinds: a REG_DWORD is missing to a caller that
// asks for REG_QWORD. The buffer must have room for size bytes.
bool CRegistryValueStore::readFixed(const String& name, DWORD type, void* buffer, DWORD size) {
    if (!hasKey())
        return false;
    const String wideName = name.toUTF16();
    DWORD foundType = 0;
    DWORD foundSize = 0;
    // The type and size first: a value of another kind is not read at all, whatever its size.
    LONG code = RegQueryValueExW(m_key.get(), wideName.wideChars(), nullptr, &foundType, nullptr, &foundSize);
    if (code == ERROR_FILE_NOT_FOUND)
        return false;
    check(code);
    if (foundType != type || foundSize != size)
        return false;
    foundSize = size;
    code = RegQueryValueExW(m_key.get(), wideName.wideChars(), nullptr, &foundType, static_cast<BYTE*>(buffer),
                            &foundSize);
    // The value can change between the two calls. If it grew or vanished the code says so here; if
    // its type changed or it shrank, the last comparison fails. Each case counts as missing, but
    // the buffer may already be overwritten, so callers must test the result before using it.
    if (code == ERROR_FILE_NOT_FOUND || code == ERROR_MORE_DATA)
        return false;
    check(code);
    return foundType == type && foundSize == size;
}

// Null means missing or of another type. A value that exists with no data gives a block of size 0
// instead, so callers can tell the two apart.
P<IMemoryBlock> CRegistryValueStore::readVariable(const String& name, DWORD type, DWORD otherType) {
    if (!hasKey())
        return P<IMemoryBlock>();
    const String wideName = name.toUTF16();
    // A value that grows between the two calls is read again at its new size.
    for (int attempt = 0; attempt < 8; ++attempt) {
        DWORD foundType = 0;
        DWORD size = 0;
        LONG code = RegQueryValueExW(m_key.get(), wideName.wideChars(), nullptr, &foundType, nullptr, &size);
        if (code == ERROR_FILE_NOT_FOUND)
            return P<IMemoryBlock>();
        check(code);
        // The test for 0 is needed because REG_NONE is itself 0: without it, a REG_NONE value
        // would pass as the second type when the caller named only one.
        if (foundType != type && (otherType == 0 || foundType != otherType))
            return P<IMemoryBlock>();
        P<CMemoryBlock> block = New<CMemoryBlock>(static_cast<int32_t>(size));
        code = RegQueryValueExW(m_key.get(), wideName.wideChars(), nullptr, &foundType, block->getData(), &size);
        if (code == ERROR_MORE_DATA)
            continue;
        if (code == ERROR_FILE_NOT_FOUND)
            return P<IMemoryBlock>();
        check(code);
        if (foundType != type && (otherType == 0 || foundType != otherType))
            return P<IMemoryBlock>();
        // The second call sets size to the bytes really delivered, which can be fewer than the
        // block was made for if the value shrank in between.
        block->setSize(static_cast<int32_t>(size));
        return block;
    }
    // Reached when the value outgrew its block on all eight attempts; this raises instead of
    // reporting the value as missing.
    check(ERROR_MORE_DATA);
    return P<IMemoryBlock>();
}

String CRegistryValueStore::readText(const String& name, DWORD type, DWORD otherType, const String& defaultValue,
                                     bool* found) {
    P<IMemoryBlock> block = readVariable(name, type, otherType);
    const int size = block ? block->getSize() : 0;
    if (found)
        *found = size >= 2;
    if (size < 2)
        return defaultValue;
    // The data need not end with a NUL; the text ends at the first one, or with the data.
    const wchar_t* units = reinterpret_cast<const wchar_t*>(block->getData());
    // An odd last byte is dropped: 7 bytes give 3 units. For the units a, b, NUL the search stops
    // at length 2; with no NUL it runs to the end and length equals count.
    const int count = size / 2;
    const int length = static_cast<int>(std::find(units, units + count, L'\0') - units);
    return String::fromUTF16(units, length);
}

void CRegistryValueStore::load(P<IInStream>) {
    throw CMethodNotImplementedError(String("CRegistryValueStore::load"));
}

void CRegistryValueStore::store(P<IOutStream>) {
    throw CMethodNotImplementedError(String("CRegistryValueStore::store"));
}

void CRegistryValueStore::setString(const String& name, const String& value) {
    const String text = value.toUTF16();
    // The 2 extra bytes store the closing NUL: "abc" is 6 bytes of text and is written as 8.
    writeValue(name, REG_SZ, text.wideChars(), static_cast<DWORD>(text->getByteLength() + 2));
}

void CRegistryValueStore::setInt(const String& name, int value) {
    writeValue(name, REG_DWORD, &value, 4);
}

void CRegistryValueStore::setInt64(const String& name, int64_t value) {
    // getInt does not read this value back, nor does getInt64 read one written by setInt, since
    // the registry types differ.
    writeValue(name, REG_QWORD, &value, 8);
}

void CRegistryValueStore::setBool(const String& name, bool value) {
    const DWORD data = value ? 1 : 0;
    writeValue(name, REG_DWORD, &data, 4);
}

void CRegistryValueStore::setDouble(const String& name, double value) {
    // The raw bytes carry no mark of being a double: getMemoryBlock returns them as a block, and
    // getDouble accepts any REG_BINARY value of exactly 8 bytes.
    writeValue(name, REG_BINARY, &value, 8);
}

void CRegistryValueStore::setMemoryBlock(const String& name, P<IMemoryBlock> block) {
    // The block must not be null, as it is dereferenced before writeValue looks for a key.
    writeValue(name, REG_BINARY, block->getData(), static_cast<DWORD>(block->getSize()));
}

void CRegistryValueStore::setBinary(const String& name, const void* data, int size) {
    // The size must not be negative: the cast would turn -1 into 4294967295.
    writeValue(name, REG_BINARY, data, static_cast<DWORD>(size));
}

String CRegistryValueStore::getString(const String& name, const String& defaultValue, bool* found) {
    return readText(name, REG_SZ, 0, defaultValue, found);
}

int CRegistryValueStore::getInt(const String& name, int defaultValue, bool* found) {
    int32_t value = 0;
    const bool read = readFixed(name, REG_DWORD, &value, 4);
    if (found)
        *found = read;
    return read ? value : defaultValue;
}

int64_t CRegistryValueStore::getInt64(const String& name, int64_t defaultValue, bool* found) {
    int64_t value = 0;
    const bool read = readFixed(name, REG_QWORD, &value, 8);
    if (found)
        *found = read;
    return read ? value : defaultValue;
}

bool CRegistryValueStore::getBool(const String& name, bool defaultValue, bool* found) {
    DWORD value = 0;
    const bool read = readFixed(name, REG_DWORD, &value, 4);
    if (found)
        *found = read;
    return read ? value != 0 : defaultValue;
}

double CRegistryValueStore::getDouble(const String& name, double defaultValue, bool* found) {
    double value = 0;
    const bool read = readFixed(name, REG_BINARY, &value, 8);
    if (found)
        *found = read;
    return read ? value : defaultValue;
}

P<IMemoryBlock> CRegistryValueStore::getMemoryBlock(const String& name, P<IMemoryBlock> defaultValue, bool* found) {
    P<IMemoryBlock> block = readVariable(name, REG_BINARY, 0);
    if (found)
        *found = block != nullptr;
    return block ? block : defaultValue;
}

P<IValueStore> CRegistryValueStore::getChild(const String& name, int flags) {
    if (!hasKey())
        return P<IValueStore>();
    // The child opens its own handle, so it stays usable after this store is gone. With the write
    // flag a missing sub key is created; without it the child ends up with no key and is turned
    // into null below.
    P<CRegistryValueStore> child = New<CRegistryValueStore>(m_key.get(), name, flags);
    return child->hasKey() ? P<IValueStore>(child) : P<IValueStore>();
}

bool CRegistryValueStore::hasValue(const String& name) {
    // Asks for existence only, so a value of any type counts. A getter can therefore still give
    // its default for a name that is reported here.
    return hasKey() && RegQueryValueExW(m_key.get(), name.toUTF16().wideChars(), nullptr, nullptr, nullptr, nullptr) ==
                           ERROR_SUCCESS;
}

bool CRegistryValueStore::hasChild(const String& name) {
    if (!hasKey())
        return false;
    CScopedRegKey child;
    // Asks for the query right alone. Every failure reads as false, so a sub key that exists but
    // may not be opened is reported as absent.
    if (RegOpenKeyExW(m_key.get(), name.toUTF16().wideChars(), 0, KEY_QUERY_VALUE, child.receive()) != ERROR_SUCCESS)
        return false;
    return true;
}

// Needs a key, which callers must check first. The names are collected before anyone walks them,
// so adding or removing entries during the walk does not disturb it.
P<IArray> CRegistryValueStore::listNames(bool subKeys) {
    P<IArray> names = New<CArray>();
    DWORD longestKey = 0;
    DWORD longestValue = 0;
    check(RegQueryInfoKeyW(m_key.get(), nullptr, nullptr, nullptr, nullptr, &longestKey, nullptr, nullptr,
                           &longestValue, nullptr, nullptr, nullptr));
    const DWORD longest = subKeys ? longestKey : longestValue;
    // Counted in characters: a longest name of 300 gives 2050, one of 1500 gives 3002. The surplus
    // leaves room for the NUL and for longer names added after the query.
    const DWORD capacity = std::max<DWORD>(2 * longest, 2048) + 2;
    std::vector<wchar_t> buffer(capacity);
    for (DWORD index = 0;; ++index) {
        // Set anew on each turn because the call replaces the capacity with the length of the name
        // found, without its NUL.
        DWORD length = capacity;
        const LONG code =
            subKeys ? RegEnumKeyExW(m_key.get(), index, buffer.data(), &length, nullptr, nullptr, nullptr, nullptr)
                    : RegEnumValueW(m_key.get(), index, buffer.data(), &length, nullptr, nullptr, nullptr, nullptr);
        if (code != ERROR_SUCCESS)
            break;
        names->add(String::fromUTF16(buffer.data(), static_cast<int>(length)));
    }
    return names;
}

P<IConstEnum> CRegistryValueStore::getValueNames() {
    if (!hasKey())
        return New<CEmptyEnum>();
    return listNames(false)->createConstEnum();
}

P<IConstEnum> CRegistryValueStore::getChildNames() {
    if (!hasKey())
        return New<CEmptyEnum>();
    return listNames(true)->createConstEnum();
}

void CRegistryValueStore::removeValue(const String& name) {
    check(hasKey() ? RegDeleteValueW(m_key.get(), name.toUTF16().wideChars()) : ERROR_FILE_NOT_FOUND);
}

void CRegistryValueStore::removeChild(const String& name) {
    LONG code = ERROR_FILE_NOT_FOUND;
    if (hasKey()) {
        const String wideName = name.toUTF16();
        // On Windows NT RegDeleteKeyW refuses a key that still has sub keys, so SHDeleteKeyW,
        // which removes the whole tree, is used there.
        code = win32::isWindowsNT() ? static_cast<LONG>(SHDeleteKeyW(m_key.get(), wideName.wideChars()))
                                    : RegDeleteKeyW(m_key.get(), wideName.wideChars());
    }
    check(code);
}

void CRegistryValueStore::flush() {}

void CRegistryValueStore::reload() {}

// The values and sub keys of a key as they were read, to be written elsewhere.
struct CRegistryValueStore::Snapshot {
    // The type decides which of text, block and number holds the data; the others stay null or 0.
    struct Value {
        String name;
        DWORD type;  // REG_SZ, REG_BINARY, REG_DWORD or REG_QWORD
        String text;
        P<IMemoryBlock> block;
        int64_t number;
    };
    std::vector<Value> values;
    // Held by pointer because Snapshot is still incomplete inside its own definition.
    std::vector<std::pair<String, std::unique_ptr<Snapshot>>> children;
};

void CRegistryValueStore::writeSnapshot(const Snapshot& snapshot, IValueStore* target) {
    for (const auto& value : snapshot.values) {
        switch (value.type) {
        case REG_SZ: target->setString(value.name, value.text); break;
        case REG_BINARY: target->setMemoryBlock(value.name, value.block); break;
        case REG_DWORD: target->setInt(value.name, static_cast<int>(value.number)); break;
        // Only REG_QWORD gets here, as takeSnapshot reduces what it reads to the four types.
        default: target->setInt64(value.name, value.number); break;
        }
    }
    for (const auto& child : snapshot.children) {
        // The write flag asks the target to create the child. If it gives null, the child's whole
        // subtree is skipped.
        P<IValueStore> destination = target->getChild(child.first, kValueStoreWrite);
        if (destination)
            writeSnapshot(*child.second, destination);
    }
}

void CRegistryValueStore::assignTo(IValueStore* target) {
    if (!hasKey())
        return;
    // Copying a key X into its own child X\Copy shows why this comes first: with reading and
    // writing interleaved, the walk could meet the children it had just written and copy them
    // again.
    Snapshot snapshot;
    takeSnapshot(snapshot);
    writeSnapshot(snapshot, target);
}

void CRegistryValueStore::takeSnapshot(Snapshot& snapshot) {
    if (!hasKey())
        return;
    P<IArray> values = listNames(false);
    const int valueCount = values->getCount();
    for (int i = 0; i < valueCount; ++i) {
        const String name(cast<IString>(values->get(i)));
        DWORD type = 0;
        const LONG code = RegQueryValueExW(m_key.get(), name.toUTF16().wideChars(), nullptr, &type, nullptr, nullptr);
        if (code != ERROR_SUCCESS) {
            CStringFormat format(String("CRegistryValueStore::assignTo failed with '%d'"));
            format.doInt(code, true);
            throw CException(format.getResult());
        }
        switch (type) {
        case REG_SZ:
        case REG_EXPAND_SZ:
            // RegQueryValueExW does not expand variables, so a REG_EXPAND_SZ text such as %TEMP%\a
            // is copied literally and becomes a plain string in the target.
            snapshot.values.push_back(
                {name, REG_SZ, readText(name, REG_SZ, REG_EXPAND_SZ, String("failed"), nullptr), nullptr, 0});
            break;
        case REG_BINARY: {
            P<CMemoryBlock> fallback = New<CMemoryBlock>(1024);
            std::memset(fallback->getData(), 0, 1024);
            // The fallback is used only if the value vanishes or changes type after the type query
            // above.
            snapshot.values.push_back({name, REG_BINARY, String(null), getMemoryBlock(name, fallback), 0});
            break;
        }
        case REG_DWORD: snapshot.values.push_back({name, REG_DWORD, String(null), nullptr, getInt(name, -1)}); break;
        case REG_DWORD_BIG_ENDIAN: {
            // Most significant byte first, as the type says.
            unsigned char bytes[4];
            // The bytes 00 00 01 02 give 258. Shifting as uint32_t keeps a first byte of 0x80 or
            // more from overflowing a signed int. The result is kept as REG_DWORD, so the target
            // gets an ordinary int.
            const int value = readFixed(name, REG_DWORD_BIG_ENDIAN, bytes, 4)
                                  ? static_cast<int>((uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) |
                                                     (uint32_t(bytes[2]) << 8) | uint32_t(bytes[3]))
                                  : -1;
            snapshot.values.push_back({name, REG_DWORD, String(null), nullptr, value});
            break;
        }
        case REG_QWORD: snapshot.values.push_back({name, REG_QWORD, String(null), nullptr, getInt64(name, -1)}); break;
        default: break;
        }
    }
    P<IArray> children = listNames(true);
    const int childCount = children->getCount();
    for (int i = 0; i < childCount; ++i) {
        const String name(cast<IString>(children->get(i)));
        // A sub key removed since the listing gives null and is left out. One that may not be read
        // raises, which ends the copy before the target has received anything.
        P<IValueStore> source = getChild(name, kValueStoreRead);
        if (CRegistryValueStore* key = dynamic_cast<CRegistryValueStore*>(source.get())) {
            // The entry is added first so that the parent snapshot owns it while the recursion
            // fills it.
            snapshot.children.emplace_back(name, std::unique_ptr<Snapshot>(new Snapshot()));
            key->takeSnapshot(*snapshot.children.back().second);
        }
    }
}

}  // namespace win32
}  // namespace kavu
