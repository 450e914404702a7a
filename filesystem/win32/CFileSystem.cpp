/*
 * Serves "file" and "shellid" URIs: it finds their volumes, ancestors and icon, and tells
 * listeners when a volume arrives or goes. Volume ids are a prefix followed by a volume name or
 * drive root, both obtained from m_volumeManager. The first listener creates a message window and,
 * where enabled, a shell registration; their messages reach onMessage, which turns them into root
 * paths for fireVolumeEvent. m_lock guards the listener list and is released before listeners are
 * called. The destructor first waits for running copies, then gives up the registration and leaves
 * the window.
 */
#include "filesystem/win32/CFileSystem.h"

#include <windows.h>

#include <dbt.h>
#include <shellapi.h>
#include <shlobj.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/collections/CConstArray.h"
#include "core/errors/CException.h"
#include "core/errors/CInvalidVolumeIDError.h"
#include "core/errors/CURITypeNotSupportedError.h"
#include "core/object/Cast.h"
#include "core/object/New.h"
#include "core/object/PFrail.h"
#include "core/threads/CScopedLock.h"
#include "core/win32/ProcAddress.h"
#include "data/files/win32/TreeRemoval.h"
#include "data/files/win32/WindowsPathText.h"
#include "data/uri/WindowsPathOf.h"
#include "data/uri/win32/CPathes.h"
#include "filesystem/icons/IIconFactory.h"
#include "filesystem/shell/win32/CItemIDList.h"
#include "filesystem/shell/win32/ShellItemURIs.h"
#include "filesystem/volumes/win32/CFileSystemVolume.h"
#include "filesystem/volumes/win32/IWin32FileSystemVolume.h"
#include "system/SystemWindowsPathOf.h"
#include "system/services/win32/CService.h"

namespace kavu {
namespace win32 {

// Has to be set before the first listener is added: addListener tries the registration only when
// it creates the message window.
bool CFileSystem::shellNotificationsEnabled = false;

namespace {

const char kVolumeIdPrefix[] = "osfs:";

// SHChangeNotifyEntry as shell32's registration reads it.
struct NotifyEntry {
    const ITEMIDLIST* list;
    BOOL recursive;
};
using RegisterFunction = ULONG(WINAPI*)(HWND, int, LONG, UINT, int, const NotifyEntry*);
using DeregisterFunction = BOOL(WINAPI*)(ULONG);

// The two registration calls are exported by ordinal only on the oldest shells.
template <class F>
F shell32Ordinal(int ordinal) {
    // MAKEINTRESOURCEA passes the ordinal in place of a name pointer. GetModuleHandleW takes no
    // reference, so there is nothing to release.
    return procAddress<F>(GetModuleHandleW(L"shell32.dll"), MAKEINTRESOURCEA(ordinal));
}

// A fixed drive keeps a recycle bin; where shell32 can say (4.71 and later), it has to say so too.
// Both calls are looked up by name, as older systems lack them.
bool fixedDriveWithRecycleBin(const wchar_t* path) {
    std::wstring root;
    wchar_t mountPath[MAX_PATH + 1] = {};
    const auto getVolumePathName = CVolumeManager::kernel32Functions().getVolumePathName;
    // Asking for the mount path judges a folder on a mounted volume by that volume, not by the
    // drive letter in front. The buffer has one character more than is announced, which stays NUL.
    // Without an answer "C:\data" falls back to "C:\", and a path without a drive letter counts as
    // having no bin.
    if (getVolumePathName && getVolumePathName(path, mountPath, MAX_PATH))
        root = mountPath;
    else if (path[0] != L'\0' && path[1] == L':')
        root = std::wstring(path, 2) + L"\\";
    else
        return false;
    if (GetDriveTypeW(root.c_str()) != DRIVE_FIXED)
        return false;
    using QueryFunction = HRESULT(WINAPI*)(LPCWSTR, SHQUERYRBINFO*);
    const auto query = procAddress<QueryFunction>(GetModuleHandleW(L"shell32.dll"), "SHQueryRecycleBinW");
    if (!query)
        return true;
    SHQUERYRBINFO info = {};
    info.cbSize = sizeof(info);
    // Only success matters here; the sizes and counts in info aren't used. shell32 requires cbSize
    // to be filled in before the call.
    return SUCCEEDED(query(root.c_str(), &info));
}

// The file system's icon, 16 x 16 pixels of red, green, blue, alpha: a grey drive with a green light
// below three coloured blocks.
void drawIcon(uint8_t* pixels) {
    // Right and bottom are exclusive: {1, 9, 15, 15} covers columns 1 to 14 and rows 9 to 14.
    // Boxes are painted in order, later ones over earlier ones, so the dark body has to precede
    // the lighter one that leaves it as a frame.
    struct Box {
        int left, top, right, bottom;
        uint8_t r, g, b;
    };
    const Box boxes[] = {
        {1, 9, 15, 15, 0x50, 0x50, 0x50}, {2, 10, 14, 14, 0xb4, 0xb4, 0xb4}, {11, 12, 13, 13, 0x20, 0xd0, 0x20},
        {1, 2, 5, 7, 0xd0, 0x30, 0x30},   {6, 2, 10, 7, 0x30, 0x90, 0xe0},   {11, 2, 15, 7, 0xf0, 0xc0, 0x20},
    };
    // Alpha 0 everywhere makes the pixels that no box covers transparent.
    for (int i = 0; i < 16 * 16 * 4; ++i)
        pixels[i] = 0;
    for (const Box& box : boxes)
        for (int y = box.top; y < box.bottom; ++y)
            for (int x = box.left; x < box.right; ++x) {
                // Rows of 16 pixels with 4 bytes each: column 2 of row 10 starts at byte (160 + 2)
                // * 4 = 648.
                uint8_t* pixel = pixels + (y * 16 + x) * 4;
                pixel[0] = box.r;
                pixel[1] = box.g;
                pixel[2] = box.b;
                pixel[3] = 0xff;
            }
}

P<IConstEnum> enumOf(const P<CConstArray>& array) {
    return array->createConstEnum();
}

}  // namespace

const CFileSystem::Api& CFileSystem::windowsApi() {
    static const Api api = {CopyFileExW, fixedDriveWithRecycleBin, openFolderHeld};
    return api;
}

CFileSystem::CFileSystem() : CFileSystem(windowsApi()) {}

CFileSystem::CFileSystem(const Api& api)
    : m_notificationRegistration(0), m_pathes(New<CPathes>()), m_shuttingDown(FALSE), m_runningCopies(0), m_api(api) {}

CFileSystem::~CFileSystem() {
    // Set before the wait, so that running copies are told to stop and the loop doesn't last until
    // they have finished by themselves.
    m_shuttingDown = TRUE;
    // The cancel flag is read through a pointer into this object: it must outlive every copy.
    while (m_runningCopies > 0)
        Sleep(1);
    if (m_messageWindow) {
        if (m_notificationRegistration != 0) {
            // The registration names the window's handle, so it is given back while the window is
            // still held.
            if (const auto deregister = shell32Ordinal<DeregisterFunction>(4))
                deregister(m_notificationRegistration);
            m_notificationRegistration = 0;
        }
        // The window was given this object's address; it must not send messages to it after
        // destruction.
        m_messageWindow->removeMessageListener(this);
    }
}

bool CFileSystem::canHandle(IURI* uri) {
    return uri && (uri->hasScheme("file") || uri->hasScheme("shellid"));
}

bool CFileSystem::isOwnVolumeId(const String& volumeId) {
    return volumeId->startsWith(kVolumeIdPrefix);
}

P<IFileSystemVolume> CFileSystem::getVolumeOf(IURI* uri) {
    const P<IURI> fileURI = toFileURI(uri);
    const std::wstring path = wideOf(systemWindowsPathOf(fileURI.get(), false));
    // Windows is asked first, as only it knows of volumes mounted in folders; the text of the path
    // is used when it gives no answer.
    std::wstring root = wideOf(m_volumeManager.getVolumePathName(String::fromUTF16(path.c_str())));
    if (root.empty()) {
        if (path.compare(0, 2, L"\\\\") == 0) {
            // In "\\server\share\dir" the separators are found at 8 and 14, so the root is
            // "\\server\share". Without a separator after the share the whole path is the root.
            const size_t server = path.find(L'\\', 2);
            const size_t share = server == std::wstring::npos ? server : path.find(L'\\', server + 1);
            root = share == std::wstring::npos ? path : path.substr(0, share);
        } else if (path.size() >= 2 && path[1] == L':') {
            root = path.substr(0, 2);
        } else {
            throw CURITypeNotSupportedError(nullptr);
        }
    }
    // Every way to this point leaves a root that isn't empty, which back() needs. "C:" becomes
    // "C:\" here, and a share gets its final backslash.
    if (root.back() != L'\\' && root.back() != L'/')
        root += L'\\';
    return New<CFileSystemVolume>(String::fromUTF16(root.c_str()));
}

P<IFileSystemVolume> CFileSystem::getVolume(const String& volumeId) {
    if (!isOwnVolumeId(volumeId))
        throw CInvalidVolumeIDError(volumeId);
    // The id is passed on with its prefix, whereas getVolumeOf passes a bare root path.
    return New<CFileSystemVolume>(volumeId);
}

P<IConstEnum> CFileSystem::getVolumeIds(const String& scheme) {
    const P<CConstArray> ids = New<CConstArray>();
    // A null scheme asks for all ids; a scheme other than "file" gives an empty enumeration.
    if (scheme->isNull() || scheme == String("file")) {
        const P<IEnum> names = m_volumeManager.supportsVolumeNames() ? m_volumeManager.enumerateVolumes()
                                                                     : m_volumeManager.getLogicalDrives();
        // enumerateVolumes may give a null pointer, which ends up as no ids. Depending on the
        // source an id looks like "osfs:\\?\Volume{GUID}\" or "osfs:C:\".
        while (names && names->hasMore()) {
            const String name(cast<IString>(names->next().get()));
            ids->add((String(kVolumeIdPrefix) + name).get());
        }
    }
    return enumOf(ids);
}

void CFileSystem::addVolumeListener(IFileSystemVolumeListener* listener) {
    addListener(listener, false);
}

void CFileSystem::addOwnedVolumeListener(IFileSystemVolumeListener* listener) {
    addListener(listener, true);
}

void CFileSystem::addListener(IFileSystemVolumeListener* listener, bool owned) {
    // Held until the window exists, so that two first listeners on different threads can't create
    // two windows.
    const CScopedLock lock(m_lock);
    if (owned)
        m_listeners.addStrong(listener);
    else
        m_listeners.add(listener);
    if (m_messageWindow)
        return;
    m_messageWindow = CMessageWindow::create();
    m_messageWindow->addMessageListener(this);
    registerShellNotification();
}

// The window and the registration stay when the last listener goes; a listener added later uses
// them again.
void CFileSystem::removeVolumeListener(IFileSystemVolumeListener* listener) {
    const CScopedLock lock(m_lock);
    m_listeners.remove(listener);
}

void CFileSystem::registerShellNotification() {
    if (!shellNotificationsEnabled || !m_messageWindow || m_notificationRegistration != 0)
        return;
    // Only an answer of exactly 1 counts as running; without the service no registration is made.
    if (New<CService>(String("ShellHWDetection"))->isRunning() != 1)
        return;
    const auto registerNotification = shell32Ordinal<RegisterFunction>(2);
    if (!registerNotification)
        return;
    // A null list stands for the desktop, the root of the shell's namespace, and TRUE includes
    // everything below it.
    const NotifyEntry entry = {nullptr, TRUE};
    m_notificationRegistration =
        registerNotification(m_messageWindow->getHandle(), 0x2381F, SHCNE_MEDIAINSERTED | SHCNE_MEDIAREMOVED,
                             notificationMessage, 1, &entry);
}

// The answer is for the volume that holds the URI, limited to what the calling user may use.
int64_t CFileSystem::getAvailableSpace(IURI* uri) {
    const P<IFileSystemVolume> volume = getVolumeOf(uri);
    return castOrThrow<IWin32FileSystemVolume>(volume.get())->getAvailableSpace();
}

P<IConstEnum> CFileSystem::getRoots() {
    const P<CConstArray> roots = New<CConstArray>();
    roots->add(getSpecialFolderItemURI(CSIDL_DESKTOP).get());
    return enumOf(roots);
}

// Lists the levels from the desktop down to the item itself, which comes last. An item ID list is
// a row of items that each start with their own size and end with a size of 0, so every prefix of
// it, closed again, names one ancestor.
P<IConstEnum> CFileSystem::getAncestors(IURI* uri) {
    P<CItemIDList> absolute;
    if (uri && uri->hasScheme("file"))
        absolute = itemIDListOfPath(systemWindowsPathOf(uri, false));
    else if (uri && uri->hasScheme("shellid"))
        absolute = uriToItemIDList(uri);
    else
        throw CURITypeNotSupportedError(nullptr);

    const P<CConstArray> ancestors = New<CConstArray>();
    ancestors->add(getSpecialFolderItemURI(CSIDL_DESKTOP).get());
    const ITEMIDLIST* items = absolute->get();
    std::vector<uint8_t> partial;
    for (const SHITEMID* item = items ? &items->mkid : nullptr; item && item->cb != 0;
         item = CItemIDList::getNextItem(item)) {
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(item);
        partial.insert(partial.end(), bytes, bytes + item->cb);
        // The two zero bytes are the closing size of 0. They go into a copy, because partial has
        // to grow by the next item without them in between.
        std::vector<uint8_t> terminated = partial;
        terminated.push_back(0);
        terminated.push_back(0);
        const CItemIDList level(reinterpret_cast<const ITEMIDLIST*>(terminated.data()), true);
        P<IURI> levelURI = itemIDListToURI(level, true);
        try {
            levelURI = toFileURI(levelURI.get());
        } catch (const CException&) {
            // A level without a Windows path keeps its "shellid" URI.
        }
        ancestors->add(levelURI.get());
    }
    return enumOf(ancestors);
}

bool CFileSystem::isVirtual(IURI* uri) {
    return !uri->hasScheme("file");
}

P<IURI> CFileSystem::getIconURI() {
    std::vector<uint8_t> pixels(16 * 16 * 4);
    drawIcon(pixels.data());
    return getGlobal<IIconFactory>()->createEmbeddedIconURI(pixels.data(), 64, 16);
}

IBase* CFileSystem::reserved(void*) {
    return nullptr;
}

void CFileSystem::onMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DEVICECHANGE) {
        // Tested first, as lParam is read as a device header only for these two events.
        if (lParam == 0 || (wParam != DBT_DEVICEARRIVAL && wParam != DBT_DEVICEREMOVECOMPLETE))
            return;
        {
            // The block ends the lock before fireVolumeEvent takes it again.
            const CScopedLock lock(m_lock);
            if (m_listeners.getCount() == 0)
                return;
        }
        const auto* header = reinterpret_cast<const DEV_BROADCAST_HDR*>(lParam);
        // The volume structure with the unit mask may be read only after the header has named this
        // type.
        if (header->dbch_devicetype != DBT_DEVTYP_VOLUME)
            return;
        const DWORD units = reinterpret_cast<const DEV_BROADCAST_VOLUME*>(lParam)->dbcv_unitmask;
        // Bit 0 is drive A, and one message may cover several drives: a mask of 0x0C has bits 2
        // and 3 set and fires for "C:\" and "D:\".
        for (int bit = 0; bit < 26; ++bit) {
            if (!(units & (1u << bit)))
                continue;
            const wchar_t root[] = {static_cast<wchar_t>(L'A' + bit), L':', L'\\', L'\0'};
            fireVolumeEvent(String::fromUTF16(root), wParam == DBT_DEVICEARRIVAL);
        }
    } else if (message == notificationMessage && wParam != 0 && m_notificationRegistration != 0) {
        // For a shell notification wParam points to item ID lists, the first of which names the
        // drive, and lParam is the event. An item without a file system path is passed over.
        const ITEMIDLIST* const* lists = reinterpret_cast<const ITEMIDLIST* const*>(wParam);
        wchar_t path[MAX_PATH] = {};
        if (lists[0] && SHGetPathFromIDListW(lists[0], path) && path[0] != L'\0')
            fireVolumeEvent(String::fromUTF16(path), lParam == SHCNE_MEDIAINSERTED);
    }
}

// Returns false only when no URI can be made from the path; true doesn't mean that a listener was
// there to be called.
bool CFileSystem::fireVolumeEvent(const String& rootPath, bool arrived) {
    if (rootPath->isNull() || rootPath->isEmpty())
        return false;
    const P<IURI> uri = uriOfWindowsPath(rootPath);
    if (!uri)
        return false;
    // A listener may add or remove listeners while it is called: the walk goes over what was there.
    std::vector<PFrail<IFileSystemVolumeListener>> snapshot;
    {
        const CScopedLock lock(m_lock);
        m_listeners.forEachNewestFirst([&](IFileSystemVolumeListener* listener) {
            snapshot.push_back(PFrail<IFileSystemVolumeListener>(listener, true));
        });
    }
    // Runs without the lock, newest listener first. A listener removed during the walk is still
    // called for this event, and one added meanwhile hears only of later ones.
    for (const auto& listener : snapshot) {
        if (arrived)
            listener->onVolumeArrived(this, uri.get());
        else
            listener->onVolumeRemoved(this, uri.get());
    }
    return true;
}

}  // namespace win32
}  // namespace kavu
