// What a host may throw at the frame call: malformed files, missing files and folders, files that
// change under the instance, sizes that change between frames, any frame time, many instances made
// and released, and two instances on two threads. Nothing may crash or hang; every failure is -1
// with a message, and every frame handed out can be read whole.
#include <gtest/gtest.h>

#include <windows.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "core/win32/CScopedHandle.h"
#include "tests/gui/win32/GdiTestSupport.h"
#include "tests/host/FilterHost.h"
#include "tests/support/PrivateBytes.h"

namespace {

using kavu::test::Block;
using kavu::test::Filter;
using kavu::test::FilterLibrary;
using kavu::test::Frame;
using kavu::test::TempFolder;

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// GoogleTest builds a new fixture for each test, so each starts with its own library object and an
// empty corner of disk. The filters are locals of the test bodies, so they are gone before the
// library they were made from.
class Robustness : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so no test calls through an
        // export that was not found.
        ASSERT_TRUE(library.hasFrameFunctions()) << "tarvelo.dll or one of its exports is missing";
    }

    // A frame call's outcome is either a readable frame or -1 with a message of the filter's own.
    static void expectSound(Filter& filter, const Frame& frame, int width, int height, const std::string& what) {
        // The ASSERTs below return from this helper only; a caller that must stop as well has to
        // ask HasFatalFailure itself.
        if (frame.result == 0) {
            ASSERT_NE(frame.data, nullptr) << what;
            // Rows may be padded but never shorter than four bytes a pixel: a width of 97 needs a
            // stride of at least 388.
            ASSERT_GE(frame.stride, width * 4) << what;
            const std::vector<uint8_t> bytes = frame.copy(width, height);
            ASSERT_EQ(bytes.size(), static_cast<size_t>(width) * height * 4);
        } else {
            ASSERT_EQ(frame.result, -1) << what;
            const std::string text = filter.lastError();
            // rfind with position 0 can match only at the very start, so it returns 0 when the
            // text begins with the prefix and npos otherwise.
            ASSERT_EQ(text.rfind("tarvelo: ", 0), 0u) << what << ": " << text;
            ASSERT_LT(text.size(), 512u) << what;
        }
    }

    FilterLibrary library;
    TempFolder folder;
};

std::string repeat(const std::string& piece, size_t times) {
    std::string out;
    out.reserve(piece.size() * times);
    for (size_t i = 0; i < times; ++i)
        out += piece;
    return out;
}

// Widens by adding a zero high byte after each character, which is right for ASCII alone: "A1"
// becomes 41 00 31 00. No byte order mark is written; the caller puts it in front.
std::string utf16le(const std::string& ascii) {
    std::string out;
    for (char c : ascii) {
        out += c;
        out += '\0';
    }
    return out;
}

std::string utf16be(const std::string& ascii) {
    std::string out;
    for (char c : ascii) {
        out += '\0';
        out += c;
    }
    return out;
}

struct CorpusFile {
    std::string name;
    std::string bytes;
};

// Malformed and extreme SubRip input, each file with a name that says what it holds.
std::vector<CorpusFile> malformedCorpus() {
    // The sound file from which the NUL, truncated, marked and UTF-16 entries are derived. It has
    // to keep the text "One" and an arrow, because the searches below index the string with what
    // they find.
    const std::string valid =
        kavu::test::srtOf({{1.0, 2.0, "One"}, {3.0, 4.0, "Two\r\nlines"}, {5.0, 6.0, "<i>Three</i>"}});
    std::vector<CorpusFile> corpus;
    // The fixed seed gives the same garbage on every run, so a failure can be repeated.
    std::mt19937 random(77);
    std::string garbage(64 * 1024, '\0');
    for (char& c : garbage)
        c = static_cast<char>(random());
    corpus.push_back({"binary garbage", garbage});
    corpus.push_back({"NUL bytes", std::string(4096, '\0')});
    std::string nulInside = valid;
    nulInside[nulInside.find("One")] = '\0';
    nulInside[nulInside.find("-->") + 6] = '\0';
    corpus.push_back({"NUL bytes inside blocks", nulInside});
    corpus.push_back({"huge index", "99999999999999999999999999\r\n00:00:01,000 --> 00:00:02,000\r\nx\r\n"});
    corpus.push_back(
        {"huge time runs", "1\r\n99999999999:99999999999:99999999999,99999999999 --> 99999999999:0:0,0\r\nhuge\r\n"});
    corpus.push_back({"end before start", "1\r\n00:00:09,000 --> 00:00:01,000\r\nback\r\n"});
    corpus.push_back({"number line then nothing", "1\r\n\r\n2\r\n"});
    corpus.push_back({"text line of 1 MB without spaces",
                      "1\r\n00:00:01,000 --> 00:00:02,000\r\n" + std::string(1 << 20, 'w') + "\r\n"});
    corpus.push_back({"text line of 1 MB of words",
                      "1\r\n00:00:01,000 --> 00:00:02,000\r\n" + repeat("word ", (1 << 20) / 5) + "\r\n"});
    // The run of dashes ends in "->", so the arrow is completed only by the last dash, after a
    // megabyte of near misses on one line.
    corpus.push_back(
        {"timestamp line of 1 MB", "1\r\n00:00:01,000 " + std::string(1 << 20, '-') + "-> 00:00:02,000\r\nlong\r\n"});
    corpus.push_back({"index line of 1 MB", std::string(1 << 20, '7') + "\r\n"});
    corpus.push_back(
        {"mark-up of 1 MB", "1\r\n00:00:01,000 --> 00:00:02,000\r\n" + repeat("<i>x</i>", (1 << 20) / 8) + "\r\n"});
    corpus.push_back({"angle brackets only", "1\r\n00:00:01,000 --> 00:00:02,000\r\n<<<>>></></>>><</\r\n"});
    corpus.push_back({"invalid UTF-8",
                      "\xEF\xBB\xBF"
                      "1\r\n00:00:01,000 --> 00:00:02,000\r\n\xC3\x28\xFF\xFE\xED\xA0\x80\r\n"});
    corpus.push_back({"CR only", "1\r00:00:01,000 --> 00:00:02,000\rx\r"});
    std::string manyBlocks;
    // Blocks start every 40 ms and last 30 ms, so neighbours never overlap; the last one, i =
    // 99999, starts at 3999.96 s.
    for (int i = 0; i < 100000; ++i)
        manyBlocks += std::to_string(i + 1) + "\r\n" + kavu::test::timestampOf(i * 0.04) + " --> " +
                      kavu::test::timestampOf(i * 0.04 + 0.03) + "\r\nblock " + std::to_string(i) + "\r\n\r\n";
    corpus.push_back({"100,000 blocks", manyBlocks});
    // Cuts after 0, 3, 6 and so on bytes: the first entry is an empty file, and later ones end
    // inside index lines, timestamps, text or line ends.
    for (size_t cut = 0; cut < valid.size(); cut += 3)
        corpus.push_back({"truncated at " + std::to_string(cut), valid.substr(0, cut)});
    // The two UTF-32 marks hold zero bytes and need their length given: from a plain literal the
    // first would shrink to FF FE, the UTF-16LE mark, and the second to nothing.
    const std::vector<std::pair<std::string, std::string>> marks = {
        {"UTF-8", "\xEF\xBB\xBF"},
        {"UTF-16LE", "\xFF\xFE"},
        {"UTF-16BE", "\xFE\xFF"},
        {"UTF-32LE", std::string("\xFF\xFE\0\0", 4)},
        {"UTF-32BE", std::string("\0\0\xFE\xFF", 4)},
        {"UTF-7", "+/v8"},
        {"UTF-1", "\xF7\x64\x4C"},
        {"UTF-EBCDIC", "\xDD\x73\x66\x73"},
        {"SCSU", "\x0E\xFE\xFF"},
        {"BOCU-1", "\xFB\xEE\x28"},
        {"GB-18030", "\x84\x31\x95\x33"},
    };
    for (const auto& mark : marks) {
        // The text behind the mark stays single-byte ASCII, so for the UTF-16 and UTF-32 marks the
        // content contradicts what the mark announces.
        corpus.push_back({mark.first + " mark before ASCII", mark.second + valid});
        corpus.push_back({mark.first + " mark alone", mark.second});
    }
    corpus.push_back({"UTF-16LE file", "\xFF\xFE" + utf16le(valid)});
    corpus.push_back({"UTF-16BE file", "\xFE\xFF" + utf16be(valid)});
    // The extra byte leaves half a 16-bit unit at the end of the file.
    corpus.push_back({"UTF-16LE file of odd length", "\xFF\xFE" + utf16le(valid) + "x"});
    return corpus;
}

TEST_F(Robustness, MalformedCorpusThroughTheExports) {
    const std::vector<CorpusFile> corpus = malformedCorpus();
    int served = 0, refused = 0;
    for (size_t i = 0; i < corpus.size(); ++i) {
        const std::string uri = kavu::test::writeSubtitles(folder, L"corpus.srt", corpus[i].bytes);
        Filter filter(library);
        filter.set("uri", uri.c_str());
        filter.setSize(320, 180);
        // One instance takes all six times in this order: inside the first subtitle of the valid
        // text, back before the start, inside the second, far past the end, not a number, and then
        // an ordinary time again, which must still be answered soundly after the odd ones.
        for (double t : {1.5, -1.0, 3.5, 1e12, kNaN, 0.0}) {
            const Frame frame = filter.frame(t);
            expectSound(filter, frame, 320, 180, corpus[i].name + " at " + std::to_string(t));
            if (HasFatalFailure())
                return;
            (frame.result == 0 ? served : refused)++;
        }
    }
    // Both kinds occur: the corpus holds readable and unreadable files.
    EXPECT_GT(served, 0);
    EXPECT_GT(refused, 0);
}

TEST_F(Robustness, MissingFilesAndFoldersNamedLikeSubtitleFiles) {
    // A folder whose name ends in .srt looks right by its extension, so the failure has to come
    // from trying to read it as a file.
    CreateDirectoryW(folder.pathOf(L"folder.srt").c_str(), nullptr);
    CreateDirectoryW(folder.pathOf(L"trailing.srt").c_str(), nullptr);
    const std::vector<std::string> uris = {kavu::test::uriOf(folder, L"missing.srt"),
                                           kavu::test::uriOf(folder, L"folder.srt"),
                                           kavu::test::uriOf(folder, L"trailing.srt") + "/",
                                           kavu::test::uriOf(folder, L"nowhere\\x.srt"),
                                           "file:///Q:/no/such/drive.srt",
                                           "http://example.invalid/a.srt",
                                           ".srt",
                                           "file:///",
                                           "",
                                           "%zz.srt",
                                           "file://server/share/a.srt"};
    for (const std::string& uri : uris) {
        Filter filter(library);
        filter.set("uri", uri.c_str());
        filter.setSize(64, 64);
        // The second call asks the same instance again: a failed first attempt must not leave a
        // state in which the next call succeeds or loses its message.
        for (int attempt = 0; attempt < 2; ++attempt) {
            const Frame frame = filter.frame(1.0);
            EXPECT_EQ(frame.result, -1) << uri;
            expectSound(filter, frame, 64, 64, uri);
        }
    }
}

TEST_F(Robustness, AFileChangedOrRemovedBetweenCloseAndTheNextFrame) {
    Filter filter(library);
    const std::string uri = kavu::test::writeSubtitles(folder, L"changing.srt", kavu::test::srtOf({{1.0, 2.0, "old"}}));
    filter.set("uri", uri.c_str());
    filter.setSize(160, 90);
    const std::vector<std::string> versions = {kavu::test::srtOf({{0.5, 9.0, "new"}}), "", "garbage\r\n", "",
                                               kavu::test::srtOf({{1.0, 2.0, "back"}})};
    // Ten rounds for five versions: even rounds write versions[round / 2], odd rounds delete the
    // file. Round 4 writes "garbage", for example, and round 5 removes the file.
    for (size_t round = 0; round < versions.size() * 2; ++round) {
        ASSERT_TRUE(filter.frame(1.5).result == 0);
        // Closing makes the next frame call depend on the file as it is by then; the odd rounds
        // prove it, since a frame kept from before the deletion would return 0 instead of -1.
        filter.close();
        if (round % 2 == 0)
            kavu::test::writeSubtitles(folder, L"changing.srt", versions[round / 2]);
        else
            DeleteFileW(folder.pathOf(L"changing.srt").c_str());
        const Frame frame = filter.frame(1.5);
        expectSound(filter, frame, 160, 90, "round " + std::to_string(round));
        // Only a deleted file has one fixed outcome here. The rewritten versions include empty and
        // garbage content, so for them either sound outcome is accepted.
        if (round % 2 == 1) {
            EXPECT_EQ(frame.result, -1);
        }
        // Restores the readable file and closes again, so that the first frame of the next round
        // starts from "old" and not from this round's failure.
        kavu::test::writeSubtitles(folder, L"changing.srt", kavu::test::srtOf({{1.0, 2.0, "old"}}));
        filter.close();
    }
}

// The frames of a file at random times, sizes and seeks, checked against the frames of a fresh,
// sequential instance at the same size.
TEST_F(Robustness, RandomSeeksAndSizesMatchFreshInstances) {
    std::vector<Block> blocks;
    std::mt19937 random(5);
    for (int i = 0; i < 40; ++i) {
        // Starts fall on a 0.05 s grid from 0 to 19.95 s and lengths run from 0 to 1.95 s, so the
        // file holds overlaps, single instants and blocks out of time order.
        const double start = (random() % 400) * 0.05;
        blocks.push_back({start, start + (random() % 40) * 0.05, "#" + std::to_string(i)});
    }
    const std::string uri = kavu::test::writeSubtitles(folder, L"random.srt", kavu::test::srtOf(blocks));
    const int sizes[][2] = {{96, 54}, {160, 90}, {97, 55}};
    Filter seeking(library);
    seeking.set("uri", uri.c_str());
    for (int step = 0; step < 120; ++step) {
        const int* size = sizes[random() % 3];
        // The cast comes before the subtraction because the generator's values are unsigned: 20 -
        // 50 would wrap to a huge number. The times run from -2.5 to 22.45 s, past both ends of
        // the file.
        double t = (static_cast<int>(random() % 500) - 50) * 0.05;
        // Every 17th step takes an odd time instead: the even steps 0, 34, 68 and 102 use minus
        // infinity, the odd steps 17, 51, 85 and 119 use NaN.
        if (step % 17 == 0)
            t = step % 2 ? kNaN : -kInf;
        seeking.setSize(size[0], size[1]);
        const Frame got = seeking.frame(t);
        ASSERT_EQ(got.result, 0) << seeking.lastError();
        const std::vector<uint8_t> gotBytes = got.copy(size[0], size[1]);
        // A new instance has no earlier frame to reuse, so a difference in bytes points to
        // something the seeking instance carried over from previous steps or sizes.
        Filter fresh(library);
        fresh.set("uri", uri.c_str());
        fresh.setSize(size[0], size[1]);
        const Frame expected = fresh.frame(t);
        ASSERT_EQ(expected.result, 0);
        EXPECT_TRUE(gotBytes == expected.copy(size[0], size[1])) << "step " << step << ", t = " << t;
    }
}

TEST_F(Robustness, AThousandInstancesLeaveNoHandlesOrMemoryBehind) {
    const std::string uri =
        kavu::test::writeSubtitles(folder, L"cycle.srt", kavu::test::srtOf({{1.0, 2.0, "cycle"}, {3.0, 4.0, "again"}}));
    // Each pass closes once, draws again afterwards and then lets the filter go without a second
    // close, so both ways of releasing an opened file are repeated.
    auto cycle = [&](int count) {
        for (int i = 0; i < count; ++i) {
            Filter filter(library);
            filter.set("uri", uri.c_str());
            filter.setSize(128, 72);
            ASSERT_EQ(filter.frame(1.5).result, 0);
            ASSERT_EQ(filter.frame(3.5).result, 0);
            filter.close();
            ASSERT_EQ(filter.frame(1.5).result, 0);
        }
    };
    // Warm-up: whatever is set up once and kept, by the system or the filter, should exist before
    // the first measurement and not count as growth.
    cycle(50);
    DWORD handlesBefore = 0, handlesAfter = 0;
    GetProcessHandleCount(GetCurrentProcess(), &handlesBefore);
    const long gdiBefore = kavu::test::gdiObjectMeasure();
    const SIZE_T bytesBefore = kavu::test::privateBytes();
    cycle(1000);
    GetProcessHandleCount(GetCurrentProcess(), &handlesAfter);
    const long gdiAfter = kavu::test::gdiObjectMeasure();
    const SIZE_T bytesAfter = kavu::test::privateBytes();
    EXPECT_LE(handlesAfter, handlesBefore + 2) << "handles grew from " << handlesBefore << " to " << handlesAfter;
    EXPECT_LE(gdiAfter, gdiBefore + 2) << "GDI objects grew from " << gdiBefore << " to " << gdiAfter;
    // The allowance is about 262 bytes a cycle. One 128 x 72 frame takes 36,864 bytes, so eight
    // leaked frames in the thousand cycles would already exceed it.
    EXPECT_LT(bytesAfter, bytesBefore + 256 * 1024)
        << "private bytes grew from " << bytesBefore << " to " << bytesAfter;
}

// The test thread fills everything before the worker is created; the worker then writes only the
// two counters. times[i] and expected[i] belong together, and the library and event are borrowed,
// not owned.
struct ThreadWork {
    const FilterLibrary* library;
    std::string uri;
    std::vector<double> times;
    std::vector<std::vector<uint8_t>> expected;
    HANDLE go;
    int mismatches = 0;
    int failures = 0;
};

// Results are counted instead of asserted here, and the test thread reports them once the workers
// have ended.
DWORD WINAPI runInstance(void* parameter) {
    ThreadWork& work = *static_cast<ThreadWork*>(parameter);
    WaitForSingleObject(work.go, INFINITE);
    Filter filter(*work.library);
    filter.set("uri", work.uri.c_str());
    filter.setSize(160, 90);
    for (size_t i = 0; i < work.times.size(); ++i) {
        const Frame frame = filter.frame(work.times[i]);
        if (frame.result != 0) {
            ++work.failures;
            continue;
        }
        // The comparison adds 1 for a differing frame and 0 for an equal one, so the loop goes on
        // and counts every mismatch.
        work.mismatches += frame.copy(160, 90) != work.expected[i];
    }
    return 0;
}

TEST_F(Robustness, TwoInstancesOnTwoThreadsAtOnce) {
    // A manual-reset event, initially unset: one SetEvent releases both workers. An auto-reset
    // event would let a single worker through and leave the other waiting.
    const kavu::win32::CScopedHandle go(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    ThreadWork work[2];
    std::mt19937 random(9);
    for (int w = 0; w < 2; ++w) {
        std::vector<Block> blocks;
        for (int i = 0; i < 30; ++i)
            blocks.push_back({i * 1.0, i * 1.0 + 0.7, (w ? "second " : "first ") + std::to_string(i)});
        work[w].library = &library;
        work[w].uri = kavu::test::writeSubtitles(folder, w ? L"two.srt" : L"one.srt", kavu::test::srtOf(blocks));
        work[w].go = go.get();
        // The expected frames come from this thread, one fresh instance per time.
        for (int i = 0; i < 150; ++i) {
            // Times run from -1.0 to 30.99 s, so they also fall before the first block, in the 0.3
            // s gaps between blocks and after the last end at 29.7 s.
            const double t = (random() % 3200) * 0.01 - 1.0;
            Filter reference(library);
            reference.set("uri", work[w].uri.c_str());
            reference.setSize(160, 90);
            const Frame frame = reference.frame(t);
            ASSERT_EQ(frame.result, 0);
            work[w].times.push_back(t);
            work[w].expected.push_back(frame.copy(160, 90));
        }
    }
    const kavu::win32::CScopedHandle threads[2] = {
        kavu::win32::CScopedHandle(CreateThread(nullptr, 0, runInstance, &work[0], 0, nullptr)),
        kavu::win32::CScopedHandle(CreateThread(nullptr, 0, runInstance, &work[1], 0, nullptr))};
    SetEvent(go.get());
    const HANDLE waited[2] = {threads[0].get(), threads[1].get()};
    // Waits for both threads together; if either is still running after 60 seconds the result is
    // WAIT_TIMEOUT, which turns a hang into a failed expectation.
    EXPECT_EQ(WaitForMultipleObjects(2, waited, TRUE, 60000), WAIT_OBJECT_0);
    for (int w = 0; w < 2; ++w) {
        EXPECT_EQ(work[w].failures, 0) << "instance " << w;
        EXPECT_EQ(work[w].mismatches, 0) << "instance " << w;
    }
}

}  // namespace
