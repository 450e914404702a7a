// Times the file system's copies against CopyFileExW and against a plain stream copy in the same
// run: one file of 256 MB, and a tree of 10,000 small files in 100 folders. Prints each time and the
// ratios; the copies of the file systems should stay within 1.3 times CopyFileExW for the large file
// and within 2 times for the tree.

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "core/globals/CGlobalObjFactory.h"
#include "core/object/New.h"
#include "core/object/P.h"
#include "core/win32/CScopedHandle.h"
#include "data/stream/IStreamManager.h"
#include "data/uri/CURI.h"
#include "data/uri/IPathes.h"
#include "filesystem/CFileSystemManager.h"
#include "filesystem/CopyStream.h"
#include "filesystem/win32/CFileSystem.h"

using namespace kavu;

namespace {

const int64_t kLargeSize = 256LL * 1024 * 1024;
const int kFolders = 100;
const int kFilesPerFolder = 100;
const int kSmallSize = 1500;
const int kRounds = 3;

double nowMs() {
    static const LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return static_cast<double>(now.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

P<IURI> uriOf(const std::wstring& path) {
    return getGlobal<IPathes>()->fromWindowsPath(String::fromUTF16(path.c_str()));
}

P<IURI> folderURIOf(const std::wstring& path) {
    return New<CURI>(uriOf(path)->toString() + "/");
}

bool writeFile(const std::wstring& path, int64_t size) {
    const kavu::win32::CScopedHandle file(
        CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    if (!file)
        return false;
    std::vector<char> block(1 << 20);
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = static_cast<char>(i * 31);
    bool ok = true;
    for (int64_t left = size; left > 0 && ok;) {
        const DWORD n = static_cast<DWORD>(left < static_cast<int64_t>(block.size()) ? left : block.size());
        DWORD written = 0;
        ok = WriteFile(file.get(), block.data(), n, &written, nullptr) && written == n;
        left -= n;
    }
    return ok;
}

void streamCopy(const std::wstring& from, const std::wstring& to) {
    const P<IInStream> in = createInStream(uriOf(from).get(), 1);
    const P<IOutStream> out = createOutStream(uriOf(to).get(), 0, 2, false);
    copyStream(in.get(), out.get(), nullptr, 0x10000);
    in->close();
    out->close();
}

std::wstring treeFile(const std::wstring& root, int folder, int file) {
    return root + L"\\d" + std::to_wstring(folder) + L"\\f" + std::to_wstring(file) + L".dat";
}

// Each copy of the tree makes its folders and copies every file with the given call.
template <class F>
double timeTreeCopy(const std::wstring& source, const std::wstring& target, F copy) {
    const double start = nowMs();
    CreateDirectoryW(target.c_str(), nullptr);
    for (int d = 0; d < kFolders; ++d) {
        CreateDirectoryW((target + L"\\d" + std::to_wstring(d)).c_str(), nullptr);
        for (int f = 0; f < kFilesPerFolder; ++f)
            copy(treeFile(source, d, f), treeFile(target, d, f));
    }
    return nowMs() - start;
}

// The time of one copy to target, which is deleted afterwards.
template <class F>
double timed(const std::wstring& target, F copy) {
    const double start = nowMs();
    copy();
    const double ms = nowMs() - start;
    DeleteFileW(target.c_str());
    return ms;
}

void report(const char* what, double ms, double copyFileExMs, double streamMs, double floor) {
    const double ratio = ms / copyFileExMs;
    printf("  %-34s %9.1f ms  %5.2fx CopyFileExW  %5.2fx stream copy  %s\n", what, ms, ratio, ms / streamMs,
           ratio <= floor ? "within floor" : "ABOVE FLOOR");
}

}  // namespace

int wmain() {
    wchar_t base[MAX_PATH];
    GetTempPathW(MAX_PATH, base);
    const std::wstring root = std::wstring(base) + L"kavu-copybench-" + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(root.c_str(), nullptr);
    const P<win32::CFileSystem> windows = New<win32::CFileSystem>();
    // A manager without file systems copies every pair through streams, as it does across two.
    const P<CFileSystemManager> streamsOnly = New<CFileSystemManager>();
    const P<CFileSystemManager> manager = New<CFileSystemManager>();
    manager->addFileSystem(windows.get());

    const std::wstring large = root + L"\\large.bin";
    if (!writeFile(large, kLargeSize)) {
        printf("cannot write %ls\n", large.c_str());
        return 1;
    }
    printf("one file of %lld MB, best of %d rounds\n", static_cast<long long>(kLargeSize >> 20), kRounds);
    const std::wstring copy = root + L"\\copy.bin";
    // The rounds take turns, and every copy is deleted before the next, so that the disk cache
    // favours none of them.
    double largeCopyFileEx = 1e30, largeStream = 1e30, largeFileSystem = 1e30, largeAcross = 1e30;
    for (int round = 0; round < kRounds; ++round) {
        largeCopyFileEx =
            std::min(largeCopyFileEx,
                     timed(copy, [&] { CopyFileExW(large.c_str(), copy.c_str(), nullptr, nullptr, nullptr, 0); }));
        largeStream = std::min(largeStream, timed(copy, [&] { streamCopy(large, copy); }));
        largeFileSystem =
            std::min(largeFileSystem,
                     timed(copy, [&] { windows->copyFile(uriOf(large).get(), uriOf(copy).get(), false, nullptr); }));
        largeAcross = std::min(largeAcross, timed(copy, [&] {
                                   streamsOnly->copyFile(uriOf(large).get(), uriOf(copy).get(), false, nullptr);
                               }));
    }
    printf("  %-34s %9.1f ms\n  %-34s %9.1f ms\n", "CopyFileExW", largeCopyFileEx, "plain stream copy", largeStream);
    report("Windows file system copyFile", largeFileSystem, largeCopyFileEx, largeStream, 1.3);
    report("manager copy through streams", largeAcross, largeCopyFileEx, largeStream, 1.3);
    DeleteFileW(large.c_str());

    const std::wstring tree = root + L"\\tree";
    CreateDirectoryW(tree.c_str(), nullptr);
    for (int d = 0; d < kFolders; ++d) {
        CreateDirectoryW((tree + L"\\d" + std::to_wstring(d)).c_str(), nullptr);
        for (int f = 0; f < kFilesPerFolder; ++f)
            writeFile(treeFile(tree, d, f), kSmallSize);
    }
    printf("a tree of %d files of %d bytes in %d folders\n", kFolders * kFilesPerFolder, kSmallSize, kFolders);
    const double treeCopyFileEx =
        timeTreeCopy(tree, root + L"\\t1", [](const std::wstring& from, const std::wstring& to) {
            CopyFileExW(from.c_str(), to.c_str(), nullptr, nullptr, nullptr, 0);
        });
    const double treeStream = timeTreeCopy(tree, root + L"\\t2", streamCopy);
    const double start = nowMs();
    manager->copyFolderTree(folderURIOf(tree).get(), folderURIOf(root + L"\\t3").get(), false);
    const double treeManager = nowMs() - start;
    const double treeAcross = timeTreeCopy(tree, root + L"\\t4", [&](const std::wstring& from, const std::wstring& to) {
        streamsOnly->copyFile(uriOf(from).get(), uriOf(to).get(), false, nullptr);
    });
    printf("  %-34s %9.1f ms\n  %-34s %9.1f ms\n", "CopyFileExW", treeCopyFileEx, "plain stream copy", treeStream);
    report("manager copyFolderTree", treeManager, treeCopyFileEx, treeStream, 2.0);
    report("manager copy through streams", treeAcross, treeCopyFileEx, treeStream, 2.0);
    // The framework's own recursive delete, which the tool links anyway, clears the run's folder.
    windows->deleteFolderRecursive(folderURIOf(root).get(), false);
    return 0;
}
