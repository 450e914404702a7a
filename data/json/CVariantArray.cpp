/*
 * Keeps the elements as references in one vector: adding shares the caller's item, while clone
 * fills a new array with clones. Null elements are allowed, so code that walks the items has to
 * test them before calling through.
 */
#include "data/json/CVariantArray.h"

#include <iterator>
#include <utility>

#include "core/object/New.h"
#include "data/text/CWideTextBuilder.h"

namespace kavu {

String CVariantArray::asString() const {
    if (m_items.empty())
        return String();
    CWideTextBuilder text;
    for (size_t i = 0; i < m_items.size(); ++i) {
        if (i > 0)
            text.append(L", ");
        // A null element adds no text but keeps its separator: the integers 1 and 3 around a null
        // give "1, , 3".
        if (m_items[i])
            text.append(m_items[i]->asString());
    }
    return text.toString();
}

P<IVariant> CVariantArray::clone() const {
    P<CVariantArray> copy = New<CVariantArray>();
    copy->m_items.reserve(m_items.size());
    for (const P<IVariant>& item : m_items)
        copy->m_items.push_back(item ? item->clone() : P<IVariant>());
    return copy;
}

void CVariantArray::add(IVariant* item) {
    m_items.emplace_back(item);
}

void CVariantArray::addAll(const std::vector<P<IVariant>>& items) {
    m_items.insert(m_items.end(), items.begin(), items.end());
}

void CVariantArray::addAll(std::vector<P<IVariant>>&& items) {
    if (m_items.empty()) {
        // With nothing here to keep, the caller's storage is taken over whole instead of item by
        // item.
        m_items = std::move(items);
        return;
    }
    m_items.insert(m_items.end(), std::make_move_iterator(items.begin()), std::make_move_iterator(items.end()));
}

int CVariantArray::getCount() const {
    return static_cast<int>(m_items.size());
}

P<IVariant> CVariantArray::get(int index) const {
    return m_items[static_cast<size_t>(index)];
}

}  // namespace kavu
