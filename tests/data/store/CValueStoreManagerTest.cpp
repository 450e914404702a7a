/*
 * Checks how the manager picks a store for a URI by asking its factories in the order they were
 * registered. A factory answers with a store or with an empty pointer, and after an empty one the
 * manager goes on to the next. The first tests use the global manager and the real factories; the
 * later ones use a manager of their own with a counting factory, to see how often it is asked and
 * what an exception leaves behind.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <thread>

#include "core/errors/CParseError.h"
#include "core/globals/CGlobalObjFactory.h"
#include "core/object/Cast.h"
#include "core/object/New.h"
#include "data/store/CJsonValueStore.h"
#include "data/store/CJsonValueStoreFactory.h"
#include "data/store/CValueStoreManager.h"
#include "data/store/CXmlValueStore.h"
#include "data/store/CXmlValueStoreFactory.h"
#include "data/store/win32/CRegistryValueStore.h"
#include "data/store/win32/CRegistryValueStoreFactory.h"
#include "data/uri/CURI.h"
#include "tests/data/store/StoreTestSupport.h"
#include "tests/support/TempFolder.h"

namespace kavu {
namespace {

TEST(CValueStoreManagerTest, GlobalManagerAsksRegistryThenXmlThenJson) {
    CValueStoreManager* manager = castOrThrow<CValueStoreManager>(getGlobal<IValueStoreManager>().get());
    // An ASSERT, because the indexes below need three entries.
    ASSERT_EQ(3, manager->getFactoryCount());
    EXPECT_NE(nullptr, cast<win32::CRegistryValueStoreFactory>(manager->getFactory(0).get()));
    EXPECT_NE(nullptr, cast<CXmlValueStoreFactory>(manager->getFactory(1).get()));
    EXPECT_NE(nullptr, cast<CJsonValueStoreFactory>(manager->getFactory(2).get()));
}

TEST(CValueStoreManagerTest, FactoriesTakeTheirSchemesAndExtensions) {
    test::TempFolder folder;
    // Scheme and extension are both in capitals here: they must match without regard to case.
    P<IURI> upper = New<CURI>(String(L"FILE:") + folder.uriOf(L"A.XML")->getRawPath());
    EXPECT_NE(nullptr, cast<CXmlValueStore>(test::openStore(upper, kValueStoreRead).get()));
    EXPECT_NE(nullptr, cast<CJsonValueStore>(test::openStore(folder.uriOf(L"b.Json"), kValueStoreRead).get()));
    EXPECT_FALSE(test::openStore(folder.uriOf(L"c.ini"), kValueStoreRead));
    // The same kind of path with no scheme is refused, although its extension is known.
    P<IURI> withoutScheme = New<CURI>(folder.uriOf(L"a.xml")->getRawPath());
    EXPECT_FALSE(test::openStore(withoutScheme, kValueStoreRead));
    EXPECT_NE(nullptr, cast<win32::CRegistryValueStore>(
                           test::openStore(L"registry:HKEY_CURRENT_USER/Software", kValueStoreRead).get()));
    EXPECT_FALSE(New<CXmlValueStoreFactory>()->createValueStore(folder.uriOf(L"x.json"), kValueStoreRead));
    // A null URI is answered with an empty pointer, not an exception.
    EXPECT_FALSE(New<CJsonValueStoreFactory>()->createValueStore(nullptr, kValueStoreRead));
}

// Counts the requests and takes none, or raises a parse error when asked to.
class CCountingFactory : public CObject, public virtual IValueStoreFactory {
public:
    P<IValueStore> createValueStore(IURI*, int) override {
        // Counted before the raise, so a request that ends in an exception counts as well.
        ++calls;
        if (raise)
            throw CParseError(String("bad file"));
        return P<IValueStore>();
    }

    int calls = 0;
    bool raise = false;
};

TEST(CValueStoreManagerTest, RegistrationOrderAndRepeats) {
    P<CValueStoreManager> manager = New<CValueStoreManager>();
    P<CCountingFactory> factory = New<CCountingFactory>();
    P<IURI> uri = New<CURI>(String(L"file:///C:/x.xml"));
    EXPECT_FALSE(manager->createValueStore(uri, kValueStoreRead));
    manager->registerFactory(factory);
    manager->registerFactory(factory);
    EXPECT_FALSE(manager->createValueStore(uri, kValueStoreRead));
    // Registering twice keeps two entries, so one request asks the factory twice.
    EXPECT_EQ(2, factory->calls);
    // Removes one of the two entries, not both: the next request adds a single call, 2 + 1 = 3.
    manager->unregisterFactory(factory);
    EXPECT_EQ(1, manager->getFactoryCount());
    manager->createValueStore(uri, kValueStoreRead);
    EXPECT_EQ(3, factory->calls);
    manager->unregisterFactory(factory);
    // No entry is left by now, and the call is harmless.
    manager->unregisterFactory(factory);
    EXPECT_EQ(0, manager->getFactoryCount());
}

TEST(CValueStoreManagerTest, RaisingFactoryLeavesTheManagerUnlocked) {
    P<CValueStoreManager> manager = New<CValueStoreManager>();
    P<CCountingFactory> factory = New<CCountingFactory>();
    manager->registerFactory(factory);
    P<IURI> uri = New<CURI>(String(L"file:///C:/x.xml"));
    factory->raise = true;
    EXPECT_THROW(manager->createValueStore(uri, kValueStoreRead), CParseError);
    factory->raise = false;
    // Another thread would wait for ever on a lock left taken.
    std::atomic<bool> done(false);
    // A second thread is needed because a lock that its owner may take again would let this thread
    // through and hide the mistake.
    std::thread other([&] {
        manager->createValueStore(uri, kValueStoreRead);
        done = true;
    });
    // Polls for at most 1000 sleeps of 10 ms, about ten seconds, since a plain join would never
    // return if the lock were still held.
    for (int waited = 0; waited < 10000 && !done; waited += 10)
        Sleep(10);
    ASSERT_TRUE(done);
    // The thread uses locals of this test by reference, so it has to end before they do.
    other.join();
    // One call that raised and one from the other thread.
    EXPECT_EQ(2, factory->calls);
}

}  // namespace
}  // namespace kavu
