// Times the disk cursor over a folder of 5,000 files: the raw FindFirstFileExW listing, the cursor's
// steps alone, and the steps with getURI of every entry, per entry.

#include <windows.h>

#include <cstdio>
#include <string>

#include "core/globals/CGlobalObjFactory.h"
#include "core/object/New.h"
#include "core/win32/CScopedFindHandle.h"
#include "core/win32/CScopedHandle.h"
#include "data/uri/CURI.h"
#include "data/uri/IPathes.h"
#include "filesystem/win32/CFileSystemFolderCursor.h"
#include "tools/support/Bench.h"

using namespace kavu;
using namespace kavu::bench;

namespace {

// Fills a temporary folder with empty files, lists it in three ways of growing cost, and removes
// it again before printing. The raw listing is the yardstick for the cursor's steps, and the cost
// of getURI is found by subtraction, as it cannot be timed without stepping. Each pass opens its
// own search or cursor, so opening is part of each time.
const int kFiles = 5000;
const int kRuns = 5;

std::wstring fileOf(const std::wstring& folder, int i) {
    return folder + L"\\entry number " + std::to_wstring(i) + L".txt";
}

int rawListing(const std::wstring& folder) {
    WIN32_FIND_DATAW data;
    int count = 0;
    const win32::CScopedFindHandle search(
        FindFirstFileExW((folder + L"\\*").c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr, 0));
    if (!search)
        return 0;
    // The search already holds its first entry when it opens, so the count comes before the next
    // call. With . and .. a full folder gives 5002.
    do
        ++count;
    while (FindNextFileW(search.get(), &data));
    return count;
}

}  // namespace

int wmain() {
    wchar_t base[MAX_PATH];
    GetTempPathW(MAX_PATH, base);
    const std::wstring folder = std::wstring(base) + L"kavu-cursorbench-" + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(folder.c_str(), nullptr);
    // The handle is a temporary and closes at the end of each statement, so no file is still open
    // when the listings run.
    for (int i = 0; i < kFiles; ++i)
        win32::CScopedHandle(
            CreateFileW(fileOf(folder, i).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    const P<IURI> uri =
        New<CURI>(getGlobal<IPathes>()->fromWindowsPath(String::fromUTF16(folder.c_str()))->toString() + "/");

    // Set anew in each run, so the printed counts are those of the last run and not a sum.
    int raw = 0, stepped = 0, named = 0;
    const double rawMs = bestMs(kRuns, [&] { raw = rawListing(folder); });
    const double stepMs = bestMs(kRuns, [&] {
        P<win32::CFileSystemFolderCursor> cursor = New<win32::CFileSystemFolderCursor>(uri.get(), String());
        for (stepped = 0; cursor->next();)
            ++stepped;
    });
    const double uriMs = bestMs(kRuns, [&] {
        P<win32::CFileSystemFolderCursor> cursor = New<win32::CFileSystemFolderCursor>(uri.get(), String());
        // Using the path of each URI makes the count show that every entry gave one.
        for (named = 0; cursor->next();)
            named += cursor->getURI()->getPath()->isEmpty() ? 0 : 1;
    });

    for (int i = 0; i < kFiles; ++i)
        DeleteFileW(fileOf(folder, i).c_str());
    RemoveDirectoryW(folder.c_str());
    // Milliseconds for all files become microseconds for one: 30 ms with getURI and 10 ms without
    // give 20 * 1000 / 5000 = 4.
    const double getURIus = (uriMs - stepMs) * 1000.0 / kFiles;
    std::printf("%d files, best of %d runs\n", kFiles, kRuns);
    std::printf("  raw listing               %8.2f ms  (%d entries with . and ..)\n", rawMs, raw);
    std::printf("  cursor steps              %8.2f ms  (%d entries)\n", stepMs, stepped);
    std::printf("  cursor steps and getURI   %8.2f ms  (%d entries)\n", uriMs, named);
    benchLine("cursor.getURI", getURIus, "us per entry", "<= 5");
    benchLine("cursor.steps.per_raw", stepMs / rawMs, "x raw listing", "-");
    return 0;
}
