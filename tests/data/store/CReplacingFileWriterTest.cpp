#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/globals/CGlobalObjFactory.h"
#include "core/object/New.h"
#include "data/files/win32/TemporaryNames.h"
#include "data/files/win32/WindowsPathText.h"
#include "data/store/CReplacingFileWriter.h"
#include "data/stream/CMemoryIOStream.h"
#include "data/stream/CStreamFactoryBase.h"
#include "data/stream/IStreamManager.h"
#include "data/uri/CURI.h"
#include "tests/data/store/TempFiles.h"
#include "tests/filesystem/win32/FileSystemFixtures.h"
#include "tests/support/HeapCheckedChild.h"

namespace kavu {
namespace {

// A stream whose close fails with an error that is not the framework's.
class CFailingCloseStream : public CMemoryIOStream {
public:
    void close() override { throw std::runtime_error("close failed"); }
};

// Gives failing streams for the scheme "closefails", nothing for any other URI.
class CFailingCloseFactory : public CStreamFactoryBase {
public:
    P<IInStream> tryCreateInStream(IURI*, int) override { return nullptr; }
    P<IResetableInStream> tryCreateResetableInStream(IURI*, int) override { return nullptr; }
    P<ISeekableInStream> tryCreateSeekableInStream(IURI*, int) override { return nullptr; }
    P<IOutStream> tryCreateOutStream(IURI* uri, int, int, bool) override {
        if (uri->getScheme() != String("closefails"))
            return nullptr;
        return New<CFailingCloseStream>();
    }
    P<IResetableOutStream> tryCreateResetableOutStream(IURI*, int, int, bool) override { return nullptr; }
    P<ISeekableOutStream> tryCreateSeekableOutStream(IURI*, int, int, bool) override { return nullptr; }
    P<IIOStream> tryCreateIOStream(IURI*, int, int, bool) override { return nullptr; }
    P<IResetableIOStream> tryCreateResetableIOStream(IURI*, int, int, bool) override { return nullptr; }
    P<ISeekableIOStream> tryCreateSeekableIOStream(IURI*, int, int, bool) override { return nullptr; }
};

// Runs in a child only: a failure that left the destructor would end the process.
TEST(ReplacingFileWriterChild, AFailingCloseInTheDestructorIsCaught) {
    if (!kavu::testing::isHeapCheckedChild())
        GTEST_SKIP() << "runs in a child process only";
    P<IStreamFactory> factory = New<CFailingCloseFactory>();
    getGlobal<IStreamManager>()->registerFactory(factory);
    {
        CReplacingFileWriter writer(New<CURI>(String(L"closefails:///folder/file.xml")));
        writer.open()->writeFully("x", 1);
    }
    getGlobal<IStreamManager>()->unregisterFactory(factory);
}

TEST(ReplacingFileWriterTest, AFailingCloseInTheDestructorIsCaught) {
    kavu::testing::expectCleanUnderHeapChecks(L"ReplacingFileWriterChild.AFailingCloseInTheDestructorIsCaught");
}

void saveBytes(IURI* target, const char* bytes) {
    CReplacingFileWriter writer(target);
    writer.open()->writeFully(bytes, static_cast<int>(strlen(bytes)));
    writer.commit();
}

// Links planted beside the store, at the name saves once used and at the next names the generator
// gives, point at a file of someone else: the save writes none of them and leaves them in place.
TEST(ReplacingFileWriterTest, ASaveNeverWritesThroughALinkBesideIt) {
    test::TempFolder folder;
    test::TempFolder outside;
    outside.write(L"victim", "precious");
    folder.write(L"store.xml", "old");
    std::vector<std::wstring> links = {L"store.xml.saving"};
    const std::wstring probe = win32::lastSegmentOf(win32::nextTemporaryPathBeside(folder.pathOf(L"store.xml")));
    const std::wstring prefix = probe.substr(0, probe.find(L'-') + 1);
    const unsigned number = static_cast<unsigned>(std::stoul(probe.substr(prefix.size())));
    for (unsigned n = number + 1; n <= number + 3; ++n)
        links.push_back(prefix + std::to_wstring(n) + L".tmp");
    for (const std::wstring& link : links) {
        if (!test::makeFileLink(folder.pathOf(link), outside.pathOf(L"victim")))
            GTEST_SKIP() << "no file link can be made here";
    }
    saveBytes(folder.uriOf(L"store.xml"), "new");
    EXPECT_EQ("new", folder.read(L"store.xml"));
    EXPECT_EQ("precious", outside.read(L"victim"));
    for (const std::wstring& link : links) {
        EXPECT_EQ("precious", folder.read(link)) << ::testing::PrintToString(link);
        test::removeFileLink(folder.pathOf(link));
    }
    EXPECT_EQ("precious", outside.read(L"victim"));
    EXPECT_EQ(1, folder.countFiles());
}

}  // namespace
}  // namespace kavu
