// Times the XML value store's name escaping and its file writes, each at two sizes: escapeName of a
// name of 10,000 and of 100,000 characters, and one change (which writes the whole file again) to a
// store whose file holds 20,000 and 200,000 values. From the smaller size to the larger the time
// should grow about tenfold.

#include <windows.h>

#include <cstdio>
#include <string>

#include "core/globals/CGlobalObjFactory.h"
#include "core/object/New.h"
#include "core/win32/CScopedHandle.h"
#include "data/store/CXmlValueStore.h"
#include "data/uri/IPathes.h"
#include "tools/support/Bench.h"

using namespace kavu;
using namespace kavu::bench;

namespace {

const int kRuns = 5;

// Letters, digits, blanks and runs of "_" that read as escapes: every rule of the escaping works.
String nameOf(int length) {
    static const wchar_t kPiece[] = L"ab__12__ c_L__d9.x";
    std::wstring name;
    while (static_cast<int>(name.size()) < length)
        name += kPiece;
    name.resize(static_cast<size_t>(length));
    return String::fromUTF16(name.c_str(), length);
}

double escapeMs(int length) {
    const String name = nameOf(length);
    int escaped = 0;
    const double ms = bestMs(kRuns, [&] { escaped = CXmlValueStore::escapeName(name)->getLength(); });
    std::printf("escapeName of %7d characters: %9.3f ms (%d characters escaped)\n", length, ms, escaped);
    return ms;
}

bool writeText(const std::wstring& path, const std::string& text) {
    const win32::CScopedHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    DWORD written = 0;
    return file && WriteFile(file.get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
           written == text.size();
}

// One value set in a store read from a file of count values in 100 child stores; -1 when the file
// cannot be made.
double changeMs(const std::wstring& folder, int count, int64_t* fileBytes) {
    std::string text = "\xEF\xBB\xBF<valuestore>\n";
    for (int child = 0; child < 100; ++child) {
        text += "\t<child" + std::to_string(child);
        for (int i = 0; i < count / 100; ++i)
            text += " value" + std::to_string(i) + "=\"some text " + std::to_string(i * 7) + "\"";
        text += "/>\n";
    }
    text += "</valuestore>\n";
    const std::wstring path = folder + L"\\store" + std::to_wstring(count) + L".xml";
    if (!writeText(path, text))
        return -1;
    *fileBytes = static_cast<int64_t>(text.size());
    P<IURI> uri = getGlobal<IPathes>()->fromWindowsPath(String::fromUTF16(path.c_str()));
    P<CXmlValueStore> store = New<CXmlValueStore>(uri.get(), 0);
    int round = 0;
    const double ms = bestMs(kRuns, [&] { store->setInt(String("changed"), ++round); });
    store = nullptr;
    DeleteFileW(path.c_str());
    std::printf("one change to a file of %7d values (%8lld bytes): %9.3f ms\n", count,
                static_cast<long long>(*fileBytes), ms);
    return ms;
}

}  // namespace

int wmain() {
    const double escapeSmall = escapeMs(10000);
    const double escapeLarge = escapeMs(100000);
    benchLine("xml.escapeName.100000", escapeLarge, "ms", "<= 20");
    benchLine("xml.escapeName.growth", escapeLarge / escapeSmall, "x per x10", "<= 15");

    wchar_t base[MAX_PATH];
    GetTempPathW(MAX_PATH, base);
    const std::wstring folder = std::wstring(base) + L"kavu-xmlstorebench-" + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(folder.c_str(), nullptr);
    int64_t smallBytes = 0, largeBytes = 0;
    const double changeSmall = changeMs(folder, 20000, &smallBytes);
    const double changeLarge = changeMs(folder, 200000, &largeBytes);
    RemoveDirectoryW(folder.c_str());
    if (changeSmall < 0 || changeLarge < 0) {
        std::printf("could not write the store files\n");
        return 1;
    }
    benchLine("xml.write.200000values", changeLarge, "ms", "-");
    benchLine("xml.write.us_per_KB", changeLarge * 1000.0 / (static_cast<double>(largeBytes) / 1024.0), "us/KB", "-");
    benchLine("xml.write.growth", changeLarge / changeSmall, "x per x10", "<= 15");
    return 0;
}
