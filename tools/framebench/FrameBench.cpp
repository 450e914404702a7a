// Times tarvelo.dll's frame call through its exports, as a host drives it, and prints each figure with
// its goal: a frame that keeps its subtitle and a blank frame far below one memset of the frame, a frame
// that makes a subtitle current (and so renders it) within a fraction of that memset, the first frame of
// a file of 100,000 subtitles (reading and rendering) within 0.2 s, the subtitles an instance holds
// within twice the file's size, and no growth of private bytes or GDI objects over 10,000 subtitle
// changes. It also prints what a subtitle of 1 MB of words costs to make current. The figures with a
// goal come again as "BENCH name|value|unit|goal" lines for scripts/bench.sh.
//
// With "--hashes" it times nothing: it drives the same frames (fewer of them) and prints a hash of
// every picture it gets, so that a change to the renderer can be checked to leave them as they were.
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <memory>
#include <string>
#include <vector>

#include "core/win32/CScopedHandle.h"
#include "core/win32/TScopedGdiObject.h"
#include "filter/TarveloLoader.h"
#include "tools/support/Bench.h"

namespace {

using kavu::bench::benchLine;
using kavu::bench::nowMs;
using kavu::win32::CScopedHandle;
using kavu::win32::TScopedGdiObject;
using tarvelo::fileUriOf;
using Filter = tarvelo::TarveloLoader;

// Set by "--hashes".
bool hashing = false;

// FNV-1a over the width x height pixels, row by row.
uint64_t pictureHash(const void* data, int stride, int width, int height) {
    uint64_t hash = 14695981039346656037ull;
    const uint8_t* row = static_cast<const uint8_t*>(data);
    for (int y = 0; y < height; ++y, row += stride) {
        for (size_t i = 0; i < static_cast<size_t>(width) * 4; ++i)
            hash = (hash ^ row[i]) * 1099511628211ull;
    }
    return hash;
}

SIZE_T privateBytes() {
    PROCESS_MEMORY_COUNTERS_EX counters = {};
    counters.cb = sizeof(counters);
    K32GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                            sizeof(counters));
    // Wine leaves PrivateUsage at 0; PagefileUsage is the same commit charge there.
    return counters.PrivateUsage != 0 ? counters.PrivateUsage : counters.PagefileUsage;
}

// The bytes of every block in use on the process's heaps, large blocks included: what a set of
// objects holds, whatever the heap keeps committed from earlier use.
double heapBytesInUse() {
    HANDLE heaps[64];
    const DWORD count = std::min<DWORD>(GetProcessHeaps(64, heaps), 64);
    double bytes = 0;
    for (DWORD i = 0; i < count; ++i) {
        if (!HeapLock(heaps[i]))
            continue;
        PROCESS_HEAP_ENTRY entry = {};
        while (HeapWalk(heaps[i], &entry)) {
            if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY)
                bytes += entry.cbData;
        }
        HeapUnlock(heaps[i]);
    }
    return bytes;
}

// The process's GDI object count where the system reports it. Wine reports 0; there the count is the
// GDI handles in use as seen from the free ones: brushes are made until GDI refuses, then deleted.
long gdiObjects() {
    const DWORD reported = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    if (reported != 0)
        return static_cast<long>(reported);
    // Static, so that counting takes no heap that would show as growth of private bytes.
    static TScopedGdiObject<HBRUSH> brushes[200000];
    long count = 0;
    while (count < 200000) {
        brushes[count].reset(CreateSolidBrush(RGB(count & 0xFF, 0, 0)));
        if (!brushes[count])
            break;
        ++count;
    }
    for (long i = 0; i < count; ++i)
        brushes[i].reset();
    return -count;
}

std::string timestampOf(long long ms) {
    char text[40];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld,%03lld", ms / 3600000, ms / 60000 % 60, ms / 1000 % 60,
                  ms % 1000);
    return text;
}

// count subtitles, each shown for 500 ms starting every second, each with two lines of text.
std::string subtitleFile(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += std::to_string(i + 1) + "\r\n" + timestampOf(i * 1000LL) + " --> " + timestampOf(i * 1000LL + 500) +
                "\r\nSubtitle number " + std::to_string(i + 1) + "\r\n<i>with a second line</i>\r\n\r\n";
    }
    return text;
}

bool writeFile(const std::wstring& path, const std::string& bytes) {
    const CScopedHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    if (!file)
        return false;
    DWORD written = 0;
    return WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
           written == bytes.size();
}

class Instance {
public:
    Instance(const Filter& filter, const std::string& uri, int width, int height)
        : m_filter(filter), m_width(width), m_height(height) {
        m_filter.initInfoStore(&m_instance);
        m_filter.setParam(m_instance, "uri", uri.c_str());
        m_filter.setParam(m_instance, "width", std::to_string(width).c_str());
        m_filter.setParam(m_instance, "height", std::to_string(height).c_str());
    }
    ~Instance() {
        m_filter.close(m_instance);
        m_filter.releaseInfoStore(m_instance);
    }
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    // Stops the program with the filter's message: a benchmark of failing frames means nothing.
    const void* frame(double t) {
        void* data = nullptr;
        int stride = 0;
        if (m_filter.beginReadFrame(m_instance, t, &data, &stride) != 0) {
            std::printf("frame at %.3f s failed: %s\n", t, m_filter.getLastError(m_instance));
            std::exit(1);
        }
        if (hashing) {
            std::printf("HASH %dx%d %.4f %016llx\n", m_width, m_height, t,
                        static_cast<unsigned long long>(pictureHash(data, stride, m_width, m_height)));
        }
        return data;
    }
    void close() { m_filter.close(m_instance); }

private:
    const Filter& m_filter;
    int m_width;
    int m_height;
    void* m_instance = nullptr;
};

// The best of several runs of one memset of a frame, in milliseconds.
double memsetMs(int width, int height) {
    std::vector<uint8_t> frame(static_cast<size_t>(width) * height * 4);
    double best = 1e30;
    for (int run = 0; run < 50; ++run) {
        const double start = nowMs();
        std::memset(frame.data(), run & 0xFF, frame.size());
        const double elapsed = nowMs() - start;
        best = std::min(best, elapsed);
        // Read back, so the store is not dropped.
        if (frame[frame.size() / 2] != (run & 0xFF))
            std::printf("memset failed\n");
    }
    return best;
}

// Milliseconds per frame over count frames at first + i * step, best of five rounds.
template <typename Body>
double perFrameMs(int count, Body body) {
    if (hashing) {
        for (int i = 0; i < std::min(count, 25); ++i)
            body(i);
        return 0.0;
    }
    double best = 1e30;
    for (int round = 0; round < 5; ++round) {
        const double start = nowMs();
        for (int i = 0; i < count; ++i)
            body(round * count + i);
        best = std::min(best, (nowMs() - start) / count);
    }
    return best;
}

// The frame costs at one size; the goals of a frame that makes a subtitle current differ by size, and
// the frame that keeps its subtitle has its goal at 640 x 360.
void frameCosts(const Filter& filter, const std::string& uri, int width, int height, const char* changeGoal) {
    const double memset = memsetMs(width, height);
    std::printf("\n%d x %d: one memset of the frame (%d bytes) takes %.3f ms\n", width, height, width * height * 4,
                memset);

    Instance instance(filter, uri, width, height);
    // Subtitle i is shown from i s to i + 0.5 s.
    instance.frame(10.1);
    const double keep = perFrameMs(20000, [&](int i) { instance.frame(10.1 + (i % 1000) * 0.0004); });
    instance.frame(10.75);
    const double blank = perFrameMs(20000, [&](int i) { instance.frame(10.6 + (i % 1000) * 0.0004); });
    const double change = perFrameMs(40, [&](int i) { instance.frame(100.25 + i); });
    if (hashing)
        return;
    std::printf("  frame that keeps its subtitle   %10.5f ms  %8.5f x memset  (goal: far below 1)\n", keep,
                keep / memset);
    std::printf("  blank frame                     %10.5f ms  %8.5f x memset  (goal: far below 1)\n", blank,
                blank / memset);
    std::printf("  frame that makes one current    %10.5f ms  %8.2f x memset  (goal: %s)\n", change, change / memset,
                changeGoal);
    char name[64];
    std::snprintf(name, sizeof name, "frame.change.%dx%d", width, height);
    benchLine(name, change / memset, "x memset", changeGoal);
    if (width == 640 && height == 360)
        benchLine("frame.keep.640x360", keep / memset, "x memset", "<= 0.0003");
}

// A file of 100,000 subtitles: how long reading it takes (a frame after the last subtitle renders
// nothing), how long the first frame takes (reading and rendering the first subtitle at 1920 x 1080),
// and what an instance holds of it: the heap bytes in use that one more instance adds by reading the
// file, without its blank frame, against the file's size.
void largeFile(const Filter& filter, const std::wstring& folder) {
    const int count = 100000;
    const std::string text = subtitleFile(count);
    const std::wstring path = folder + L"\\bench-100000.srt";
    if (!writeFile(path, text)) {
        std::printf("could not write the generated file\n");
        std::exit(1);
    }
    Instance reading(filter, fileUriOf(path), 640, 360);
    Instance first(filter, fileUriOf(path), 1920, 1080);
    if (hashing) {
        reading.frame(1e9);
        first.frame(0.25);
        first.frame(count - 1 + 0.25);
        DeleteFileW(path.c_str());
        return;
    }
    double readMs = 1e30;
    double firstMs = 1e30;
    // The best of several rounds: a machine that does other work meanwhile only ever adds time.
    for (int round = 0; round < 7; ++round) {
        reading.close();
        double start = nowMs();
        reading.frame(1e9);
        readMs = std::min(readMs, nowMs() - start);
        first.close();
        start = nowMs();
        first.frame(0.25);
        firstMs = std::min(firstMs, nowMs() - start);
    }
    first.close();
    const double before = heapBytesInUse();
    double heldBytes = 0;
    {
        Instance held(filter, fileUriOf(path), 640, 360);
        held.frame(1e9);
        heldBytes = heapBytesInUse() - before - 640.0 * 360 * 4;
    }
    const double mb = text.size() / (1024.0 * 1024.0);
    std::printf("\nreading %d subtitles (%.1f MB): %.1f ms, %.0f subtitles/s, %.1f MB/s\n", count, mb, readMs,
                count / (readMs / 1000), mb / (readMs / 1000));
    std::printf("  first frame at 1920 x 1080, reading and rendering: %.1f ms  (goal: within 200 ms)\n", firstMs);
    std::printf("  held per instance: %.1f MB, %.2f x the file's size  (goal: within 2)\n", heldBytes / 1048576.0,
                heldBytes / static_cast<double>(text.size()));
    benchLine("first-frame.100000-cues", firstMs / 1000, "s", "<= 0.2");
    benchLine("cues-held.100000-cues", heldBytes / static_cast<double>(text.size()), "x file size", "<= 2");
    DeleteFileW(path.c_str());
}

// One subtitle whose text is 1 MB of words on one line, shown from 0 to 10 s: its frame wraps and lays
// out the whole text. A frame after its end leaves nothing current, so the next frame inside renders
// it again.
void longText(const Filter& filter, const std::wstring& folder, int width, int height) {
    std::string words;
    for (int i = 0; words.size() < 1024 * 1024; ++i)
        words += (i ? " " : "") + std::string(i % 3 ? "subtitle" : "word") + std::to_string(i % 1000);
    const std::wstring path = folder + L"\\bench-long.srt";
    if (!writeFile(path, "1\r\n00:00:00,000 --> 00:00:10,000\r\n" + words + "\r\n")) {
        std::printf("could not write the generated file\n");
        std::exit(1);
    }
    Instance instance(filter, fileUriOf(path), width, height);
    instance.frame(20.0);
    if (hashing) {
        instance.frame(5.0);
        instance.close();
        DeleteFileW(path.c_str());
        return;
    }
    double best = 1e30;
    for (int round = 0; round < 3; ++round) {
        const double start = nowMs();
        instance.frame(5.0);
        best = std::min(best, nowMs() - start);
        instance.frame(20.0);
    }
    std::printf("\na subtitle of 1 MB of words made current at %d x %d: %.1f ms\n", width, height, best);
    instance.close();
    DeleteFileW(path.c_str());
}

void growth(const Filter& filter, const std::string& uri) {
    // Under Wine the handle count floods GDI with brushes, and the heap that this grows stays: once
    // before the first measurement, so that it does not count as growth.
    Instance instance(filter, uri, 640, 360);
    if (hashing) {
        for (int i = 0; i < 300; ++i)
            instance.frame(i + 0.25);
        return;
    }
    gdiObjects();
    for (int i = 0; i < 100; ++i)
        instance.frame(i + 0.25);
    const SIZE_T bytesEarly = privateBytes();
    const long gdiEarly = gdiObjects();
    const double start = nowMs();
    for (int i = 100; i < 10000; ++i)
        instance.frame(i + 0.25);
    const double elapsed = nowMs() - start;
    const SIZE_T bytesLate = privateBytes();
    const long gdiLate = gdiObjects();
    std::printf("\n10,000 subtitle changes at 640 x 360 (%.2f ms each after the first 100)\n", elapsed / 9900);
    std::printf("  private bytes after 100: %lu, after 10,000: %lu (%+ld)  (goal: no growth)\n",
                static_cast<unsigned long>(bytesEarly), static_cast<unsigned long>(bytesLate),
                static_cast<long>(bytesLate) - static_cast<long>(bytesEarly));
    if (gdiEarly >= 0)
        std::printf("  GDI objects after 100: %ld, after 10,000: %ld (%+ld)  (goal: no growth)\n", gdiEarly, gdiLate,
                    gdiLate - gdiEarly);
    else
        std::printf("  free GDI handles after 100: %ld, after 10,000: %ld (GDI objects %+ld)  (goal: no growth)\n",
                    -gdiEarly, -gdiLate, gdiLate - gdiEarly);
}

// What instances keep committed: four live ones that each showed a few subtitles and a blank frame,
// then none, measured from the commit charge before the first was made.
void committedMemory(const Filter& filter, const std::string& uri, int width, int height) {
    if (hashing)
        return;
    constexpr int kInstances = 4;
    const SIZE_T before = privateBytes();
    {
        std::vector<std::unique_ptr<Instance>> instances;
        for (int i = 0; i < kInstances; ++i) {
            instances.push_back(std::make_unique<Instance>(filter, uri, width, height));
            for (int k = 0; k < 4; ++k)
                instances.back()->frame(k + 0.25);
            instances.back()->frame(0.75);
        }
        const SIZE_T live = privateBytes();
        std::printf("\n%d x %d: committed per live instance (of %d): %.1f MB\n", width, height, kInstances,
                    (static_cast<double>(live) - static_cast<double>(before)) / kInstances / 1048576.0);
    }
    const SIZE_T after = privateBytes();
    std::printf("  committed after the last release: %+.1f MB  (goal: about 0)\n",
                (static_cast<double>(after) - static_cast<double>(before)) / 1048576.0);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    hashing = argc > 1 && std::wcscmp(argv[1], L"--hashes") == 0;
    const Filter filter;
    if (!filter.isLoaded()) {
        std::printf("could not load tarvelo.dll (error %lu)\n", filter.loadError());
        return 1;
    }
    if (!filter.hasFrameFunctions()) {
        std::printf("tarvelo.dll lacks a host function: nothing to time\n");
        return 1;
    }

    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    std::wstring folder = temp;
    if (!folder.empty() && folder.back() == L'\\')
        folder.pop_back();
    const std::wstring path = folder + L"\\bench-frames.srt";
    if (!writeFile(path, subtitleFile(10000))) {
        std::printf("could not write the subtitle file\n");
        return 1;
    }
    const std::string uri = fileUriOf(path);
    frameCosts(filter, uri, 1920, 1080, "<= 0.5");
    frameCosts(filter, uri, 640, 360, "<= 2.5");
    frameCosts(filter, uri, 3840, 2160, "<= 0.3");
    largeFile(filter, folder);
    longText(filter, folder, 640, 360);
    longText(filter, folder, 1920, 1080);
    growth(filter, uri);
    for (const SIZE size : {SIZE{640, 360}, SIZE{1920, 1080}, SIZE{3840, 2160}})
        committedMemory(filter, uri, size.cx, size.cy);
    DeleteFileW(path.c_str());
    return 0;
}
