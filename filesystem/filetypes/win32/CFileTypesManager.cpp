/*
 * Answers questions about file types from shell and registry lookups and keeps the results in
 * memory. Enumeration builds one list of extension types and groups; single extensions and single
 * files have caches of their own. Apart from folders, programs and shortcuts, a file is asked
 * about by extension first, because that lookup also records which extensions take their icon from
 * each file. m_lock guards the kept state but is not held during lookups and visits, so two
 * threads can do the same work, and the first result stored is kept.
 */
#include "filesystem/filetypes/win32/CFileTypesManager.h"

#include <utility>

#include "core/collections/NextString.h"
#include "core/errors/Localize.h"
#include "core/globals/CGlobalObjFactory.h"
#include "core/object/Cast.h"
#include "core/object/New.h"
#include "core/text/WideText.h"
#include "core/threads/CScopedLock.h"
#include "data/uri/CURI.h"
#include "data/uri/IPathes.h"
#include "data/uri/WindowsPathOf.h"
#include "filesystem/filetypes/win32/CWindowsFileTypeLookups.h"
#include "filesystem/icons/IIconFactory.h"

namespace kavu {
namespace win32 {

namespace {

constexpr UINT kInfoFlags = SHGFI_SYSICONINDEX | SHGFI_TYPENAME | SHGFI_USEFILEATTRIBUTES | SHGFI_SMALLICON;
constexpr DWORD kAnswerSize = 1024;
constexpr DWORD kKeyNameSize = 512;
constexpr int kKeyNameLimit = 256;

struct Group {
    int perceivedType;
    const char* key;
    const char* englishName;
};

// In the order the groups follow the extension types.
const Group kGroups[] = {
    {PERCEIVED_TYPE_IMAGE, "kavu.CFileTypesManager.ImageFiles", "Image Files"},
    {PERCEIVED_TYPE_AUDIO, "kavu.CFileTypesManager.AudioFiles", "Audio Files"},
    {PERCEIVED_TYPE_VIDEO, "kavu.CFileTypesManager.VideoFiles", "Video Files"},
    {PERCEIVED_TYPE_TEXT, "kavu.CFileTypesManager.TextFiles", "Text Files"},
    {PERCEIVED_TYPE_COMPRESSED, "kavu.CFileTypesManager.CompressedFiles", "Compressed Files"},
    {PERCEIVED_TYPE_SYSTEM, "kavu.CFileTypesManager.SystemFiles", "System Files"},
};

// Lower case makes ".TXT" and ".txt" share one entry; file paths are keyed the same way.
std::wstring keyOf(const String& text) {
    return wideTextOf(text.toLowerCase());
}

// Quotes go wherever they stand, so a quoted "%1" also matches the comparison in defaultIconOf.
String withoutQuotes(const String& text) {
    return text.replace("\"", "").replace("'", "");
}

// The answer of an association query, or the null string when there is none.
String queryAssociation(IFileTypeLookups* lookups, ASSOCF flags, ASSOCSTR what, const String& extension) {
    wchar_t answer[kAnswerSize] = {};
    DWORD size = kAnswerSize;
    const String wide = extension.toUTF16();
    // A success with an empty answer gives an empty string, not null; getFileType treats the two
    // differently for icons.
    if (FAILED(lookups->queryAssociation(flags, what, wide.wideChars(), answer, &size)))
        return null;
    answer[kAnswerSize - 1] = 0;
    return String::copyOf(answer);
}

String standardIconLocation(int number) {
    return getGlobal<IIconFactory>()->getStandardIconURI(number)->getPath();
}

}  // namespace

CFileTypesManager::CFileTypesManager() : CFileTypesManager(New<CWindowsFileTypeLookups>()) {}

CFileTypesManager::CFileTypesManager(P<IFileTypeLookups> lookups) : m_lookups(lookups) {}

bool CFileTypesManager::enumFileTypes(IFileTypeVisitor* visitor, int data) {
    bool loaded = false;
    std::vector<P<IFileType>> types;
    {
        CScopedLock lock(m_lock);
        loaded = m_loaded;
        if (loaded && visitor)
            types = m_types;
    }
    if (!loaded)
        return load(visitor, data);
    if (!visitor)
        return true;
    // Visited without the lock: a visitor may ask the manager again.
    for (const P<IFileType>& type : types)
        if (!visitor->visit(type, data))
            return false;
    return true;
}

bool CFileTypesManager::load(IFileTypeVisitor* visitor, int data) {
    std::vector<P<IFileType>> types;
    // Indexes into types by perceived type.
    std::map<int, std::vector<size_t>> members;
    const bool perceivedTypes = m_lookups->hasPerceivedTypes();
    for (DWORD index = 0;; ++index) {
        wchar_t name[kKeyNameSize] = {};
        DWORD size = kKeyNameSize;
        if (m_lookups->enumClassKey(index, name, &size) != ERROR_SUCCESS)
            break;
        name[kKeyNameLimit] = 0;
        const String extension = String::copyOf(name);
        // Tested before the dot, so a one-character key such as "*", which sorts ahead of the dot,
        // is skipped and does not end the loop.
        if (extension->getLength() <= 1)
            continue;
        // Extension keys come first in the registry's order.
        if (name[0] != L'.')
            break;
        SHFILEINFOW info = {};
        m_lookups->getFileInfo(name, FILE_ATTRIBUTE_NORMAL, &info, kInfoFlags);
        P<CFileType> type = New<CFileType>(info);
        type->addExtension(extension);
        int perceivedType = 0;
        if (perceivedTypes && m_lookups->getPerceivedType(name, &perceivedType) == S_OK) {
            type->setPerceivedType(perceivedType);
            // Taken before push_back, so it is this type's own index; an index stays valid when
            // the vector grows.
            members[perceivedType].push_back(types.size());
        }
        types.push_back(type);
        // A stop drops the partial list and makes no groups; unless another thread has finished a
        // load, the next enumeration starts again from the first key.
        if (visitor && !visitor->visit(type, data))
            return false;
    }
    addGroups(types, members, visitor, data);
    CScopedLock lock(m_lock);
    // Of two threads loading at once, the first to finish gives the list.
    if (!m_loaded) {
        m_types = std::move(types);
        m_loaded = true;
    }
    return true;
}

void CFileTypesManager::addGroups(std::vector<P<IFileType>>& types, std::map<int, std::vector<size_t>>& members,
                                  IFileTypeVisitor* visitor, int data) {
    for (const Group& group : kGroups) {
        P<CFileType> type = New<CFileType>();
        type->setDescription(localize(group.key, group.englishName));
        type->setPerceivedType(group.perceivedType);
        type->setFlag(true);
        bool hasExtensions = false;
        for (size_t index : members[group.perceivedType]) {
            CFileType* member = castOrThrow<CFileType>(types[index]);
            // Index 0 counts as no image here, so members with indexes 0, 0 and 57 give the group
            // 57, and later members leave it alone. If none reaches 1, the last member's index
            // remains.
            if (type->getSystemImageIndex() < 1)
                type->setSystemImageIndex(member->getSystemImageIndex());
            P<IEnum> extensions = member->getExtensions();
            while (extensions->hasMore()) {
                type->addExtension(nextString(extensions));
                hasExtensions = true;
            }
        }
        if (!hasExtensions)
            continue;
        types.push_back(type);
        // A group's visit does not stop the groups after it.
        if (visitor)
            visitor->visit(type, data);
    }
}

String CFileTypesManager::defaultIconOf(const String& extension) {
    const String location = queryAssociation(m_lookups, ASSOCF_INIT_IGNOREUNKNOWN | ASSOCF_INIT_DEFAULTTOSTAR,
                                             ASSOCSTR_DEFAULTICON, extension);
    // Null has two causes, no association and "%1". Both send getFileType on to the shell's image,
    // but the second also marks the extension for getFileTypeOf.
    if (location->isNull())
        return location;
    const String icon = withoutQuotes(location);
    // "%1" stands for the icon of each file itself, which no extension alone can name.
    if (icon->compare("%1") == 0) {
        const std::wstring key = keyOf(extension);
        CScopedLock lock(m_lock);
        m_ownIconExtensions.insert(key);
        return null;
    }
    return icon;
}

// Tries the icon sources in order: standard icon 2 for ".exe", the registered default icon, the
// shell's image for the extension, then standard icon 1. A null result is not cached, so that
// extension is asked again on the next call. The cached type keeps the spelling of the call that
// stored it: after ".TXT", a request for ".txt" returns a type listing ".TXT".
P<IFileType> CFileTypesManager::getFileType(const String& extension) {
    const std::wstring key = keyOf(extension);
    {
        CScopedLock lock(m_lock);
        auto cached = m_cache.find(key);
        if (cached != m_cache.end())
            return cached->second;
    }
    // Asked without the lock; a thread that asked at the same time may have cached its type first,
    // and every caller then gets that one.
    const auto cache = [&](const P<IFileType>& type) {
        CScopedLock lock(m_lock);
        return m_cache.emplace(key, type).first->second;
    };

    const String description =
        queryAssociation(m_lookups, ASSOCF_INIT_DEFAULTTOSTAR, ASSOCSTR_FRIENDLYDOCNAME, extension);
    if (description->isNull())
        return nullptr;

    String iconLocation;
    // This branch skips defaultIconOf, so ".exe" is not marked in m_ownIconExtensions;
    // getFileTypeOf therefore tests for it by name.
    if (extension->compareIgnoreCase(".exe") == 0) {
        iconLocation = standardIconLocation(2);
    } else {
        iconLocation = defaultIconOf(extension);
        if (iconLocation->isNull()) {
            const String lower = extension.toLowerCase();
            const String name = lower->startsWith("*") ? lower : String("*") + lower;
            const String wide = name.toUTF16();
            SHFILEINFOW info = {};
            // An index of 0 is taken as no image and leads to standard icon 1. On success the
            // shell's type name replaces the description queried above.
            if (m_lookups->getFileInfo(wide.wideChars(), FILE_ATTRIBUTE_NORMAL, &info, kInfoFlags) != 0 &&
                info.iIcon >= 1) {
                P<CFileType> type = New<CFileType>(info);
                type->addExtension(extension);
                return cache(type);
            }
            iconLocation = standardIconLocation(1);
        }
    }
    if (description->isEmpty() || iconLocation->isEmpty())
        return nullptr;

    P<CFileType> type = New<CFileType>();
    type->addExtension(extension);
    type->setDescription(description);
    P<IURI> file = getGlobal<IPathes>()->fromWindowsPath(iconLocation);
    // The type keeps image index -1 from its default constructor, so getIconURI returns this URI.
    type->setIconURI(New<CURI>(String("winresicon"), file->getPath(), String(null), String(null), String(null),
                               String(null), String(null)));
    return cache(type);
}

P<IFileType> CFileTypesManager::getFileTypeOf(IURI* uri) {
    const String extension = uri->getExtension().toLowerCase();
    if (!uri->isFolder() && extension->compare(".exe") != 0 && extension->compare(".lnk") != 0) {
        // Must come before the test below: for the first file of an extension whose icon is "%1",
        // this lookup is what adds the extension to the set. The file itself is then asked, and
        // the type found here is dropped.
        P<IFileType> type = getFileType(extension);
        const std::wstring key = keyOf(extension);
        CScopedLock lock(m_lock);
        if (m_ownIconExtensions.count(key) == 0)
            return type;
    }
    return getTypeOfFile(uri, extension);
}

P<IFileType> CFileTypesManager::getTypeOfFile(IURI* uri, const String& extension) {
    const String path = windowsPathOf(uri, false);
    const std::wstring key = keyOf(path);
    // An empty path bypasses the cache, or all objects without one would share a single type.
    if (!key.empty()) {
        CScopedLock lock(m_lock);
        auto cached = m_fileCache.find(key);
        if (cached != m_fileCache.end())
            return cached->second;
    }

    const String wide = path.toUTF16();
    SHFILEINFOW info = {};
    // Asked of the file itself, so that a program or a shortcut shows its own icon; the type of its
    // name alone when the shell cannot read it.
    if (m_lookups->getFileInfo(wide.wideChars(), 0, &info, kInfoFlags & ~UINT(SHGFI_USEFILEATTRIBUTES)) == 0) {
        info = SHFILEINFOW();
        // With the file unread, the attributes are what tells the shell a folder from a file.
        const DWORD attributes = uri->isFolder() ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
        if (m_lookups->getFileInfo(wide.wideChars(), attributes, &info, kInfoFlags) == 0)
            return nullptr;
    }
    P<CFileType> type = New<CFileType>(info);
    type->addExtension(extension);
    if (key.empty())
        return type;
    return cacheTypeOfFile(key, type);
}

// Keeps at most kFileCacheLimit types. A lookup does not renew an entry, so the one added first
// goes first, however often it was used. m_fileCache and m_fileCacheOrder must hold the same keys,
// once each; the early return for a known key keeps it from being queued twice.
P<IFileType> CFileTypesManager::cacheTypeOfFile(const std::wstring& key, P<IFileType> type) {
    CScopedLock lock(m_lock);
    auto cached = m_fileCache.find(key);
    if (cached != m_fileCache.end())
        return cached->second;
    if (m_fileCache.size() >= kFileCacheLimit) {
        // The map entry goes first, while front() still names its key.
        m_fileCache.erase(m_fileCacheOrder.front());
        m_fileCacheOrder.pop_front();
    }
    m_fileCache[key] = type;
    m_fileCacheOrder.push_back(key);
    return type;
}

}  // namespace win32
}  // namespace kavu
