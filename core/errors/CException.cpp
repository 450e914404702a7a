/*
 * Stores the two texts and hands them back by value; clone passes them on in constructor order,
 * description first, to a new CException.
 */
#include "core/errors/CException.h"

#include "core/object/New.h"

namespace kavu {

CException::CException(const String& description, const String& title) : m_title(title), m_description(description) {}

CException::~CException() = default;

String CException::getTitle() const {
    return m_title;
}

String CException::getDescription() const {
    return m_description;
}

P<CException> CException::clone() const {
    return New<CException>(m_description, m_title);
}

}  // namespace kavu
