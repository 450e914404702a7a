// The Windows side of a store's save to a disk file: the new content goes to a file beside the store's
// file, under a name of the process's temporary-name generator made with CREATE_NEW, and takes the
// file's place in one rename once it is complete. CReplacingFileWriter saves "file" URIs through it.
#pragma once

#include "core/object/P.h"
#include "data/stream/IOutStream.h"
#include "data/uri/IURI.h"

namespace kavu {
namespace win32 {

// The stream of a new file beside target's file. Closing it before commitFileSave discards the new
// file. A missing folder raises CFileNotFoundError, a folder that may not be written
// CFileAccessDeniedError, any other failure the system's error.
P<IOutStream> openFileSave(IURI* target);
// Flushes and closes the save's file (a stream of openFileSave) and renames it onto its target's file, replacing it in
// one step. A target that may not be replaced raises CFileAccessDeniedError, any other failure the system's error (a
// missing folder CFileNotFoundError); the target is then as it was and the new file gone.
void commitFileSave(IOutStream* save);
// A name of the process's temporary-name generator beside target, as a URI resolved against it, for
// a save whose target no disk file backs.
P<IURI> temporaryURIBeside(IURI* target);

}  // namespace win32
}  // namespace kavu
