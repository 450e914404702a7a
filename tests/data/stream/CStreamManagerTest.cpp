/*
 * Checks how a stream manager finds a factory for a URI, and what the disk stream factory accepts.
 * The manager asks its factories in the order of registration and takes the first stream that is
 * not null. A null answer means that the URI is not taken: the try forms hand it on, while the
 * create forms turn it into a file-not-found error. A recording factory that makes memory streams
 * shows who was asked, and a temporary folder serves the tests with real files.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/errors/CFileNotFoundError.h"
#include "core/object/Cast.h"
#include "core/object/New.h"
#include "data/stream/CMemoryIOStream.h"
#include "data/stream/CStreamFactoryBase.h"
#include "data/stream/CStreamManager.h"
#include "data/stream/win32/CDiskIOStream.h"
#include "data/stream/win32/CDiskInStream.h"
#include "data/stream/win32/CDiskOutStream.h"
#include "data/stream/win32/CDiskStreamFactory.h"
#include "data/uri/CURI.h"
#include "tests/support/StringText.h"
#include "tests/support/TempFolder.h"

namespace kavu {
namespace {

using test::narrow;

// Takes every URI and makes memory streams holding its name; counts the times it is asked.
class CNamedFactory : public CStreamFactoryBase {
public:
    // With takes set to false the factory is still asked and counted but answers null, which sends
    // the manager on to the next one.
    explicit CNamedFactory(const char* name, bool takes = true) : m_name(name), m_takes(takes) {}

    // One memory stream class serves all nine forms, since it converts to each of the stream
    // interfaces.
    P<IInStream> tryCreateInStream(IURI*, int) override { return make(); }
    P<IResetableInStream> tryCreateResetableInStream(IURI*, int) override { return make(); }
    P<ISeekableInStream> tryCreateSeekableInStream(IURI*, int) override { return make(); }
    P<IOutStream> tryCreateOutStream(IURI*, int, int, bool) override { return make(); }
    P<IResetableOutStream> tryCreateResetableOutStream(IURI*, int, int, bool) override { return make(); }
    P<ISeekableOutStream> tryCreateSeekableOutStream(IURI*, int, int, bool) override { return make(); }
    P<IIOStream> tryCreateIOStream(IURI*, int, int, bool) override { return make(); }
    P<IResetableIOStream> tryCreateResetableIOStream(IURI*, int, int, bool) override { return make(); }
    P<ISeekableIOStream> tryCreateSeekableIOStream(IURI*, int, int, bool) override { return make(); }

    int asked = 0;

private:
    P<CMemoryIOStream> make() {
        // Counted before the decision, so refusals are included.
        ++asked;
        if (!m_takes)
            return nullptr;
        P<CMemoryIOStream> stream = New<CMemoryIOStream>();
        stream->writeFully(m_name.data(), static_cast<int>(m_name.size()));
        // Writing the name left the position at the end. Without this seek the reader would get an
        // empty name.
        stream->seek(0);
        return stream;
    }

    std::string m_name;
    bool m_takes;
};

// Reads at most 32 bytes, enough for the short names used here. Callers may pass a temporary P,
// which lives until the whole expression is done.
std::string nameIn(IInStream* stream) {
    char buffer[32];
    return std::string(buffer, static_cast<size_t>(stream->read(buffer, 32)));
}

P<CURI> uriOf(const char* text) {
    return New<CURI>(String(text));
}

TEST(StreamManagerTest, WithoutFactoriesNothingOpens) {
    P<CStreamManager> manager = New<CStreamManager>();
    P<CURI> uri = uriOf("file:///C:/dir/a%20b.txt");
    // The try form reports a missing factory by null and raises nothing.
    EXPECT_EQ(nullptr, manager->tryCreateInStream(uri, 2).get());
    EXPECT_EQ(nullptr, manager->tryCreateSeekableIOStream(uri, 2, 3, false).get());
    try {
        manager->createInStream(uri, 2);
        FAIL() << "a stream came from no factory";
    } catch (const CFileNotFoundError& error) {
        // The message shows the path in Windows form: %20 is decoded to a blank and the slashes
        // are turned round.
        EXPECT_EQ("The file 'C:\\dir\\a b.txt' was not found.", narrow(error.getDescription()));
    }
    EXPECT_THROW(manager->createResetableOutStream(uri, 0, 2, false), CFileNotFoundError);
}

TEST(StreamManagerTest, TheFirstRegisteredFactoryThatTakesTheURIWins) {
    P<CStreamManager> manager = New<CStreamManager>();
    P<CNamedFactory> refusing = New<CNamedFactory>("refusing", false);
    P<CNamedFactory> first = New<CNamedFactory>("first");
    P<CNamedFactory> second = New<CNamedFactory>("second");
    // Registered first, so it is asked on each call before the others get their turn.
    manager->registerFactory(refusing);
    manager->registerFactory(first);
    manager->registerFactory(second);
    P<CURI> uri = uriOf("mem:x");
    EXPECT_EQ("first", nameIn(manager->createInStream(uri, 0)));
    EXPECT_EQ("first", nameIn(manager->tryCreateIOStream(uri, 0, 1, false)));
    // Two streams were opened, so the refusing factory was asked twice. The search ended at the
    // first taker, which is why the second was never reached.
    EXPECT_EQ(2, refusing->asked);
    EXPECT_EQ(0, second->asked);

    manager->unregisterFactory(first);
    EXPECT_EQ("second", nameIn(manager->createSeekableInStream(uri, 0)));
    // The refusing factory and the second one remain.
    EXPECT_EQ(2, manager->getFactoryCount());
    // Unregistering what is not registered changes nothing.
    manager->unregisterFactory(first);
    EXPECT_EQ(2, manager->getFactoryCount());
}

TEST(StreamManagerTest, AFactoryRegisteredTwiceIsAskedOncePerCall) {
    P<CStreamManager> manager = New<CStreamManager>();
    P<CNamedFactory> refusing = New<CNamedFactory>("refusing", false);
    manager->registerFactory(refusing);
    manager->registerFactory(refusing);
    // Takes out one of the two entries, not both, so the factory is still asked once for each
    // call.
    manager->unregisterFactory(refusing);
    EXPECT_EQ(1, manager->getFactoryCount());
    EXPECT_EQ(nullptr, manager->tryCreateOutStream(uriOf("mem:x"), 0, 2, false).get());
    EXPECT_EQ(1, refusing->asked);
    // The freed slot holds no reference: only the test's and the one entry's remain.
    EXPECT_EQ(2, refusing->getRefCount());
}

TEST(StreamManagerTest, TheGlobalManagerHasTheDiskStreamFactoryOnly) {
    CStreamManager* manager = cast<CStreamManager>(getGlobal<IStreamManager>().get());
    // Asserted because the pointer is used right below. The count after it is asserted for the
    // same reason, as it guards the access to factory 0.
    ASSERT_NE(nullptr, manager);
    ASSERT_EQ(1, manager->getFactoryCount());
    EXPECT_NE(nullptr, cast<win32::CDiskStreamFactory>(manager->getFactory(0).get()));
    // Asking again gives the same manager, not a new one.
    EXPECT_EQ(manager, getGlobal<IStreamManager>().get());
}

TEST(StreamManagerTest, OpeningHelpersGoThroughTheGlobalManager) {
    test::TempFolder folder;
    P<IURI> uri = folder.uriOf(L"helper.txt");
    P<IOutStream> out = createOutStream(uri, 0, 2, false);
    out->writeFully("hello", 5);
    // Ends the writing before the same file is opened for reading.
    out->close();
    EXPECT_EQ("hello", nameIn(createInStream(uri, 2)));

    try {
        // The disk factory does not take this scheme and no other factory is registered, so the
        // helper fails as if the file were missing.
        createInStream(uriOf("registry:HKEY_CURRENT_USER/x"), 2);
        FAIL() << "a registry URI was opened as a stream";
    } catch (const CFileNotFoundError& error) {
        // The URI is no file path, so the message shows it as written.
        EXPECT_EQ("The file 'registry:HKEY_CURRENT_USER/x' was not found.", narrow(error.getDescription()));
    }
}

TEST(DiskStreamFactoryTest, TakesFileURIsAndURIsWithoutAScheme) {
    P<win32::CDiskStreamFactory> factory = New<win32::CDiskStreamFactory>();
    // The scheme is compared without regard to case, and a URI with no scheme at all counts as a
    // path.
    EXPECT_TRUE(win32::CDiskStreamFactory::takes(uriOf("FILE:///C:/x")));
    EXPECT_TRUE(win32::CDiskStreamFactory::takes(uriOf("dir/x.txt")));
    EXPECT_FALSE(win32::CDiskStreamFactory::takes(uriOf("registry:HKEY_CURRENT_USER/x")));
    EXPECT_EQ(nullptr, factory->tryCreateInStream(uriOf("registry:HKEY_CURRENT_USER/x"), 2).get());
    EXPECT_EQ(nullptr, factory->tryCreateSeekableIOStream(uriOf("http://host/x"), 2, 3, false).get());
    // The create form turns the same refusal into an error.
    EXPECT_THROW(factory->createIOStream(uriOf("registry:HKEY_CURRENT_USER/x"), 2, 3, false), CFileNotFoundError);

    test::TempFolder folder;
    // Errors of opening pass through the try form too.
    EXPECT_THROW(factory->tryCreateInStream(folder.uriOf(L"missing"), 2), CFileNotFoundError);
    P<IIOStream> io = factory->createIOStream(folder.uriOf(L"io.bin"), 2, 3, false);
    io->writeFully("ab", 2);
    // The plain IO form returns the full disk stream, so the object can also be used through the
    // seekable interface.
    EXPECT_NE(nullptr, cast<ISeekableOutStream>(io.get()));
    EXPECT_NE(nullptr, cast<win32::CDiskIOStream>(io.get()));
    // The file is opened a second time here while io still has it open.
    EXPECT_NE(nullptr, cast<win32::CDiskInStream>(factory->createResetableInStream(folder.uriOf(L"io.bin"), 2).get()));
    EXPECT_NE(nullptr,
              cast<win32::CDiskOutStream>(factory->createSeekableOutStream(folder.uriOf(L"o.bin"), 2, 3, false).get()));
}

}  // namespace
}  // namespace kavu
