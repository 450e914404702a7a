/*
 * Checks how the file system manager picks among registered file systems, joins their answers and
 * forwards their volume events. The fixture can register two file systems that share a scheme and
 * one with another; they and the listeners write into one shared log, so the order of its lines
 * shows who was called and when. A test typically registers, acts and compares what takeLog hands
 * back, which leaves the log empty for the next step. The last tests cover a listener released
 * during an event, run in a heap-checked child process, and the global manager.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/errors/CFileNotFoundError.h"
#include "core/errors/CInvalidVolumeIDError.h"
#include "core/errors/CURITypeNotSupportedError.h"
#include "core/object/New.h"
#include "data/uri/CURI.h"
#include "filesystem/CFileSystemManager.h"
#include "tests/filesystem/TestFileSystem.h"
#include "tests/support/HeapCheckedChild.h"
#include "tests/support/StringText.h"

namespace kavu {
namespace {

using kavu::test::uriOf;

using test::CTestFileSystem;
using test::textOf;

// Drains the enumeration, so it can be read only once. A null enumeration is not handled: callers
// pass .get() of a result directly, which is why even a manager without file systems has to return
// an empty enumeration.
std::vector<std::string> textsOf(IConstEnum* items) {
    std::vector<std::string> texts;
    while (items->hasMore()) {
        PC<IBase> item = items->next();
        // Strings stand for themselves; other objects by their text.
        if (const IString* text = dynamic_cast<const IString*>(item.get()))
            texts.push_back(textOf(String(const_cast<IString*>(text))));
        else
            texts.push_back(textOf(item->toString()));
    }
    return texts;
}

// Writes "name:arrived root source" lines, and runs an action of the test's during each event.
class CTestListener : public CObject, public virtual IFileSystemVolumeListener {
public:
    CTestListener(const std::string& name, std::vector<std::string>* log) : m_name(name), m_log(log) {}

    std::function<void()> duringEvent;
    // Kept apart from the log line so that a test can compare the pointer itself.
    IFileSystem* lastSource = nullptr;

    void onVolumeArrived(IFileSystem* source, IURI* rootURI) override { record("arrived", source, rootURI); }
    void onVolumeRemoved(IFileSystem* source, IURI* rootURI) override { record("removed", source, rootURI); }

private:
    // Logs before running the action, so the line is there even if the action removes this very
    // listener. The name "first" and the root kavutest:/E/ give "first:arrived kavutest:/E/".
    void record(const char* event, IFileSystem* source, IURI* rootURI) {
        lastSource = source;
        m_log->push_back(m_name + ":" + event + " " + textOf(rootURI->toString()));
        if (duringEvent)
            duringEvent();
    }

    std::string m_name;
    std::vector<std::string>* m_log;
};

class CFileSystemManagerTest : public ::testing::Test {
protected:
    CFileSystemManagerTest()
        : m_manager(New<CFileSystemManager>()),
          m_a(New<CTestFileSystem>("kavutest", "A", &m_log)),
          m_b(New<CTestFileSystem>("kavutest", "B", &m_log)),
          m_other(New<CTestFileSystem>("othertest", "O", &m_log)) {}

    // A and B take the same URIs, A registered first; the other file system, registered last,
    // takes a scheme of its own.
    void registerAll() {
        m_manager->addFileSystem(m_a.get());
        m_manager->addFileSystem(m_b.get());
        m_manager->addFileSystem(m_other.get());
        m_log.clear();
    }

    std::vector<std::string> takeLog() {
        std::vector<std::string> log;
        log.swap(m_log);
        return log;
    }

    // Declared first because members are constructed in declaration order and destroyed in
    // reverse: the file systems hold a pointer to this log and may still write to it while they
    // and the manager are torn down.
    std::vector<std::string> m_log;
    P<CFileSystemManager> m_manager;
    P<CTestFileSystem> m_a;
    P<CTestFileSystem> m_b;
    P<CTestFileSystem> m_other;
};

TEST_F(CFileSystemManagerTest, WithoutFileSystemsNothingIsTaken) {
    P<IURI> uri = uriOf("file:///C:/a.txt");
    EXPECT_FALSE(m_manager->canHandle(uri.get()));
    EXPECT_FALSE(m_manager->isOwnVolumeId(String("osfs:C:\\")));
    // Deletion answers false when nothing takes the URI, as the existence test does, while asking
    // for an object or a volume raises an error.
    EXPECT_FALSE(m_manager->deleteFile(uri.get(), false));
    EXPECT_FALSE(m_manager->exists(uri.get()));
    EXPECT_TRUE(textsOf(m_manager->getVolumeIds(String("file")).get()).empty());
    EXPECT_TRUE(textsOf(m_manager->getRoots().get()).empty());
    EXPECT_THROW(m_manager->getFileObject(uri.get()), CURITypeNotSupportedError);
    EXPECT_THROW(m_manager->getVolume(String("osfs:C:\\")), CInvalidVolumeIDError);
    EXPECT_FALSE(m_manager->getIconURI());
    EXPECT_EQ(nullptr, m_manager->reserved(m_manager.get()));
}

TEST_F(CFileSystemManagerTest, EachOperationGoesToTheFileSystemItsSearchFindsFirst) {
    registerAll();
    m_a->put("/f.txt", test::TestEntry());
    m_b->put("/f.txt", test::TestEntry());
    P<IURI> file = uriOf("kavutest:/f.txt");
    P<IURI> folder = uriOf("kavutest:/d/");
    // The copy's source belongs to O and its destination to A and B. The expected line starts with
    // B, so the manager chooses by the destination, not by the source.
    P<IURI> otherFile = uriOf("othertest:/g.txt");
    struct Case {
        const char* name;
        std::function<void()> call;
        std::string expected;
    };
    // Two search directions are fixed here: the calls from getVolumeOf to copyFile go to B, the
    // newest match, and those from isVirtual to createFolder go to A, the oldest. Arguments are
    // part of the expected line, so a lost or swapped flag shows too: createFolder with true must
    // log "failIfExists".
    const Case cases[] = {
        {"getVolumeOf", [&] { m_manager->getVolumeOf(file.get()); }, "B:getVolumeOf kavutest:/f.txt"},
        {"getVolume", [&] { m_manager->getVolume(String("kavutest:v1")); }, "B:getVolume kavutest:v1"},
        {"getAvailableSpace", [&] { m_manager->getAvailableSpace(file.get()); }, "B:getAvailableSpace kavutest:/f.txt"},
        {"getAncestors", [&] { m_manager->getAncestors(file.get()); }, "B:getAncestors kavutest:/f.txt"},
        {"createCursor", [&] { m_manager->createCursor(folder.get(), String("*.txt")); },
         "B:createCursor kavutest:/d/ *.txt"},
        {"createShellCursor", [&] { m_manager->createShellCursor(folder.get()); }, "B:createShellCursor kavutest:/d/"},
        {"getFileObject", [&] { m_manager->getFileObject(file.get()); }, "B:getFileObject kavutest:/f.txt"},
        {"copyFile", [&] { m_manager->copyFile(otherFile.get(), file.get(), true, nullptr); },
         "B:copyFile othertest:/g.txt kavutest:/f.txt overwrite"},
        {"isVirtual", [&] { m_manager->isVirtual(file.get()); }, "A:isVirtual kavutest:/f.txt"},
        {"getFileInformation", [&] { m_manager->getFileInformation(file.get()); },
         "A:getFileInformation kavutest:/f.txt"},
        {"deleteFile", [&] { m_manager->deleteFile(file.get(), true); }, "A:deleteFile kavutest:/f.txt undoable"},
        {"deleteFolder", [&] { m_manager->deleteFolder(folder.get(), false); }, "A:deleteFolder kavutest:/d/"},
        {"deleteFolderRecursive", [&] { m_manager->deleteFolderRecursive(folder.get(), true); },
         "A:deleteFolderRecursive kavutest:/d/ undoable"},
        {"createFolder", [&] { m_manager->createFolder(folder.get(), true); },
         "A:createFolder kavutest:/d/ failIfExists"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.call();
        // Comparing the whole log with a single line also proves that the other file systems got
        // no logged call. canHandle and isOwnVolumeId do not log, so the manager's search itself
        // leaves no trace.
        EXPECT_EQ(std::vector<std::string>{c.expected}, takeLog());
    }
    EXPECT_TRUE(m_manager->canHandle(file.get()));
    EXPECT_TRUE(m_manager->isOwnVolumeId(String("othertest:v2")));
    EXPECT_FALSE(m_manager->isOwnVolumeId(String("nowhere:v3")));
}

TEST_F(CFileSystemManagerTest, ResultsPassThroughUnchanged) {
    registerAll();
    P<IURI> file = uriOf("kavutest:/f.txt");
    EXPECT_EQ(0x100000001LL, m_manager->getAvailableSpace(file.get()));
    EXPECT_TRUE(m_manager->isVirtual(file.get()));
    EXPECT_TRUE(m_manager->createFolder(uriOf("kavutest:/d/").get(), false));
    EXPECT_EQ(std::vector<std::string>{"kavutest:/f.txt"}, textsOf(m_manager->getAncestors(file.get()).get()));
    // The chosen file system's errors pass, and the lock is given back on the way out.
    EXPECT_THROW(m_manager->getFileObject(uriOf("kavutest:/missing").get()), CFileNotFoundError);
    EXPECT_TRUE(m_manager->canHandle(file.get()));
}

TEST_F(CFileSystemManagerTest, UriThatNoFileSystemTakesRaisesItsError) {
    registerAll();
    P<IURI> uri = uriOf("nowhere:/x/");
    // These operations must raise an error that carries the refused URI. The deletions are left
    // out because they answer false instead; they follow after the loop.
    const std::vector<std::pair<const char*, std::function<void()>>> calls = {
        {"getVolumeOf", [&] { m_manager->getVolumeOf(uri.get()); }},
        {"getAvailableSpace", [&] { m_manager->getAvailableSpace(uri.get()); }},
        {"getAncestors", [&] { m_manager->getAncestors(uri.get()); }},
        {"createCursor", [&] { m_manager->createCursor(uri.get(), String()); }},
        {"createShellCursor", [&] { m_manager->createShellCursor(uri.get()); }},
        {"isVirtual", [&] { m_manager->isVirtual(uri.get()); }},
        {"getFileObject", [&] { m_manager->getFileObject(uri.get()); }},
        {"getFileInformation", [&] { m_manager->getFileInformation(uri.get()); }},
        {"createFolder", [&] { m_manager->createFolder(uri.get(), false); }},
    };
    for (const auto& call : calls) {
        SCOPED_TRACE(call.first);
        try {
            call.second();
            // ADD_FAILURE is not fatal, so the remaining operations are still tried; SCOPED_TRACE
            // names the one that failed.
            ADD_FAILURE() << "no error";
        } catch (const CURITypeNotSupportedError& error) {
            ASSERT_TRUE(error.getURI());
            EXPECT_EQ("nowhere:/x/", textOf(error.getURI()->toString()));
            EXPECT_EQ("This type of URI ('nowhere:/x/') is not supported.", textOf(error.getDescription()));
        }
    }
    EXPECT_FALSE(m_manager->deleteFile(uri.get(), false));
    EXPECT_FALSE(m_manager->deleteFolder(uri.get(), false));
    EXPECT_FALSE(m_manager->deleteFolderRecursive(uri.get(), false));
    EXPECT_FALSE(m_manager->canHandle(uri.get()));
    EXPECT_TRUE(takeLog().empty());
    try {
        m_manager->getVolume(String("nowhere:v"));
        ADD_FAILURE() << "no error";
    } catch (const CInvalidVolumeIDError& error) {
        EXPECT_EQ("Invalid volume id: nowhere:v", textOf(error.getDescription()));
    }
}

TEST_F(CFileSystemManagerTest, VolumeIdsAndRootsOfEveryFileSystemOldestFirst) {
    registerAll();
    // Each file system is asked, with the scheme passed on as given, though none of them takes
    // "file" URIs. The answers are joined in order of registration, the reverse of the order in
    // which getFileObject searches.
    EXPECT_EQ((std::vector<std::string>{"kavutest:A", "kavutest:B", "othertest:O"}),
              textsOf(m_manager->getVolumeIds(String("file")).get()));
    EXPECT_EQ((std::vector<std::string>{"A:getVolumeIds file", "B:getVolumeIds file", "O:getVolumeIds file"}),
              takeLog());
    EXPECT_EQ((std::vector<std::string>{"kavutest:/A/", "kavutest:/B/", "othertest:/O/"}),
              textsOf(m_manager->getRoots().get()));
}

TEST_F(CFileSystemManagerTest, FileTestsSizesAndTimesTakeTheFileObjectQuietly) {
    registerAll();
    test::TestEntry file;
    file.size = 42;
    file.creation = 1999;
    file.lastAccess = -1999;
    file.lastWrite = 5000000;
    test::TestEntry folder;
    folder.folder = true;
    folder.lastWrite = 7000;
    // The entries go into B because getFileObject asks the newest match; in A they would not be
    // found.
    m_b->put("/f.txt", file);
    m_b->put("/dir", folder);
    m_b->put("/dir/", folder);

    struct Case {
        const char* uri;
        bool exists;
        bool isFolder;
    };
    // exists means a file, so it is false for both spellings of the folder. isFolder also needs
    // the final slash: kavutest:/dir has a folder entry and still gives false. Missing paths and
    // unknown schemes give false, not an error.
    const Case cases[] = {
        {"kavutest:/f.txt", true, false},    {"kavutest:/dir/", false, true},  {"kavutest:/dir", false, false},
        {"kavutest:/missing", false, false}, {"nowhere:/f.txt", false, false}, {"", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.uri);
        EXPECT_EQ(c.exists, m_manager->exists(uriOf(c.uri).get()));
        EXPECT_EQ(c.isFolder, m_manager->isFolder(uriOf(c.uri).get()));
    }
    EXPECT_FALSE(m_manager->exists(nullptr));

    EXPECT_EQ(42, m_manager->getFileSize(uriOf("kavutest:/f.txt").get()));
    // The error is the same whether the path is a folder, is missing or has a scheme nobody takes,
    // although getFileObject itself raises CURITypeNotSupportedError for the last.
    for (const char* notAFile : {"kavutest:/dir", "kavutest:/dir/", "kavutest:/missing", "nowhere:/f.txt", ""}) {
        SCOPED_TRACE(notAFile);
        EXPECT_THROW(m_manager->getFileSize(uriOf(notAFile).get()), CFileNotFoundError);
    }

    // Microseconds become milliseconds by a division that truncates toward zero.
    P<IFileTimes> times = m_manager->getFileTimes(uriOf("kavutest:/f.txt").get());
    // 1999 / 1000 is 1, -1999 / 1000 is -1 where rounding down would give -2, and 5000000 / 1000
    // is 5000.
    EXPECT_EQ(1, times->getCreationTime());
    EXPECT_EQ(-1, times->getLastAccessTime());
    EXPECT_EQ(5000, times->getLastWriteTime());
    // A folder named without the final slash has times (7000 / 1000 is 7), but with the slash it
    // is refused below.
    EXPECT_EQ(7, m_manager->getFileTimes(uriOf("kavutest:/dir").get())->getLastWriteTime());
    EXPECT_THROW(m_manager->getFileTimes(uriOf("kavutest:/dir/").get()), CFileNotFoundError);
    EXPECT_THROW(m_manager->getFileTimes(uriOf("kavutest:/missing").get()), CFileNotFoundError);
}

TEST_F(CFileSystemManagerTest, RegistersWithItsFileSystemsExactlyWhileItHasListeners) {
    registerAll();
    P<CTestListener> first = New<CTestListener>("first", &m_log);
    P<CTestListener> second = New<CTestListener>("second", &m_log);
    m_manager->addVolumeListener(first.get());
    EXPECT_EQ((std::vector<std::string>{"O:addVolumeListener", "B:addVolumeListener", "A:addVolumeListener"}),
              takeLog());
    // These calls change the number of listeners but do not bring it to zero, so no file system
    // may be told. Adding first, second and first again makes three; removing first and second
    // leaves one. The repeated first therefore counts as a registration of its own and needs its
    // own removal.
    m_manager->addOwnedVolumeListener(second.get());
    m_manager->addVolumeListener(first.get());
    m_manager->removeVolumeListener(first.get());
    m_manager->removeVolumeListener(second.get());
    EXPECT_TRUE(takeLog().empty());
    EXPECT_EQ(1, m_a->getListenerCount());

    // A file system that arrives while there are listeners is listened to at once.
    P<CTestFileSystem> late = New<CTestFileSystem>("latetest", "L", &m_log);
    m_manager->addFileSystem(late.get());
    EXPECT_EQ(std::vector<std::string>{"L:addVolumeListener"}, takeLog());

    // The last listener goes, so the manager leaves every file system, newest first; L, added
    // last, heads the list.
    m_manager->removeVolumeListener(first.get());
    EXPECT_EQ((std::vector<std::string>{"L:removeVolumeListener", "O:removeVolumeListener", "B:removeVolumeListener",
                                        "A:removeVolumeListener"}),
              takeLog());
    m_manager->removeVolumeListener(first.get());
    EXPECT_TRUE(takeLog().empty());
    EXPECT_EQ(0, m_a->getListenerCount());

    // Removing a file system unregisters from it whether or not there are listeners; removing one
    // that is not registered does nothing.
    m_manager->removeFileSystem(late.get());
    m_manager->removeFileSystem(late.get());
    // One line for two removals: the first unregisters although no listener is left, the second
    // finds nothing to do.
    EXPECT_EQ(std::vector<std::string>{"L:removeVolumeListener"}, takeLog());
    EXPECT_FALSE(m_manager->canHandle(uriOf("latetest:/x").get()));
}

TEST_F(CFileSystemManagerTest, VolumeEventsReachTheListenersNewestFirstWithTheManagerAsSource) {
    registerAll();
    P<CTestListener> first = New<CTestListener>("first", &m_log);
    P<CTestListener> second = New<CTestListener>("second", &m_log);
    P<CTestListener> third = New<CTestListener>("third", &m_log);
    m_manager->addVolumeListener(first.get());
    m_manager->addVolumeListener(second.get());
    m_manager->addVolumeListener(third.get());
    takeLog();

    P<IURI> root = uriOf("kavutest:/E/");
    m_a->reportArrived(root.get());
    EXPECT_EQ((std::vector<std::string>{"third:arrived kavutest:/E/", "second:arrived kavutest:/E/",
                                        "first:arrived kavutest:/E/"}),
              takeLog());
    // The cast gives both pointers the type IFileSystem*. The event came from A, yet the listener
    // must see the manager as its source.
    EXPECT_EQ(static_cast<IFileSystem*>(m_manager.get()), first->lastSource);

    // A listener that removes itself during an event: the others still hear of it, and it hears of
    // nothing afterwards.
    second->duringEvent = [&] { m_manager->removeVolumeListener(second.get()); };
    // The log holds the three event lines and nothing else: two listeners remain, so this removal
    // does not make the manager leave the file systems.
    m_b->reportRemoved(root.get());
    EXPECT_EQ((std::vector<std::string>{"third:removed kavutest:/E/", "second:removed kavutest:/E/",
                                        "first:removed kavutest:/E/"}),
              takeLog());
    m_b->reportArrived(root.get());
    EXPECT_EQ((std::vector<std::string>{"third:arrived kavutest:/E/", "first:arrived kavutest:/E/"}), takeLog());

    // One that removes every listener, itself included, during the event.
    third->duringEvent = [&] {
        m_manager->removeVolumeListener(first.get());
        m_manager->removeVolumeListener(third.get());
    };
    m_a->reportArrived(root.get());
    // With the last listener gone, the manager unregistered from the file systems in the middle of
    // A's event. Those lines are mixed with the event lines, so the log is dropped and the count
    // checked instead.
    takeLog();
    EXPECT_EQ(0, m_a->getListenerCount());
}

TEST_F(CFileSystemManagerTest, OwnedListenerIsKeptByTheManager) {
    registerAll();
    P<CTestListener> owned = New<CTestListener>("owned", &m_log);
    CTestListener* raw = owned.get();
    m_manager->addOwnedVolumeListener(raw);
    // From here only the manager's hold keeps the listener alive; without it the event below would
    // call a freed object.
    owned = nullptr;
    takeLog();
    m_other->reportArrived(uriOf("othertest:/F/").get());
    EXPECT_EQ(std::vector<std::string>{"owned:arrived othertest:/F/"}, takeLog());
    m_manager->removeVolumeListener(raw);
}

// A listener that another removes during an event, and whose owner lets it go then, still hears the
// event it was in the snapshot of, and is gone only afterwards. Under heap checks a listener freed
// before its turn crashes the child.
using CFileSystemManagerHeapChild = CFileSystemManagerTest;

TEST_F(CFileSystemManagerHeapChild, AListenerRemovedAndReleasedDuringAnEvent) {
    // The alias gives this test a suite name of its own while reusing the fixture. In an ordinary
    // run it is skipped, and the test below has it run by name in a child process.
    if (!kavu::test::isHeapCheckedChild())
        GTEST_SKIP() << "runs in a heap-checked child only";
    registerAll();
    P<CTestListener> first = New<CTestListener>("first", &m_log);
    P<CTestListener> second = New<CTestListener>("second", &m_log);
    m_manager->addVolumeListener(first.get());
    m_manager->addVolumeListener(second.get());
    takeLog();
    // second is newer and so is called before first. Its action unregisters first and drops the
    // test's reference, yet the log must still show "first:arrived" afterwards.
    second->duringEvent = [&] {
        m_manager->removeVolumeListener(first.get());
        first = nullptr;
    };
    m_a->reportArrived(uriOf("kavutest:/E/").get());
    EXPECT_EQ((std::vector<std::string>{"second:arrived kavutest:/E/", "first:arrived kavutest:/E/"}), takeLog());
    m_manager->removeVolumeListener(second.get());
}

TEST(CFileSystemManagerHeapTest, AListenerRemovedAndReleasedDuringAnEventIsNotTouchedFreed) {
    // The text is the suite and test name joined by a dot, and the compiler does not check it: if
    // the test above is renamed, this must follow.
    kavu::test::expectCleanUnderHeapChecks(L"CFileSystemManagerHeapChild.AListenerRemovedAndReleasedDuringAnEvent");
}

TEST(CFileSystemManagerGlobalTest, GlobalManagerIsOneManager) {
    P<IFileSystemManager> manager = getGlobal<IFileSystemManager>();
    ASSERT_TRUE(manager);
    // Asking twice must give the same object, not a new manager per call.
    EXPECT_EQ(manager.get(), getGlobal<IFileSystemManager>().get());
    EXPECT_TRUE(dynamic_cast<CFileSystemManager*>(manager.get()));
}

}  // namespace
}  // namespace kavu
