/*
 * Hands out long-lived shared strings, each made on first request. An accessor passes its own key
 * and creator to one helper, which uses the pointer kept in the key or else goes to the global
 * object factory. Callers get a borrowed pointer and must add a reference to keep it.
 */
#include "core/text/SharedStrings.h"

#include "core/globals/CGlobalObjFactory.h"
#include "core/text/StringImpl.h"

namespace kavu {

namespace {

// Several globals share the type IString, so each accessor has its own key, which also remembers
// the string once made.
struct SharedKey {
    IString* string;
};

// The key's address identifies the object in the factory, so two accessors never share an entry.
// The temporary P from getOrCreate ends inside the lambda, which leaves the factory's own
// reference to keep the returned pointer valid.
IString* sharedString(SharedKey& key, P<IString> (*creator)()) {
    return stringImpl::rememberedGlobal(key.string, [&key, creator] {
        P<CGlobalObjFactory> factory(CGlobalObjFactory::getInstance());
        return factory->getOrCreate<IString>(&key, creator).get();
    });
}

SharedKey s_emptyKey;
SharedKey s_nullUTF8Key;
SharedKey s_nullUTF16Key;
SharedKey s_nullUTF16BytesKey;
SharedKey s_nullUTF32Key;
SharedKey s_nullCodePageKey;
SharedKey s_nullLatin1Key;

}  // namespace

IString* getSharedEmptyString() {
    return sharedString(s_emptyKey, &createSharedEmptyString);
}

IString* getNullUTF8String() {
    return sharedString(s_nullUTF8Key, &createNullUTF8String);
}

IString* getNullUTF16String() {
    return sharedString(s_nullUTF16Key, &createNullUTF16String);
}

IString* getNullUTF16BytesString() {
    return sharedString(s_nullUTF16BytesKey, &createNullUTF16BytesString);
}

IString* getNullUTF32String() {
    return sharedString(s_nullUTF32Key, &createNullUTF32String);
}

IString* getNullCodePageString() {
    return sharedString(s_nullCodePageKey, &createNullCodePageString);
}

IString* getNullLatin1String() {
    return sharedString(s_nullLatin1Key, &createNullLatin1String);
}

}  // namespace kavu
