// The frame call as a host sees it: which frames show a subtitle and which are blank, their sizes,
// and the texts of the failures, for files written to the temporary folder.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "tests/host/FilterHost.h"

namespace {

using host::Block;
using host::Filter;
using host::FilterLibrary;
using host::Frame;
using host::TempFolder;

const int kWidth = 640;
const int kHeight = 360;
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

class FrameRoad : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(library.hasFrameFunctions()) << "tarvelo.dll or one of its exports is missing";
    }

    // A filter over the file of the blocks at 640 x 360.
    std::string fileOf(const std::vector<Block>& blocks, const wchar_t* name = L"subtitles.srt") {
        return folder.write(name, host::srtOf(blocks));
    }

    // A blank frame: zero bytes everywhere, with the stride of the width in force.
    static void expectBlank(const Frame& frame, int width = kWidth, int height = kHeight) {
        ASSERT_EQ(frame.result, 0);
        ASSERT_EQ(frame.stride, width * 4);
        for (uint8_t byte : frame.copy(width, height))
            ASSERT_EQ(byte, 0);
    }

    FilterLibrary library;
    TempFolder folder;
};

const std::vector<Block> kAB = {{1.0, 2.0, "A"}, {3.0, 4.0, "B"}};

TEST_F(FrameRoad, TwoSubtitlesThroughTheirEdges) {
    Filter filter(library);
    filter.set("uri", fileOf(kAB).c_str());
    filter.setSize(kWidth, kHeight);

    expectBlank(filter.frame(0.5));
    const Frame a = filter.frame(1.0);
    ASSERT_EQ(a.result, 0);
    EXPECT_EQ(a.stride, kWidth * 4);
    ASSERT_TRUE(a.inked(kWidth, kHeight));
    const std::vector<uint8_t> pictureA = a.copy(kWidth, kHeight);
    const Frame a2 = filter.frame(2.0);
    EXPECT_EQ(a2.data, a.data);
    EXPECT_TRUE(a2.copy(kWidth, kHeight) == pictureA);

    expectBlank(filter.frame(2.5));
    const Frame b = filter.frame(3.5);
    ASSERT_TRUE(b.inked(kWidth, kHeight));
    const std::vector<uint8_t> pictureB = b.copy(kWidth, kHeight);
    EXPECT_FALSE(pictureB == pictureA);
    EXPECT_EQ(filter.frame(3.0).data, b.data);
    EXPECT_EQ(filter.frame(4.0).data, b.data);

    // Seeking back shows A again.
    const Frame back = filter.frame(1.5);
    ASSERT_TRUE(back.inked(kWidth, kHeight));
    EXPECT_TRUE(back.copy(kWidth, kHeight) == pictureA);

    expectBlank(filter.frame(5.0));
    expectBlank(filter.frame(6.0));
    // And forward again from the end.
    EXPECT_TRUE(filter.frame(3.25).copy(kWidth, kHeight) == pictureB);
}

TEST_F(FrameRoad, NaNAndInfiniteTimesGiveBlankFrames) {
    Filter filter(library);
    filter.set("uri", fileOf(kAB).c_str());
    filter.setSize(kWidth, kHeight);
    for (double t : {kNaN, kInf, -kInf, kNaN, -kInf, kInf})
        expectBlank(filter.frame(t));
    // Each is followed by a frame that shows its subtitle.
    for (double t : {kNaN, kInf, -kInf}) {
        expectBlank(filter.frame(t));
        EXPECT_TRUE(filter.frame(1.5).inked(kWidth, kHeight)) << "after " << t;
        expectBlank(filter.frame(t));
        EXPECT_TRUE(filter.frame(3.5).inked(kWidth, kHeight)) << "after " << t;
    }
}

TEST_F(FrameRoad, FilesOutOfTimeOrderShowWhatHoldsTheTime) {
    Filter ordered(library);
    ordered.set("uri", fileOf(kAB, L"ordered.srt").c_str());
    ordered.setSize(kWidth, kHeight);
    Filter reversed(library);
    reversed.set("uri", fileOf({kAB[1], kAB[0]}, L"reversed.srt").c_str());
    reversed.setSize(kWidth, kHeight);
    for (double t : {3.5, 1.5, 0.0, 3.0, 2.0, 4.5, 1.0}) {
        const Frame expected = ordered.frame(t);
        const Frame got = reversed.frame(t);
        ASSERT_EQ(got.result, 0);
        EXPECT_TRUE(got.copy(kWidth, kHeight) == expected.copy(kWidth, kHeight)) << "t = " << t;
    }
}

TEST_F(FrameRoad, PicturesAreWhiteWithCoverageAsAlpha) {
    Filter filter(library);
    filter.set("uri", fileOf({{0.0, 10.0, "Hello<i> world</i>"}}).c_str());
    filter.setSize(320, 200);
    const Frame frame = filter.frame(1.0);
    ASSERT_EQ(frame.result, 0);
    EXPECT_EQ(frame.stride, 320 * 4);
    const std::vector<uint8_t> bytes = frame.copy(320, 200);
    int inked = 0;
    for (size_t i = 0; i < bytes.size(); i += 4) {
        ASSERT_EQ(bytes[i], 255);
        ASSERT_EQ(bytes[i + 1], 255);
        ASSERT_EQ(bytes[i + 2], 255);
        inked += bytes[i + 3] != 0;
    }
    EXPECT_GT(inked, 200);
    // No ink in the top half: the text stands low in the frame.
    for (size_t i = 3; i < bytes.size() / 2; i += 4)
        ASSERT_EQ(bytes[i], 0);
}

TEST_F(FrameRoad, SizesAreReadAsAtoiReadsThem) {
    Filter filter(library);
    filter.set("uri", fileOf(kAB).c_str());
    filter.set("width", "640px");
    filter.set("height", "  360");
    expectBlank(filter.frame(0.0));
    const Frame a = filter.frame(1.5);
    EXPECT_EQ(a.stride, 2560);

    filter.set("width", "99999999999");
    const Frame beyond = filter.frame(1.5);
    EXPECT_EQ(beyond.result, -1);
    EXPECT_EQ(filter.lastError(), "tarvelo: invalid frame size 0 x 360");
}

TEST_F(FrameRoad, InvalidSizesFailAfterTheFileIsOpened) {
    struct Case {
        int width, height;
    };
    for (const Case& c : {Case{0, 360}, Case{640, 0}, Case{-640, 360}, Case{640, -1}, Case{32768, 16384},
                          Case{46341, 46341}, Case{2147483647, 1}}) {
        Filter filter(library);
        filter.set("uri", fileOf(kAB).c_str());
        filter.setSize(c.width, c.height);
        EXPECT_EQ(filter.frame(1.5).result, -1);
        EXPECT_EQ(filter.lastError(),
                  "tarvelo: invalid frame size " + std::to_string(c.width) + " x " + std::to_string(c.height));
        // With the size fixed, the same instance serves frames.
        filter.setSize(kWidth, kHeight);
        EXPECT_TRUE(filter.frame(1.5).inked(kWidth, kHeight));
    }
    // The file's failure wins over the size's.
    Filter noUri(library);
    noUri.setSize(0, 0);
    EXPECT_EQ(noUri.frame(1.5).result, -1);
    EXPECT_EQ(noUri.lastError(), "tarvelo: could not open subtitle url");
}

TEST_F(FrameRoad, SizeChangesBetweenFramesAreHonoured) {
    Filter filter(library);
    filter.set("uri", fileOf(kAB).c_str());
    struct Step {
        int width, height;
        double t;
    };
    for (const Step& s : {Step{640, 360, 1.5}, Step{320, 180, 1.5}, Step{320, 180, 0.5}, Step{1280, 720, 0.5},
                          Step{1280, 720, 1.25}, Step{200, 900, 3.5}, Step{200, 900, 2.5}, Step{641, 361, 3.5}}) {
        filter.setSize(s.width, s.height);
        const Frame frame = filter.frame(s.t);
        ASSERT_EQ(frame.result, 0) << filter.lastError();
        EXPECT_EQ(frame.stride, s.width * 4);
        // Every byte of the frame is there to read; only subtitle times are inked.
        const bool shown = (s.t >= 1.0 && s.t <= 2.0) || (s.t >= 3.0 && s.t <= 4.0);
        EXPECT_EQ(frame.inked(s.width, s.height), shown) << s.width << " x " << s.height << " at " << s.t;
    }
}

TEST_F(FrameRoad, OpeningFailuresAndTheirTexts) {
    {
        Filter filter(library);
        filter.setSize(kWidth, kHeight);
        EXPECT_EQ(filter.frame(1.0).result, -1);
        EXPECT_EQ(filter.lastError(), "tarvelo: could not open subtitle url");
    }
    {
        Filter filter(library);
        filter.set("uri", folder.write(L"subtitles.txt", host::srtOf(kAB)).c_str());
        filter.setSize(kWidth, kHeight);
        EXPECT_EQ(filter.frame(1.0).result, -1);
        EXPECT_EQ(filter.lastError(), "tarvelo: could not open subtitle url");
        // The extension is compared in any case.
        filter.set("uri", folder.write(L"SUBTITLES.SRT", host::srtOf(kAB)).c_str());
        EXPECT_TRUE(filter.frame(1.0).inked(kWidth, kHeight));
    }
    for (const wchar_t* name : {L"missing.srt", L"folder.srt"}) {
        if (std::wstring(name) == L"folder.srt")
            CreateDirectoryW(folder.path(name).c_str(), nullptr);
        Filter filter(library);
        filter.set("uri", folder.uri(name).c_str());
        filter.setSize(kWidth, kHeight);
        for (int attempt = 0; attempt < 2; ++attempt) {
            EXPECT_EQ(filter.frame(1.0).result, -1);
            const std::string text = filter.lastError();
            EXPECT_EQ(text.rfind("tarvelo: could not open subtitle url. Exception: ", 0), 0u) << text;
            EXPECT_GT(text.size(), std::string("tarvelo: could not open subtitle url. Exception: ").size() + 2);
        }
    }
}

TEST_F(FrameRoad, AFileWithoutSubtitlesIsReadAgainAtEveryFrame) {
    Filter filter(library);
    filter.set("uri", folder.write(L"later.srt", "\r\n\r\n").c_str());
    filter.setSize(kWidth, kHeight);
    expectBlank(filter.frame(1.5));
    expectBlank(filter.frame(1.5));
    fileOf(kAB, L"later.srt");
    EXPECT_TRUE(filter.frame(1.5).inked(kWidth, kHeight));
}

TEST_F(FrameRoad, CloseReadsTheFileAnewWithTheSameParameters) {
    Filter filter(library);
    const std::string uri = fileOf({{1.0, 2.0, "First"}});
    filter.set("uri", uri.c_str());
    filter.setSize(kWidth, kHeight);
    const std::vector<uint8_t> first = filter.frame(1.5).copy(kWidth, kHeight);
    // Changed between close and the next frame: the new text and times are read.
    fileOf({{5.0, 6.0, "Second"}});
    EXPECT_TRUE(filter.frame(1.5).copy(kWidth, kHeight) == first);
    EXPECT_EQ(filter.close(), 0);
    expectBlank(filter.frame(1.5));
    const Frame shown = filter.frame(5.5);
    ASSERT_TRUE(shown.inked(kWidth, kHeight));
    // The pixels stay valid only until the next call that changes the instance.
    const std::vector<uint8_t> second = shown.copy(kWidth, kHeight);
    EXPECT_FALSE(second == first);
    // Broken after close: the failure is reported, and a repaired file is read again.
    EXPECT_EQ(filter.close(), 0);
    folder.write(L"subtitles.srt", "1\r\nnot a timestamp\r\nx\r\n");
    EXPECT_EQ(filter.frame(5.5).result, -1);
    EXPECT_EQ(
        filter.lastError(),
        "tarvelo: could not open subtitle url. Exception: CSubtitleException could not parse timestamp in line 2 ");
    fileOf({{5.0, 6.0, "Second"}});
    EXPECT_TRUE(filter.frame(5.5).copy(kWidth, kHeight) == second);
}

// The frames of a file at the times given, as a host copies them.
std::vector<std::vector<uint8_t>> framesOf(const FilterLibrary& library, const std::string& uri,
                                           const std::vector<double>& times) {
    Filter filter(library);
    filter.set("uri", uri.c_str());
    filter.setSize(kWidth, kHeight);
    std::vector<std::vector<uint8_t>> frames;
    for (double t : times) {
        const Frame frame = filter.frame(t);
        EXPECT_EQ(frame.result, 0) << filter.lastError();
        frames.push_back(frame.result == 0 ? frame.copy(kWidth, kHeight) : std::vector<uint8_t>());
    }
    return frames;
}

// A file in UTF-16 with its mark: how the text itself draws, whatever reads the bytes.
std::string utf16FileOf(const std::wstring& text) {
    std::string bytes = "\xFF\xFE";
    for (wchar_t c : text) {
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>(c >> 8);
    }
    return bytes;
}

std::wstring wideOf(const std::string& bytes, UINT codePage) {
    const int length = MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()), &wide[0], length);
    return wide;
}

// A file without a byte-order mark draws as UTF-8 when its bytes are UTF-8 with a character beyond
// ASCII, and as the ANSI code page reads it otherwise, also when the first byte that is no UTF-8
// comes late in the file.
TEST_F(FrameRoad, AFileWithoutAMarkIsUTF8WhenItsBytesAreElseTheCodePage) {
    std::string late;
    for (int i = 0; i < 200; ++i)
        late += std::to_string(i + 1) + "\r\n" + host::timestampOf(i) + " --> " + host::timestampOf(i + 0.5) +
                "\r\nZo\xC3\xAB \xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82\r\n\r\n";
    late += "201\r\n00:10:00,000 --> 00:10:01,000\r\nZo\xEB\r\n";
    struct Case {
        const char* name;
        std::string bytes;
        UINT readAs;
        UINT notAs;
    } cases[] = {
        {"UTF-8",
         host::srtOf({{1.0, 2.0,
                       "\xC3\x87"
                       "a va, Zo\xC3\xAB\r\n\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82"}}),
         CP_UTF8, CP_ACP},
        {"CP1252",
         host::srtOf({{1.0, 2.0,
                       "\xC7"
                       "a va, Zo\xEB"}}),
         CP_ACP, CP_UTF8},
        {"UTF-8 with a late CP1252 byte", late, CP_ACP, CP_UTF8},
    };
    for (const Case& c : cases) {
        const std::vector<double> times = {1.5, 2.5, 120.25, 600.5};
        const auto frames = framesOf(library, folder.write(L"nomark.srt", c.bytes), times);
        const auto expected =
            framesOf(library, folder.write(L"marked.srt", utf16FileOf(wideOf(c.bytes, c.readAs))), times);
        const auto other = framesOf(library, folder.write(L"other.srt", utf16FileOf(wideOf(c.bytes, c.notAs))), times);
        EXPECT_TRUE(frames == expected) << c.name;
        EXPECT_FALSE(frames == other) << c.name;
    }
}

}  // namespace
