// IURI: a parsed URI that keeps every component twice, as written (raw, with percent escapes) and
// decoded. Every file, registry key, shell item, icon and value store of the system is named by one.
// An absent component is the null string, which differs from an empty one.
#pragma once

#include "core/collections/IEnum.h"
#include "core/object/IBase.h"
#include "core/object/P.h"
#include "core/text/String.h"

namespace kavu {

// The order of these operations is part of the layout. The has... queries test the decoded component
// for presence; the getRaw... getters return the form as written.
class IURI : public virtual IBase {
public:
    // Scheme, user info, host, port, query and fragment absent, and the path absent or empty.
    virtual bool isEmpty() const = 0;
    virtual bool isRelative() const = 0;
    // False only for an opaque URI: a scheme followed by a part that does not begin with "/".
    virtual bool isHierarchical() const = 0;
    // The decoded path ends with "/".
    virtual bool isFolder() const = 0;
    virtual bool hasScheme() const = 0;
    // The scheme equals the argument ignoring case.
    virtual bool hasScheme(const String& scheme) const = 0;
    virtual String getScheme() const = 0;
    virtual String getSchemeSpecificPart() const = 0;
    virtual String getRawSchemeSpecificPart() const = 0;
    virtual bool hasAuthority() const = 0;
    virtual String getAuthority() const = 0;
    virtual String getRawAuthority() const = 0;
    virtual bool hasUserInfo() const = 0;
    virtual String getUserInfo() const = 0;
    virtual String getRawUserInfo() const = 0;
    virtual bool hasHost() const = 0;
    virtual String getHost() const = 0;
    // The port text is present.
    virtual bool hasPort() const = 0;
    virtual String getPortString() const = 0;
    // -1 when there is none.
    virtual int getPort() const = 0;
    virtual bool hasPath() const = 0;
    virtual String getPath() const = 0;
    virtual String getRawPath() const = 0;
    virtual bool hasFileName() const = 0;
    virtual String getFileName() const = 0;
    virtual String getRawFileName() const = 0;
    virtual bool hasName() const = 0;
    virtual String getName() const = 0;
    virtual String getRawName() const = 0;
    // The extension, dot included, equals the argument ignoring case; without an extension true only
    // for an argument without characters.
    virtual bool hasExtension(const String& extension) const = 0;
    virtual bool hasExtension() const = 0;
    virtual String getExtension() const = 0;
    virtual String getRawExtension() const = 0;
    virtual bool hasParentPath() const = 0;
    virtual String getParentPath() const = 0;
    virtual String getRawParentPath() const = 0;
    // A new URI for the parent folder; null without a parent path.
    virtual P<IURI> getParent() const = 0;
    // A copy of this URI when it names a folder, else getParent().
    virtual P<IURI> getFolder() const = 0;
    virtual bool hasQuery() const = 0;
    virtual String getQuery() const = 0;
    virtual String getRawQuery() const = 0;
    // The names of the query's parameters, as strings.
    virtual P<IEnum> getQueryParameterNames() const = 0;
    // The null string when there is no such parameter.
    virtual String getQueryParameter(const String& name) const = 0;
    virtual bool hasFragment() const = 0;
    virtual String getFragment() const = 0;
    virtual String getRawFragment() const = 0;
    // The decoded path is exactly "/".
    virtual bool isRoot() const = 0;
    // The decoded parent path is exactly "/".
    virtual bool isParentRoot() const = 0;
    // Resolves this URI against the base, in place.
    virtual void resolve(const IURI& base) = 0;
    // Makes this URI relative to the base, in place.
    virtual void relativize(const IURI& base) = 0;
    // An independent copy.
    virtual P<IURI> clone() const = 0;
    // The text form with every code point of 128 and above percent-encoded.
    virtual String toASCIIString() const = 0;
    // The text form in UTF-8.
    virtual String toUTF8String() const = 0;
};

}  // namespace kavu
