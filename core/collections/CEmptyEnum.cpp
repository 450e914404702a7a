/*
 * Behaves as an enumerator that stands at its end from the start, also after reset().
 */
#include "core/collections/CEmptyEnum.h"

#include "core/errors/CEndOfEnumError.h"

namespace kavu {

bool CEmptyEnum::hasMore() {
    return false;
}

int CEmptyEnum::getCount() {
    return 0;
}

P<IBase> CEmptyEnum::next() {
    throw CEndOfEnumError(this, nullptr);
}

void CEmptyEnum::reset() {}

}  // namespace kavu
