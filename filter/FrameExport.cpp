// qfilter_beginReadFrame, the host's frame call, exported beside the other functions of
// filter/Exports.cpp. Like them it lets nothing unwind: the instance's frame road reports every
// failure as -1 with a message.
#define TARVELO_BUILDING_DLL
#include "filter/tarvelo.h"

#include "filter/CFilterInfoStore.h"

extern "C" int __stdcall qfilter_beginReadFrame(void* instance, double seconds, void** data, int* stride) {
    CFilterInfoStore* store = static_cast<CFilterInfoStore*>(instance);
    if (!store)
        return -1;
    return store->readFrame(seconds, data, stride);
}
