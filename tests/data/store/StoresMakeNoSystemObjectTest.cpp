// Value stores live in host processes too: reading and removing must not make the system object,
// whose hidden windows would sit on whatever thread asked.
#include <gtest/gtest.h>

#include <windows.h>
#include <shlwapi.h>

#include <string>

#include "core/object/New.h"
#include "data/store/IValueStore.h"
#include "tests/data/store/StoreTestSupport.h"
#include "tests/support/FrameworkWindows.h"
#include "tests/support/TempFolder.h"

namespace kavu {
namespace {

// Relies on a count of the framework's windows in the whole process, so a nonzero result may come
// from a test that ran earlier. The tests below then skip, because their closing check for zero
// windows could no longer tell who made them.
bool systemObjectMadeAlready() {
    return test::frameworkWindowsInProcess() != 0;
}

TEST(StoresMakeNoSystemObjectTest, ReloadingAJsonStore) {
    if (systemObjectMadeAlready())
        GTEST_SKIP() << "another test of this program made the system object";
    test::TempFolder folder;
    folder.write(L"store.json", "{\"a\": 1}");
    P<IValueStore> json = test::openStore(folder.uriOf(L"store.json"), kValueStoreReadWrite);
    // Opening has already read the file once; the reload makes the store go through it again, and
    // the value 1 shows that the content is still there afterwards.
    json->reload();
    EXPECT_EQ(1, json->getInt(String(L"a"), 0));
    EXPECT_EQ(0, test::frameworkWindowsInProcess());
}

TEST(StoresMakeNoSystemObjectTest, RemovingARegistryChild) {
    if (systemObjectMadeAlready())
        GTEST_SKIP() << "another test of this program made the system object";

    const std::wstring keyPath = L"Software\\kavu-no-system-" + std::to_wstring(GetCurrentProcessId());
    std::wstring uri = L"registry:HKEY_CURRENT_USER/" + keyPath;
    // Replaces the first backslash only, which is enough because keyPath holds just one, after
    // "Software". The subkey path below keeps its backslash.
    uri.replace(uri.find(L'\\'), 1, L"/");
    P<IValueStore> registry = test::openStore(uri.c_str(), kValueStoreReadWrite);
    // Puts a value two levels down, so that removing "c" has to take a subtree and not just an
    // empty key.
    registry->getChild(String(L"c\\d"), kValueStoreWrite)->setInt(String(L"n"), 1);
    registry->removeChild(String(L"c"));
    EXPECT_FALSE(registry->hasChild(String(L"c")));
    EXPECT_EQ(0, test::frameworkWindowsInProcess());
    registry = nullptr;
    SHDeleteKeyW(HKEY_CURRENT_USER, keyPath.c_str());
}

}  // namespace
}  // namespace kavu
