// Times the JSON parser and printer on a generated document of records (strings with escapes,
// integers, doubles, literals, nested maps and arrays) of 1 MB and 10 MB, against memcpy of as many
// bytes in the same process; from the smaller size to the larger the time should grow about tenfold.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/object/New.h"
#include "data/json/CJsonParser.h"
#include "data/json/CJsonPrinter.h"
#include "tools/support/Bench.h"

using namespace kavu;
using namespace kavu::bench;

namespace {

const int kRuns = 3;

// A compact document of about bytes characters, all ASCII, so that its file takes as many bytes.
std::wstring documentOf(size_t bytes) {
    std::wstring text = L"[";
    for (int i = 0; text.size() < bytes; ++i) {
        if (i > 0)
            text += L',';
        const std::wstring n = std::to_wstring(i);
        text += L"{\"id\":" + n + L",\"name\":\"item " + n + L" \\\"quoted\\\"\\n\\u00e9\",\"value\":" + n +
                L".125e-3,\"flags\":[true,false,null],\"nested\":{\"a\":-" + n + L",\"b\":\"text\",\"c\":[]}}";
    }
    text += L"]";
    return text;
}

struct Figures {
    double parse;
    double print;
    double memcpy;
};

Figures timeDocument(size_t bytes) {
    const std::wstring wide = documentOf(bytes);
    const String text = String::fromUTF16(wide.c_str(), static_cast<int>(wide.size()));
    std::vector<char> from(wide.size(), 'x'), to(wide.size());
    Figures figures;
    figures.memcpy = bestMs(10, [&] { std::memcpy(to.data(), from.data(), from.size()); });
    // Each run starts with no tree, so that releasing the last one is not timed with the parse.
    P<IVariant> tree;
    figures.parse = 1e300;
    for (int run = 0; run < kRuns; ++run) {
        tree = nullptr;
        const double start = nowMs();
        tree = New<CJsonParser>()->parse(text);
        figures.parse = std::min(figures.parse, nowMs() - start);
    }
    String printed;
    figures.print = bestMs(kRuns, [&] { printed = printJson(tree.get(), false); });
    std::printf("%9zu characters: parse %9.2f ms, print %9.2f ms, memcpy %7.3f ms%s\n", wide.size(), figures.parse,
                figures.print, figures.memcpy, printed->getLength() > 0 ? "" : " (nothing printed)");
    return figures;
}

}  // namespace

int wmain() {
    const Figures small = timeDocument(1u << 20);
    const Figures large = timeDocument(10u << 20);
    benchLine("json.parse.10MB", large.parse / large.memcpy, "x memcpy", "<= 200");
    benchLine("json.print.10MB", large.print / large.memcpy, "x memcpy", "<= 200");
    benchLine("json.parse.growth", large.parse / small.parse, "x per x10", "<= 15");
    benchLine("json.print.growth", large.print / small.print, "x per x10", "<= 15");
    return 0;
}
