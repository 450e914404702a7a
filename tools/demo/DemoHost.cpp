// A small video host: loads tarvelo.dll, points it at a SubRip file, steps through the file at a frame
// rate and writes every distinct frame as a PNG (over a dark background, so the white text shows),
// plus one overview picture of all distinct subtitle frames. It uses the DLL's exports only.
#include <windows.h>
#include <objbase.h>

#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "core/win32/CScopedComInitialization.h"
#include "filter/TarveloLoader.h"
#include "tools/demo/PngWriter.h"

namespace {

// Turns the command line into options, loads the DLL, and asks it for one frame after another at
// evenly spaced times. Each frame is copied out of the DLL's buffer and compared with the last
// distinct one; a changed frame is blended over the background and written, and those with visible
// text are also kept for the overview. The filter handle made at the start goes into each later
// call and is closed and released at the end, even after a failed frame or write. The exit code is
// 0 for success, 1 for a failure and 2 for bad arguments.
struct Options {
    std::wstring input;
    std::wstring outDir;
    double fps = 25;
    int width = 640;
    int height = 360;
    double seconds = 10;
};

// Options may stand before, between or after the two paths. A third path makes the parse fail.
bool parseArgs(int argc, wchar_t** argv, Options& o) {
    int positional = 0;
    for (int i = 1; i < argc; ++i) {
        std::wstring a = argv[i];
        if (a == L"--fps" && i + 1 < argc) {
            o.fps = _wtof(argv[++i]);
        } else if (a == L"--seconds" && i + 1 < argc) {
            o.seconds = _wtof(argv[++i]);
        } else if (a == L"--size" && i + 1 < argc) {
            if (swscanf(argv[++i], L"%dx%d", &o.width, &o.height) != 2)
                return false;
        } else if (positional == 0) {
            o.input = a;
            ++positional;
        } else if (positional == 1) {
            o.outDir = a;
            ++positional;
        } else {
            return false;
        }
    }
    // This also catches values that are not numbers, since _wtof turns them into 0.
    return positional == 2 && o.fps > 0 && o.seconds > 0 && o.width > 0 && o.height > 0;
}

// Lists which of the eleven host functions the DLL exports.
void printExports(const tarvelo::TarveloLoader& dll) {
    const char* names[] = {"qfilter_initInfoStore", "qfilter_releaseInfoStore",
                           "qfilter_setParam",      "qfilter_beginReadFrame",
                           "qfilter_getLastError",  "qfilter_close",
                           "qfilter_setInputImage", "qfilter_open",
                           "qfilter_nextFrame",     "qfilter_endReadFrame",
                           "qfilter_getInputCount"};
    int found = 0;
    for (const char* name : names) {
        // The lookup only reports; whether rendering goes ahead is decided later by
        // hasFrameFunctions.
        bool present = dll.find<FARPROC>(name) != nullptr;
        found += present;
        std::printf("  %-26s %s\n", name, present ? "exported" : "missing");
    }
    std::printf("tarvelo.dll exports %d of %d host functions\n", found, static_cast<int>(sizeof names / sizeof *names));
}

// The frame (red, green, blue, alpha) over a dark background, as opaque BGRA for the PNG.
std::vector<unsigned char> composite(const unsigned char* rgba, int width, int height, int stride) {
    std::vector<unsigned char> out(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        // The signed product lets rows be addressed with a negative stride too, where each row
        // lies before the last in memory.
        const unsigned char* src = rgba + static_cast<ptrdiff_t>(y) * stride;
        unsigned char* dst = &out[static_cast<size_t>(y) * width * 4];
        // The background brightens from top to bottom: with a height of 360, row 0 gives 70, 48,
        // 36 and row 180 gives 90, 63, 48.
        const int bg[3] = {70 + y * 40 / height, 48 + y * 30 / height, 36 + y * 24 / height};  // B, G, R
        for (int x = 0; x < width; ++x, src += 4, dst += 4) {
            int a = src[3];
            // Colours are taken as not yet multiplied by alpha, and red and blue change places on
            // the way. White at alpha 128 over 70 gives (255 * 128 + 70 * 127) / 255 = 162; the
            // weights add up to 255, so no result leaves the byte range.
            dst[0] = static_cast<unsigned char>((src[2] * a + bg[0] * (255 - a)) / 255);
            dst[1] = static_cast<unsigned char>((src[1] * a + bg[1] * (255 - a)) / 255);
            dst[2] = static_cast<unsigned char>((src[0] * a + bg[2] * (255 - a)) / 255);
            dst[3] = 255;
        }
    }
    return out;
}

bool anyAlpha(const unsigned char* rgba, int width, int height, int stride) {
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (rgba[static_cast<ptrdiff_t>(y) * stride + x * 4 + 3])
                return true;
    return false;
}

int run(const Options& o) {
    const tarvelo::TarveloLoader dll;
    if (!dll.isLoaded()) {
        std::fprintf(stderr, "could not load tarvelo.dll (error %lu)\n", dll.loadError());
        return 1;
    }
    printExports(dll);
    // A DLL without the frame functions is no failure: the list of exports is the result, and the
    // exit code stays 0.
    if (!dll.hasFrameFunctions()) {
        std::printf("tarvelo.dll cannot render frames yet: nothing written\n");
        return 0;
    }

    void* filter = nullptr;
    dll.initInfoStore(&filter);
    std::string uri = tarvelo::fileUriOf(o.input);
    char width[16], height[16];
    std::snprintf(width, sizeof width, "%d", o.width);
    std::snprintf(height, sizeof height, "%d", o.height);
    // Parameters travel as text, numbers included, and are set before the first frame is read.
    dll.setParam(filter, "uri", uri.c_str());
    dll.setParam(filter, "width", width);
    dll.setParam(filter, "height", height);
    CreateDirectoryW(o.outDir.c_str(), nullptr);

    // Starts empty, so the first frame always counts as distinct and is written even when it is
    // blank.
    std::vector<unsigned char> previous;
    std::vector<std::vector<unsigned char>> shown;  // composited subtitle frames for the overview
    int frames = static_cast<int>(o.seconds * o.fps), written = 0, rc = 0;
    LARGE_INTEGER freq, start, end;
    QueryPerformanceFrequency(&freq);
    QueryPerformanceCounter(&start);
    // Both ends are included: 10 s at 25 frames per second make 251 frames, from 0.000 s to 10.000
    // s.
    for (int i = 0; i <= frames; ++i) {
        // Worked out from the index instead of added up, so rounding errors do not build up over a
        // long run.
        double t = i / o.fps;
        void* data = nullptr;
        int stride = 0;
        if (dll.beginReadFrame(filter, t, &data, &stride) != 0) {
            std::fprintf(stderr, "frame at %.3f s failed: %s\n", t, dll.getLastError(filter));
            rc = 1;
            break;
        }
        const unsigned char* rgba = static_cast<const unsigned char*>(data);
        // Copying row by row drops any padding at the row ends, so the comparison sees pixels
        // only, and the copy can be kept while the DLL goes on to the next frame.
        std::vector<unsigned char> frame(static_cast<size_t>(o.width) * o.height * 4);
        for (int y = 0; y < o.height; ++y)
            std::memcpy(&frame[static_cast<size_t>(y) * o.width * 4], rgba + static_cast<ptrdiff_t>(y) * stride,
                        static_cast<size_t>(o.width) * 4);
        if (frame == previous)
            continue;
        previous = frame;
        std::vector<unsigned char> picture = composite(frame.data(), o.width, o.height, o.width * 4);
        wchar_t name[64];
        // The number is that of the time step, so the file names have gaps where frames repeated.
        swprintf(name, 64, L"\\frame_%05d.png", i);
        std::wstring error = demo::writePng(o.outDir + name, picture.data(), o.width, o.height, o.width * 4);
        if (!error.empty()) {
            std::fprintf(stderr, "writing %ls: %ls\n", name + 1, error.c_str());
            rc = 1;
            break;
        }
        ++written;
        // Tested on the frame and not on the picture, in which every pixel is already opaque.
        bool text = anyAlpha(frame.data(), o.width, o.height, o.width * 4);
        std::printf("%8.3f s  %-17ls %s\n", t, name + 1, text ? "subtitle" : "blank");
        if (text)
            shown.push_back(picture);
    }
    QueryPerformanceCounter(&end);
    // The time covers comparing, blending and PNG writing as well as the DLL's rendering.
    double ms = 1000.0 * (end.QuadPart - start.QuadPart) / freq.QuadPart;
    std::printf("%d frames of %dx%d in %.1f ms (%.3f ms per frame), %d distinct written\n", frames + 1, o.width,
                o.height, ms, ms / (frames + 1), written);

    if (rc == 0 && !shown.empty()) {
        std::vector<unsigned char> overview;
        // Frames of equal width without padding can simply be joined to stand one below the other:
        // three of 360 rows make a picture 1080 rows high.
        for (const auto& p : shown)
            overview.insert(overview.end(), p.begin(), p.end());
        int rows = static_cast<int>(shown.size()) * o.height;
        std::wstring error = demo::writePng(o.outDir + L"\\overview.png", overview.data(), o.width, rows, o.width * 4);
        if (!error.empty()) {
            std::fprintf(stderr, "writing overview.png: %ls\n", error.c_str());
            rc = 1;
        } else {
            std::printf("overview.png: %d subtitle frames\n", static_cast<int>(shown.size()));
        }
    }
    dll.close(filter);
    dll.releaseInfoStore(filter);
    return rc;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    Options o;
    if (!parseArgs(argc, argv, o)) {
        std::fprintf(stderr, "usage: tarvelo_demo [--fps N] [--seconds S] [--size WxH] input.srt output-folder\n");
        return 2;
    }
    // Declared before the call to run, so it outlives the loaded DLL and all the PNG writing
    // there.
    const kavu::win32::CScopedComInitialization com(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    return run(o);
}
