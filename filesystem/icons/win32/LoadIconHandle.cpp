/*
 * Chooses an icon source by the URI's scheme and gives the caller a handle of its own: a module's
 * resource, a handle written as a decimal number, or an icon file for every other scheme. The
 * sharing flag is stripped once, before the branches, so that both kinds of load follow the
 * ownership rule. Failure to find or load an icon comes back as an empty result.
 */
#include "filesystem/icons/win32/LoadIconHandle.h"

#include "core/object/Cast.h"
#include "data/text/NumberConversion.h"
#include "filesystem/icons/win32/CWin32IconHandleURI.h"
#include "system/SystemWindowsPathOf.h"

namespace kavu {
namespace win32 {

namespace {

// The path without its leading "/".
String pathAfterSlash(const String& path) {
    if (!path->isEmpty() && path->charAt(0) == '/')
        return path.substring(1);
    return path;
}

HICON loadModuleResource(IURI* uri, int width, int height, uint32_t loadFlags) {
    String authority = uri->getAuthority();
    HMODULE module = nullptr;
    if (authority->isNull() || authority->isEmpty())
        module = GetModuleHandleW(nullptr);
    else
        module = reinterpret_cast<HMODULE>(uintptr_t(parseInt64(authority, 10)));
    String path = uri->getPath();
    if (path->isNull())
        return nullptr;
    // "*" stands for "#", which a URI cannot hold in its path: "*101" names the integer resource 101.
    String name = pathAfterSlash(path).replace("*", "#").toUTF16();
    return static_cast<HICON>(LoadImageW(module, name.wideChars(), IMAGE_ICON, width, height, loadFlags));
}

HICON readHandle(IURI* uri) {
    String path = uri->getPath();
    if (path->isNull())
        return nullptr;
    // Only the low 32 bits are kept, which are the significant ones of an icon handle on 64-bit
    // Windows too. "/65539" gives 0x10003, and "/0" gives null, which loadIconHandle turns into an
    // empty result without calling CopyIcon.
    uint64_t value = parseUInt64(pathAfterSlash(path), 10);
    return reinterpret_cast<HICON>(uintptr_t(uint32_t(value)));
}

}  // namespace

CScopedIcon loadIconHandle(IURI* uri, int width, int height, uint32_t loadFlags) {
    const uint32_t ownFlags = loadFlags & ~uint32_t(LR_SHARED);
    if (uri->hasScheme("winModRes"))
        return CScopedIcon(loadModuleResource(uri, width, height, ownFlags));
    if (uri->hasScheme("winHandle")) {
        // Only the URI object that holds the handle can give it away; a number in a text cannot.
        if (CWin32IconHandleURI* holder = cast<CWin32IconHandleURI>(uri)) {
            CScopedIcon taken = holder->takeHandle();
            if (taken)
                return taken;
        }
        const HICON named = readHandle(uri);
        return CScopedIcon(named ? CopyIcon(named) : nullptr);
    }
    const String path = systemWindowsPathOf(uri, false);
    if (path->isNull() || path->isEmpty())
        return CScopedIcon();
    const String wide = path.toUTF16();
    return CScopedIcon(static_cast<HICON>(
        LoadImageW(nullptr, wide.wideChars(), IMAGE_ICON, width, height, ownFlags | LR_LOADFROMFILE)));
}

}  // namespace win32
}  // namespace kavu
