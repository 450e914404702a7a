/*
 * Hands the description and class name to CError, and clones through New so a copy keeps its
 * derived type.
 */
#include "subtitle/CSubtitleException.h"

#include "core/object/New.h"

namespace subtitle {

CSubtitleException::CSubtitleException(const kavu::String& description)
    : kavu::CError(description, kavu::String("CSubtitleException")) {}

kavu::P<kavu::CException> CSubtitleException::clone() const {
    return kavu::New<CSubtitleException>(*this);
}

}  // namespace subtitle
