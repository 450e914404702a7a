// The system object's questions about the process, its user and the machine: memory, processors,
// the user name, touch input, displays, network adapters, file times, the hardware identifier and
// the execution state.

#include <winsock2.h>

#include <windows.h>

#include <iphlpapi.h>

#include "core/collections/CArray.h"
#include "core/errors/win32/SystemError.h"
#include "core/object/New.h"
#include "core/text/win32/GrowingText.h"
#include "core/win32/ProcAddress.h"
#include "core/win32/SystemLibrary.h"
#include "core/win32/WindowsVersion.h"
#include "filesystem/win32/CFileTimes.h"
#include "system/info/win32/CDisplayInformation.h"
#include "system/info/win32/CProcessorInformation.h"
#include "system/network/win32/NetworkAdapterList.h"
#include "system/win32/CSystem.h"

namespace kavu {
namespace win32 {

namespace {

const int kNameSamCompatible = 2;
// The room tried when a call asked with none answers without telling what it needs.
const DWORD kUnknownNameSize = 1000;
// Far more than any user name.
const DWORD kMaxNameSize = 0x10000;

// The text of a user name call (call (buffer or null, &size)), which takes the room in size and,
// failing with more data, stores the size it needs there.
template <class Unit, class Call>
String readName(DWORD moreData, Call call) {
    DWORD error = ERROR_SUCCESS;
    const String name = readGrowingText<Unit>(
        0, kMaxNameSize,
        [moreData, &call](DWORD size, Unit* buffer, DWORD* answer) {
            DWORD room = size;
            if (call(size == 0 ? nullptr : buffer, &room)) {
                // On success the call stores the name's length; asked with no room, it tells nothing.
                *answer = size == 0 ? kUnknownNameSize : room;
                return true;
            }
            if (GetLastError() != moreData)
                return false;
            *answer = room > size ? room : size;
            return true;
        },
        &error);
    if (name->isNull())
        throwSystemError(error, null, nullptr);
    // The name up to its first NUL, never past what the call wrote.
    const IString::Position nul = name->find(0u, 0);
    return nul.isNone() ? name : String(name->substring(0, nul.charIndex));
}

}  // namespace

void CSystem::loadGetUserNameEx() {
    if (!isWindowsVersionAtLeast(5, 0, 0xFFFFFFFFu, 0xFFFFFFFFu))
        return;
    m_secur32 = loadSystemLibrary(L"secur32.dll");
    m_getUserNameEx = procAddress<GetUserNameExWFunction>(m_secur32.get(), "GetUserNameExW");
    if (!m_getUserNameEx)
        m_secur32.reset();
}

uint32_t CSystem::getProcessId() {
    return GetCurrentProcessId();
}

ISystem::MemoryStatus CSystem::getMemoryStatus() {
    MEMORYSTATUSEX status;
    ZeroMemory(&status, sizeof(status));
    status.dwLength = sizeof(status);
    GlobalMemoryStatusEx(&status);
    MemoryStatus result;
    result.totalVirtual = status.ullTotalVirtual;
    result.availableVirtual = status.ullAvailVirtual;
    result.totalPhysical = status.ullTotalPhys;
    result.availablePhysical = status.ullAvailPhys;
    return result;
}

int CSystem::getProcessorCount() {
    SYSTEM_INFO info;
    ZeroMemory(&info, sizeof(info));
    GetSystemInfo(&info);
    return static_cast<int>(info.dwNumberOfProcessors);
}

P<IProcessorInformation> CSystem::getProcessorInformation() {
    return New<CProcessorInformation>();
}

String CSystem::getUserName() {
    if (m_getUserNameEx) {
        return readName<wchar_t>(ERROR_MORE_DATA, [this](wchar_t* buffer, DWORD* size) {
            ULONG room = *size;
            const BOOLEAN done = m_getUserNameEx(kNameSamCompatible, buffer, &room);
            *size = room;
            return done != 0;
        });
    }
    return readName<char>(ERROR_INSUFFICIENT_BUFFER,
                          [](char* buffer, DWORD* size) { return GetUserNameA(buffer, size) != FALSE; });
}

bool CSystem::isTouchEnabled() {
    if (isWindowsXP())
        return false;
    const int digitizer = GetSystemMetrics(SM_DIGITIZER);
    return (digitizer & NID_READY) != 0 && (digitizer & (NID_MULTI_INPUT | NID_INTEGRATED_TOUCH)) != 0;
}

P<IArray> CSystem::getDisplays() {
    P<IArray> displays;
    createArray(displays);
    for (DWORD number = 0;; ++number) {
        DISPLAY_DEVICEW device;
        ZeroMemory(&device, sizeof(device));
        device.cb = sizeof(device);
        if (!EnumDisplayDevicesW(nullptr, number, &device, EDD_GET_DEVICE_INTERFACE_NAME))
            break;
        if (device.StateFlags & DISPLAY_DEVICE_ATTACHED_TO_DESKTOP)
            displays->add(New<CDisplayInformation>(device));
    }
    return displays;
}

P<IEnum> CSystem::getNetworkAdapters() {
    return enumerateNetworkAdapters(&GetAdaptersAddresses);
}

P<IFileTimes> CSystem::getFileTimes(IURI* uri) {
    return New<CFileTimes>(uri);
}

bool CSystem::setExecutionState(int flags) {
    return SetThreadExecutionState(executionStateOf(flags)) != 0;
}

EXECUTION_STATE CSystem::executionStateOf(int flags) {
    EXECUTION_STATE state = 0;
    if (flags & 2)
        state |= ES_CONTINUOUS;
    if (flags & 4)
        state |= ES_DISPLAY_REQUIRED;
    if (flags & 8)
        state |= ES_SYSTEM_REQUIRED;
    return state;
}

P<CHardwareId> CSystem::getHardwareId() {
    P<IEnum> adapters = getGlobal<ISystem>()->getNetworkAdapters();
    P<IProcessorInformation> processor = getProcessorInformation();
    return makeHardwareId(adapters.get(), processor.get());
}

}  // namespace win32
}  // namespace kavu
