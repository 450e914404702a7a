// IFileTypesManager: the file types of the system: every registered extension with groups by
// perceived type (text, image, audio, video, compressed and system files), the type of one
// extension, and the type of one file. The process-wide instance is getGlobal<IFileTypesManager>().
#pragma once

#include "core/globals/CGlobalObjFactory.h"
#include "core/object/IBase.h"
#include "core/object/P.h"
#include "core/text/String.h"
#include "data/uri/IURI.h"
#include "filesystem/filetypes/IFileType.h"
#include "filesystem/filetypes/IFileTypeVisitor.h"

namespace kavu {

// The order of these operations is part of the layout.
class IFileTypesManager : public virtual IBase {
public:
    // Calls the visitor with every type, the extension types in the registry's order and then the
    // groups, and with data. False when the visitor stopped it; without a visitor, true.
    virtual bool enumFileTypes(IFileTypeVisitor* visitor, int data) = 0;
    // The type of an extension with its leading dot, whatever its case; null when the shell knows
    // nothing of it.
    virtual P<IFileType> getFileType(const String& extension) = 0;
    // The type of a file or folder; null when the shell cannot describe it.
    virtual P<IFileType> getFileTypeOf(IURI* uri) = 0;
};

template <>
P<IFileTypesManager> createGlobal<IFileTypesManager>();

}  // namespace kavu
