// Times the framework's pixel conversion and scaling on a 1920x1080 frame against one memcpy of the
// same bytes, and prints each figure with its goal: a conversion between two 32-bit layouts within 5x
// of the copy, an equal-size scan within 1.5x.

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

#include "core/object/New.h"
#include "core/object/P.h"
#include "gui/CRGBAImage.h"
#include "gui/CRGBAPixelFormat.h"
#include "gui/CScalingImageScan.h"
#include "gui/PixelBlending.h"
#include "tools/support/Bench.h"

using namespace kavu;
using namespace kavu::gui;
using kavu::bench::nowMs;

namespace {

// Fills one 32-bit source image with a byte pattern, times a plain copy of it, and then times a
// series of scans over that image, each divided by the time of the copy. The scans are made once,
// outside the timing, and rewound before each pass. Their output goes to one shared buffer, which
// a checksum reads at the end. Two of the figures have a goal, and only these can add to the count
// of misses.
const int kWidth = 1920;
const int kHeight = 1080;
const int kRuns = 31;

double bestOf(const std::function<void()>& body) {
    // An untimed pass first, so that first-use costs such as page faults in the target stay out of
    // the figures; the fastest of the 31 timed passes then counts, as the one least disturbed by
    // other work.
    body();
    double best = 1e30;
    for (int i = 0; i < kRuns; ++i) {
        double start = nowMs();
        body();
        double elapsed = nowMs() - start;
        if (elapsed < best)
            best = elapsed;
    }
    return best;
}

// Reads every line of the scan into the frame, as a drawing would.
void drain(IImageScan* scan, uint8_t* frame) {
    // The same scan is drained 32 times for one figure; without the reset the later passes would
    // find no lines left.
    scan->reset();
    uint8_t* row = frame;
    // Read once and used for every row, so the lines must all be equally long; they are packed in
    // the frame without gaps.
    int size = scan->getLineSize(0);
    while (scan->nextLine()) {
        std::memcpy(row, scan->getLine(0), size);
        row += size;
    }
}

// Prints the figure, and its line for the table under name; 1 when a goal was missed.
int report(const char* name, const char* what, double ms, double copyMs, double goal) {
    double ratio = ms / copyMs;
    // A goal of 0 means none: the table gets a dash, and the result is 0 whatever the ratio.
    char goalText[32] = "-";
    if (goal > 0)
        std::snprintf(goalText, sizeof goalText, "<= %g", goal);
    kavu::bench::benchLine(name, ratio, "x memcpy", goalText);
    if (goal > 0) {
        bool met = ratio <= goal;
        std::printf("%-44s %8.3f ms  %6.2fx memcpy  (goal <= %.1fx: %s)\n", what, ms, ratio, goal,
                    met ? "met" : "MISSED");
        return met ? 0 : 1;
    }
    std::printf("%-44s %8.3f ms  %6.2fx memcpy\n", what, ms, ratio);
    return 0;
}

}  // namespace

int wmain() {
    const size_t frameBytes = size_t(kWidth) * kHeight * 4;
    CRGBAPixelFormat dib = CRGBAPixelFormat::dibLayout();
    CRGBAPixelFormat rgba = CRGBAPixelFormat::rgbaLayout();
    CRGBAPixelFormat rgb = CRGBAPixelFormat::rgbLayout();
    CRGBAPixelFormat rgb565(16, 5, 11, 6, 5, 5, 0, 0, 0);

    P<CRGBAImage> image = New<CRGBAImage>(nullptr, CSize(kWidth, kHeight), &dib, 0, false);
    for (size_t i = 0; i < frameBytes; ++i)
        image->getBuffer()[i] = uint8_t(i * 2654435761u >> 13);
    // Twice the source frame, because the largest output does not fit in one: 2560 x 1440 x 4 =
    // 14,745,600 bytes, against 8,294,400 for the source and 16,588,800 here.
    std::vector<uint8_t> frame(frameBytes * 2);

    double copyMs = bestOf([&] { std::memcpy(frame.data(), image->getBuffer(), frameBytes); });
    std::printf("frame %dx%d, %u bytes; best of %d runs\n", kWidth, kHeight, unsigned(frameBytes), kRuns);
    std::printf("%-44s %8.3f ms\n", "memcpy of the frame", copyMs);

    int missed = 0;
    P<IImageScan> toRGBA = image->createScanOrThrow(&rgba, nullptr, false, nullptr);
    missed += report("image.convert.DIB_RGBA", "convert DIB -> RGBA (32 -> 32 bits)",
                     bestOf([&] { drain(toRGBA, frame.data()); }), copyMs, 5.0);
    // The gap between this figure and the one above is what copying the converted lines out costs.
    report("image.convert.DIB_RGBA.lines", "  (lines converted, not copied)", bestOf([&] {
               toRGBA->reset();
               while (toRGBA->nextLine())
                   toRGBA->getLine(0);
           }),
           copyMs, 0);
    P<IImageScan> toRGB = image->createScanOrThrow(&rgb, nullptr, false, nullptr);
    report("image.convert.DIB_RGB", "convert DIB -> RGB (32 -> 24 bits)", bestOf([&] { drain(toRGB, frame.data()); }),
           copyMs, 0);
    P<IImageScan> to565 = image->createScanOrThrow(&rgb565, nullptr, false, nullptr);
    report("image.convert.DIB_RGB565", "convert DIB -> RGB565 (32 -> 16 bits, tables)",
           bestOf([&] { drain(to565, frame.data()); }), copyMs, 0);

    // The three scaling scans below are all built over this one scan, so their passes run one
    // after another and never interleave.
    P<IImageScan> plain = image->createScanOrThrow(&dib, nullptr, false, nullptr);
    P<IImageScan> same = New<CScalingImageScan>(plain, CSize(kWidth, kHeight));
    missed += report("image.scan.equalSize", "equal-size scan copied to a frame", bestOf([&] {
                         same->reset();
                         copyScanToBuffer(frame.data(), kWidth * 4, same, 0, kWidth, kHeight);
                     }),
                     copyMs, 1.5);

    // The divisor stays the full-size copy, although this writes 4/9 of its pixels and the
    // enlargement below 16/9.
    P<IImageScan> down = New<CScalingImageScan>(plain, CSize(1280, 720));
    report("image.scale.1280x720", "scale to 1280x720", bestOf([&] { drain(down, frame.data()); }), copyMs, 0);
    P<IImageScan> up = New<CScalingImageScan>(plain, CSize(2560, 1440));
    report("image.scale.2560x1440", "scale to 2560x1440", bestOf([&] { drain(up, frame.data()); }), copyMs, 0);

    // Keeps the copies observable.
    unsigned sum = 0;
    // The step is odd, so the samples fall on all four byte positions of a pixel.
    for (size_t i = 0; i < frame.size(); i += 4099)
        sum += frame[i];
    std::printf("checksum %u; %s\n", sum, missed ? "some goals missed" : "all goals met");
    return 0;
}
