#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/errors/CError.h"
#include "core/errors/CFileError.h"
#include "core/errors/CInvalidArgError.h"
#include "core/errors/CMethodNotImplementedError.h"
#include "core/errors/win32/SystemError.h"
#include "core/object/CObject.h"
#include "core/object/New.h"
#include "core/win32/CScopedHandle.h"
#include "data/files/win32/TemporaryNames.h"
#include "data/files/win32/WindowsPathText.h"
#include "data/uri/CURI.h"
#include "filesystem/ICopyProgress.h"
#include "filesystem/win32/CFileSystem.h"
#include "tests/filesystem/win32/FileSystemFixtures.h"

namespace kavu {
namespace win32 {
namespace {

using test::pathExists;
using test::RecordedCopy;
using test::TempFolder;
using test::writeFile;

// A null String becomes an empty std::string, so toUTF8() is called only on a text that exists.
std::string textOf(const String& text) {
    return text->isNull() ? std::string() : std::string(text.toUTF8().narrowChars());
}

std::string messageOf(const CException& error) {
    return textOf(error.getDescription());
}

// Records every call and answers true until the call numbered stopAt (counting from 1), or raises
// at that call when told so.
class CRecordingProgress : public CObject, public virtual ICopyProgress {
public:
    // With the default stopAt of 0 the recorder never interferes: the size compared with it is at
    // least 1, because the call is stored before the comparison.
    explicit CRecordingProgress(int stopAt = 0, bool raise = false) : m_stopAt(stopAt), m_raise(raise) {}
    bool onProgress(int64_t done, int64_t total) override {
        calls.emplace_back(done, total);
        ++count;
        if (static_cast<int>(calls.size()) == m_stopAt) {
            if (m_raise)
                throw CError(String("progress failed"));
            return false;
        }
        return true;
    }
    // Both callbacks feed one list, so stopAt counts them together.
    bool onFileProgress(const String&, int64_t done, int64_t total) override { return onProgress(done, total); }
    std::vector<std::pair<int64_t, int64_t>> calls;
    // Repeats calls.size() as an atomic, because the cancelling test polls it from its own thread
    // while the copying thread appends to the vector, which may not be read at the same time.
    std::atomic<int> count{0};

private:
    int m_stopAt;
    bool m_raise;
};

// Replaces Api::hasRecycleBin, so that a test gets the answer "no bin" for every path whatever the
// machine offers.
bool noRecycleBin(const wchar_t*) {
    return false;
}

class CFileSystemOperationsTest : public ::testing::Test {
protected:
    // Changes one entry in a local copy of the table; the other entries stay the real ones, so
    // m_recorded still works on the disk.
    static CFileSystem::Api recordedApi() {
        CFileSystem::Api api = CFileSystem::windowsApi();
        api.copyFileEx = RecordedCopy::copyFileEx;
        return api;
    }
    std::wstring path(const std::wstring& name) const { return m_folder.pathOf(name); }
    P<IURI> uri(const std::wstring& name) const { return m_folder.uriOf(name); }
    // The final "/" is what makes the URI name a folder: copyFile refuses such a URI, while the
    // same name without it is taken as a file.
    P<IURI> folderURI(const std::wstring& name) const { return New<CURI>(m_folder.uriOf(name)->toString() + "/"); }
    // Only the named files: a copy leaves no temporary file behind.
    void expectOnly(const std::vector<std::wstring>& names) const {
        // Both checks are needed: the count finds a leftover under an unknown name, and the loop
        // finds a wrong file standing in for an expected one.
        EXPECT_EQ(static_cast<int>(names.size()), m_folder.countFiles());
        for (const std::wstring& name : names)
            EXPECT_TRUE(m_folder.exists(name)) << std::string(name.begin(), name.end());
    }

    // Declared before the file systems and therefore destroyed after them, so the folder is still
    // there when they are released.
    TempFolder m_folder;
    P<CFileSystem> m_fileSystem = New<CFileSystem>();
    P<CFileSystem> m_recorded = New<CFileSystem>(recordedApi());
};

TEST_F(CFileSystemOperationsTest, CopyFileExWCopiesAndKeepsExistingFilesUnlessOverwriting) {
    m_folder.write(L"a.txt", std::string(100000, 'a'));
    m_folder.write(L"b.txt", "old");
    m_fileSystem->copyFile(uri(L"a.txt").get(), uri(L"c.txt").get(), false, nullptr);
    EXPECT_EQ(std::string(100000, 'a'), m_folder.read(L"c.txt"));

    // The expected text comes from getSystemErrorText, since Windows words it in the user's
    // language. It is searched for separately from the opening words, because the paths in the
    // message differ from run to run.
    try {
        m_fileSystem->copyFile(uri(L"a.txt").get(), uri(L"b.txt").get(), false, nullptr);
        FAIL() << "no error";
    } catch (const CFileError& error) {
        EXPECT_NE(std::string::npos, messageOf(error).find(textOf(getSystemErrorText(ERROR_FILE_EXISTS))));
        EXPECT_NE(std::string::npos, messageOf(error).find("Error copying file '"));
    }
    EXPECT_EQ("old", m_folder.read(L"b.txt"));

    // The same pair of files now succeeds, so the refusal above came from the overwrite flag
    // alone. The new content is far longer than "old", and the full comparison would also show a
    // partly replaced file.
    m_fileSystem->copyFile(uri(L"a.txt").get(), uri(L"b.txt").get(), true, nullptr);
    EXPECT_EQ(std::string(100000, 'a'), m_folder.read(L"b.txt"));
    expectOnly({L"a.txt", L"b.txt", L"c.txt"});
}

TEST_F(CFileSystemOperationsTest, CopyRefusesFoldersEmptyURIsAndOtherSchemes) {
    m_folder.write(L"a.txt", "a");
    const P<IURI> file = uri(L"a.txt");
    const P<IURI> folder = folderURI(L"sub");
    const P<IURI> empty = New<CURI>(String(""));
    const P<IURI> shell = New<CURI>(String("shellid:/1f50/"));
    const P<IURI> shellItem = New<CURI>(String("shellid:/1f50"));
    // Overwrite is true for each pair, so the error cannot come from the file that already exists
    // at a.txt. A folder or an empty URI is tried once as the source and once as the destination.
    for (const auto& pair : {std::make_pair(file, folder), std::make_pair(folder, file), std::make_pair(empty, file),
                             std::make_pair(file, empty)})
        EXPECT_THROW(m_fileSystem->copyFile(pair.first.get(), pair.second.get(), true, nullptr), CInvalidArgError);
    // A shell item is refused with another exception type than a folder, and the exception carries
    // the method's name. The URI has no final slash, so it is the scheme that decides here.
    try {
        m_fileSystem->copyFile(shellItem.get(), file.get(), true, nullptr);
        FAIL() << "no error";
    } catch (const CMethodNotImplementedError& error) {
        EXPECT_EQ("CFileSystem::copyFile", textOf(error.getMethod()));
    }
    // a.txt was the destination of several refused copies with overwrite set, so its content shows
    // that they were refused before anything was written.
    EXPECT_EQ("a", m_folder.read(L"a.txt"));
}

TEST_F(CFileSystemOperationsTest, ProgressSeesEveryBlockOfTheCopy) {
    // Three full blocks and a short one: 3 * 4096 + 100 = 12388 bytes. The last report must
    // therefore be the size itself and not the next multiple of the block, 16384.
    const int64_t size = 3 * RecordedCopy::kCopyBlock + 100;
    m_folder.write(L"a.bin", std::string(static_cast<size_t>(size), 'x'));
    const P<CRecordingProgress> progress = New<CRecordingProgress>();
    m_recorded->copyFile(uri(L"a.bin").get(), uri(L"b.bin").get(), false, progress.get());
    EXPECT_EQ(std::string(static_cast<size_t>(size), 'x'), m_folder.read(L"b.bin"));
    // Five calls for four blocks: the first comes with 0 bytes done, before any data, and the
    // others follow each block.
    const std::vector<std::pair<int64_t, int64_t>> expected = {
        {0, size}, {4096, size}, {8192, size}, {12288, size}, {size, size}};
    EXPECT_EQ(expected, progress->calls);
    expectOnly({L"a.bin", L"b.bin"});
}

// A copy that stops part-way must leave what was at the destination before: a new destination is
// not there, an overwritten one keeps its old bytes.
TEST_F(CFileSystemOperationsTest, StoppedOrFailedCopyLeavesTheDestinationAsItWas) {
    // Five blocks give 20480 bytes, so stopping at call 1, 2 or 3 falls well before the end of the
    // copy.
    m_folder.write(L"a.bin", std::string(5 * RecordedCopy::kCopyBlock, 'n'));
    m_folder.write(L"old.bin", "old bytes");

    // Call 1 is the report with 0 bytes done. Stopping there makes copyFile return normally,
    // without an exception, so the missing destination is the only sign that nothing was copied.
    const P<CRecordingProgress> stopAtFirst = New<CRecordingProgress>(1);
    m_recorded->copyFile(uri(L"a.bin").get(), uri(L"new.bin").get(), false, stopAtFirst.get());
    EXPECT_FALSE(m_folder.exists(L"new.bin"));

    // Call 3 reports 8192 of 20480 bytes, so two blocks have already been written when the answer
    // is false. Exactly three recorded calls show that the listener is not asked again after it
    // said stop.
    const P<CRecordingProgress> stopInside = New<CRecordingProgress>(3);
    m_recorded->copyFile(uri(L"a.bin").get(), uri(L"old.bin").get(), true, stopInside.get());
    EXPECT_EQ(3u, stopInside->calls.size());
    EXPECT_EQ("old bytes", m_folder.read(L"old.bin"));

    // An exception raised inside the callback must come out of copyFile with its own message, and
    // not be swallowed or replaced by a general copying error.
    const P<CRecordingProgress> raising = New<CRecordingProgress>(2, true);
    try {
        m_recorded->copyFile(uri(L"a.bin").get(), uri(L"old.bin").get(), true, raising.get());
        FAIL() << "no error";
    } catch (const CError& error) {
        EXPECT_EQ("progress failed", messageOf(error));
    }
    EXPECT_EQ("old bytes", m_folder.read(L"old.bin"));
    // Overwriting from a source that does not exist: the destination may not be cleared before the
    // source has proved readable.
    EXPECT_THROW(m_recorded->copyFile(uri(L"missing.bin").get(), uri(L"old.bin").get(), true, nullptr), CFileError);
    EXPECT_EQ("old bytes", m_folder.read(L"old.bin"));
    // After one stop at the start, one inside, one exception and one missing source, the count
    // also shows that no temporary file was left by any of them.
    expectOnly({L"a.bin", L"old.bin"});
}

TEST_F(CFileSystemOperationsTest, DestroyingTheFileSystemCancelsARunningCopyAndWaitsForIt) {
    // 400 blocks and a pause stretch the copy, so that it is still under way when the file system
    // is destroyed below.
    m_folder.write(L"a.bin", std::string(400 * RecordedCopy::kCopyBlock, 'c'));
    RecordedCopy::pauseMs = 2;
    // The copying thread gets a bare pointer on purpose. A counted reference held by the thread
    // would keep the object alive, and clearing m_recorded would then destroy nothing.
    CFileSystem* raw = m_recorded.get();
    const P<CRecordingProgress> progress = New<CRecordingProgress>();
    // 0 means that the thread has not finished, 1 that copyFile returned normally, and 2 that it
    // raised a CFileError.
    std::atomic<int> outcome(0);
    const P<IURI> source = uri(L"a.bin");
    const P<IURI> destination = uri(L"b.bin");
    std::thread copier([&] {
        try {
            raw->copyFile(source.get(), destination.get(), false, progress.get());
            outcome = 1;
        } catch (const CFileError&) {
            outcome = 2;
        }
    });
    // The third report proves that the thread is inside the copy with data already written;
    // destroying the file system sooner could come before copyFile was even entered.
    while (progress->count < 3)
        Sleep(1);
    // Releases the object while another thread is still inside its method, so the destructor has
    // to cancel the copy and wait until that thread has left. The cancelled copy ends with an
    // error, unlike one stopped by its listener.
    m_recorded = nullptr;
    copier.join();
    // The pause is static and shared with the other tests, so it is put back, and only after
    // join(), when the copying thread no longer reads it.
    RecordedCopy::pauseMs = 0;
    EXPECT_EQ(2, outcome.load());
    expectOnly({L"a.bin"});
}

TEST_F(CFileSystemOperationsTest, DeleteFileRemovesReadOnlyFilesAndAnswersFalseForMissingOnes) {
    m_folder.write(L"ro.txt", "r");
    // DeleteFileW refuses a read-only file, so deleteFile has to take the attribute off first.
    SetFileAttributesW(path(L"ro.txt").c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);
    EXPECT_TRUE(m_fileSystem->deleteFile(uri(L"ro.txt").get(), false));
    EXPECT_FALSE(m_folder.exists(L"ro.txt"));
    // A file that is already gone is an answer and not an error, with or without undo, and also
    // when its parent folder does not exist.
    EXPECT_FALSE(m_fileSystem->deleteFile(uri(L"ro.txt").get(), false));
    EXPECT_FALSE(m_fileSystem->deleteFile(uri(L"ro.txt").get(), true));
    EXPECT_FALSE(m_fileSystem->deleteFile(uri(L"nowhere\\x.txt").get(), false));

    m_folder.write(L"kept.txt", "k");
    // Where copyFile raises an error for URIs it cannot serve, deleteFile answers false. The http
    // URI ends in the name of a real file here, so reading only its last part would delete
    // kept.txt.
    for (const char* text : {"shellid:/1f50", "http://host/kept.txt", ""})
        EXPECT_FALSE(m_fileSystem->deleteFile(New<CURI>(String(text)).get(), false)) << text;
    EXPECT_TRUE(m_folder.exists(L"kept.txt"));
}

TEST_F(CFileSystemOperationsTest, FailedDeletePutsTheReadOnlyAttributeBack) {
    m_folder.write(L"open.txt", "o");
    SetFileAttributesW(path(L"open.txt").c_str(), FILE_ATTRIBUTE_READONLY);
    // The handle shares reading but not deleting, so the delete fails with a sharing violation. By
    // then the read-only attribute may already have been cleared, which is the state this test is
    // about.
    CScopedHandle open(
        CreateFileW(path(L"open.txt").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(open.isValid());
    try {
        m_fileSystem->deleteFile(uri(L"open.txt").get(), false);
        FAIL() << "no error";
    } catch (const CError& error) {
        EXPECT_EQ("Error", textOf(error.getTitle()));
        // Position 0 means that the message starts with this text, with the path in plain form and
        // without a long-path prefix.
        EXPECT_EQ(0u, messageOf(error).find("Error deleting the file '" +
                                            textOf(String::fromUTF16(path(L"open.txt").c_str())) + "' ("));
    }
    EXPECT_TRUE(GetFileAttributesW(path(L"open.txt").c_str()) & FILE_ATTRIBUTE_READONLY);
    // With the handle closed and the attribute cleared, nothing keeps the temporary folder from
    // being removed.
    open.reset();
    SetFileAttributesW(path(L"open.txt").c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(CFileSystemOperationsTest, UndoableDeleteMovesToTheTrashAndNeverDeletesOtherFiles) {
    // The space in the name checks that it comes back unescaped from the URI before the shell gets
    // it.
    m_folder.write(L"trash me.txt", "t");
    CreateDirectoryW(path(L"folder").c_str(), nullptr);
    // The folder has content, so moving it to the trash has to take a whole tree.
    m_folder.write(L"folder\\inner.txt", "i");
    m_folder.write(L"a1.txt", "1");
    m_folder.write(L"a2.txt", "2");
    EXPECT_TRUE(m_fileSystem->deleteFile(uri(L"trash me.txt").get(), true));
    EXPECT_FALSE(m_folder.exists(L"trash me.txt"));
    EXPECT_TRUE(m_fileSystem->deleteFolderRecursive(folderURI(L"folder").get(), true));
    EXPECT_FALSE(m_folder.exists(L"folder"));

    // A name with wildcards names no file; the shell would have taken both.
    EXPECT_THROW(m_fileSystem->deleteFile(uri(L"a?.txt").get(), true), CError);
    // As a pattern this would match every .txt file in the folder, so both a1.txt and a2.txt are
    // at stake.
    EXPECT_THROW(m_fileSystem->deleteFile(uri(L"*.txt").get(), true), CError);
    EXPECT_TRUE(m_folder.exists(L"a1.txt"));
    EXPECT_TRUE(m_folder.exists(L"a2.txt"));
}

TEST_F(CFileSystemOperationsTest, UndoableDeleteWithoutARecycleBinKeepsTheFile) {
    CFileSystem::Api api = CFileSystem::windowsApi();
    api.hasRecycleBin = noRecycleBin;
    // The fixture's file systems already hold their tables, so the changed one needs an instance
    // of its own.
    const P<CFileSystem> fileSystem = New<CFileSystem>(api);
    m_folder.write(L"keep.txt", "k");
    try {
        // The caller asked for a delete that can be undone. Where that is impossible, the file is
        // kept and an error raised, and there is no fallback to a permanent delete.
        fileSystem->deleteFile(uri(L"keep.txt").get(), true);
        FAIL() << "no error";
    } catch (const CError& error) {
        EXPECT_NE(std::string::npos, messageOf(error).find("recycle bin"));
    }
    EXPECT_EQ("k", m_folder.read(L"keep.txt"));
    // Without a bin, a missing file still gives false and not the recycle bin error.
    EXPECT_FALSE(fileSystem->deleteFile(uri(L"missing.txt").get(), true));
}

TEST_F(CFileSystemOperationsTest, RecursiveDeleteRemovesHiddenReadOnlyAndOddlyNamedFiles) {
    CreateDirectoryW(path(L"tree").c_str(), nullptr);
    CreateDirectoryW(path(L"tree\\sub").c_str(), nullptr);
    CreateDirectoryW(path(L"tree\\sub\\deeper").c_str(), nullptr);
    // The odd names change when they are read as URI text: "x#y.txt" is cut at the "#" to "x",
    // which exists as well, and "100%41.txt" decodes to "100A.txt". Either mistake would leave a
    // file behind and the tree could not be removed.
    for (const wchar_t* name : {L"tree\\a.txt", L"tree\\x#y.txt", L"tree\\x", L"tree\\100%41.txt",
                                L"tree\\sub\\hidden.txt", L"tree\\sub\\deeper\\ro.txt"})
        ASSERT_TRUE(writeFile(path(name), "data"));
    SetFileAttributesW(path(L"tree\\sub\\hidden.txt").c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
    SetFileAttributesW(path(L"tree\\sub\\deeper\\ro.txt").c_str(), FILE_ATTRIBUTE_READONLY);
    // The name begins with "tree", so a delete that compared only the start of paths would take
    // this file too.
    m_folder.write(L"tree-sibling.txt", "s");

    EXPECT_TRUE(m_fileSystem->deleteFolderRecursive(folderURI(L"tree").get(), false));
    EXPECT_FALSE(m_folder.exists(L"tree"));
    EXPECT_EQ("s", m_folder.read(L"tree-sibling.txt"));
    // The second delete finds nothing and answers false, as deleteFile does for a missing file.
    EXPECT_FALSE(m_fileSystem->deleteFolderRecursive(folderURI(L"tree").get(), false));
}

// Wine removes a Unix link to a folder neither as a folder nor as a file: there the delete fails at
// the link, and what matters is that it went no further.
TEST_F(CFileSystemOperationsTest, RecursiveDeleteNeverEntersLinks) {
    TempFolder outside;
    outside.write(L"precious.txt", "p");
    CreateDirectoryW(path(L"tree").c_str(), nullptr);
    ASSERT_TRUE(writeFile(path(L"tree\\a.txt"), "data"));
    // Making a link can fail for lack of rights or support, and then there is nothing to test.
    // This first link lies inside the tree, where the delete meets it while going down.
    if (!test::makeFolderLink(path(L"tree\\link"), outside.path()))
        GTEST_SKIP() << "no folder links here";
    // The second link is passed to the delete directly, which tests the starting folder as well as
    // the folders found below it.
    ASSERT_TRUE(test::makeFolderLink(path(L"link"), outside.path()));
    const bool onWine = testing::isRunningOnWine();
    // Each round must either remove the name or, on Wine only, raise an error. The content outside
    // is checked after both results.
    for (const wchar_t* name : {L"tree", L"link"}) {
        try {
            EXPECT_TRUE(m_fileSystem->deleteFolderRecursive(folderURI(name).get(), false));
            EXPECT_FALSE(m_folder.exists(name));
        } catch (const CError&) {
            EXPECT_TRUE(onWine);
        }
        EXPECT_EQ("p", outside.read(L"precious.txt"));
        EXPECT_EQ(1, outside.countFiles());
    }
    // The links are taken away by hand, so that clearing the test's folder has no path leading to
    // the other one.
    test::removeFolderLink(path(L"tree\\link"));
    test::removeFolderLink(path(L"link"));
}

// The folder that the next recursive delete would enter is replaced by a link to a folder outside,
// as another process might do between the listing of its parent and the descent.
struct FolderSwap {
    static std::wstring folder;
    static std::wstring outside;
    static bool swapped;
    static HANDLE openFolder(const wchar_t* path) {
        // The path can arrive with the long-path prefix while folder is a plain path, so the
        // prefix is removed before comparing. The flag limits the swap to the first match; a later
        // opening of the same path finds the link already there.
        if (!swapped && win32::withoutLongPathPrefix(path) == folder) {
            swapped = true;
            // The real folder has to give up its name before a link can be made under it.
            MoveFileW(folder.c_str(), (folder + L"-moved").c_str());
            test::makeFolderLink(folder, outside);
        }
        // The real function then opens the same path, which now names the link, so the code under
        // test gets the handle it would get after a true race.
        return CFileSystem::windowsApi().openFolder(path);
    }
};
std::wstring FolderSwap::folder;
std::wstring FolderSwap::outside;
bool FolderSwap::swapped = false;

TEST_F(CFileSystemOperationsTest, RecursiveDeleteNeverEntersAFolderSwappedForALink) {
    TempFolder outside;
    outside.write(L"precious.txt", "p");
    ASSERT_TRUE(CreateDirectoryW(path(L"tree").c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryW(path(L"tree\\sub").c_str(), nullptr));
    ASSERT_TRUE(writeFile(path(L"tree\\sub\\a.txt"), "data"));
    // A trial link shows beforehand whether links can be made; inside openFolder a failure would
    // go unnoticed. It is removed again so that only the swapped folder leads outside.
    if (!test::makeFolderLink(path(L"probe"), outside.path()))
        GTEST_SKIP() << "no folder links here";
    test::removeFolderLink(path(L"probe"));
    // Static members keep their values between tests, so all three are set before the table is
    // used.
    FolderSwap::folder = path(L"tree\\sub");
    FolderSwap::outside = outside.path();
    FolderSwap::swapped = false;
    CFileSystem::Api api = CFileSystem::windowsApi();
    api.openFolder = FolderSwap::openFolder;
    const P<CFileSystem> fileSystem = New<CFileSystem>(api);
    // Both success and an error are accepted here; the checks that follow decide the test.
    try {
        // Windows removes the link itself; Wine can remove a link to a folder in no way.
        fileSystem->deleteFolderRecursive(folderURI(L"tree").get(), false);
    } catch (const CError&) {
    }
    // Without this check the test would also pass if the delete never opened the folder through
    // the table and no swap took place.
    EXPECT_TRUE(FolderSwap::swapped);
    EXPECT_EQ("p", outside.read(L"precious.txt"));
    EXPECT_EQ(1, outside.countFiles());
    test::removeFolderLink(path(L"tree\\sub"));
}

// A drive letter of its own over the test's folder, so that a delete that went ahead took only the
// test's files: DefineDosDeviceW on Windows, a link in the prefix's drive folder on Wine (whose
// DefineDosDeviceW makes no drive that files can be reached through).
class TestDrive {
public:
    explicit TestDrive(const std::wstring& folder) {
        // Bit 0 stands for A:, so P: is bit 15. The loop takes the first clear bit from P to Y and
        // stops as soon as m_drive[0] is no longer "?".
        const DWORD used = GetLogicalDrives();
        for (wchar_t letter = L'P'; letter <= L'Y' && m_drive[0] == L'?'; ++letter) {
            if (!(used & (1u << (letter - L'A'))))
                m_drive[0] = letter;
        }
        // With no free letter the object stays without a drive: shows() answers false, the test is
        // skipped and the destructor has nothing to undo.
        if (m_drive[0] == L'?')
            return;
        // Wine names C: through its drive folder ("<prefix>/dosdevices/c:/") or the folder behind it.
        std::wstring drives = testing::unixFileNameOf(L"C:\\");
        // Either spelling is cut back to the prefix: "/p/dosdevices/c:/" and "/p/drive_c/" both
        // give "/p". If neither is found the text is cleared, which selects the Windows way below.
        const size_t at = drives.rfind(L"/dosdevices/");
        const size_t driveC = drives.rfind(L"/drive_c");
        if (at != std::wstring::npos)
            drives = drives.substr(0, at);
        else if (driveC != std::wstring::npos)
            drives = drives.substr(0, driveC);
        else
            drives.clear();
        if (!drives.empty()) {
            // Adding 32 turns a capital ASCII letter into its small one, P (80) into p (112), so
            // the link is named "p:".
            m_link = drives + L"/dosdevices/" + static_cast<wchar_t>(m_drive[0] + 32) + L":";
            test::runUnixCommand(L"\\bin\\ln", L"-s \"" + testing::unixFileNameOf(folder) + L"\" \"" + m_link + L"\"");
        } else {
            DefineDosDeviceW(0, m_drive, folder.c_str());
        }
        // The drive may take a moment to appear, so this waits up to 500 * 10 ms, about 5 seconds.
        // The file "probe" must already be in the folder, or the whole wait passes and the drive
        // counts as unusable.
        for (int i = 0; i < 500 && !shows(L"probe"); ++i)
            Sleep(10);
    }
    // Undoes whichever way the constructor took, then waits up to 5 seconds until the letter no
    // longer leads to the folder.
    ~TestDrive() {
        if (!m_link.empty())
            test::runUnixCommand(L"\\bin\\rm", L"\"" + m_link + L"\"");
        else if (m_drive[0] != L'?')
            DefineDosDeviceW(DDD_REMOVE_DEFINITION, m_drive, nullptr);
        for (int i = 0; i < 500 && shows(L"probe"); ++i)
            Sleep(10);
    }
    // A copy would remove the same drive letter a second time when destroyed.
    TestDrive(const TestDrive&) = delete;
    TestDrive& operator=(const TestDrive&) = delete;

    bool shows(const wchar_t* name) const {
        return m_drive[0] != L'?' &&
               GetFileAttributesW((std::wstring(m_drive) + L"\\" + name).c_str()) != INVALID_FILE_ATTRIBUTES;
    }
    std::wstring drive() const { return m_drive; }

private:
    // "?" marks that no letter was found. The closing zero lets the array be passed to Windows as
    // the string "P:".
    wchar_t m_drive[3] = {L'?', L':', 0};
    // Filled only when the drive is a link; the destructor chooses between rm and DefineDosDeviceW
    // by it.
    std::wstring m_link;
};

TEST_F(CFileSystemOperationsTest, RecursiveDeleteRefusesADriveRoot) {
    // Written before the drive is made, since TestDrive looks for this very name to see whether
    // the letter works.
    m_folder.write(L"probe", "k");
    const TestDrive drive(m_folder.path());
    if (!drive.shows(L"probe"))
        GTEST_SKIP() << "no drive letter can be given to a folder here";
    const P<IURI> rootURI = New<CURI>(String(L"file:///") + String::fromUTF16(drive.drive().c_str()) + "/");
    EXPECT_THROW(m_fileSystem->deleteFolderRecursive(rootURI.get(), false), CError);
    EXPECT_EQ("k", m_folder.read(L"probe"));
}

// Entries whose names Win32 would trim ("report." read as "report") are addressed as themselves by
// every operation, next to the neighbour the trimmed name would give.
TEST_F(CFileSystemOperationsTest, EveryOperationAddressesTheEntryItself) {
    const std::wstring folder = L"\\\\?\\" + m_folder.path() + L"\\";
    ASSERT_TRUE(writeFile(folder + L"report", "plain"));
    ASSERT_TRUE(writeFile(folder + L"report.", "dotted"));
    ASSERT_TRUE(writeFile(folder + L"other", "other"));
    m_fileSystem->copyFile(uri(L"report.").get(), uri(L"copy").get(), false, nullptr);
    EXPECT_EQ("dotted", m_folder.read(L"copy"));
    // Overwriting is where trimming would do harm: the bytes of "other" would land in "report",
    // which must still read "plain" below.
    m_fileSystem->copyFile(uri(L"other").get(), uri(L"report.").get(), true, nullptr);
    std::string bytes;
    // Read through the prefixed path, because the plain one would open "report" and hide a
    // mistake.
    ASSERT_TRUE(TempFolder::readPath(folder + L"report.", bytes));
    EXPECT_EQ("other", bytes);
    EXPECT_EQ("plain", m_folder.read(L"report"));
    EXPECT_TRUE(m_fileSystem->deleteFile(uri(L"report.").get(), false));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW((folder + L"report.").c_str()));
    EXPECT_EQ("plain", m_folder.read(L"report"));

    ASSERT_TRUE(CreateDirectoryW(path(L"tree").c_str(), nullptr));
    ASSERT_TRUE(writeFile(path(L"tree\\kept"), "k"));
    // Win32 would trim "tree. " to "tree", which exists. The second argument makes an existing
    // folder an error, so success shows that a separate folder was made.
    EXPECT_TRUE(m_fileSystem->createFolder(folderURI(L"tree. "), true));
    ASSERT_TRUE(writeFile(folder + L"tree. \\gone", "g"));
    EXPECT_TRUE(m_fileSystem->deleteFolderRecursive(folderURI(L"tree. ").get(), false));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW((folder + L"tree. ").c_str()));
    EXPECT_EQ("k", m_folder.read(L"tree\\kept"));
    // Each of these must answer true, so the three plainly named files were still there after all
    // the steps above.
    EXPECT_TRUE(m_fileSystem->deleteFile(uri(L"copy").get(), false));
    EXPECT_TRUE(m_fileSystem->deleteFile(uri(L"other").get(), false));
    EXPECT_TRUE(m_fileSystem->deleteFile(uri(L"report").get(), false));
}

// The shell reads plain paths only: an undoable delete it cannot aim exactly is refused and sends
// nothing to the recycle bin, neither the entry nor the neighbour its trimmed name would give.
TEST_F(CFileSystemOperationsTest, UndoableDeleteRefusesNamesTheShellCannotName) {
    // The two levels take 241 characters, so with the temporary folder's path before them and a
    // file name after them the whole passes MAX_PATH (260), though each level alone is a valid
    // name.
    const std::wstring longFolder = std::wstring(120, L'l') + L"\\" + std::wstring(120, L'm');
    const std::wstring base = L"\\\\?\\" + m_folder.path() + L"\\";
    ASSERT_TRUE(CreateDirectoryW((base + std::wstring(120, L'l')).c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryW((base + longFolder).c_str(), nullptr));
    const struct {
        std::wstring folder;
        const wchar_t* name;
        const wchar_t* neighbour;
    } cases[] = {
        {L"", L"report.", L"report"},
        {L"", L"notes ", L"notes"},
        {longFolder + L"\\", L"report.", L"report"},
        {longFolder + L"\\", L"plain", nullptr},
    };
    // The first two cases fail by their ending, the third by ending and length, and the last by
    // length alone, so it has no neighbour to protect.
    for (const auto& c : cases) {
        const std::wstring entry = base + c.folder + c.name;
        ASSERT_TRUE(writeFile(entry, "entry"));
        if (c.neighbour) {
            ASSERT_TRUE(writeFile(base + c.folder + c.neighbour, "neighbour"));
        }
        const P<IURI> entryURI = uri(c.folder + c.name);
        EXPECT_THROW(m_fileSystem->deleteFile(entryURI.get(), true), CError) << ::testing::PrintToString(c.name);
        std::string bytes;
        // An error alone is not enough: the entry must still hold its bytes, and so must the
        // neighbour that the trimmed name would have hit.
        EXPECT_TRUE(TempFolder::readPath(entry, bytes)) << ::testing::PrintToString(c.name);
        EXPECT_EQ("entry", bytes);
        bytes.clear();
        if (c.neighbour) {
            EXPECT_TRUE(TempFolder::readPath(base + c.folder + c.neighbour, bytes));
            EXPECT_EQ("neighbour", bytes);
            DeleteFileW((base + c.folder + c.neighbour).c_str());
        }
        // Cleared through the prefixed path, since a plain one could not name it, and before the
        // next case, which may use the same neighbour.
        DeleteFileW(entry.c_str());
    }
    // RemoveDirectoryW takes only empty folders, so the inner one goes first.
    RemoveDirectoryW((base + longFolder).c_str());
    RemoveDirectoryW((base + std::wstring(120, L'l')).c_str());
}

// A copy is never a way to lose the source or someone else's file: onto the source's own short name
// it does nothing, without overwrite a file made at the destination during the copy stays, and names
// of the temporary-name generator that are taken are passed over.
struct RacedCopy {
    static std::wstring destination;
    static BOOL WINAPI copyFileEx(LPCWSTR source, LPCWSTR target, LPPROGRESS_ROUTINE progress, LPVOID data,
                                  LPBOOL cancel, DWORD flags) {
        // The real copy runs first and the other file appears after it. That is later than a check
        // for an existing destination made at the start, and before the finished copy is put in
        // its place.
        const BOOL copied = CopyFileExW(source, target, progress, data, cancel, flags);
        writeFile(destination, "theirs");
        return copied;
    }
};
std::wstring RacedCopy::destination;

TEST_F(CFileSystemOperationsTest, CopiesNeverLoseTheSourceOrAFileMadeMeanwhile) {
    m_folder.write(L"A long source name.txt", "source");
    wchar_t shortPath[MAX_PATH];
    ASSERT_GT(GetShortPathNameW(path(L"A long source name.txt").c_str(), shortPath, MAX_PATH), 0u);
    const std::wstring shortName = win32::lastSegmentOf(shortPath);
    // Source and destination are one file under two names. Without overwrite this must not count
    // as an existing destination, and with overwrite the source must not be replaced or emptied.
    for (const bool overwrite : {false, true}) {
        m_fileSystem->copyFile(uri(L"A long source name.txt").get(), uri(shortName).get(), overwrite, nullptr);
        EXPECT_EQ("source", m_folder.read(L"A long source name.txt"));
    }

    RacedCopy::destination = path(L"raced.txt");
    CFileSystem::Api api = CFileSystem::windowsApi();
    api.copyFileEx = RacedCopy::copyFileEx;
    EXPECT_THROW(
        New<CFileSystem>(api)->copyFile(uri(L"A long source name.txt").get(), uri(L"raced.txt").get(), false, nullptr),
        CFileError);
    EXPECT_EQ("theirs", m_folder.read(L"raced.txt"));

    // Takes one name from the generator to learn its prefix and current number. If it ends in
    // "-7.tmp", the loop occupies 8, 9 and 10, and the copy has to go on to a later number. No
    // other copy may run in between, as it would use up numbers.
    const std::wstring probe = win32::lastSegmentOf(win32::nextTemporaryPathBeside(path(L"taken.txt")));
    const std::wstring prefix = probe.substr(0, probe.find(L'-') + 1);
    const unsigned number = static_cast<unsigned>(std::stoul(probe.substr(prefix.size())));
    for (unsigned n = number + 1; n <= number + 3; ++n)
        m_folder.write(prefix + std::to_wstring(n) + L".tmp", "taken");
    m_fileSystem->copyFile(uri(L"A long source name.txt").get(), uri(L"taken.txt").get(), false, nullptr);
    EXPECT_EQ("source", m_folder.read(L"taken.txt"));
    // The occupied files must keep their bytes. They are then deleted so that the final count sees
    // only the three expected files.
    for (unsigned n = number + 1; n <= number + 3; ++n) {
        EXPECT_EQ("taken", m_folder.read(prefix + std::to_wstring(n) + L".tmp"));
        DeleteFileW(path(prefix + std::to_wstring(n) + L".tmp").c_str());
    }
    expectOnly({L"A long source name.txt", L"raced.txt", L"taken.txt"});
}

TEST_F(CFileSystemOperationsTest, DeleteFolderRemovesOnlyEmptyFolders) {
    CreateDirectoryW(path(L"empty").c_str(), nullptr);
    CreateDirectoryW(path(L"full").c_str(), nullptr);
    m_folder.write(L"full\\f.txt", "f");
    EXPECT_TRUE(m_fileSystem->deleteFolder(folderURI(L"empty").get(), false));
    EXPECT_FALSE(m_fileSystem->deleteFolder(folderURI(L"empty").get(), false));
    try {
        // A folder with content is an error, while a missing one above was simply false; a caller
        // can tell the two apart.
        m_fileSystem->deleteFolder(folderURI(L"full").get(), false);
        FAIL() << "no error";
    } catch (const CError& error) {
        EXPECT_EQ(0u, messageOf(error).find("Error deleting the folder '"));
    }
    EXPECT_EQ("f", m_folder.read(L"full\\f.txt"));
}

TEST_F(CFileSystemOperationsTest, CreateFolderMakesMissingParentsAndKnowsExistingFolders) {
    // None of the three levels exists, so a and b have to be made before c. The second argument
    // says whether an existing folder is an error; false accepts one.
    EXPECT_TRUE(m_fileSystem->createFolder(folderURI(L"a\\b\\c").get(), false));
    EXPECT_TRUE(CFileSystemOperationsTest::m_folder.exists(L"a\\b\\c"));
    // Written with or without the final "/", an existing folder is no error.
    EXPECT_TRUE(m_fileSystem->createFolder(folderURI(L"a\\b\\c").get(), false));
    EXPECT_TRUE(m_fileSystem->createFolder(uri(L"a\\b").get(), false));
    // The strict form must recognise an existing folder with and without the final slash, and
    // report it with the system's own text.
    for (const P<IURI>& existing : {folderURI(L"a\\b\\c"), uri(L"a")}) {
        try {
            m_fileSystem->createFolder(existing.get(), true);
            FAIL() << "no error";
        } catch (const CError& error) {
            EXPECT_NE(std::string::npos, messageOf(error).find(textOf(getSystemErrorText(ERROR_ALREADY_EXISTS))));
        }
    }
    // A file holding the wanted name is an error even in the lenient form, and it must not be
    // replaced.
    m_folder.write(L"file", "f");
    try {
        m_fileSystem->createFolder(uri(L"file").get(), false);
        FAIL() << "no error";
    } catch (const CError& error) {
        EXPECT_NE(std::string::npos, messageOf(error).find("- given uri is not a folder."));
    }
    EXPECT_EQ("f", m_folder.read(L"file"));
    // A drive root has no parent to create and cannot be created itself, yet it follows the same
    // rule: accepted when existing folders are allowed, an error when they are not.
    EXPECT_TRUE(m_fileSystem->createFolder(New<CURI>(String("file:///C:/")).get(), false));
    EXPECT_THROW(m_fileSystem->createFolder(New<CURI>(String("file:///C:/")).get(), true), CError);
}

}  // namespace
}  // namespace win32
}  // namespace kavu
