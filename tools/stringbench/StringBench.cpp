// Times String's find and replace on 10 MB of UTF-16 text against std::wstring doing the same work
// in the same process: a find of a word that only the end of the text holds, and a replace of every
// occurrence of a frequent word by a longer one.

#include <cstdio>
#include <string>

#include "core/text/String.h"
#include "tools/support/Bench.h"

using namespace kavu;
using namespace kavu::bench;

namespace {

const int kRuns = 5;
const size_t kUnits = 5u << 20;

std::wstring replacedAll(const std::wstring& text, const std::wstring& what, const std::wstring& with) {
    std::wstring result;
    result.reserve(text.size() + text.size() / 4);
    size_t from = 0;
    for (size_t at; (at = text.find(what, from)) != std::wstring::npos; from = at + what.size()) {
        result.append(text, from, at - from);
        result += with;
    }
    result.append(text, from, std::wstring::npos);
    return result;
}

}  // namespace

int wmain() {
    std::wstring wide;
    wide.reserve(kUnits + 64);
    while (wide.size() < kUnits)
        wide += L"lorem ipsum dolor sit amet, consectetur adipiscing elit. ";
    wide += L"needle at the end";
    const String text = String::fromUTF16(wide.c_str(), static_cast<int>(wide.size()));
    const String needle(L"needle at the end");
    const std::wstring wideNeedle = L"needle at the end";

    size_t wideFound = 0;
    int found = 0;
    const double wideFind = bestMs(kRuns, [&] { wideFound = wide.find(wideNeedle); });
    const double find = bestMs(kRuns, [&] { found = text->find(needle.get()).charIndex; });

    size_t wideLength = 0;
    int length = 0;
    const double wideReplace = bestMs(kRuns, [&] { wideLength = replacedAll(wide, L"dolor", L"DOLORES").size(); });
    const double replace = bestMs(kRuns, [&] { length = text.replace(L"dolor", L"DOLORES")->getLength(); });

    std::printf("%zu UTF-16 units, best of %d runs\n", wide.size(), kRuns);
    std::printf("find:        std::wstring %8.3f ms, String %8.3f ms%s\n", wideFind, find,
                static_cast<size_t>(found) == wideFound ? "" : " (different results)");
    std::printf("replace all: std::wstring %8.3f ms, String %8.3f ms%s\n", wideReplace, replace,
                static_cast<size_t>(length) == wideLength ? "" : " (different results)");
    benchLine("string.find.10MB", find / wideFind, "x std::wstring", "<= 3");
    benchLine("string.replaceAll.10MB", replace / wideReplace, "x std::wstring", "<= 2");
    return 0;
}
