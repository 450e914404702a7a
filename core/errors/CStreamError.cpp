#include "core/errors/CStreamError.h"

namespace kavu {

CStreamError::CStreamError(IURI* uri) : CURIError(uri) {}

}  // namespace kavu
