#include "data/json/CVariantArray.h"

#include "core/collections/CArray.h"
#include "core/object/Cast.h"
#include "core/object/New.h"
#include "data/text/CWideTextBuilder.h"

namespace kavu {

CVariantArray::CVariantArray() : m_items(New<CArray>()) {}

String CVariantArray::asString() const {
    const int count = m_items->getCount();
    if (count == 0)
        return String();
    CWideTextBuilder text;
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            text.append(L", ");
        if (IVariant* item = cast<IVariant>(m_items->get(i)))
            text.append(item->asString());
    }
    return text.toString();
}

P<IVariant> CVariantArray::clone() const {
    const int count = m_items->getCount();
    std::vector<P<IVariant>> items;
    items.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        IVariant* item = cast<IVariant>(m_items->get(i));
        items.push_back(item ? item->clone() : P<IVariant>());
    }
    P<CVariantArray> copy = New<CVariantArray>();
    copy->addAll(items);
    return copy;
}

void CVariantArray::add(IVariant* item) {
    m_items->add(item);
}

void CVariantArray::addAll(const std::vector<P<IVariant>>& items) {
    const int first = m_items->getCount();
    m_items->setCount(first + static_cast<int>(items.size()));
    for (size_t i = 0; i < items.size(); ++i)
        m_items->set(first + static_cast<int>(i), items[i].get());
}

int CVariantArray::getCount() const {
    return m_items->getCount();
}

P<IVariant> CVariantArray::get(int index) const {
    return cast<IVariant>(m_items->get(index));
}

}  // namespace kavu
