#include <gtest/gtest.h>

#include <stdexcept>

#include "core/globals/CGlobalObjFactory.h"
#include "core/object/New.h"
#include "data/store/CReplacingFileWriter.h"
#include "data/stream/CMemoryIOStream.h"
#include "data/stream/CStreamFactoryBase.h"
#include "data/stream/IStreamManager.h"
#include "data/uri/CURI.h"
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
    if (!kavu::test::isHeapCheckedChild())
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
    kavu::test::expectCleanUnderHeapChecks(L"ReplacingFileWriterChild.AFailingCloseInTheDestructorIsCaught");
}

}  // namespace
}  // namespace kavu
