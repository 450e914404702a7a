/*
 * Checks how pixels are carried from one RGBA layout to another. A converter is a scan laid over a
 * source scan: nextLine and skipLines move along the source, and getLine converts the current line
 * when first asked and then keeps it. A factory answers null for a pair it cannot handle, or
 * throws in its OrThrow form, and a manager asks its factories from the newest to the oldest. In
 * the test of all layout pairs the expected pixels come from a separate integer calculation. The
 * global manager is shared, so the test that adds and removes factories makes its own.
 */
#include "gui/CRGBAImageScanConverter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/errors/CCastError.h"
#include "core/globals/CGlobalObjFactory.h"
#include "core/object/Cast.h"
#include "gui/CImageConversionError.h"
#include "gui/CImageScanConverterManager.h"
#include "gui/CRGBAImageScanConverterFactory.h"
#include "tests/gui/TestScans.h"
#include "tests/support/StringText.h"

namespace kavu {
namespace gui {
namespace {

using kavu::test::narrow;

using test::CRowScan;
using test::makeCountingImage;
using test::pixelAt;

std::string description(const CException& error) {
    return narrow(error.getDescription());
}

struct Layout {
    const char* name;
    CRGBAPixelFormat format;
};

// The numbers are the bits of a pixel, then the width and lowest bit of red, green, blue and alpha
// in turn: RGB565 has red in 5 bits from bit 11. A channel of 0 bits is absent. The twelve layouts
// make 144 pairs, equal ones included, each tried with both stride signs.
std::vector<Layout> layouts() {
    return {
        {"DIB", CRGBAPixelFormat::dibLayout()},
        {"RGBA", CRGBAPixelFormat::rgbaLayout()},
        {"XRGB", CRGBAPixelFormat(32, 8, 16, 8, 8, 8, 0, 0, 0)},
        {"RGB24", CRGBAPixelFormat::rgbLayout()},
        {"BGR24", CRGBAPixelFormat(24, 8, 16, 8, 8, 8, 0, 0, 0)},
        {"RGB565", CRGBAPixelFormat(16, 5, 11, 6, 5, 5, 0, 0, 0)},
        {"ARGB1555", CRGBAPixelFormat(16, 5, 10, 5, 5, 5, 0, 1, 15)},
        {"ARGB4444", CRGBAPixelFormat(16, 4, 8, 4, 4, 4, 0, 4, 12)},
        {"RGB332", CRGBAPixelFormat(8, 3, 5, 3, 2, 2, 0, 0, 0)},
        {"A8", CRGBAPixelFormat(8, 0, 0, 0, 0, 0, 0, 8, 0)},
        {"A2R10G10B10", CRGBAPixelFormat(32, 10, 20, 10, 10, 10, 0, 2, 30)},
        {"R16A16", CRGBAPixelFormat(32, 16, 0, 0, 0, 0, 0, 16, 16)},
    };
}

// What a pixel becomes, worked out channel by channel in integers.
uint32_t expectedPixel(uint32_t in, const CRGBAPixelFormat& from, const CRGBAPixelFormat& to) {
    uint32_t out = 0;
    for (int c = 0; c < 4; ++c) {
        int sourceBits = from.getChannelBits(c);
        int destBits = to.getChannelBits(c);
        // A channel the destination lacks adds nothing, so unused space such as the top byte of
        // XRGB must come out as 0.
        if (destBits == 0)
            continue;
        unsigned long long destMax = (1ULL << destBits) - 1;
        unsigned long long value = 0;
        if (sourceBits == 0) {
            // A missing alpha counts as fully opaque, a missing colour as 0.
            value = c == 3 ? destMax : 0;
        } else {
            unsigned long long sourceMax = (1ULL << sourceBits) - 1;
            unsigned long long v = (in >> from.getChannelOffset(c)) & sourceMax;
            // Scales over the full range and rounds down, so the largest value stays the largest.
            // An 8-bit 128 becomes 128 * 31 / 255 = 15 in five bits, where dropping the low bits
            // would give 16.
            value = v * destMax / sourceMax;
        }
        out |= uint32_t(value << to.getChannelOffset(c));
    }
    return out;
}

TEST(CRGBAImageScanConverter, EveryPairOfLayoutsAndBothStrideSigns) {
    const int width = 7;
    const int height = 3;
    P<CRGBAImageScanConverterFactory> factory = New<CRGBAImageScanConverterFactory>();
    for (const Layout& from : layouts()) {
        int sourceBytes = from.format.getBytesPerPixel();
        for (const Layout& to : layouts()) {
            int destBytes = to.format.getBytesPerPixel();
            for (int sign : {1, -1}) {
                // Two spare bytes after each row, 30 instead of 28 for a 32-bit layout, catch a
                // reader that takes rows to be adjacent. A negative stride puts later rows at
                // lower addresses.
                P<CRGBAImage> image = New<CRGBAImage>(nullptr, CSize(width, height), &from.format,
                                                      sign * (width * sourceBytes + 2), false);
                // Pixel values that reach every bit of every channel.
                uint32_t seed = 12345;
                std::vector<uint32_t> written;
                for (int y = 0; y < height; ++y) {
                    uint8_t* row = image->getFirstRow() + (ptrdiff_t)image->getStride() * y;
                    for (int x = 0; x < width; ++x) {
                        seed = seed * 1103515245u + 12345u;
                        uint32_t value = (x == 0 ? 0xFFFFFFFFu : x == 1 ? 0u : seed);
                        for (int i = 0; i < sourceBytes; ++i)
                            row[x * sourceBytes + i] = uint8_t(value >> (8 * i));
                        // Read back from the row, because a layout of fewer than four bytes keeps
                        // only the low part of value.
                        written.push_back(pixelAt(row, x, sourceBytes));
                    }
                }
                std::string label = std::string(from.name) + " -> " + to.name + (sign < 0 ? " bottom-up" : "");
                // The factory itself, so that equal layouts pass through the tables too.
                P<IImageScan> plain = image->createScan(&from.format, nullptr, false, nullptr);
                P<IImageScan> scan = factory->createConverterOrThrow(plain, &to.format);
                // The converted line is packed: the padding of the source rows does not show in
                // it.
                EXPECT_EQ(scan->getLineSize(0), width * destBytes) << label;
                EXPECT_TRUE(to.format.equals(scan->getPixelFormat()));
                for (int y = 0; y < height; ++y) {
                    ASSERT_TRUE(scan->nextLine()) << label;
                    const uint8_t* line = scan->getLine(0);
                    for (int x = 0; x < width; ++x) {
                        uint32_t in = written[y * width + x];
                        ASSERT_EQ(pixelAt(line, x, destBytes), expectedPixel(in, from.format, to.format))
                            << label << " pixel " << x << "," << y << std::hex << " from " << in;
                    }
                }
                EXPECT_FALSE(scan->nextLine());
            }
        }
    }
}

TEST(CRGBAImageScanConverter, DepthExamples) {
    CRGBAPixelFormat rgb565(16, 5, 11, 6, 5, 5, 0, 0, 0);
    CRGBAPixelFormat dib = CRGBAPixelFormat::dibLayout();
    auto pixel565 = [](uint32_t r, uint32_t g, uint32_t b) {
        // Red goes to bits 11 to 15, green to 5 to 10 and blue to 0 to 4, stored low byte first:
        // (16, 0, 16) is 0x8010, so the bytes are 0x10 and 0x80.
        uint32_t v = r << 11 | g << 5 | b;
        return std::vector<uint8_t>{uint8_t(v), uint8_t(v >> 8)};
    };
    std::vector<uint8_t> row;
    for (auto px : {pixel565(31, 63, 0), pixel565(16, 0, 16), pixel565(0, 32, 31)})
        row.insert(row.end(), px.begin(), px.end());
    P<CRowScan> source = New<CRowScan>(rgb565, 3, std::vector<std::vector<uint8_t>>{row});
    P<CRGBAImageScanConverter> converter = New<CRGBAImageScanConverter>(source, &dib);
    // The largest values, 31 and 63, must reach 255. In between, 16 * 255 / 31 gives 131 and 32 *
    // 255 / 63 gives 129. The source has no alpha, so it becomes 255.
    ASSERT_TRUE(converter->nextLine());
    const uint8_t* line = converter->getLine(0);
    // Blue, green, red, alpha.
    EXPECT_EQ(std::vector<uint8_t>(line, line + 12),
              (std::vector<uint8_t>{0, 255, 255, 255, 131, 0, 131, 255, 255, 129, 0, 255}));

    // Dropping alpha: three bytes a pixel.
    CRGBAPixelFormat rgb = CRGBAPixelFormat::rgbLayout();
    // The image's bytes count up from 0: blue, green, red and alpha are 0 to 3 in the first pixel
    // and 4 to 7 in the second.
    P<CRGBAImage> image = makeCountingImage(dib, 2, 1);
    P<IImageScan> scan = image->createScan(&rgb, nullptr, false, nullptr);
    ASSERT_TRUE(scan->nextLine());
    EXPECT_EQ(scan->getLineSize(0), 6);
    line = scan->getLine(0);
    EXPECT_EQ(std::vector<uint8_t>(line, line + 6), (std::vector<uint8_t>{2, 1, 0, 6, 5, 4}));
}

TEST(CRGBAImageScanConverter, ConvertsEachLineOnceAndOnlyWhenRead) {
    CRGBAPixelFormat dib = CRGBAPixelFormat::dibLayout();
    CRGBAPixelFormat rgba = CRGBAPixelFormat::rgbaLayout();
    std::vector<std::vector<uint8_t>> rows = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}};
    P<CRowScan> source = New<CRowScan>(dib, 1, rows);
    P<CRGBAImageScanConverter> converter = New<CRGBAImageScanConverter>(source, &rgba);
    EXPECT_EQ(converter->getLine(0), nullptr);
    ASSERT_TRUE(converter->nextLine());
    // Counting starts here, so that only reads for the current line matter: two calls of getLine
    // must cost one read of the source.
    int readsBefore = source->lineReads;
    const uint8_t* line = converter->getLine(0);
    converter->getLine(0);
    EXPECT_EQ(source->lineReads, readsBefore + 1);
    // The DIB bytes 1, 2, 3 are blue, green and red. RGBA puts red first, so 3 leads and 1 comes
    // third.
    EXPECT_EQ(line[0], 3);
    EXPECT_EQ(line[2], 1);

    ASSERT_TRUE(converter->nextLine());
    EXPECT_EQ(converter->getLine(0)[0], 7);
    EXPECT_EQ(source->lineReads, readsBefore + 2);
    // A skip that does not move keeps the converted line.
    EXPECT_EQ(converter->skipLines(0), 0);
    converter->getLine(0);
    EXPECT_EQ(source->lineReads, readsBefore + 2);
    EXPECT_EQ(converter->skipLines(5), 1);
    EXPECT_EQ(converter->getLineIndex(), 2);
    EXPECT_EQ(converter->getLine(0)[0], 11);
    EXPECT_FALSE(converter->nextLine());

    // Besides rewinding the source, reset has to forget the converted line: a kept one would show
    // 11 below and not 3.
    converter->reset();
    EXPECT_EQ(source->resets, 1);
    ASSERT_TRUE(converter->nextLine());
    EXPECT_EQ(converter->getLine(0)[0], 3);
    EXPECT_EQ(converter->getRect(), CRect(0, 0, 1, 3));
    EXPECT_THROW(converter->getLine(1), CInvalidArgError);
    EXPECT_THROW(converter->getLineSize(1), CInvalidArgError);
}

// A pixel format that is not an RGBA layout.
class COtherFormat : public CObject, public virtual IPixelFormat {
public:
    String toString() const override { return String("other format"); }
};

TEST(CRGBAImageScanConverter, RefusesWhatItCannotConvert) {
    CRGBAPixelFormat dib = CRGBAPixelFormat::dibLayout();
    P<CRGBAImage> image = makeCountingImage(dib, 2, 2);
    P<CRGBAImageScanConverterFactory> factory = New<CRGBAImageScanConverterFactory>();
    P<IImageScan> scan = image->createScan(&dib, nullptr, false, nullptr);
    P<COtherFormat> other = New<COtherFormat>();
    // createConverter turns down a foreign format or a null source by returning null, without an
    // exception.
    EXPECT_TRUE(factory->createConverter(scan, other).isNull());
    EXPECT_TRUE(getGlobal<IImageScanConverterManager>()->createConverter(scan, other).isNull());
    EXPECT_TRUE(factory->createConverter(nullptr, &dib).isNull());

    // Layouts whose channels leave a 32-bit value or whose tables would be too large.
    const CRGBAPixelFormat unconvertible[] = {
        CRGBAPixelFormat(40, 8, 0, 8, 8, 8, 16, 8, 24),
        CRGBAPixelFormat(0, 0, 0, 0, 0, 0, 0, 0, 0),
        CRGBAPixelFormat(32, 8, 28, 8, 8, 8, 0, 0, 0),
        CRGBAPixelFormat(32, 8, -1, 8, 8, 8, 0, 0, 0),
    };
    // In turn: 40 bits a pixel, no bits at all, red running from bit 28 to bit 35, and red
    // starting below bit 0.
    for (const CRGBAPixelFormat& format : unconvertible)
        EXPECT_TRUE(factory->createConverter(scan, &format).isNull()) << narrow(format.toString());
    // Red has 17 bits here, so a table with one entry for each source value would need 131072 of
    // them, against 256 for eight bits.
    CRGBAPixelFormat wideSource(32, 17, 0, 8, 17, 0, 0, 0, 0);
    P<CRGBAImage> wide = makeCountingImage(wideSource, 2, 2);
    P<IImageScan> wideScan = wide->createScan(&wideSource, nullptr, false, nullptr);
    EXPECT_TRUE(factory->createConverter(wideScan, &dib).isNull());
    // The constructor checks for itself: a caller that goes past the factory gets an exception
    // instead of null.
    EXPECT_THROW(New<CRGBAImageScanConverter>(wideScan, &dib), CImageConversionError);
    // As a destination a 17-bit channel is fine.
    EXPECT_TRUE(factory->createConverter(scan, &wideSource));

    struct COtherScan : CRowScan {
        using CRowScan::CRowScan;
        P<IPixelFormat> getPixelFormat() const override { return New<COtherFormat>(); }
    };
    P<COtherScan> notRGBA = New<COtherScan>(dib, 1, std::vector<std::vector<uint8_t>>{{0, 0, 0, 0}});
    EXPECT_TRUE(factory->createConverter(notRGBA, &dib).isNull());
    // Here it is the cast of the source's format that fails, hence another exception than for an
    // unsuitable layout.
    EXPECT_THROW(New<CRGBAImageScanConverter>(notRGBA, &dib), CCastError);
}

TEST(CRGBAImageScanConverter, ErrorsNameBothFormats) {
    CRGBAPixelFormat dib = CRGBAPixelFormat::dibLayout();
    CRGBAPixelFormat tooWide(40, 8, 0, 8, 8, 8, 16, 8, 24);
    P<CRGBAImage> image = makeCountingImage(dib, 2, 2);
    P<IImageScan> scan = image->createScan(&dib, nullptr, false, nullptr);
    std::string dibText = narrow(dib.toString());
    std::string wideText = narrow(tooWide.toString());
    try {
        New<CRGBAImageScanConverterFactory>()->createConverterOrThrow(scan, &tooWide);
        ADD_FAILURE() << "no error";
    } catch (const CImageConversionError& error) {
        EXPECT_EQ(description(error),
                  "Error converting image data (Cannot convert from '" + dibText + "' to '" + wideText + "'.).");
        EXPECT_EQ(narrow(error.getTitle()), "Error");
    }
    try {
        // The manager throws an error in its own words once no factory has offered a converter.
        getGlobal<IImageScanConverterManager>()->createConverterOrThrow(scan, New<COtherFormat>());
        ADD_FAILURE() << "no error";
    } catch (const CImageConversionError& error) {
        EXPECT_EQ(description(error), "Error converting image data (No suitable converter could be created from '" +
                                          dibText + "' to 'other format'.).");
    }
    // Without a reason the part in brackets is left out.
    EXPECT_EQ(description(CImageConversionError()), "Error converting image data.");
}

// A factory that answers with a fixed scan (or null) and counts its calls.
class CFixedFactory : public CObject, public virtual IImageScanConverterFactory {
public:
    // The answer is kept alive by its reference, but calls is only borrowed: the vector must exist
    // for as long as the factory is asked.
    CFixedFactory(IImageScan* answer, std::vector<int>* calls, int id) : m_answer(answer), m_calls(calls), m_id(id) {}
    P<IImageScan> createConverter(IImageScan*, const IPixelFormat*) override {
        // Noted before the answer, so a factory that answers null leaves its mark too.
        m_calls->push_back(m_id);
        return m_answer;
    }
    P<IImageScan> createConverterOrThrow(IImageScan* source, const IPixelFormat* destination) override {
        return createConverter(source, destination);
    }

private:
    P<IImageScan> m_answer;
    std::vector<int>* m_calls;
    int m_id;
};

TEST(CImageScanConverterManager, AsksTheNewestFactoryFirst) {
    CRGBAPixelFormat dib = CRGBAPixelFormat::dibLayout();
    P<CRowScan> first = New<CRowScan>(dib, 1, std::vector<std::vector<uint8_t>>{});
    P<CRowScan> second = New<CRowScan>(dib, 1, std::vector<std::vector<uint8_t>>{});
    std::vector<int> calls;
    P<CFixedFactory> older = New<CFixedFactory>(first, &calls, 1);
    P<CFixedFactory> newer = New<CFixedFactory>(second, &calls, 2);
    P<CFixedFactory> refusing = New<CFixedFactory>(nullptr, &calls, 3);
    P<CImageScanConverterManager> manager = New<CImageScanConverterManager>();
    manager->addFactory(older);
    manager->addFactory(newer);
    // A null factory must be ignored. Added last, it would otherwise be the first one asked.
    manager->addFactory(nullptr);
    EXPECT_EQ(manager->createConverter(first, &dib).get(), static_cast<IImageScan*>(second.get()));
    EXPECT_EQ(calls, std::vector<int>{2});

    manager->addFactory(refusing);
    calls.clear();
    EXPECT_EQ(manager->createConverter(first, &dib).get(), static_cast<IImageScan*>(second.get()));
    // Factory 3 answers null, so the search goes on to 2 and stops there; 1 is not asked.
    EXPECT_EQ(calls, (std::vector<int>{3, 2}));

    manager->removeFactory(newer);
    calls.clear();
    EXPECT_EQ(manager->createConverter(first, &dib).get(), static_cast<IImageScan*>(first.get()));
    EXPECT_EQ(calls, (std::vector<int>{3, 1}));
    // Only this test's reference is left, so the removal also released the manager's.
    EXPECT_EQ(newer->getRefCount(), 1);
}

TEST(CImageScanConverterManager, GlobalManagerComesWithTheRGBAFactory) {
    P<IImageScanConverterManager> manager = getGlobal<IImageScanConverterManager>();
    ASSERT_TRUE(manager);
    EXPECT_EQ(manager.get(), getGlobal<IImageScanConverterManager>().get());
    CRGBAPixelFormat dib = CRGBAPixelFormat::dibLayout();
    CRGBAPixelFormat rgba = CRGBAPixelFormat::rgbaLayout();
    P<CRGBAImage> image = makeCountingImage(dib, 2, 2);
    P<IImageScan> scan = image->createScan(&dib, nullptr, false, nullptr);
    P<IImageScan> converter = manager->createConverter(scan, &rgba);
    // The cast gives null for any other class, so this shows that the RGBA factory was in place
    // without being added here.
    EXPECT_NE(cast<CRGBAImageScanConverter>(converter.get()), nullptr);
    // Equal layouts convert too.
    EXPECT_TRUE(manager->createConverter(scan, &dib));
}

}  // namespace
}  // namespace gui
}  // namespace kavu
