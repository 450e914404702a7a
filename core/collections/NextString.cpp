#include "core/collections/NextString.h"

namespace kavu {

P<IString> nextString(P<IConstEnum>& source) {
    PC<IBase> element = source->next();
    // Strings never change, so handing out the constant element as a string is safe.
    return P<IString>(const_cast<IString*>(dynamic_cast<const IString*>(element.get())));
}

P<IString> nextString(P<IEnum>& source) {
    P<IBase> element = source->next();
    return P<IString>(dynamic_cast<IString*>(element.get()));
}

}  // namespace kavu
