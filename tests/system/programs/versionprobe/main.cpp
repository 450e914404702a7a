// A program that declares Windows 10 in its manifest, for the test that compares what GetVersionExW
// and the system object's version record report with and without such a manifest. It prints one line:
// "<GetVersionExW major.minor> <record major.minor> <display name>".

#include <windows.h>

#include <cstdio>

#include "core/errors/CException.h"
#include "core/globals/CGlobalObjFactory.h"
#include "system/ISystem.h"

int main() {
    try {
        OSVERSIONINFOW reported;
        ZeroMemory(&reported, sizeof(reported));
        reported.dwOSVersionInfoSize = sizeof(reported);
        if (!GetVersionExW(&reported))
            return 2;
        const kavu::ISystem::OsVersion record = kavu::getGlobal<kavu::ISystem>()->getOsVersion();
        std::printf("%lu.%lu %u.%u %s\n", reported.dwMajorVersion, reported.dwMinorVersion,
                    static_cast<unsigned>(record.major), static_cast<unsigned>(record.minor),
                    kavu::String::toUTF8(record.name).narrowChars());
        return 0;
    } catch (const kavu::CException&) {
        return 3;
    }
}
