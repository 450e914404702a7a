// The bindings of the system services: each creator below is the one place that names the class
// behind a global interface.

#include "core/globals/CGlobalObjFactory.h"
#include "core/object/New.h"
#include "system/CMersenneTwisterRandomNumberGenerator.h"
#include "system/win32/CSystem.h"
#include "system/win32/CTimeManager.h"

namespace kavu {

template <>
P<ISystem> createGlobal<ISystem>() {
    return New<win32::CSystem>();
}

template <>
P<ITimeManager> createGlobal<ITimeManager>() {
    return New<win32::CTimeManager>();
}

template <>
P<CMersenneTwisterRandomNumberGenerator> createGlobal<CMersenneTwisterRandomNumberGenerator>() {
    return New<CMersenneTwisterRandomNumberGenerator>();
}

}  // namespace kavu
