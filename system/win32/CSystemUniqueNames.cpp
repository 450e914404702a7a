// The system object's new, uniquely named files and folders, and the temporary ones it remembers.
// A name is reserved by making the file or folder at once: CREATE_NEW and CreateDirectoryW fail for a
// name that exists, so two callers, in one process or two, never get the same one. Only a name that
// exists is tried again under another number; any other failure raises at once.
#include <windows.h>

#include "core/errors/CInvalidArgError.h"
#include "core/errors/CURITypeNotSupportedError.h"
#include "core/errors/Localize.h"
#include "core/errors/win32/SystemError.h"
#include "core/globals/CGlobalObjFactory.h"
#include "core/object/Cast.h"
#include "core/object/New.h"
#include "core/threads/CScopedLock.h"
#include "core/win32/CScopedHandle.h"
#include "data/files/win32/TemporaryNames.h"
#include "data/files/win32/WindowsPathText.h"
#include "data/text/CStringFormat.h"
#include "data/uri/CURI.h"
#include "system/CMersenneTwisterRandomNumberGenerator.h"
#include "system/win32/CSystem.h"

namespace kavu {
namespace win32 {

namespace {

// Bounds the tries of names that all exist already.
const int kMaxNameTries = 10000;

// A prefix or suffix with a separator would put the new name outside the folder.
void requireNamePart(const String& part, const char* argument, const char* method) {
    if (!part->find("/").isNone() || !part->find("\\").isNone())
        throw CInvalidArgError(String(argument), String(method));
}

// prefix, the number in eight upper-case hexadecimal digits, suffix.
String uniqueName(const String& prefix, uint32_t number, const String& suffix, bool folder) {
    CStringFormat format(folder ? "%s%08X%s/" : "%s%08X%s");
    format.doString(prefix);
    format.doInt(number, false);
    format.doString(suffix);
    return format.getResult();
}

// Reserves the name by making the file or folder; false with the system's code when it cannot.
bool reserve(const String& path, bool folder, DWORD* code) {
    // The long form names the entry exactly as the URI spells it.
    const std::wstring wide = longPathOf(withoutTrailingSeparators(wideOf(path)));
    bool made = false;
    if (folder) {
        made = CreateDirectoryW(wide.c_str(), nullptr) != FALSE;
    } else {
        CScopedHandle file(CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                       FILE_ATTRIBUTE_NORMAL, nullptr));
        made = file.isValid();
    }
    if (!made)
        *code = GetLastError();
    return made;
}

}  // namespace

P<IURI> CSystem::asFolderURI(IURI* folder) {
    if (folder->isFolder())
        return folder->clone();
    // A folder named without its "/" still gets the new name inside it, not beside it.
    return New<CURI>(folder->hasScheme() ? folder->getScheme() : String(null), folder->getPath() + "/",
                     folder->hasHost() ? folder->getHost() : String(null),
                     folder->hasPort() ? folder->getPortString() : String(null),
                     folder->hasUserInfo() ? folder->getUserInfo() : String(null), String(null), String(null));
}

P<IURI> CSystem::createUniqueName(IURI* folder, const String& prefix, const String& suffix, bool asFolder) {
    const char* method = asFolder ? "CSystem::createUniqueFolderName" : "CSystem::createUniqueFileName";
    if (!folder)
        throw CInvalidArgError(String("folder"), String(method));
    if (!folder->hasScheme(String("file")))
        throw CURITypeNotSupportedError(folder);
    requireNamePart(prefix, "prefix", method);
    requireNamePart(suffix, "suffix", method);
    if (!asFolder && !isFolder(folder))
        createFolder(folder, false);
    const P<IURI> base = asFolderURI(folder);
    P<CMersenneTwisterRandomNumberGenerator> random = getGlobal<CMersenneTwisterRandomNumberGenerator>();
    DWORD code = ERROR_FILE_EXISTS;
    for (int attempt = 0; attempt < kMaxNameTries; ++attempt) {
        P<IURI> name = New<CURI>(String(null), uniqueName(prefix, random->next(), suffix, asFolder), String(null),
                                 String(null), String(null), String(null), String(null));
        P<IURI> candidate = New<CURI>(*base, *name);
        if (reserve(toWindowsPath(candidate, false), asFolder, &code))
            return candidate;
        if (!isNameTakenCode(code))
            break;
    }
    const String message = asFolder
                               ? localize("kavu.CSystem.CreateUniqueFolderFailed", "Error creating unique folder name.")
                               : localize("kavu.CSystem.CreateUniqueFileFailed", "Error creating unique file name.");
    throwSystemError(code, message + " %ERRORDESC%", nullptr);
}

P<IURI> CSystem::createUniqueFileName(IURI* folder, const String& prefix, const String& suffix) {
    return createUniqueName(folder, prefix, suffix, false);
}

P<IURI> CSystem::createUniqueFolderName(IURI* folder, const String& prefix, const String& suffix) {
    return createUniqueName(folder, prefix, suffix, true);
}

P<IURI> CSystem::createTempFileName(const String& prefix, const String& suffix) {
    P<IURI> file = createUniqueFileName(getTempFolder(), prefix, suffix);
    CScopedLock lock(m_mutex);
    m_tempFiles->add(file);
    return file;
}

P<IURI> CSystem::createTempFolderName(const String& prefix, const String& suffix) {
    return createUniqueFolderName(getTempFolder(), prefix, suffix);
}

void CSystem::deleteTempFiles() {
    CScopedLock lock(m_mutex);
    for (int i = 0; i < m_tempFiles->getCount(); ++i) {
        IURI* file = castOrThrow<IURI>(m_tempFiles->get(i));
        if (file && exists(file))
            deleteFile(file);
    }
    m_tempFiles->setCount(0);
}

String CSystem::uniqueHex() {
    CStringFormat format("%08X");
    format.doInt(getGlobal<CMersenneTwisterRandomNumberGenerator>()->next(), false);
    return format.getResult();
}

}  // namespace win32
}  // namespace kavu
