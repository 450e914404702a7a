// The system object's questions about the process, its user and the machine: memory, processors,
// the user name, touch input, displays, network adapters, file times, the hardware identifier and
// the execution state.

#include <winsock2.h>

#include <windows.h>

#include <iphlpapi.h>

#include <vector>

#include "core/collections/CArray.h"
#include "core/errors/COutOfmemoryException.h"
#include "core/errors/win32/SystemError.h"
#include "core/object/New.h"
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
const ULONG kUnknownNameSize = 1000;
const uint64_t kNameSlack = 10;

// A buffer of size + slack + 1 elements, counted so that it cannot wrap.
template <class T>
std::vector<T> nameBuffer(uint64_t size) {
    const uint64_t count = size + kNameSlack + 1;
    if (count > 0x7FFFFFFFu / sizeof(T))
        throw COutOfmemoryException("Not enough memory for the user name", count * sizeof(T));
    return std::vector<T>(static_cast<size_t>(count), T());
}

// The text up to the first NUL, never past the buffer.
template <class T>
int textLength(const std::vector<T>& buffer) {
    int length = 0;
    while (length < static_cast<int>(buffer.size()) && buffer[length] != T())
        ++length;
    return length;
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
        ULONG size = 0;
        if (m_getUserNameEx(kNameSamCompatible, nullptr, &size)) {
            size = kUnknownNameSize;
        } else {
            const DWORD error = GetLastError();
            if (error != ERROR_MORE_DATA)
                throwSystemError(error, null, nullptr);
        }
        std::vector<wchar_t> buffer = nameBuffer<wchar_t>(size);
        ULONG capacity = static_cast<ULONG>(size + kNameSlack);
        if (!m_getUserNameEx(kNameSamCompatible, buffer.data(), &capacity))
            throwSystemError(GetLastError(), null, nullptr);
        return String::fromUTF16(buffer.data(), textLength(buffer));
    }
    DWORD size = 0;
    if (!GetUserNameA(nullptr, &size)) {
        const DWORD error = GetLastError();
        if (error != ERROR_INSUFFICIENT_BUFFER)
            throwSystemError(error, null, nullptr);
    }
    std::vector<char> buffer = nameBuffer<char>(size);
    DWORD capacity = static_cast<DWORD>(size + kNameSlack);
    if (!GetUserNameA(buffer.data(), &capacity))
        throwSystemError(GetLastError(), null, nullptr);
    return String::fromCodePage(buffer.data(), textLength(buffer));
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
