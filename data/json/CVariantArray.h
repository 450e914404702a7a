// CVariantArray: the variant of a JSON array, an ordered list of variants.
#pragma once

#include <vector>

#include "core/object/CObject.h"
#include "core/object/P.h"
#include "core/text/String.h"
#include "data/json/IVariant.h"

namespace kavu {

class CVariantArray : public CObject, public virtual IVariant {
public:
    CVariantArray() = default;
    CVariantArray(const CVariantArray&) = delete;
    CVariantArray& operator=(const CVariantArray&) = delete;

    // The elements' text forms joined by ", ", without brackets.
    String asString() const override;
    // Holds clones of the elements, in order.
    P<IVariant> clone() const override;

    // Appends the item, with a reference.
    void add(IVariant* item);
    // Appends the items in order, growing the storage once.
    void addAll(const std::vector<P<IVariant>>& items);
    void addAll(std::vector<P<IVariant>>&& items);
    int getCount() const;
    // The caller keeps the index within 0 .. count - 1.
    P<IVariant> get(int index) const;

    // Calls f(item) for every element in order.
    template <class F>
    void forEachItem(F f) const {
        for (const P<IVariant>& item : m_items)
            f(item.get());
    }

private:
    std::vector<P<IVariant>> m_items;
};

}  // namespace kavu
