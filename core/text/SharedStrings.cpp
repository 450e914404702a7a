#include "core/text/SharedStrings.h"

#include "core/globals/CGlobalObjFactory.h"

namespace kavu {

namespace {

// Several globals share the type IString, so each accessor has its own key.
IString* sharedString(const char* key, P<IString> (*creator)()) {
    P<CGlobalObjFactory> factory(CGlobalObjFactory::getInstance());
    return factory->getOrCreate<IString>(key, creator).get();
}

char kEmptyKey = 0;
char kNullUTF8Key = 0;
char kNullUTF16Key = 0;
char kNullUTF16BytesKey = 0;
char kNullUTF32Key = 0;
char kNullCodePageKey = 0;
char kNullLatin1Key = 0;

}  // namespace

IString* getSharedEmptyString() {
    return sharedString(&kEmptyKey, &createSharedEmptyString);
}

IString* getNullUTF8String() {
    return sharedString(&kNullUTF8Key, &createNullUTF8String);
}

IString* getNullUTF16String() {
    return sharedString(&kNullUTF16Key, &createNullUTF16String);
}

IString* getNullUTF16BytesString() {
    return sharedString(&kNullUTF16BytesKey, &createNullUTF16BytesString);
}

IString* getNullUTF32String() {
    return sharedString(&kNullUTF32Key, &createNullUTF32String);
}

IString* getNullCodePageString() {
    return sharedString(&kNullCodePageKey, &createNullCodePageString);
}

IString* getNullLatin1String() {
    return sharedString(&kNullLatin1Key, &createNullLatin1String);
}

}  // namespace kavu
