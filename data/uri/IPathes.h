// IPathes: the converter between file URIs and Windows paths, with a few file-name utilities. The
// disk streams, the value stores, the system object and the Windows file system name files through
// it; the process-wide instance is getGlobal<IPathes>().
#pragma once

#include "core/globals/CGlobalObjFactory.h"
#include "core/object/IBase.h"
#include "core/object/P.h"
#include "core/text/String.h"
#include "data/uri/IURI.h"

namespace kavu {

// The order of these operations is part of the layout.
class IPathes : public virtual IBase {
public:
    // The Windows path of a "file" URI or of one without a scheme: a drive path, a network path
    // ("\\host\share\...") or a relative path, with the long-path prefix from 240 characters on.
    // An empty URI gives the empty text; another scheme its URI text when uriTextIfNotFile is set,
    // else the empty text. Raises CError for a long path that cannot take the prefix.
    virtual String toWindowsPath(IURI* uri, bool uriTextIfNotFile) = 0;
    // The "file" URI of a drive or network path (with or without the long-path prefix), else a
    // relative URI with the path as it stands.
    virtual P<IURI> fromWindowsPath(const String& path) = 0;
    // True when the file or folder can be opened; every failure reads as false.
    virtual bool exists(IURI* uri) = 0;
    // False when the name holds one of the nine characters Windows reserves in file names; each one
    // found is appended to invalidCharacters, separated by ", ".
    virtual bool isValidFileName(const String& name, String& invalidCharacters) = 0;
    // True when both name the same file, or when second names a folder that first lies in.
    virtual bool isSamePath(IURI* first, IURI* second) = 0;
    // The text with its %NAME% references to environment variables expanded.
    virtual String expandEnvironmentStrings(const String& text) = 0;
    // The text with the folders that environment variables name replaced by their references.
    virtual String unexpandEnvironmentStrings(const String& text) = 0;
};

template <>
P<IPathes> createGlobal<IPathes>();

}  // namespace kavu
