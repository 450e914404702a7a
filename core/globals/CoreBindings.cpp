// The bindings of the core library: each creator below is the one place that names the class behind
// a global interface (or, for the mutex factory, behind the factory every lock is made by).

#include "core/errors/CStringLocalizer.h"
#include "core/globals/CGlobalObjFactory.h"
#include "core/memory/CAllocationTracker.h"
#include "core/object/New.h"
#include "core/text/CLatin1CharEncoding.h"
#include "core/text/CUTF16CharEncoding.h"
#include "core/text/CUTF32CharEncoding.h"
#include "core/text/CUTF8CharEncoding.h"
#include "core/text/SharedStrings.h"
#include "core/text/TNullString.h"
#include "core/text/win32/CCPCharEncoding.h"
#include "core/threads/CThreadLocalStorage.h"
#include "core/threads/CThreadLocalStorageManager.h"
#include "core/threads/IMutexFactory.h"
#include "core/threads/win32/CMutexFactory.h"
#include "core/threads/win32/CSignalFactory.h"
#include "core/threads/win32/CSimpleThreadLocalStorageFactory.h"
#include "core/threads/win32/CThreadManager.h"

namespace kavu {

// Not a global: the shared mutex factory and every global object factory make their own with it.
P<IMutexFactory> createMutexFactory() {
    return New<win32::CMutexFactory>();
}

template <>
P<CUTF8CharEncoding> createGlobal<CUTF8CharEncoding>() {
    return New<CUTF8CharEncoding>();
}

template <>
P<CUTF16CharEncoding> createGlobal<CUTF16CharEncoding>() {
    return New<CUTF16CharEncoding>();
}

template <>
P<CUTF32CharEncoding> createGlobal<CUTF32CharEncoding>() {
    return New<CUTF32CharEncoding>();
}

template <>
P<CCPCharEncoding> createGlobal<CCPCharEncoding>() {
    return New<CCPCharEncoding>();
}

template <>
P<CLatin1CharEncoding> createGlobal<CLatin1CharEncoding>() {
    return New<CLatin1CharEncoding>();
}

template <>
P<IStringLocalizer> createGlobal<IStringLocalizer>() {
    return New<CStringLocalizer>();
}

template <>
P<IAllocationTracker> createGlobal<IAllocationTracker>() {
    return New<CAllocationTracker>();
}

template <>
P<ISignalFactory> createGlobal<ISignalFactory>() {
    return New<win32::CSignalFactory>();
}

template <>
P<ISimpleThreadLocalStorageFactory> createGlobal<ISimpleThreadLocalStorageFactory>() {
    return New<win32::CSimpleThreadLocalStorageFactory>();
}

// Its constructor requests the thread-local storage factory and the thread manager, which are
// therefore stored before it and destroyed after it.
template <>
P<CThreadLocalStorageManager> createGlobal<CThreadLocalStorageManager>() {
    return New<CThreadLocalStorageManager>();
}

// The one process-wide framework slot: errors keep each thread's narrow description text in it.
template <>
P<CThreadLocalStorage> createGlobal<CThreadLocalStorage>() {
    return New<CThreadLocalStorage>();
}

template <>
P<IThreadManager> createGlobal<IThreadManager>() {
    return New<win32::CThreadManager>();
}

// The shared empty UTF-8 string references a static empty text; each null string owns its own copy.
P<IString> createSharedEmptyString() {
    static const unsigned char empty[1] = {0};
    return New<CUTF8String>(empty, -1, 0, CString::REFERENCE);
}

P<IString> createNullUTF8String() {
    return New<TNullString<unsigned char, CUTF8String>>();
}

P<IString> createNullUTF16String() {
    return New<TNullString<wchar_t, CWCharString>>();
}

P<IString> createNullUTF16BytesString() {
    return New<TNullString<unsigned char, CUTF16String>>();
}

P<IString> createNullUTF32String() {
    return New<TNullString<unsigned int, CUTF32String>>();
}

P<IString> createNullCodePageString() {
    return New<TNullString<unsigned char, CCPString>>();
}

P<IString> createNullLatin1String() {
    return New<TNullString<char, CLatin1String>>();
}

}  // namespace kavu
