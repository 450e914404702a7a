/*
 * Holds one type's data and builds its icon URI on request, from the system image index when there
 * is one and from the stored URI otherwise.
 */
#include "filesystem/filetypes/win32/CFileType.h"

#include <cwchar>

#include "core/collections/CArray.h"
#include "filesystem/icons/win32/IconURIs.h"

namespace kavu {
namespace win32 {

CFileType::CFileType() : m_description("") {
    createArray(m_extensions);
}

// The delegated constructor makes the extension array first. SHFILEINFOW carries no extension, so
// the caller adds it afterwards with addExtension.
CFileType::CFileType(const SHFILEINFOW& info) : CFileType() {
    // The shell's buffer need not end in a NUL when the name fills it.
    const size_t capacity = sizeof(info.szTypeName) / sizeof(info.szTypeName[0]);
    m_description = String::fromUTF16(info.szTypeName, int(wcsnlen(info.szTypeName, capacity)));
    m_systemImageIndex = info.iIcon;
}

P<IURI> CFileType::getIconURI() {
    // Index 0 counts as an image, so a stored URI shows only while the index is negative, its
    // initial state.
    if (m_systemImageIndex < 0)
        return m_iconURI;
    return createSystemIconURI(m_systemImageIndex);
}

String CFileType::getDescription() {
    return m_description;
}

P<IEnum> CFileType::getExtensions() {
    return createEnum(m_extensions);
}

bool CFileType::isGroup() {
    return m_group;
}

int CFileType::getPerceivedType() {
    return m_perceivedType;
}

void CFileType::setIconURI(IURI* uri) {
    m_iconURI = uri ? uri->clone() : nullptr;
}

void CFileType::setDescription(const String& description) {
    m_description = description;
}

void CFileType::setPerceivedType(int perceivedType) {
    m_perceivedType = perceivedType;
}

void CFileType::addExtension(const String& extension) {
    m_extensions->add(extension.get());
}

}  // namespace win32
}  // namespace kavu
