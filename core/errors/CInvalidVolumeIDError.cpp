/*
 * Joins the id to a fixed prefix and passes a fixed title.
 */
#include "core/errors/CInvalidVolumeIDError.h"

namespace kavu {

CInvalidVolumeIDError::CInvalidVolumeIDError(const String& volumeId)
    : CError(String("Invalid volume id: ") + volumeId, String("Invalid Volume ID Error")) {}

}  // namespace kavu
