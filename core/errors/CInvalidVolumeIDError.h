// Raised by the volume manager for a volume id it cannot read; the text is not localised.
#pragma once

#include "core/errors/CError.h"

namespace kavu {

class CInvalidVolumeIDError : public CError {
public:
    explicit CInvalidVolumeIDError(const String& volumeId);
};

}  // namespace kavu
