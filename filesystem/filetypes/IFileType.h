// IFileType: what kind of file an extension names: the shell's description, an icon URI and the
// extensions of the type. The file types manager makes them; disk file objects report their type
// names through them.
#pragma once

#include "core/collections/IEnum.h"
#include "core/object/IBase.h"
#include "core/object/P.h"
#include "core/text/String.h"
#include "data/uri/IURI.h"

namespace kavu {

// The order of these operations is part of the layout.
class IFileType : public virtual IBase {
public:
    // Null when the type has no icon.
    virtual P<IURI> getIconURI() = 0;
    virtual String getDescription() = 0;
    // The extension strings, each with its leading dot.
    virtual P<IEnum> getExtensions() = 0;
};

}  // namespace kavu
