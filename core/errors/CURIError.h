// The base of the errors about a URI (file errors, unsupported URI types, stream errors). It keeps a
// clone of the URI, so the error stays complete after the caller's URI changes or goes.
#pragma once

#include "core/errors/CError.h"
#include "core/object/P.h"
#include "data/uri/IURI.h"

namespace kavu {

class CURIError : public CError {
public:
    // Title "Error". A null description reads "Unspecified error"; otherwise every "%URI%" in it
    // reads "<uri unknown>", since there is no URI to name.
    explicit CURIError(const String& description);
    // Title "Error". A null description reads "Unspecified error"; otherwise every "%URI%" in it
    // reads the URI's display path (its Windows path, or its text when it names no file), or
    // "<uri unknown>" for a null URI. Keeps a clone of the URI.
    CURIError(const String& description, IURI* uri);

    // The clone made at construction (the same object on every call); null when there is none.
    virtual P<IURI> getURI() const;

protected:
    // For subclasses that build their own text: "Unspecified error" for now, and a clone of the URI
    // (none for null).
    explicit CURIError(IURI* uri);

    // The description with every "%URI%" replaced by "<uri unknown>"; null stays null.
    static String withoutURI(const String& description);
    // The text that names the URI's file in error texts: the Windows path of a file URI, the URI's
    // own text for any other. Asks the system object, which it makes when it does not exist yet.
    static String displayPathOf(IURI* uri);

private:
    P<IURI> m_uri;
};

}  // namespace kavu
