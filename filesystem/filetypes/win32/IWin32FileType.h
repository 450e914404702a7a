// IWin32FileType: a file type with what Windows says of it besides: whether it is a group of the
// types of one perceived type, and that perceived type.
#pragma once

#include "filesystem/filetypes/IFileType.h"

namespace kavu {
namespace win32 {

// The order of these operations is part of the layout.
class IWin32FileType : public IFileType {
public:
    // True for the groups built per perceived type.
    virtual bool isGroup() = 0;
    // A PERCEIVED value of the shell: 1 text, 2 image, 3 audio, 4 video, 5 compressed, 7 system...
    virtual int getPerceivedType() = 0;
};

}  // namespace win32
}  // namespace kavu
