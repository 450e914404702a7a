// A program that makes the framework load each system DLL it loads at run time (setupapi and
// cfgmgr32 for the device manager, secur32 for the system object, msimg32 for drawing), then prints
// the path of every loaded module that is the DLL planted by the DLL loading test and exits with
// their count; 100 when the framework raised.

#include <windows.h>

#include <tlhelp32.h>

#include <cstdio>

#include "core/errors/CException.h"
#include "core/globals/CGlobalObjFactory.h"
#include "core/object/New.h"
#include "core/win32/CScopedHandle.h"
#include "core/win32/ProcAddress.h"
#include "gui/win32/CDIBDraw.h"
#include "system/ISystem.h"
#include "system/devices/win32/CDeviceManager.h"

int main() {
    try {
        const GUID diskClass = {0x4d36e967, 0xe325, 0x11ce, {0xbf, 0xc1, 0x08, 0x00, 0x2b, 0xe1, 0x03, 0x18}};
        kavu::New<kavu::win32::CDeviceManager>(diskClass);
        kavu::getGlobal<kavu::ISystem>();
        kavu::New<kavu::gui::win32::CDIBDraw>(kavu::CSize(4, 4));
    } catch (const kavu::CException&) {
        return 100;
    }
    kavu::win32::CScopedHandle modules(CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, 0));
    MODULEENTRY32W entry = {};
    entry.dwSize = sizeof(entry);
    int planted = 0;
    for (BOOL more = Module32FirstW(modules.get(), &entry); more; more = Module32NextW(modules.get(), &entry)) {
        if (kavu::win32::procAddress<int (*)()>(entry.hModule, "kavuPlantedMarker")) {
            std::printf("%ls\n", entry.szExePath);
            ++planted;
        }
    }
    return planted;
}
