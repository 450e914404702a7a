// Times the texts the framework builds piece by piece: a text file reader's readAll and the asString
// of variant arrays and maps, each at two sizes. The time per element stays about the same from the
// smaller size to the larger one when the building is linear; the figures show it.

#include <windows.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "core/object/New.h"
#include "data/json/CVariantArray.h"
#include "data/json/CVariantInt64.h"
#include "data/json/CVariantMap.h"
#include "data/stream/CMemoryIOStream.h"
#include "data/text/CTextFileReader.h"
#include "tools/support/Bench.h"

using namespace kavu;
using kavu::bench::nowMs;

namespace {

// build makes the input and returns the call that builds the text, which alone is timed. Returns
// the microseconds per element.
template <class F>
double report(const char* what, int count, F build) {
    const auto makeText = build();
    const double start = nowMs();
    const int length = makeText();
    const double elapsed = nowMs() - start;
    std::printf("%-22s %8d elements %10d characters %10.1f ms %8.3f us per element\n", what, count, length, elapsed,
                elapsed * 1000.0 / count);
    return elapsed * 1000.0 / count;
}

// The figures of one kind of text: the time per element at the larger size, and how it grew from
// the smaller one (about 1 when the building is linear).
template <class F>
void measure(const char* what, const char* name, int small, int large, F build) {
    const double few = report(what, small, [&] { return build(small); });
    const double many = report(what, large, [&] { return build(large); });
    const std::string prefix = std::string("text.") + name;
    kavu::bench::benchLine((prefix + ".us_per_element").c_str(), many, "us", "-");
    kavu::bench::benchLine((prefix + ".growth").c_str(), many / few, "x per element", "<= 1.5");
}

std::function<int()> readAllOf(int lines) {
    std::string text;
    for (int i = 0; i < lines; ++i)
        text += "line " + std::to_string(i) + "\r\n";
    P<CMemoryIOStream> stream = New<CMemoryIOStream>();
    stream->writeFully(text.data(), static_cast<int>(text.size()));
    stream->seek(0);
    P<CTextFileReader> reader = New<CTextFileReader>(stream, CTextFileReader::ENCODING_UTF8);
    return [reader] { return reader->readAll()->getLength(); };
}

std::function<int()> arrayTextOf(int count) {
    std::vector<P<IVariant>> items;
    for (int i = 0; i < count; ++i)
        items.push_back(New<CVariantInt64>(i));
    P<CVariantArray> array = New<CVariantArray>();
    array->addAll(items);
    return [array] { return array->asString()->getLength(); };
}

std::function<int()> mapTextOf(int count) {
    P<CVariantMap> map = New<CVariantMap>();
    for (int i = 0; i < count; ++i)
        map->setInt64(String::copyOf(("key" + std::to_string(i)).c_str()), i);
    return [map] { return map->asString()->getLength(); };
}

}  // namespace

int wmain() {
    measure("readAll", "readAll", 10000, 80000, readAllOf);
    measure("array asString", "arrayAsString", 20000, 200000, arrayTextOf);
    measure("map asString", "mapAsString", 20000, 200000, mapTextOf);
    return 0;
}
