// The root of every framework error, also a standard exception: a title naming the kind of error and
// a description. Framework operations throw errors by value; callers catch them as CException.
#pragma once

#include <exception>

#include "core/object/CObject.h"
#include "core/object/P.h"
#include "core/text/String.h"

namespace kavu {

// The order of the virtual operations on the standard-exception side (destructor, what, getTitle,
// getDescription, clone, then getURI in the URI errors) is part of the layout.
class CException : public std::exception, public CObject {
public:
    // Description first, title second; both are stored as given, also when null.
    explicit CException(const String& description = null, const String& title = null);
    CException(const CException& other) = default;
    CException& operator=(const CException& other) = default;
    ~CException() override;

    // The description in the ANSI code page: the description's own bytes when it is NUL-terminated
    // code-page text, else a converted copy that this error keeps, so the text stays valid while the
    // error lives and its description is not changed.
    const char* what() const noexcept override;

    virtual String getTitle() const;
    virtual String getDescription() const;
    // A plain CException on the heap with the same title and description, whatever this error's
    // class; the fields of subclasses are not carried over.
    virtual P<CException> clone() const;

protected:
    // For subclasses whose texts are complete only once their own fields are stored.
    void setTitle(const String& title) { m_title = title; }
    void setDescription(const String& description) {
        m_description = description;
        m_narrowDescription = String(null);
    }

private:
    String m_title;
    String m_description;
    // The converted description, made at the first what() that needs it.
    mutable String m_narrowDescription{null};
};

}  // namespace kavu
