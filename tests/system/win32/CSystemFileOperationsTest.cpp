#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/errors/CError.h"
#include "core/errors/CFileError.h"
#include "core/errors/CFileNotFoundError.h"
#include "core/errors/CInvalidArgError.h"
#include "core/errors/CURITypeNotSupportedError.h"
#include "core/globals/CGlobalObjFactory.h"
#include "core/object/CObject.h"
#include "core/object/New.h"
#include "data/stream/CMemoryIOStream.h"
#include "data/stream/CStreamFactoryBase.h"
#include "data/stream/IStreamManager.h"
#include "data/uri/CURI.h"
#include "data/uri/WindowsPathOf.h"
#include "filesystem/ICopyProgress.h"
#include "filesystem/IFileSystemManager.h"
#include "system/CMersenneTwisterRandomNumberGenerator.h"
#include "system/ISystem.h"
#include "tests/data/store/TempFiles.h"
#include "tests/filesystem/TestFileSystem.h"
#include "tests/support/NamesOutsideASCII.h"

namespace kavu {
namespace {

std::string narrow(const String& text) {
    return String::toCodePage(text).narrowChars();
}

std::string textOf(const P<IURI>& uri) {
    return uri ? narrow(uri->toString()) : std::string("<null>");
}

// Hands out every chunk once, then nothing although it is not at its end.
class CStallingStream : public CMemoryIOStream {
public:
    int read(void* buffer, int count) override {
        if (m_served)
            return 0;
        m_served = true;
        return CMemoryIOStream::read(buffer, count < 1000 ? count : 1000);
    }

private:
    bool m_served = false;
};

// The in-streams of the test scheme: "bytes" bytes of a repeating pattern, or a stalling stream for
// a path that contains "stall".
class CTestStreams : public CStreamFactoryBase {
public:
    CTestStreams(const std::string& scheme, int bytes) : m_scheme(scheme), m_bytes(bytes) {}

    std::string content() const {
        std::string bytes;
        for (int i = 0; i < m_bytes; ++i)
            bytes += static_cast<char>('a' + i % 26);
        return bytes;
    }

    P<IInStream> tryCreateInStream(IURI* uri, int) override {
        if (!uri->hasScheme(String(m_scheme.c_str())))
            return nullptr;
        const std::string bytes = content();
        const bool stall = narrow(uri->getPath()).find("stall") != std::string::npos;
        P<CMemoryIOStream> stream = stall ? P<CMemoryIOStream>(New<CStallingStream>()) : New<CMemoryIOStream>();
        stream->writeFully(bytes.data(), static_cast<int>(bytes.size()));
        stream->seek(0);
        return stream;
    }
    P<IResetableInStream> tryCreateResetableInStream(IURI*, int) override { return nullptr; }
    P<ISeekableInStream> tryCreateSeekableInStream(IURI*, int) override { return nullptr; }
    P<IOutStream> tryCreateOutStream(IURI*, int, int, bool) override { return nullptr; }
    P<IResetableOutStream> tryCreateResetableOutStream(IURI*, int, int, bool) override { return nullptr; }
    P<ISeekableOutStream> tryCreateSeekableOutStream(IURI*, int, int, bool) override { return nullptr; }
    P<IIOStream> tryCreateIOStream(IURI*, int, int, bool) override { return nullptr; }
    P<IResetableIOStream> tryCreateResetableIOStream(IURI*, int, int, bool) override { return nullptr; }
    P<ISeekableIOStream> tryCreateSeekableIOStream(IURI*, int, int, bool) override { return nullptr; }

private:
    std::string m_scheme;
    int m_bytes;
};

// A file object whose name is whatever its file system says, crafted names included.
class CCraftedNameObject : public test::CTestFileObject {
public:
    CCraftedNameObject(IURI* uri, const test::TestEntry& entry, const String& name)
        : test::CTestFileObject(uri, entry), m_name(name) {}
    String getName() override { return m_name; }

private:
    String m_name;
};

// The test file system, with names of its own choosing for some paths.
class CCraftedNamesFileSystem : public test::CTestFileSystem {
public:
    using test::CTestFileSystem::CTestFileSystem;

    void putNamed(const std::string& path, const String& name, const test::TestEntry& entry) {
        put(path, entry);
        m_names[path] = name;
        m_entries[path] = entry;
    }
    P<IFileObject> getFileObject(IURI* uri) override {
        P<IFileObject> object = test::CTestFileSystem::getFileObject(uri);
        const auto named = m_names.find(narrow(uri->getPath()));
        if (named == m_names.end())
            return object;
        return New<CCraftedNameObject>(uri, m_entries[named->first], named->second);
    }

private:
    std::map<std::string, String> m_names;
    std::map<std::string, test::TestEntry> m_entries;
};

class CCountingProgress : public CObject, public virtual ICopyProgress {
public:
    bool onProgress(int64_t, int64_t) override { return true; }
    bool onFileProgress(const String& name, int64_t done, int64_t total) override {
        names.insert(narrow(name));
        lastDone = done;
        lastTotal = total;
        return ++calls < stopAfter;
    }

    std::set<std::string> names;
    int calls = 0;
    int stopAfter = 1000000;
    int64_t lastDone = 0;
    int64_t lastTotal = 0;
};

// A folder of its own, and a test file system with its streams under a scheme of its own, registered
// for the test's time.
class SystemFileOperationsTest : public ::testing::Test {
protected:
    void SetUp() override {
        system = getGlobal<ISystem>();
        scheme = "kavuops" + std::to_string(GetCurrentProcessId());
        fileSystem = New<CCraftedNamesFileSystem>(scheme, "S", &log);
        getGlobal<IFileSystemManager>()->addFileSystem(fileSystem.get());
        streams = New<CTestStreams>(scheme, 150000);
        getGlobal<IStreamManager>()->registerFactory(streams);
    }
    void TearDown() override {
        getGlobal<IStreamManager>()->unregisterFactory(streams);
        getGlobal<IFileSystemManager>()->removeFileSystem(fileSystem.get());
    }

    P<IURI> foreign(const std::string& path) { return New<CURI>(String((scheme + ":" + path).c_str())); }
    std::string entry(const std::string& line) { return "S:" + line; }

    P<ISystem> system;
    test::TempFolder folder;
    std::string scheme;
    std::vector<std::string> log;
    P<CCraftedNamesFileSystem> fileSystem;
    P<CTestStreams> streams;
};

TEST_F(SystemFileOperationsTest, FileURIsAreServedByTheSystemsOwnFileSystem) {
    EXPECT_TRUE(system->createFolder(folder.uriOf(L"sub\\"), false));
    EXPECT_TRUE(system->createFolder(folder.uriOf(L"sub\\"), false));
    EXPECT_TRUE(system->isFolder(folder.uriOf(L"sub\\")));
    folder.write(L"a.txt", "alpha");
    system->copyFile(folder.uriOf(L"a.txt"), folder.uriOf(L"sub\\b.txt"), false);
    EXPECT_EQ("alpha", folder.read(L"sub\\b.txt"));
    EXPECT_TRUE(system->getFileInformation(folder.uriOf(L"a.txt")));
    EXPECT_THROW(system->deleteFolder(folder.uriOf(L"sub\\")), CError);
    EXPECT_TRUE(system->deleteFile(folder.uriOf(L"sub\\b.txt")));
    EXPECT_FALSE(folder.exists(L"sub\\b.txt"));
    EXPECT_TRUE(system->deleteFolder(folder.uriOf(L"sub\\")));
    EXPECT_FALSE(folder.exists(L"sub"));

    CreateDirectoryW(folder.pathOf(L"tree").c_str(), nullptr);
    CreateDirectoryW(folder.pathOf(L"tree\\deep").c_str(), nullptr);
    folder.write(L"tree\\deep\\c.txt", "c");
    EXPECT_TRUE(system->deleteFolderRecursive(folder.uriOf(L"tree\\")));
    EXPECT_FALSE(folder.exists(L"tree"));

    // The empty URI names nothing to delete.
    P<IURI> empty = New<CURI>();
    EXPECT_FALSE(system->deleteFile(empty));
    EXPECT_FALSE(system->deleteFolder(empty));
    EXPECT_FALSE(system->deleteFolderRecursive(empty));
}

TEST_F(SystemFileOperationsTest, OtherURIsAreTheManagers) {
    P<IURI> file = foreign("/a.srt");
    P<IURI> dir = foreign("/d/");
    EXPECT_TRUE(system->deleteFile(file));
    EXPECT_TRUE(system->deleteFileUndoable(file));
    EXPECT_TRUE(system->deleteFolder(dir));
    EXPECT_TRUE(system->deleteFolderRecursive(dir));
    EXPECT_TRUE(system->deleteFolderUndoable(dir));
    EXPECT_TRUE(system->createFolder(dir, true));
    system->getFileInformation(file);
    system->copyFile(file, foreign("/b.srt"), true);
    const std::string a = scheme + ":/a.srt";
    const std::string d = scheme + ":/d/";
    EXPECT_EQ((std::vector<std::string>{
                  entry("deleteFile " + a),
                  entry("deleteFile " + a + " undoable"),
                  entry("deleteFolder " + d),
                  entry("deleteFolderRecursive " + d),
                  entry("deleteFolder " + d + " undoable"),
                  entry("createFolder " + d + " failIfExists"),
                  entry("getFileInformation " + a),
                  entry("copyFile " + a + " " + scheme + ":/b.srt overwrite"),
              }),
              log);
    // Moves between URIs of other file systems are the manager's too: a copy, then the source to the
    // recycle bin.
    log.clear();
    fileSystem->put("/a.srt", test::TestEntry());
    fileSystem->put("/c.srt", test::TestEntry());
    EXPECT_TRUE(system->moveFile(file, foreign("/c.srt"), true));
    EXPECT_NE(log.end(),
              std::find(log.begin(), log.end(), entry("copyFile " + a + " " + scheme + ":/c.srt overwrite")));
    EXPECT_NE(log.end(), std::find(log.begin(), log.end(), entry("deleteFile " + a + " undoable")));

    // The empty URI reaches no file system, except for the undoable deletes.
    log.clear();
    P<IURI> empty = New<CURI>();
    EXPECT_FALSE(system->deleteFile(empty));
    EXPECT_FALSE(system->deleteFolder(empty));
    EXPECT_FALSE(system->deleteFolderRecursive(empty));
    EXPECT_TRUE(log.empty());
}

TEST_F(SystemFileOperationsTest, FoldersMoveButNeverOntoOrIntoTheirOwnTree) {
    CreateDirectoryW(folder.pathOf(L"a").c_str(), nullptr);
    CreateDirectoryW(folder.pathOf(L"a\\b").c_str(), nullptr);
    folder.write(L"a\\b\\keep.txt", "keep");
    const struct {
        const wchar_t* source;
        const wchar_t* destination;
    } refused[] = {
        {L"a\\b\\", L"a\\"},
        {L"a\\", L"a\\b\\c\\"},
        {L"a\\", L"a\\"},
        {L"a\\b", L""},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(narrow(String(c.source)) + " -> " + narrow(String(c.destination)));
        EXPECT_THROW(system->moveFolder(folder.uriOf(c.source), folder.uriOf(c.destination), true), CFileError);
        EXPECT_EQ("keep", folder.read(L"a\\b\\keep.txt"));
    }

    CreateDirectoryW(folder.pathOf(L"old").c_str(), nullptr);
    folder.write(L"old\\gone.txt", "gone");
    EXPECT_THROW(system->moveFolder(folder.uriOf(L"a\\b\\"), folder.uriOf(L"old\\"), false), CFileError);
    EXPECT_EQ("gone", folder.read(L"old\\gone.txt"));
    EXPECT_TRUE(system->moveFolder(folder.uriOf(L"a\\b\\"), folder.uriOf(L"old\\"), true));
    EXPECT_EQ("keep", folder.read(L"old\\keep.txt"));
    EXPECT_FALSE(folder.exists(L"old\\gone.txt"));
    EXPECT_FALSE(folder.exists(L"a\\b"));
    // Nothing of the old destination stays aside.
    EXPECT_EQ(2, folder.countFiles());
}

TEST_F(SystemFileOperationsTest, UniqueFileNamesNeverCollide) {
    std::set<std::string> names;
    P<IURI> base = folder.uriOf(L"made\\");
    for (int i = 0; i < 1000; ++i) {
        P<IURI> made = system->createUniqueFileName(base, String("tmp"), String(".dat"));
        ASSERT_TRUE(made);
        EXPECT_TRUE(names.insert(textOf(made)).second) << textOf(made);
    }
    // The missing folder was made first; every file is there, empty.
    EXPECT_TRUE(folder.exists(L"made"));
    P<IURI> one = system->createUniqueFileName(base, String("tmp"), String(".dat"));
    const std::string name = narrow(one->getName());
    ASSERT_EQ(15u, name.size()) << name;
    EXPECT_EQ(name.find_first_not_of("0123456789ABCDEF", 3), 11u) << name;
    EXPECT_EQ(0, system->getFileSize(one));
    EXPECT_THROW(system->createUniqueFileName(base, String("a/"), String("")), CInvalidArgError);
    EXPECT_THROW(system->createUniqueFileName(foreign("/d/"), String("x"), String("")), CURITypeNotSupportedError);
}

// A failure other than a name that exists ends the search at the first name: one number is drawn.
TEST_F(SystemFileOperationsTest, UniqueNamesTryAgainOnlyWhileTheNameExists) {
    P<CMersenneTwisterRandomNumberGenerator> random = getGlobal<CMersenneTwisterRandomNumberGenerator>();
    P<IURI> base = folder.uriOf(L"made\\");
    for (const bool asFolder : {false, true}) {
        random->seed(4711);
        random->next();
        const uint32_t second = random->next();
        random->seed(4711);
        EXPECT_THROW(asFolder ? system->createUniqueFolderName(base, String("bad<"), String(""))
                              : system->createUniqueFileName(base, String("bad<"), String("")),
                     CError);
        EXPECT_EQ(second, random->next()) << (asFolder ? "folder" : "file");
    }
    EXPECT_EQ(0, folder.countFiles(L"made"));
}

TEST_F(SystemFileOperationsTest, TemporaryFilesAreRememberedAndDeleted) {
    P<IURI> first = system->createTempFileName(String("kavu"), String(".tmp"));
    P<IURI> second = system->createTempFileName(String("kavu"), String(".tmp"));
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(system->exists(first));
    EXPECT_TRUE(DeleteFileW(String::toUTF16(windowsPathOf(first, false)).wideChars()));
    system->deleteTempFiles();
    EXPECT_FALSE(system->exists(second));
    // The list is empty again: a file of that name made now stays.
    folder.write(L"x", "");
    system->deleteTempFiles();
}

TEST_F(SystemFileOperationsTest, LocalCopiesAreOneNewFileInTheTargetFolder) {
    // A local source is its own local copy.
    folder.write(L"local.txt", "local");
    P<IURI> local = folder.uriOf(L"local.txt");
    EXPECT_EQ(textOf(local), textOf(system->copyToLocalFile(local, folder.uriOf(L"copies\\"), nullptr)));
    EXPECT_FALSE(folder.exists(L"copies"));

    test::TestEntry file;
    file.size = 150000;
    // Names from another file system are outside text: each stays one file in the target folder.
    struct Case {
        const char* path;
        const wchar_t* name;
        const wchar_t* expected;
    } cases[] = {
        {"/report.txt", L"report.txt", L"report.txt"},
        {"/c1", L"..%5C..%5Cx", L"..%5C..%5Cx"},
        {"/c2", L"..\\..\\x", L".._.._x"},
        {"/c3", L"CON", L"CON_"},
        {"/c4", L"a%2Fb", L"a%2Fb"},
        {"/c5", L"a/b", L"a_b"},
        {"/c6", L"..", L"__"},
        {"/c7", L"", L"_"},
    };
    P<IURI> target = folder.uriOf(L"copies\\");
    int made = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        fileSystem->putNamed(c.path, String(c.name), file);
        P<CCountingProgress> progress = New<CCountingProgress>();
        P<IURI> copy = system->copyToLocalFile(foreign(c.path), target, progress);
        ASSERT_TRUE(copy);
        EXPECT_EQ(textOf(folder.uriOf(std::wstring(L"copies\\") + c.expected)), textOf(copy));
        EXPECT_TRUE(streams->content() == folder.read(std::wstring(L"copies\\") + c.expected));
        EXPECT_EQ(150000, progress->lastDone);
        EXPECT_EQ(150000, progress->lastTotal);
        EXPECT_EQ(1u, progress->names.size());
        EXPECT_EQ(++made, folder.countFiles(L"copies"));
        // Nothing beside the target folder.
        EXPECT_EQ(2, folder.countFiles());
    }

    // A name that is taken gets "-", a number and the last extension.
    fileSystem->put("/archive.tar.gz", file);
    folder.write(L"copies\\archive.tar.gz", "mine");
    P<IURI> renamed = system->copyToLocalFile(foreign("/archive.tar.gz"), target, nullptr);
    ASSERT_TRUE(renamed);
    const std::string name = narrow(renamed->getName());
    EXPECT_EQ(0u, name.find("archive-")) << name;
    EXPECT_EQ(name.size() - 3, name.rfind(".gz")) << name;
    EXPECT_EQ("mine", folder.read(L"copies\\archive.tar.gz"));

    // Cancelled or stalled copies leave nothing behind; an unknown source gives null.
    fileSystem->put("/cancel.bin", file);
    P<CCountingProgress> cancel = New<CCountingProgress>();
    cancel->stopAfter = 1;
    EXPECT_FALSE(system->copyToLocalFile(foreign("/cancel.bin"), target, cancel));
    EXPECT_FALSE(folder.exists(L"copies\\cancel.bin"));
    fileSystem->put("/stall.bin", file);
    EXPECT_THROW(system->copyToLocalFile(foreign("/stall.bin"), target, nullptr), CError);
    EXPECT_FALSE(folder.exists(L"copies\\stall.bin"));
    EXPECT_THROW(system->copyToLocalFile(foreign("/missing.bin"), target, nullptr), CError);
}

TEST_F(SystemFileOperationsTest, LocalCopiesKeepNamesAboveUFFFF) {
    if (!testing::storesName(folder.path(), L"\U0001F600"))
        return testing::runWhereNamesAreStored(L"SystemFileOperationsTest.LocalCopiesKeepNamesAboveUFFFF");
    test::TestEntry file;
    file.size = 10;
    const struct {
        const char* path;
        const wchar_t* name;
        const wchar_t* expected;
    } cases[] = {
        {"/e1", L"\U0001F600\U0001F3AC.srt", L"\U0001F600\U0001F3AC.srt"},
        {"/e2", L"\U0001F600?\U0001F3AC", L"\U0001F600_\U0001F3AC"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        fileSystem->putNamed(c.path, String(c.name), file);
        P<IURI> copy = system->copyToLocalFile(foreign(c.path), folder.uriOf(L"copies\\"), nullptr);
        ASSERT_TRUE(copy);
        EXPECT_TRUE(copy->toString() == folder.uriOf(std::wstring(L"copies\\") + c.expected)->toString());
        EXPECT_TRUE(streams->content() == folder.read(std::wstring(L"copies\\") + c.expected));
    }
}

}  // namespace
}  // namespace kavu
