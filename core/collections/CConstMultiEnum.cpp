/*
 * Joins constant enumerators into one by passing each step to the chain. A null current sub is the
 * one sign of the end: hasMore() reports it as false and nextConst() turns it into
 * CEndOfEnumError. Subs must be added before reading starts, since add() refuses a locked chain.
 */
#include "core/collections/CConstMultiEnum.h"

#include "core/errors/CEndOfEnumError.h"
#include "core/errors/CInvalidObjectStateError.h"
#include "core/errors/Localize.h"

namespace kavu {

void CConstMultiEnum::add(IConstEnum* sub) {
    if (m_chain.isLocked()) {
        throw CInvalidObjectStateError(
            localize("kavu.CConstMultiEnum.addLocked",
                     "No more sub enums can be added to a multi enum after one of its IConstEnum methods has "
                     "been called."),
            this, nullptr);
    }
    m_chain.add(sub);
}

bool CConstMultiEnum::hasMore() {
    return m_chain.current() != nullptr;
}

int CConstMultiEnum::getCount() {
    return m_chain.getCount();
}

PC<IBase> CConstMultiEnum::nextConst() {
    IConstEnum* sub = m_chain.current();
    if (!sub)
        throw CEndOfEnumError(this, nullptr);
    return sub->next();
}

void CConstMultiEnum::reset() {
    m_chain.reset();
}

}  // namespace kavu
