/*
 * Turns a description with an optional "%URI%" marker into the final error text at construction. A
 * null description leaves the text that CError set; any other overwrites it through
 * setDescription.
 */
#include "core/errors/CURIError.h"

#include "system/SystemWindowsPathOf.h"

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

// The clone is made before the description is looked at, so getURI() works even when the
// description is null.
CURIError::CURIError(const String& description, IURI* uri) : CError(), m_uri(uri ? uri->clone() : P<IURI>()) {
    if (description->isNull())
        return;
    // Without a URI, "Cannot open %URI%" becomes "Cannot open <uri unknown>".
    if (!uri) {
        setDescription(withoutURI(description));
        return;
    }
    // The path is asked for only when the text shows it: the conversion may make the system object.
    if (description->find("%URI%").isNone())
        setDescription(description);
    else
        setDescription(description.replace(String("%URI%"), displayPathOf(uri)));
}

String CURIError::displayPathOf(IURI* uri) {
    return systemWindowsPathOf(uri, true);
}

CURIError::CURIError(IURI* uri) : CError(), m_uri(uri ? uri->clone() : P<IURI>()) {}

P<IURI> CURIError::getURI() const {
    return m_uri;
}

}  // namespace kavu
