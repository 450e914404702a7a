#include "core/errors/CStreamClosedError.h"

namespace kavu {

CStreamClosedError::CStreamClosedError() : CStreamError(nullptr) {
    // A fixed English text: it has no localisation key.
    setDescription(String("The stream has been closed."));
}

}  // namespace kavu
