#include "core/collections/CMultiEnum.h"

#include "core/collections/CArray.h"
#include "core/errors/CEndOfEnumError.h"
#include "core/errors/CInvalidObjectStateError.h"
#include "core/errors/Localize.h"
#include "core/object/Cast.h"
#include "core/object/New.h"

namespace kavu {

CMultiEnum::CMultiEnum() {
    createArray(m_subs);
}

void CMultiEnum::add(IEnum* sub) {
    if (m_locked) {
        throw CInvalidObjectStateError(
            localize("kavu.CMultiEnum.addLocked",
                     "No more sub enums can be added to a multi enum after one of its IEnum methods has been "
                     "called."),
            this, nullptr);
    }
    m_subs->add(sub);
    int n = sub->getCount();
    if (n == -1)
        m_total = -1;
    else if (m_total != -1)
        m_total += n;
}

void CMultiEnum::position() {
    if (m_current && !m_current->hasMore()) {
        m_current = nullptr;
        ++m_index;
    }
    while (!m_current && m_index < m_subs->getCount()) {
        IEnum* sub = cast<IEnum>(m_subs->get(m_index));
        if (sub && sub->hasMore())
            m_current = sub;
        else
            ++m_index;
    }
}

bool CMultiEnum::hasMore() {
    m_locked = true;
    position();
    return m_current != nullptr;
}

int CMultiEnum::getCount() {
    m_locked = true;
    return m_total;
}

P<IBase> CMultiEnum::next() {
    m_locked = true;
    position();
    if (!m_current)
        throw CEndOfEnumError(this, nullptr);
    return m_current->next();
}

void CMultiEnum::reset() {
    m_locked = true;
    m_index = 0;
    m_current = nullptr;
}

}  // namespace kavu
