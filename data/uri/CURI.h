// CURI: the framework's URI, parsed from a text (never failing) or built from components, keeping
// every component as written and decoded. The filter's subtitle URI, the paths object's file URIs
// and the shell and icon URIs of the file system are CURIs; the icon handle URI derives from it.
#pragma once

#include <string>

#include "core/collections/IEnum.h"
#include "core/object/CObject.h"
#include "core/object/P.h"
#include "core/text/String.h"
#include "data/uri/IURI.h"

namespace kavu {

class CURI : public CObject, public virtual IURI {
public:
    // Makes the URIs of the entries of one folder (defined below).
    class CChildren;

    // The empty URI: every component absent, port -1, relative and hierarchical.
    CURI();
    // Parses the text by the generic URI syntax. Whatever does not fit a rule is simply not split
    // out, so this never fails; a port that is not a number leaves user info, host and port absent.
    explicit CURI(const String& text);
    // Builds a URI from its decoded components (null: absent), quoting each for its raw form. A port
    // text that is not a decimal number raises CParseError.
    CURI(const String& scheme, const String& path, const String& host, const String& port, const String& userInfo,
         const String& query, const String& fragment);
    // A copy of relative, resolved against base.
    CURI(const IURI& base, const IURI& relative);
    explicit CURI(const IURI& other);
    CURI(const CURI& other);
    CURI& operator=(const CURI& other);
    CURI& operator=(const IURI& other);

    // Copies every component through the other URI's getters, so any implementation can be copied.
    void assign(const IURI& other);
    // Replaces the query by the given decoded one (null removes it), quoting it for the raw form.
    void setQuery(const String& query);

    // The code point's UTF-8 bytes as "%XX" escapes with upper-case digits, in a Latin-1 string.
    static String escapeCodePoint(unsigned int codePoint);

    bool isEmpty() const override;
    bool isRelative() const override;
    bool isHierarchical() const override;
    bool isFolder() const override;
    bool hasScheme() const override;
    bool hasScheme(const String& scheme) const override;
    String getScheme() const override;
    String getSchemeSpecificPart() const override;
    String getRawSchemeSpecificPart() const override;
    bool hasAuthority() const override;
    String getAuthority() const override;
    String getRawAuthority() const override;
    bool hasUserInfo() const override;
    String getUserInfo() const override;
    String getRawUserInfo() const override;
    bool hasHost() const override;
    String getHost() const override;
    bool hasPort() const override;
    String getPortString() const override;
    int getPort() const override;
    bool hasPath() const override;
    String getPath() const override;
    String getRawPath() const override;
    bool hasFileName() const override;
    String getFileName() const override;
    String getRawFileName() const override;
    bool hasName() const override;
    String getName() const override;
    String getRawName() const override;
    bool hasExtension(const String& extension) const override;
    bool hasExtension() const override;
    String getExtension() const override;
    String getRawExtension() const override;
    bool hasParentPath() const override;
    String getParentPath() const override;
    String getRawParentPath() const override;
    P<IURI> getParent() const override;
    P<IURI> getFolder() const override;
    bool hasQuery() const override;
    String getQuery() const override;
    String getRawQuery() const override;
    P<IEnum> getQueryParameterNames() const override;
    String getQueryParameter(const String& name) const override;
    bool hasFragment() const override;
    String getFragment() const override;
    String getRawFragment() const override;
    bool isRoot() const override;
    bool isParentRoot() const override;
    void resolve(const IURI& base) override;
    void relativize(const IURI& base) override;
    P<IURI> clone() const override;
    String toASCIIString() const override;
    String toUTF8String() const override;

    // The text form: scheme, authority, path, query and fragment as written.
    String toString() const override;

private:
    // The raw components from which every other field is derived; the in-place operations edit
    // these and store them again, so the URI is consistent after each of them.
    // Every component absent (the given null string), port -1, relative and hierarchical.
    struct Absent {};
    CURI(Absent, const String& absent);
    struct RawParts;

    RawParts rawParts() const;
    void store(const RawParts& parts);
    void rebuildSchemeSpecificPart();

    String m_scheme;
    String m_rawSchemeSpecificPart;
    String m_schemeSpecificPart;
    String m_rawAuthority;
    String m_authority;
    String m_rawUserInfo;
    String m_userInfo;
    String m_host;
    String m_portText;
    int m_port;
    String m_rawPath;
    String m_path;
    String m_rawFileName;
    String m_fileName;
    String m_rawName;
    String m_name;
    String m_rawExtension;
    String m_extension;
    String m_rawParentPath;
    String m_parentPath;
    String m_rawQuery;
    String m_query;
    String m_rawFragment;
    String m_fragment;
    bool m_relative;
    bool m_hierarchical;
};

// Makes the URIs of the entries of one folder URI: for an entry's name (a file, or a folder whose
// URI then ends with "/") the URI that resolving that decoded path against the folder gives. A
// folder listing makes one per entry, so what the folder gives every child is taken apart once,
// and where resolving could change nothing but the path, a child is derived from it directly.
class CURI::CChildren {
public:
    explicit CChildren(const CURI& folder);

    P<CURI> of(const String& name, bool isFolder) const;

private:
    P<CURI> resolved(const String& name, bool isFolder) const;

    CURI m_folder;
    // The folder has a scheme, no query, fragment or file name, and a path that ends with "/" and
    // hides no dot segment or separator: a child adds its quoted name to the path and nothing else.
    bool m_derivable;
    std::wstring m_rawPath;
    std::wstring m_path;
    std::wstring m_rawSchemeSpecificPart;
    std::wstring m_schemeSpecificPart;
};

}  // namespace kavu
