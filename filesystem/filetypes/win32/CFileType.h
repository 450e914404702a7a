// The Windows file type: a description, a perceived type, extensions and an icon, the last either a
// URI of its own or an index in the shell's system image list. The file types manager fills it.
#pragma once

#include <windows.h>

#include <shellapi.h>

#include <cstdint>

#include "core/collections/IArray.h"
#include "core/object/CObject.h"
#include "filesystem/filetypes/win32/IWin32FileType.h"

namespace kavu {
namespace win32 {

class CFileType : public CObject, public virtual IWin32FileType {
public:
    CFileType();
    // The description and the system image index that SHGetFileInfoW gave.
    explicit CFileType(const SHFILEINFOW& info);

    // A "winsysicon" URI while the type has a system image index, else its own URI (maybe null).
    P<IURI> getIconURI() override;
    String getDescription() override;
    P<IEnum> getExtensions() override;
    bool isGroup() override;
    // Undefined for a type that was given none.
    int getPerceivedType() override;

    // Keeps a copy of the URI.
    virtual void setIconURI(IURI* uri);
    virtual void setDescription(const String& description);
    virtual void setPerceivedType(int perceivedType);
    virtual void addExtension(const String& extension);

    int getSystemImageIndex() const { return m_systemImageIndex; }
    void setSystemImageIndex(int index) { m_systemImageIndex = index; }
    // Marks the type as a group.
    void setFlag(bool group) { m_group = group; }

private:
    String m_description;
    int32_t m_perceivedType = 0;
    P<IArray> m_extensions;
    bool m_group = false;
    P<IURI> m_iconURI;
    // -1 for none.
    int32_t m_systemImageIndex = -1;
};

}  // namespace win32
}  // namespace kavu
