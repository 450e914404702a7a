/*
 * Splits the two packed version words into four numbers and formats them as dotted text.
 */
#include "system/info/win32/CFileVersion.h"

#include "data/text/CStringFormat.h"

namespace kavu {
namespace win32 {

// The pointer must not be null. An MS word of 0x000A0002 gives major 10, minor 2.
CFileVersion::CFileVersion(const VS_FIXEDFILEINFO* info)
    : m_major(HIWORD(info->dwFileVersionMS)),
      m_minor(LOWORD(info->dwFileVersionMS)),
      m_build(HIWORD(info->dwFileVersionLS)),
      m_revision(LOWORD(info->dwFileVersionLS)),
      m_kind(kFileVersionKind) {}

String CFileVersion::toString() const {
    CStringFormat format("%d.%d.%d.%d");
    format.doInt(m_major, true);
    format.doInt(m_minor, true);
    format.doInt(m_build, true);
    format.doInt(m_revision, true);
    return format.getResult();
}

}  // namespace win32
}  // namespace kavu
