/*
 * Answers questions about Windows volumes by converting a path to UTF-16, calling a kernel32
 * function and turning the filled buffer back into a String or a list of Strings. Calls that may
 * be missing go through the table in m_functions, and a null entry makes a method answer null or
 * use an older call instead. The two single-name lookups report a failed call as null, while the
 * label, free space, drive list and path list queries throw the system error. The methods share no
 * state besides that table, so they can be called in any order.
 */
#include "filesystem/volumes/win32/CVolumeManager.h"

#include <algorithm>
#include <vector>

#include "core/collections/CArray.h"
#include "core/collections/IArray.h"
#include "core/errors/COutOfmemoryException.h"
#include "core/errors/win32/SystemError.h"
#include "core/win32/CScopedFindHandle.h"
#include "core/win32/ProcAddress.h"

namespace kavu {
namespace win32 {

namespace {

// Windows takes buffer sizes as 32-bit counts; the sums are made in 64 bits so that none wraps.
std::vector<wchar_t> charBuffer(uint64_t count) {
    // At two bytes per character the limit keeps a buffer at 2147483646 bytes or less, and a count
    // that passes also fits the DWORD that the callers cast it to.
    if (count > 0x3FFFFFFFu)
        throw COutOfmemoryException(String("A volume path buffer holds at most 1073741823 characters."),
                                    count * sizeof(wchar_t));
    // Zero-filled, so text shorter than the buffer is followed by a NUL even if the call wrote
    // none.
    return std::vector<wchar_t>(static_cast<size_t>(count), L'\0');
}

// Expects text already converted by toUTF16: the byte length is simply halved, which is no unit
// count for any other encoding.
uint64_t unitsOf(const String& utf16) {
    return static_cast<uint64_t>(utf16->getByteLength()) / sizeof(wchar_t);
}

// Has to follow the failed call directly, as any Windows call in between may replace the thread's
// last error.
[[noreturn]] void throwLastError() {
    throwSystemError(GetLastError(), null, nullptr);
}

// The NUL-terminated strings of a list that ends with an empty string or with the buffer.
P<IEnum> enumOfStringList(const wchar_t* list, size_t count) {
    P<IArray> strings;
    createArray(strings);
    size_t at = 0;
    // For "C:\", NUL, "D:\", NUL, NUL the start moves from 0 to 4 to 8, where the empty string
    // ends the walk. With a count of 8 the bound ends it at the same place.
    while (at < count && list[at] != L'\0') {
        size_t end = at;
        while (end < count && list[end] != L'\0')
            ++end;
        strings->add(String::fromUTF16(list + at, static_cast<int>(end - at)).get());
        // When the last string runs to the end of the buffer this lands on count + 1; the bound is
        // tested before list[at] is read, so nothing past the end is touched.
        at = end + 1;
    }
    return createEnum(strings);
}

// A plain cast would turn counts above INT64_MAX into negative numbers; they are reported as
// INT64_MAX.
int64_t clampedToInt64(uint64_t value) {
    return value > static_cast<uint64_t>(INT64_MAX) ? INT64_MAX : static_cast<int64_t>(value);
}

}  // namespace

const CVolumeManager::Functions& CVolumeManager::kernel32Functions() {
    // A function-local static: the lambda runs on the first call only, and C++ makes other threads
    // wait until the table is complete.
    static const Functions functions = [] {
        // kernel32 is loaded into every process for its whole life: borrowed, nothing to give back.
        HMODULE kernel32 = GetModuleHandleW(L"kernel32.dll");
        Functions found;
        // The template argument is taken from the field itself, so the pointer type follows the
        // declaration in Functions. The name is a bare string the compiler can't check: it has to
        // be the "W" export, as the fields take wide strings.
        found.getDiskFreeSpaceEx = procAddress<decltype(found.getDiskFreeSpaceEx)>(kernel32, "GetDiskFreeSpaceExW");
        found.getVolumeNameForVolumeMountPoint = procAddress<decltype(found.getVolumeNameForVolumeMountPoint)>(
            kernel32, "GetVolumeNameForVolumeMountPointW");
        found.getVolumePathName = procAddress<decltype(found.getVolumePathName)>(kernel32, "GetVolumePathNameW");
        found.findFirstVolume = procAddress<decltype(found.findFirstVolume)>(kernel32, "FindFirstVolumeW");
        found.findNextVolume = procAddress<decltype(found.findNextVolume)>(kernel32, "FindNextVolumeW");
        found.findVolumeClose = procAddress<decltype(found.findVolumeClose)>(kernel32, "FindVolumeClose");
        found.getVolumePathNamesForVolumeName =
            procAddress<decltype(found.getVolumePathNamesForVolumeName)>(kernel32, "GetVolumePathNamesForVolumeNameW");
        return found;
    }();
    return functions;
}

CVolumeManager::CVolumeManager() : m_functions(kernel32Functions()) {}

// The table is copied, so the caller's own may go away, but the functions it points to must stay
// callable as long as this object is used.
CVolumeManager::CVolumeManager(const Functions& functions) : m_functions(functions) {}

// Only the last character is changed: "C:/data/" becomes "C:/data\" with its inner slash kept,
// "C:" becomes "C:\" and an empty path becomes "\".
String CVolumeManager::withTrailingBackslash(const String& path) {
    if (path->endsWith("/"))
        return path.substring(0, path->getLength() - 1) + "\\";
    if (path->endsWith("\\"))
        return path;
    return path + "\\";
}

// CFileSystem::getVolumeIds uses this to choose between enumerateVolumes and getLogicalDrives.
bool CVolumeManager::supportsVolumeNames() const {
    return m_functions.getVolumeNameForVolumeMountPoint != nullptr;
}

String CVolumeManager::getVolumeNameForMountPoint(const String& path) const {
    if (!m_functions.getVolumeNameForVolumeMountPoint)
        return null;
    const String mountPoint = String::toUTF16(withTrailingBackslash(path));
    // The 101 extra characters alone are enough for a name of the form \\?\Volume{GUID}\, which
    // takes 50 with its NUL.
    std::vector<wchar_t> name = charBuffer(unitsOf(mountPoint) + 101);
    if (!m_functions.getVolumeNameForVolumeMountPoint(mountPoint.wideChars(), name.data(),
                                                      static_cast<DWORD>(name.size())))
        return null;
    // fromUTF16 gets no length here and reads up to a NUL, so one is forced into the last place.
    name.back() = L'\0';
    return String::fromUTF16(name.data());
}

String CVolumeManager::getVolumePathName(const String& path) const {
    if (!m_functions.getVolumePathName)
        return null;
    const String wide = String::toUTF16(path);
    // The mount path of a short relative path can be longer than the path itself, hence the floor
    // of 260. A path of 10 units gets 262 characters, one of 200 units gets 402.
    std::vector<wchar_t> mountPoint = charBuffer(std::max<uint64_t>(2 * unitsOf(wide), 260) + 2);
    if (!m_functions.getVolumePathName(wide.wideChars(), mountPoint.data(), static_cast<DWORD>(mountPoint.size())))
        return null;
    mountPoint.back() = L'\0';
    return String::fromUTF16(mountPoint.data());
}

P<IEnum> CVolumeManager::getVolumePathNames(const String& volumeName) const {
    if (!m_functions.getVolumePathNamesForVolumeName)
        return nullptr;
    const String wide = String::toUTF16(volumeName);
    DWORD needed = 0;
    // The first call offers no buffer and only asks for the size. If it succeeds there is nothing
    // to list, which gives an empty enumeration; a null pointer is kept for the missing function.
    if (m_functions.getVolumePathNamesForVolumeName(wide.wideChars(), nullptr, 0, &needed)) {
        P<IArray> none;
        return createEnum(createArray(none));
    }
    // ERROR_MORE_DATA is the expected answer to the empty buffer and means that needed is set; any
    // other code is a real failure.
    if (GetLastError() != ERROR_MORE_DATA)
        throwLastError();
    // The extra room covers a mount point added between the two calls; the last character stays
    // NUL so that the list always ends inside the buffer.
    std::vector<wchar_t> list = charBuffer(static_cast<uint64_t>(needed) + 1000);
    DWORD written = 0;
    if (!m_functions.getVolumePathNamesForVolumeName(wide.wideChars(), list.data(), static_cast<DWORD>(list.size() - 1),
                                                     &written))
        throwLastError();
    return enumOfStringList(list.data(), list.size() - 1);
}

P<IEnum> CVolumeManager::enumerateVolumes() const {
    // All three are required before a search starts, since an opened search also has to be
    // advanced and closed.
    if (!m_functions.findFirstVolume || !m_functions.findNextVolume || !m_functions.findVolumeClose)
        return nullptr;
    P<IArray> names;
    createArray(names);
    wchar_t name[260] = {};
    CScopedFindVolumeHandle search(m_functions.findFirstVolume(name, 260));
    // A search that can't be opened gives an empty list, neither null nor an exception.
    if (!search.isValid())
        return createEnum(names);
    // findFirstVolume has already put the first name into the buffer, so it is stored before the
    // next one is asked for.
    do {
        name[259] = L'\0';
        names->add(String::fromUTF16(name).get());
    } while (m_functions.findNextVolume(search.get(), name, 260));
    return createEnum(names);
}

P<IEnum> CVolumeManager::getLogicalDrives() const {
    std::vector<wchar_t> drives(2000, L'\0');
    // 26 roots of four characters each and the final NUL take 105 characters, well within the 1999
    // offered. The last character is held back so that a NUL always remains.
    const DWORD length = GetLogicalDriveStringsW(static_cast<DWORD>(drives.size() - 1), drives.data());
    if (length == 0)
        throwLastError();
    // A longer answer is the size the list would need: only what fits is read.
    return enumOfStringList(drives.data(), std::min<size_t>(length, drives.size() - 1));
}

// The root is passed on as given, without withTrailingBackslash, and Windows expects it to end
// with a backslash. A volume without a label gives an empty string.
String CVolumeManager::getVolumeLabel(const String& rootPath) const {
    const String root = String::toUTF16(rootPath);
    wchar_t label[1000] = {};
    if (!GetVolumeInformationW(root.wideChars(), label, 1000, nullptr, nullptr, nullptr, nullptr, 0))
        throwLastError();
    label[999] = L'\0';
    return String::fromUTF16(label);
}

void CVolumeManager::getDiskFreeSpace(const String& path, int64_t* availableToCaller, int64_t* totalFree) const {
    const String root = String::toUTF16(withTrailingBackslash(path));
    uint64_t available = 0;
    uint64_t free = 0;
    if (m_functions.getDiskFreeSpaceEx) {
        ULARGE_INTEGER availableBytes = {};
        ULARGE_INTEGER freeBytes = {};
        // The null skips the total size of the volume. The first count is what the caller may use
        // under a quota, the last what is free altogether.
        if (!m_functions.getDiskFreeSpaceEx(root.wideChars(), &availableBytes, nullptr, &freeBytes))
            throwLastError();
        available = availableBytes.QuadPart;
        free = freeBytes.QuadPart;
    } else {
        DWORD sectorsPerCluster = 0;
        DWORD bytesPerSector = 0;
        DWORD freeClusters = 0;
        DWORD clusters = 0;
        if (!GetDiskFreeSpaceW(root.wideChars(), &sectorsPerCluster, &bytesPerSector, &freeClusters, &clusters))
            throwLastError();
        // The cluster size fits in 64 bits; the product with the cluster count is checked.
        const uint64_t clusterSize = static_cast<uint64_t>(sectorsPerCluster) * bytesPerSector;
        // With 8 sectors of 512 bytes a cluster has 4096 bytes, and 1000000 free clusters give
        // 4096000000. The limit is tested by division, as the product itself could wrap, and the
        // test for 0 comes first to keep the division valid.
        free = clusterSize != 0 && freeClusters > UINT64_MAX / clusterSize ? UINT64_MAX : clusterSize * freeClusters;
        // The older call reports a single free count, which serves as both answers.
        available = free;
    }
    // Written only after the query has succeeded: when it throws, the caller's variables keep
    // their values.
    if (availableToCaller)
        *availableToCaller = clampedToInt64(available);
    if (totalFree)
        *totalFree = clampedToInt64(free);
}

}  // namespace win32
}  // namespace kavu
