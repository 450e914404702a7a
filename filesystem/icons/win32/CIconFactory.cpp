#include "filesystem/icons/win32/CIconFactory.h"

#include <shellapi.h>

#include <cstdint>
#include <utility>

#include "core/errors/CError.h"
#include "core/errors/CParseError.h"
#include "core/errors/Localize.h"
#include "core/object/New.h"
#include "core/win32/CScopedIcon.h"
#include "core/win32/WindowsVersion.h"
#include "data/text/CStringFormat.h"
#include "data/text/NumberConversion.h"
#include "data/uri/CURI.h"
#include "filesystem/icons/win32/CIcon.h"
#include "filesystem/icons/win32/EmbeddedIcon.h"
#include "filesystem/icons/win32/LoadIconHandle.h"
#include "system/SystemWindowsPathOf.h"

namespace kavu {
namespace win32 {

namespace {

struct StandardIcon {
    const char* vistaOrLater;
    const char* beforeVista;
};

const StandardIcon kStandardIcons[] = {
    {"winresicon:shell32.dll,-1", "winresicon:shell32.dll,-1"},
    {"winresicon:imageres.dll,-2", "winresicon:shell32.dll,-2"},
    {"winresicon:imageres.dll,-15", "winresicon:shell32.dll,-3"},
    {"winresicon:imageres.dll,-5", "winresicon:shell32.dll,-4"},
    {"winresicon:imageres.dll,-4", "winresicon:shell32.dll,-5"},
    {"winresicon:imageres.dll,-25", "winresicon:shell32.dll,-18"},
    {"winresicon:imageres.dll,-113", "winresicon:shell32.dll,-236"},
    {"winresicon:imageres.dll,-1024", "winresicon:shell32.dll,-44"},
    {"winresicon:shell32.dll,-242", "winresicon:shell32.dll,-242"},
    {"winresicon:shell32.dll,-299", "winresicon:shell32.dll,-299"},
    {"winresicon:imageres.dll,-61", "winresicon:shell32.dll,-302"},
    {"winresicon:shell32.dll,-319", "winresicon:shell32.dll,-319"},
    {"winresicon:explorer.exe,-101", "winresicon:explorer.exe,-101"},
};

// Unknown numbers name the module without ".dll".
const char kOtherStandardIcon[] = "winresicon:shell32,-1";

HIMAGELIST readSystemImageList() {
    wchar_t path[2001] = {};
    GetModuleFileNameW(nullptr, path, 2000);
    SHFILEINFOW info = {};
    const UINT flags = SHGFI_SYSICONINDEX | SHGFI_SMALLICON;
    DWORD_PTR list = SHGetFileInfoW(path, 0, &info, sizeof(info), flags);
    // The shell cannot read every executable path (one longer than MAX_PATH, say); the list is the
    // same for any file, so ask again for a name the shell need not find on disk.
    if (!list)
        list = SHGetFileInfoW(path, FILE_ATTRIBUTE_NORMAL, &info, sizeof(info), flags | SHGFI_USEFILEATTRIBUTES);
    return reinterpret_cast<HIMAGELIST>(list);
}

CError loadingError(IURI* uri) {
    return CError(localize("kavu.gui.win32.CIconFactory.loadIcon", "Error loading icon '%URI%'.")
                      .replace("%URI%", uri->toString()));
}

int smallIconWidth() {
    return GetSystemMetrics(SM_CXSMICON);
}
int smallIconHeight() {
    return GetSystemMetrics(SM_CYSMICON);
}

// Whether a decimal text that parseInt has read names a number within int's range: parseInt keeps
// the low 32 bits of a larger one, which would name another icon.
bool isWithinIntRange(const String& text) {
    const int length = text->getLength();
    int at = 0;
    if (at < length && (text->charAt(at) == '-' || text->charAt(at) == '+'))
        ++at;
    while (at < length - 1 && text->charAt(at) == '0')
        ++at;
    // Ten digits or fewer cannot wrap a 64-bit number.
    if (length - at > 10)
        return false;
    const int64_t value = parseInt64(text, 10);
    return value >= INT32_MIN && value <= INT32_MAX;
}

CError resourceError(IURI* uri) {
    CStringFormat format("CIconFactory::loadIcon: ResourceIcon with URI: %s could not be loaded");
    format.doString(uri->toString());
    return CError(format.getResult());
}

// The icon number in a text of the URI: a decimal number beyond int raises the URI's error of
// errorOf, anything not decimal raises CParseError.
int iconNumberOf(const String& text, IURI* uri, CError (*errorOf)(IURI*)) {
    const int number = parseInt(text, 10);
    if (!isWithinIntRange(text))
        throw errorOf(uri);
    return number;
}

// The small icon of number in the file at path: an index among its icons from 0 on, the resource
// id n for -n. Empty when there is none. PrivateExtractIconsW, unlike ExtractIconExW on some
// systems, never reads -1 as a request for the number of icons.
CScopedIcon extractSmallIcon(const String& path, int number) {
    CScopedIcon small;
    UINT id = 0;
    const String wide = path.toUTF16();
    const UINT count =
        PrivateExtractIconsW(wide.wideChars(), number, smallIconWidth(), smallIconHeight(), small.receive(), &id, 1, 0);
    if (count == 0 || count == UINT(-1))
        return CScopedIcon();
    return small;
}

// Never loaded with LR_SHARED: icons read from files are not meant to be shared, and Wine makes a
// new handle for each shared load, which nobody would destroy.
CScopedIcon loadIconFile(IURI* uri) {
    P<IURI> file = New<CURI>(String("file"), uri->getPath(), uri->getHost(), String(null), String(null), String(null),
                             String(null));
    const String path = systemWindowsPathOf(file, false);
    const String fragment = uri->getFragment();
    // LoadImageW cannot pick an icon by index: the index goes to PrivateExtractIconsW.
    if (!fragment->isEmpty() && fragment != String("-1"))
        return extractSmallIcon(path, iconNumberOf(fragment, uri, &loadingError));
    const String wide = path.toUTF16();
    return CScopedIcon(static_cast<HICON>(
        LoadImageW(nullptr, wide.wideChars(), IMAGE_ICON, smallIconWidth(), smallIconHeight(), LR_LOADFROMFILE)));
}

P<IIcon> loadResourceIcon(IURI* uri) {
    const String path = uri->getPath();
    String module = path;
    int number = 0;
    // The number never holds a comma; a module path may.
    const IString::Position comma = path->findLast(unsigned(','));
    if (comma != IString::Position::none()) {
        module = path.substring(0, comma.charIndex);
        try {
            number = iconNumberOf(path.substring(comma.charIndex + 1), uri, &resourceError);
        } catch (const CParseError&) {
            // A number that is not decimal names the first icon.
            number = 0;
        }
    }
    P<IURI> file =
        New<CURI>(String("file"), module, String(null), String(null), String(null), String(null), String(null));
    CScopedIcon small = extractSmallIcon(systemWindowsPathOf(file, false), number);
    if (!small)
        throw resourceError(uri);
    return New<CIcon>(std::move(small));
}

}  // namespace

CIconFactory::CIconFactory()
    : m_systemImageList(readSystemImageList()),
      m_vistaOrLater(isWindowsVersionAtLeast(6, 0, uint32_t(-1), uint32_t(-1))) {}

CIconFactory::CIconFactory(HIMAGELIST systemImageList, bool vistaOrLater)
    : m_systemImageList(systemImageList), m_vistaOrLater(vistaOrLater) {}

P<IIcon> CIconFactory::loadIcon(IURI* uri) {
    CScopedIcon handle;
    if (uri->hasScheme("winsysicon")) {
        const int index = iconNumberOf(uri->getSchemeSpecificPart(), uri, &loadingError);
        // ImageList_GetIcon makes a new icon for the caller.
        if (m_systemImageList)
            handle.reset(ImageList_GetIcon(m_systemImageList, index, ILD_TRANSPARENT));
    } else if (uri->hasScheme("iconfile")) {
        handle = loadIconFile(uri);
    } else if (uri->hasScheme("winresicon")) {
        return loadResourceIcon(uri);
    } else if (uri->hasScheme("embeddedresourceicon")) {
        return New<CIcon>(createEmbeddedIcon(uri->getPath()));
    } else {
        handle = loadIconHandle(uri, smallIconWidth(), smallIconHeight(), 0);
    }
    if (!handle)
        throw loadingError(uri);
    return New<CIcon>(std::move(handle));
}

P<IURI> CIconFactory::getStandardIconURI(int standardIcon) {
    const int count = int(sizeof(kStandardIcons) / sizeof(kStandardIcons[0]));
    if (standardIcon < 0 || standardIcon >= count)
        return New<CURI>(String(kOtherStandardIcon));
    const StandardIcon& icon = kStandardIcons[standardIcon];
    return New<CURI>(String(m_vistaOrLater ? icon.vistaOrLater : icon.beforeVista));
}

P<IURI> CIconFactory::createEmbeddedIconURI(const void* pixels, int stride, int rows) {
    return New<CURI>(String("embeddedresourceicon"), encodeEmbeddedIcon(pixels, stride, rows), String(null),
                     String(null), String(null), String(null), String(null));
}

}  // namespace win32
}  // namespace kavu
