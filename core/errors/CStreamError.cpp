/*
 * Hands description and URI to CURIError, which does all the work.
 */
#include "core/errors/CStreamError.h"

namespace kavu {

CStreamError::CStreamError(const String& description, IURI* uri) : CURIError(description, uri) {}

CStreamError::CStreamError(IURI* uri) : CURIError(uri) {}

}  // namespace kavu
