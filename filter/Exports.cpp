// The functions a host calls, exported under their plain names (filter/tarvelo.def) with the Windows
// API calling convention. This is the boundary of the DLL: nothing may unwind through it, so every
// function that does work catches everything and reports it as -1 with a message.
#define TARVELO_BUILDING_DLL
#include "filter/tarvelo.h"

#include <cstdint>
#include <cstring>

#include "filter/CFilterInfoStore.h"
#include "filter/UriParameter.h"

namespace {

const char kFailureFormat[] = "tarvelo: %s %s";
const char kNoInputText[] = "tarvelo don't exspect any input data";
// What qfilter_getLastError gives for a null instance, which has no buffer of its own.
const char kNoInstanceText[] = "";

CFilterInfoStore* storeOf(void* instance) {
    return static_cast<CFilterInfoStore*>(instance);
}

// A decimal integer read as atoi reads it: leading white space, an optional sign, the digits up to
// the first other character, 0 without digits. A value outside the signed 32-bit range gives 0
// instead of wrapping.
int32_t readDecimal(const char* text) {
    if (!text)
        return 0;
    const unsigned char* c = reinterpret_cast<const unsigned char*>(text);
    while (*c == ' ' || (*c >= '\t' && *c <= '\r'))
        ++c;
    bool negative = false;
    if (*c == '+' || *c == '-') {
        negative = *c == '-';
        ++c;
    }
    const int64_t limit = negative ? 2147483648LL : 2147483647LL;
    int64_t magnitude = 0;
    for (; *c >= '0' && *c <= '9'; ++c) {
        magnitude = magnitude * 10 + (*c - '0');
        if (magnitude > limit)
            return 0;
    }
    return static_cast<int32_t>(negative ? -magnitude : magnitude);
}

}  // namespace

extern "C" {

int __stdcall qfilter_initInfoStore(void** instance) {
    if (!instance)
        return -1;
    *instance = nullptr;
    try {
        *instance = new CFilterInfoStore();
        return 0;
    } catch (...) {
        return -1;
    }
}

int __stdcall qfilter_releaseInfoStore(void* instance) {
    delete storeOf(instance);
    return 0;
}

int __stdcall qfilter_setParam(void* instance, const char* name, const char* value) {
    CFilterInfoStore* store = storeOf(instance);
    if (!store)
        return -1;
    try {
        // Keys are compared exactly, case included; other names are ignored.
        if (!name)
            return 0;
        if (std::strcmp(name, "uri") == 0)
            store->uri = uriOfParameter(value);
        else if (std::strcmp(name, "width") == 0)
            store->width = readDecimal(value);
        else if (std::strcmp(name, "height") == 0)
            store->height = readDecimal(value);
        return 0;
    } catch (...) {
        return store->failWithCurrentException(kFailureFormat);
    }
}

const char* __stdcall qfilter_getLastError(void* instance) {
    CFilterInfoStore* store = storeOf(instance);
    return store ? store->lastError : kNoInstanceText;
}

int __stdcall qfilter_close(void* instance) {
    CFilterInfoStore* store = storeOf(instance);
    if (!store)
        return -1;
    try {
        store->close();
        return 0;
    } catch (...) {
        return store->failWithCurrentException(kFailureFormat);
    }
}

int __stdcall qfilter_setInputImage(void* instance, int, int, int, int, int, int, int) {
    CFilterInfoStore* store = storeOf(instance);
    if (store)
        store->setLastError(kNoInputText);
    return -1;
}

int __stdcall qfilter_open(void*) {
    return 0;
}

int __stdcall qfilter_nextFrame(void*) {
    return 0;
}

int __stdcall qfilter_endReadFrame(void*) {
    return 0;
}

int __stdcall qfilter_getInputCount(void*) {
    return 0;
}

}  // extern "C"
