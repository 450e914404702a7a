#include "data/json/CVariantArray.h"

#include "core/collections/CArray.h"
#include "core/object/Cast.h"
#include "core/object/New.h"

namespace kavu {

CVariantArray::CVariantArray() : m_items(New<CArray>()) {}

String CVariantArray::asString() const {
    String text;
    const int count = m_items->getCount();
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            text += ", ";
        if (IVariant* item = cast<IVariant>(m_items->get(i)))
            text += item->asString();
    }
    return text;
}

P<IVariant> CVariantArray::clone() const {
    P<CVariantArray> copy = New<CVariantArray>();
    const int count = m_items->getCount();
    for (int i = 0; i < count; ++i) {
        IVariant* item = cast<IVariant>(m_items->get(i));
        copy->add(item ? item->clone().get() : nullptr);
    }
    return copy;
}

void CVariantArray::add(IVariant* item) {
    m_items->add(item);
}

int CVariantArray::getCount() const {
    return m_items->getCount();
}

P<IVariant> CVariantArray::get(int index) const {
    return cast<IVariant>(m_items->get(index));
}

}  // namespace kavu
