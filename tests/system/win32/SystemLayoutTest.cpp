/*
 * Takes pointers to the operations of ISystem and IWin32System and checks that their slots in the
 * virtual function table follow one another without a gap, in the order listed. A binary caller
 * reaches an operation by its slot number, so a moved slot would send an already compiled caller
 * to a different function. Each interface has its own list and its own loop, and no system object
 * is created or called. The slots are compared with their neighbours and not with fixed numbers,
 * so a change that shifts a whole list by the same amount passes.
 */
#include <gtest/gtest.h>

#include "system/ISystem.h"
#include "system/win32/IWin32System.h"
#include "tests/support/VtableIndex.h"

namespace kavu {
namespace win32 {
namespace {

using test::vtableIndexOf;

// The interfaces' own operations, in the order of their layout: each one right after the one before.
TEST(SystemLayoutTest, OperationsStandInTheOrderOfTheLayout) {
    // The row order is the expected table order, so a new operation belongs here at the place
    // where its slot lies. moveFile and copyFile have two overloads each, and the casts pick one
    // by its exact signature, as the bare name would be ambiguous. The overload with the progress
    // argument is expected first. Compilers that follow the Microsoft ABI lay overloads of one
    // name in the reverse of their declared order, so the header may list such a pair the other
    // way round.
    const int system[] = {
        vtableIndexOf(&ISystem::getProcessId),
        vtableIndexOf(&ISystem::getOsName),
        vtableIndexOf(&ISystem::getOsVersion),
        vtableIndexOf(&ISystem::getMemoryStatus),
        vtableIndexOf(&ISystem::getProcessorCount),
        vtableIndexOf(&ISystem::getProcessorInformation),
        vtableIndexOf(&ISystem::getCallbackList),
        vtableIndexOf(&ISystem::shellOpen),
        vtableIndexOf(&ISystem::addSubSystem),
        vtableIndexOf(&ISystem::removeSubSystem),
        vtableIndexOf(&ISystem::getSubSystem),
        vtableIndexOf(&ISystem::findSubSystem),
        vtableIndexOf(&ISystem::getSubSystems),
        vtableIndexOf(&ISystem::getApplicationURI),
        vtableIndexOf(&ISystem::getDefaultApplication),
        vtableIndexOf(&ISystem::getLocalAppDataFolder),
        vtableIndexOf(&ISystem::getDesktopFolder),
        vtableIndexOf(&ISystem::getCurrentFolder),
        vtableIndexOf(&ISystem::getUserName),
        vtableIndexOf(&ISystem::getFolder),
        vtableIndexOf(&ISystem::getFolderItem),
        vtableIndexOf(&ISystem::getWindowsFolder),
        vtableIndexOf(&ISystem::getTempFolder),
        vtableIndexOf(&ISystem::createTempFileName),
        vtableIndexOf(&ISystem::deleteTempFiles),
        vtableIndexOf(&ISystem::createUniqueFileName),
        vtableIndexOf(&ISystem::createTempFolderName),
        vtableIndexOf(&ISystem::createUniqueFolderName),
        vtableIndexOf(&ISystem::getLineSeparator),
        vtableIndexOf(&ISystem::exists),
        vtableIndexOf(&ISystem::isFolder),
        vtableIndexOf(&ISystem::getFileSize),
        vtableIndexOf(&ISystem::getFileInformation),
        vtableIndexOf(static_cast<bool (ISystem::*)(IURI*, IURI*, bool, ICopyProgress*)>(&ISystem::moveFile)),
        vtableIndexOf(static_cast<bool (ISystem::*)(IURI*, IURI*, bool)>(&ISystem::moveFile)),
        vtableIndexOf(&ISystem::moveFolder),
        vtableIndexOf(static_cast<void (ISystem::*)(IURI*, IURI*, bool, ICopyProgress*)>(&ISystem::copyFile)),
        vtableIndexOf(static_cast<void (ISystem::*)(IURI*, IURI*, bool)>(&ISystem::copyFile)),
        vtableIndexOf(&ISystem::copyToLocalFile),
        vtableIndexOf(&ISystem::deleteFile),
        vtableIndexOf(&ISystem::deleteFileUndoable),
        vtableIndexOf(&ISystem::deleteFolder),
        vtableIndexOf(&ISystem::deleteFolderRecursive),
        vtableIndexOf(&ISystem::deleteFolderUndoable),
        vtableIndexOf(&ISystem::createFolder),
        vtableIndexOf(&ISystem::runWorkLoop),
        vtableIndexOf(&ISystem::processNextMessage),
        vtableIndexOf(&ISystem::queueAction),
        vtableIndexOf(&ISystem::quit),
        vtableIndexOf(&ISystem::isQuitting),
        vtableIndexOf(&ISystem::setExitCode),
        vtableIndexOf(&ISystem::getExitCode),
        vtableIndexOf(&ISystem::toWindowsPath),
        vtableIndexOf(&ISystem::fromWindowsPath),
        vtableIndexOf(&ISystem::isTouchEnabled),
        vtableIndexOf(&ISystem::setWorkTimerEnabled),
        vtableIndexOf(&ISystem::addWorkLoopListener),
        vtableIndexOf(&ISystem::addOwnedWorkLoopListener),
        vtableIndexOf(&ISystem::removeWorkLoopListener),
        vtableIndexOf(&ISystem::getDisplays),
        vtableIndexOf(&ISystem::getNetworkAdapters),
        vtableIndexOf(&ISystem::getFileTimes),
        vtableIndexOf(&ISystem::toValidFileName),
        vtableIndexOf(&ISystem::toValidPathName),
        vtableIndexOf(&ISystem::setExecutionState),
        vtableIndexOf(&ISystem::rebaseURI),
        vtableIndexOf(&ISystem::getHardwareId),
    };
    // Starts at 1 because each entry is compared with the one before it. Slots 7, 8, 10 fail once,
    // at the third entry, since 8 + 1 is not 10; two swapped neighbours in the middle fail three
    // times. EXPECT lets the loop go on, so one run shows all the breaks. The number in the
    // message counts from 0: operation 7 is shellOpen. An operation added after the last listed
    // one is not noticed.
    for (size_t i = 1; i < sizeof(system) / sizeof(system[0]); ++i)
        EXPECT_EQ(system[i - 1] + 1, system[i]) << "ISystem operation " << i;

    // A separate list, so nothing here ties its first slot to the last slot of ISystem. No name
    // needs a cast, as each stands for a single function; giving one an overload would call for a
    // cast and a second row, as with moveFile above.
    const int win32[] = {
        vtableIndexOf(&IWin32System::getDllVersion),
        vtableIndexOf(&IWin32System::getShell32Version),
        vtableIndexOf(&IWin32System::getShlwapiVersion),
        vtableIndexOf(&IWin32System::getComctl32Version),
        vtableIndexOf(&IWin32System::isShell32VersionAtLeast),
        vtableIndexOf(&IWin32System::isShlwapiVersionAtLeast),
        vtableIndexOf(&IWin32System::isComctl32VersionAtLeast),
        vtableIndexOf(&IWin32System::splitItemIDList),
        vtableIndexOf(&IWin32System::bindToParentFolder),
        vtableIndexOf(&IWin32System::bindToObject),
        vtableIndexOf(&IWin32System::getUIObjectOf),
        vtableIndexOf(&IWin32System::resolveShellLink),
        vtableIndexOf(&IWin32System::getDesktopShellFolder),
        vtableIndexOf(&IWin32System::getItemIDListPath),
        vtableIndexOf(&IWin32System::getItemIDListURI),
        vtableIndexOf(&IWin32System::cloneItemIDList),
        vtableIndexOf(&IWin32System::shellFree),
        vtableIndexOf(&IWin32System::shellAlloc),
        vtableIndexOf(&IWin32System::isWindowsNT),
        vtableIndexOf(&IWin32System::isWindows98Or2000OrLater),
        vtableIndexOf(&IWin32System::isWindowsMEOr2000OrLater),
        vtableIndexOf(&IWin32System::isWindows2000OrLater),
        vtableIndexOf(&IWin32System::isWindowsXP),
        vtableIndexOf(&IWin32System::isWindowsXPOrLater),
        vtableIndexOf(&IWin32System::isWindowsVistaOrLater),
        vtableIndexOf(&IWin32System::isWindows7OrLater),
        vtableIndexOf(&IWin32System::isWindows8OrLater),
        vtableIndexOf(&IWin32System::getSpecialFolderURI),
        vtableIndexOf(&IWin32System::isRecycleBin),
    };
    // The same neighbour check, with its own count from 0: operation 7 is splitItemIDList here. It
    // runs even when the first loop has failed.
    for (size_t i = 1; i < sizeof(win32) / sizeof(win32[0]); ++i)
        EXPECT_EQ(win32[i - 1] + 1, win32[i]) << "IWin32System operation " << i;
}

}  // namespace
}  // namespace win32
}  // namespace kavu
