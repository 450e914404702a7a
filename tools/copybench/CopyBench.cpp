// Times the file system's copies against CopyFileExW and against a plain stream copy in the same
// run: one file of 256 MB, and a tree of 10,000 small files in 100 folders. Every round runs the
// copies in another order, so that none always comes first to a cold or a warm cache, and each
// copy's best round counts. Prints each time and the ratios; the copies of the file systems should
// stay within 1.3 times CopyFileExW for the large file, copyFolderTree within 1.6 times for the tree.

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <functional>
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
#include "tools/support/Bench.h"

using namespace kavu;
using kavu::bench::benchLine;
using kavu::bench::nowMs;

namespace {

const int64_t kLargeSize = 256LL * 1024 * 1024;
const int kFolders = 100;
const int kFilesPerFolder = 100;
const int kSmallSize = 1500;
const int kRounds = 3;
const int kTreeRounds = 2;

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

// The framework's own recursive delete, which the tool links anyway, so the tool keeps no copy of one.
void removeTree(const std::wstring& folder) {
    New<win32::CFileSystem>()->deleteFolderRecursive(folderURIOf(folder).get(), false);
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

// Makes the tree's folders and copies every file with the given call.
template <class F>
void copyTree(const std::wstring& source, const std::wstring& target, F copy) {
    CreateDirectoryW(target.c_str(), nullptr);
    for (int d = 0; d < kFolders; ++d) {
        CreateDirectoryW((target + L"\\d" + std::to_wstring(d)).c_str(), nullptr);
        for (int f = 0; f < kFilesPerFolder; ++f)
            copy(treeFile(source, d, f), treeFile(target, d, f));
    }
}

// The best time of each copy over the rounds; round r starts with copy r (modulo their count) and
// takes the others in turn, and clean runs after every copy.
std::vector<double> bestInRotation(int rounds, const std::vector<std::function<void()>>& copies,
                                   const std::function<void()>& clean) {
    std::vector<double> best(copies.size(), 1e300);
    for (int round = 0; round < rounds; ++round) {
        for (size_t i = 0; i < copies.size(); ++i) {
            const size_t which = (i + static_cast<size_t>(round)) % copies.size();
            const double start = nowMs();
            copies[which]();
            best[which] = std::min(best[which], nowMs() - start);
            clean();
        }
    }
    return best;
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
    // Every copy is deleted before the next.
    const std::vector<std::function<void()>> largeCopies = {
        [&] { CopyFileExW(large.c_str(), copy.c_str(), nullptr, nullptr, nullptr, 0); },
        [&] { streamCopy(large, copy); },
        [&] { windows->copyFile(uriOf(large).get(), uriOf(copy).get(), false, nullptr); },
        [&] { streamsOnly->copyFile(uriOf(large).get(), uriOf(copy).get(), false, nullptr); },
    };
    const std::vector<double> largeMs = bestInRotation(kRounds, largeCopies, [&] { DeleteFileW(copy.c_str()); });
    printf("  %-34s %9.1f ms\n  %-34s %9.1f ms\n", "CopyFileExW", largeMs[0], "plain stream copy", largeMs[1]);
    report("Windows file system copyFile", largeMs[2], largeMs[0], largeMs[1], 1.3);
    report("manager copy through streams", largeMs[3], largeMs[0], largeMs[1], 1.3);
    DeleteFileW(large.c_str());

    const std::wstring tree = root + L"\\tree";
    CreateDirectoryW(tree.c_str(), nullptr);
    for (int d = 0; d < kFolders; ++d) {
        CreateDirectoryW((tree + L"\\d" + std::to_wstring(d)).c_str(), nullptr);
        for (int f = 0; f < kFilesPerFolder; ++f)
            writeFile(treeFile(tree, d, f), kSmallSize);
    }
    printf("a tree of %d files of %d bytes in %d folders, best of %d rounds\n", kFolders * kFilesPerFolder, kSmallSize,
           kFolders, kTreeRounds);
    const std::wstring treeCopy = root + L"\\treecopy";
    const std::vector<std::function<void()>> treeCopies = {
        [&] {
            copyTree(tree, treeCopy, [](const std::wstring& from, const std::wstring& to) {
                CopyFileExW(from.c_str(), to.c_str(), nullptr, nullptr, nullptr, 0);
            });
        },
        [&] { copyTree(tree, treeCopy, streamCopy); },
        [&] { manager->copyFolderTree(folderURIOf(tree).get(), folderURIOf(treeCopy).get(), false); },
        [&] {
            copyTree(tree, treeCopy, [&](const std::wstring& from, const std::wstring& to) {
                streamsOnly->copyFile(uriOf(from).get(), uriOf(to).get(), false, nullptr);
            });
        },
    };
    const std::vector<double> treeMs = bestInRotation(kTreeRounds, treeCopies, [&] { removeTree(treeCopy); });
    printf("  %-34s %9.1f ms\n  %-34s %9.1f ms\n", "CopyFileExW", treeMs[0], "plain stream copy", treeMs[1]);
    report("manager copyFolderTree", treeMs[2], treeMs[0], treeMs[1], 1.6);
    report("manager copy through streams", treeMs[3], treeMs[0], treeMs[1], 2.0);
    benchLine("copy.file.256MB.copyFile", largeMs[2] / largeMs[0], "x CopyFileExW", "<= 1.3");
    benchLine("copy.file.256MB.streams", largeMs[3] / largeMs[0], "x CopyFileExW", "<= 1.3");
    benchLine("copy.tree.10000.copyFolderTree", treeMs[2] / treeMs[0], "x CopyFileExW", "<= 1.6");
    benchLine("copy.tree.10000.streams", treeMs[3] / treeMs[0], "x CopyFileExW", "<= 2");
    removeTree(root);
    return 0;
}
