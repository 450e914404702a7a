// Times adding objects one by one to the framework's arrays (CArray, and the listener list
// TFrailArray) against std::vector's push_back of the same references, at two sizes: the ratio shows
// how far each is from the standard container, the growth from the smaller size to the larger how
// close to linear it is. An optional argument sets the larger size (default 1,000,000).

#include <cstdio>
#include <cwchar>
#include <vector>

#include "core/collections/CArray.h"
#include "core/collections/TFrailArray.h"
#include "core/object/CObject.h"
#include "core/object/New.h"
#include "core/object/P.h"
#include "tools/support/Bench.h"

using namespace kavu;
using namespace kavu::bench;

namespace {

const int kRuns = 3;

struct Times {
    double vector;
    double array;
    double frail;
};

Times timeAdds(const std::vector<P<IBase>>& objects, int count) {
    Times times;
    times.vector = bestMs(kRuns, [&] {
        std::vector<P<IBase>> list;
        for (int i = 0; i < count; ++i)
            list.push_back(objects[static_cast<size_t>(i)]);
    });
    times.array = bestMs(kRuns, [&] {
        P<CArray> array = New<CArray>();
        for (int i = 0; i < count; ++i)
            array->add(objects[static_cast<size_t>(i)].get());
    });
    times.frail = bestMs(kRuns, [&] {
        P<TFrailArray<IBase>> list = New<TFrailArray<IBase>>();
        for (int i = 0; i < count; ++i)
            list->addStrong(objects[static_cast<size_t>(i)].get());
    });
    return times;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const int large = argc > 1 ? static_cast<int>(std::wcstol(argv[1], nullptr, 10)) : 1000000;
    if (large < 10) {
        std::printf("the size must be 10 or more\n");
        return 1;
    }
    const int small = large / 10;
    std::vector<P<IBase>> objects;
    objects.reserve(static_cast<size_t>(large));
    for (int i = 0; i < large; ++i)
        objects.push_back(New<CObject>());

    const Times few = timeAdds(objects, small);
    const Times many = timeAdds(objects, large);
    std::printf("adding one by one, best of %d runs\n", kRuns);
    std::printf("%10s %14s %14s %14s\n", "objects", "std::vector ms", "CArray ms", "TFrailArray ms");
    std::printf("%10d %14.2f %14.2f %14.2f\n", small, few.vector, few.array, few.frail);
    std::printf("%10d %14.2f %14.2f %14.2f\n", large, many.vector, many.array, many.frail);
    char name[64];
    std::snprintf(name, sizeof name, "array.CArray.add.%d", large);
    benchLine(name, many.array / many.vector, "x std::vector", "<= 3");
    benchLine("array.CArray.add.growth", many.array / few.array, "x per x10", "<= 15");
    std::snprintf(name, sizeof name, "array.TFrailArray.add.%d", large);
    benchLine(name, many.frail / many.vector, "x std::vector", "-");
    benchLine("array.TFrailArray.add.growth", many.frail / few.frail, "x per x10", "<= 15");
    return 0;
}
