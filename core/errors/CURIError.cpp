#include "core/errors/CURIError.h"

namespace kavu {

String CURIError::withoutURI(const String& description) {
    if (description->isNull())
        return description;
    return description.replace(String("%URI%"), String("<uri unknown>"));
}

CURIError::CURIError(const String& description) : CError() {
    if (!description->isNull())
        setDescription(withoutURI(description));
}

CURIError::CURIError(IURI* uri) : CError(), m_uri(uri ? uri->clone() : P<IURI>()) {}

P<IURI> CURIError::getURI() const {
    return m_uri;
}

}  // namespace kavu
