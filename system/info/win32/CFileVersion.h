// CFileVersion: the file version of a version resource's fixed record
// (VS_FIXEDFILEINFO), as an IVersion. The file information makes one for each
// file whose version it reads.
#pragma once

#include <windows.h>

#include "core/object/CObject.h"
#include "core/text/String.h"
#include "system/info/IVersion.h"

namespace kavu {
namespace win32 {

class CFileVersion : public CObject, public virtual IVersion {
public:
    // The kind of every file version.
    static const int kFileVersionKind = 5;

    // Copies the four 16-bit parts of dwFileVersionMS and dwFileVersionLS, read
    // unsigned; the product version is not used and the record is not kept.
    explicit CFileVersion(const VS_FIXEDFILEINFO* info);

    int getMajor() const override { return m_major; }
    int getMinor() const override { return m_minor; }
    int getRevision() const override { return m_revision; }
    int getBuild() const override { return m_build; }
    // Always 0.
    int getExtraNumber() const override { return 0; }
    int getKind() const override { return m_kind; }

    // "major.minor.build.revision".
    String toString() const override;

private:
    int m_major;
    int m_minor;
    int m_build;
    int m_revision;
    int m_kind;
};

}  // namespace win32
}  // namespace kavu
