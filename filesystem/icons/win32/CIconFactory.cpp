#include "filesystem/icons/win32/CIconFactory.h"

#include <shellapi.h>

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

// The small icon of number in the file at path: an index among its icons from 0 on, the resource
// id n for -n. Null when there is none. PrivateExtractIconsW, unlike ExtractIconExW on some systems,
// never reads -1 as a request for the number of icons.
HICON extractSmallIcon(const String& path, int number) {
    CScopedIcon small;
    UINT id = 0;
    const String wide = path.toUTF16();
    const UINT count =
        PrivateExtractIconsW(wide.wideChars(), number, smallIconWidth(), smallIconHeight(), small.receive(), &id, 1, 0);
    if (count == 0 || count == UINT(-1))
        return nullptr;
    return small.detach();
}

// owned tells whether the caller destroys the handle: a shared icon belongs to the system.
HICON loadIconFile(IURI* uri, bool* owned) {
    P<IURI> file = New<CURI>(String("file"), uri->getPath(), uri->getHost(), String(null), String(null), String(null),
                             String(null));
    const String path = systemWindowsPathOf(file, false);
    const String fragment = uri->getFragment();
    // LoadImageW cannot pick an icon by index: the index goes to ExtractIconExW.
    *owned = !fragment->isEmpty() && fragment != String("-1");
    if (*owned)
        return extractSmallIcon(path, parseInt(fragment, 10));
    const String wide = path.toUTF16();
    return static_cast<HICON>(LoadImageW(nullptr, wide.wideChars(), IMAGE_ICON, smallIconWidth(), smallIconHeight(),
                                         LR_LOADFROMFILE | LR_SHARED));
}

P<IIcon> loadResourceIcon(IURI* uri) {
    const String path = uri->getPath();
    String module = path;
    int number = 0;
    const IString::Position comma = path->find(unsigned(','));
    if (comma != IString::Position::none()) {
        module = path.substring(0, comma.charIndex);
        try {
            number = parseInt(path.substring(comma.charIndex + 1), 10);
        } catch (const CParseError&) {
            // A number that is not decimal names the first icon.
            number = 0;
        }
    }
    P<IURI> file =
        New<CURI>(String("file"), module, String(null), String(null), String(null), String(null), String(null));
    HICON small = extractSmallIcon(systemWindowsPathOf(file, false), number);
    if (!small) {
        CStringFormat format("CIconFactory::loadIcon: ResourceIcon with URI: %s could not be loaded");
        format.doString(uri->toString());
        throw CError(format.getResult());
    }
    return New<CIcon>(small, true);
}

}  // namespace

CIconFactory::CIconFactory()
    : m_systemImageList(readSystemImageList()),
      m_vistaOrLater(isWindowsVersionAtLeast(6, 0, uint32_t(-1), uint32_t(-1))) {}

CIconFactory::CIconFactory(HIMAGELIST systemImageList, bool vistaOrLater)
    : m_systemImageList(systemImageList), m_vistaOrLater(vistaOrLater) {}

P<IIcon> CIconFactory::loadIcon(IURI* uri) {
    HICON handle = nullptr;
    bool owned = true;
    if (uri->hasScheme("winsysicon")) {
        const int index = parseInt(uri->getSchemeSpecificPart(), 10);
        handle = m_systemImageList ? ImageList_GetIcon(m_systemImageList, index, ILD_TRANSPARENT) : nullptr;
    } else if (uri->hasScheme("iconfile")) {
        handle = loadIconFile(uri, &owned);
    } else if (uri->hasScheme("winresicon")) {
        return loadResourceIcon(uri);
    } else if (uri->hasScheme("embeddedresourceicon")) {
        return New<CIcon>(createEmbeddedIcon(uri->getPath()), true);
    } else {
        handle = loadIconHandle(uri, smallIconWidth(), smallIconHeight(), LR_SHARED, &owned);
    }
    if (!handle)
        throw loadingError(uri);
    return New<CIcon>(handle, owned);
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
