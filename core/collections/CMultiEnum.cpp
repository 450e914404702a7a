/*
 * Presents several enumerators as one, with the chain choosing the sub to read from. next() asks
 * for the current sub and takes the element from it directly, so reading here also advances the
 * sub itself. add() has to come before any reading, because a locked chain is refused.
 */
#include "core/collections/CMultiEnum.h"

#include "core/errors/CEndOfEnumError.h"
#include "core/errors/CInvalidObjectStateError.h"
#include "core/errors/Localize.h"

namespace kavu {

void CMultiEnum::add(IEnum* sub) {
    if (m_chain.isLocked()) {
        throw CInvalidObjectStateError(
            localize("kavu.CMultiEnum.addLocked",
                     "No more sub enums can be added to a multi enum after one of its IEnum methods has been "
                     "called."),
            this, nullptr);
    }
    m_chain.add(sub);
}

bool CMultiEnum::hasMore() {
    return m_chain.current() != nullptr;
}

int CMultiEnum::getCount() {
    return m_chain.getCount();
}

P<IBase> CMultiEnum::next() {
    IEnum* sub = m_chain.current();
    if (!sub)
        throw CEndOfEnumError(this, nullptr);
    return sub->next();
}

void CMultiEnum::reset() {
    m_chain.reset();
}

}  // namespace kavu
