/*
 * Checks how CFileSystem sorts URIs by scheme, names volumes, lists roots and ancestors, hands out
 * file objects and cursors, and reports drive changes. The lookups run against the machine's real
 * drives and shell, so they compare exact text only where it is the same everywhere, as with C:,
 * and otherwise just its form. Drive changes are simulated by handing window messages straight to
 * onMessage, or by calling fireVolumeEvent. Listeners then write into one shared log, so a single
 * comparison covers both who was called and in what order.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <dbt.h>
#include <shlobj.h>

#include <string>
#include <vector>

#include "core/collections/IConstEnum.h"
#include "core/errors/CException.h"
#include "core/errors/CInvalidVolumeIDError.h"
#include "core/errors/CURITypeNotSupportedError.h"
#include "core/object/CObject.h"
#include "core/object/Cast.h"
#include "core/object/New.h"
#include "data/uri/CURI.h"
#include "filesystem/IFileSystemVolumeListener.h"
#include "filesystem/volumes/win32/CFileSystemVolume.h"
#include "filesystem/win32/CFileSystem.h"
#include "tests/support/StringText.h"
#include "tests/support/TempFolder.h"

namespace kavu {
namespace win32 {
namespace {

using kavu::test::textOf;
using kavu::test::uriOf;

// Reads the enumeration to its end, so each one can be used once. Items are either URIs or
// strings, told apart by a cast; the URI type is tried first.
std::vector<std::string> textsOf(const P<IConstEnum>& items) {
    std::vector<std::string> texts;
    while (items->hasMore()) {
        // Holds the item for the whole round, since the bare pointer taken from it is used in the
        // casts below.
        const PC<IBase> entry = items->next();
        const IBase* item = entry.get();
        if (const IURI* uri = dynamic_cast<const IURI*>(item))
            texts.push_back(textOf(uri->toString()));
        else
            texts.push_back(textOf(String(const_cast<IString*>(dynamic_cast<const IString*>(item)))));
    }
    return texts;
}

// Records the events it gets, tagged with its name, into a log it shares with other listeners; it
// can remove a listener (itself among them) during its first call.
class CRecordingListener : public CObject, public virtual IFileSystemVolumeListener {
public:
    // The log is kept by reference and has to outlive the listener.
    CRecordingListener(const std::string& name, std::vector<std::string>& log) : m_name(name), m_log(log) {}
    void onVolumeArrived(IFileSystem* source, IURI* root) override { record("+", source, root); }
    void onVolumeRemoved(IFileSystem* source, IURI* root) override { record("-", source, root); }
    // Has to be set before the first event, because every call compares the reported source with
    // it.
    IFileSystem* expectedSource = nullptr;
    IFileSystemVolumeListener* removeOnCall = nullptr;

private:
    void record(const char* kind, IFileSystem* source, IURI* root) {
        EXPECT_EQ(expectedSource, source);
        m_log.push_back(m_name + kind + textOf(root->toString()));
        if (removeOnCall) {
            source->removeVolumeListener(removeOnCall);
            removeOnCall = nullptr;
        }
    }
    std::string m_name;
    std::vector<std::string>& m_log;
};

// Builds the message data Windows sends for a volume change. In units, bit 0 is A:, so 1u << 4
// means E:. The structure lives on the stack and is valid only until onMessage returns.
void deviceChange(CFileSystem* fileSystem, WPARAM event, DWORD deviceType, DWORD units) {
    DEV_BROADCAST_VOLUME volume = {};
    volume.dbcv_size = sizeof(volume);
    volume.dbcv_devicetype = deviceType;
    volume.dbcv_unitmask = units;
    fileSystem->onMessage(WM_DEVICECHANGE, event, reinterpret_cast<LPARAM>(&volume));
}

TEST(CFileSystemTest, SchemesAndVolumeIdsAreTakenAsWritten) {
    const P<CFileSystem> fileSystem = New<CFileSystem>();
    struct Case {
        const char* uri;
        bool handled;
        bool isVirtual;
    };
    // The scheme is matched without regard to case. The http URI and the bare name show that
    // isVirtual does not imply canHandle: what is not a file URI counts as virtual even when this
    // file system cannot serve it.
    for (const Case& c :
         {Case{"SHELLID:/1f50/", true, true}, Case{"File:///C:/x.txt", true, false}, Case{"file:///C:/", true, false},
          Case{"http://host/a", false, true}, Case{"x.txt", false, true}}) {
        EXPECT_EQ(c.handled, fileSystem->canHandle(uriOf(c.uri).get())) << c.uri;
        EXPECT_EQ(c.isVirtual, fileSystem->isVirtual(uriOf(c.uri).get())) << c.uri;
    }
    // Unlike URI schemes, the prefix of a volume id must match in case, and getVolume raises an
    // error for an id that isOwnVolumeId rejects.
    EXPECT_TRUE(fileSystem->isOwnVolumeId(String("osfs:C:\\")));
    EXPECT_FALSE(fileSystem->isOwnVolumeId(String("OSFS:C:\\")));
    EXPECT_THROW(fileSystem->getVolume(String("OSFS:C:\\")), CInvalidVolumeIDError);
    const P<IFileSystemVolume> volume = fileSystem->getVolume(String("osfs:C:\\"));
    EXPECT_EQ("C:\\", textOf(dynamic_cast<CFileSystemVolume*>(volume.get())->getPath()));
    EXPECT_EQ(nullptr, fileSystem->reserved(nullptr));
}

TEST(CFileSystemTest, VolumeIdsNameEveryVolumeForTheFileSchemeOnly) {
    const P<CFileSystem> fileSystem = New<CFileSystem>();
    const std::vector<std::string> all = textsOf(fileSystem->getVolumeIds(null));
    ASSERT_FALSE(all.empty());
    for (const std::string& id : all)
        EXPECT_EQ(0u, id.find("osfs:")) << id;
    // The scheme is compared exactly here: "FILE" gives an empty list, although canHandle accepts
    // "File:".
    EXPECT_EQ(all, textsOf(fileSystem->getVolumeIds(String("file"))));
    EXPECT_TRUE(textsOf(fileSystem->getVolumeIds(String("FILE"))).empty());
    EXPECT_TRUE(textsOf(fileSystem->getVolumeIds(String("shellid"))).empty());
}

TEST(CFileSystemTest, VolumeOfAURIIsItsMountPathOrItsShare) {
    const P<CFileSystem> fileSystem = New<CFileSystem>();
    const P<IFileSystemVolume> drive = fileSystem->getVolumeOf(uriOf("file:///C:/windows/system32/"));
    EXPECT_EQ("C:\\", textOf(dynamic_cast<CFileSystemVolume*>(drive.get())->getPath()));
    // The server does not exist, so the share's path has to come from the URI's text without any
    // answer from the network. The folder and the file name are dropped.
    const P<IFileSystemVolume> share = fileSystem->getVolumeOf(uriOf("file://nosuchserver/share/folder/a.txt"));
    EXPECT_EQ("\\\\nosuchserver\\share\\", textOf(dynamic_cast<CFileSystemVolume*>(share.get())->getPath()));
    EXPECT_THROW(fileSystem->getVolumeOf(uriOf("http://host/a")), CURITypeNotSupportedError);
    EXPECT_GT(fileSystem->getAvailableSpace(uriOf("file:///C:/")), 0);
}

TEST(CFileSystemTest, RootsAndAncestorsWalkDownFromTheDesktop) {
    const P<CFileSystem> fileSystem = New<CFileSystem>();
    const std::vector<std::string> roots = textsOf(fileSystem->getRoots());
    ASSERT_EQ(1u, roots.size());
    EXPECT_EQ("shellid:/", roots[0]);

    const std::vector<std::string> ancestors = textsOf(fileSystem->getAncestors(uriOf("file:///C:/users")));
    // The four levels are the desktop, a shell folder, the drive and the folder itself. The second
    // has an id that is not fixed here, so only its scheme and final slash are checked.
    ASSERT_EQ(4u, ancestors.size());
    EXPECT_EQ("shellid:/", ancestors[0]);
    EXPECT_EQ(0u, ancestors[1].find("shellid:/")) << ancestors[1];
    EXPECT_EQ('/', ancestors[1].back());
    EXPECT_EQ("file:///C:/", ancestors[2]);
    // The given URI had no final slash; as an ancestor the folder is listed with one.
    EXPECT_EQ("file:///C:/users/", ancestors[3]);
    EXPECT_THROW(fileSystem->getAncestors(uriOf("http://host/a")), CURITypeNotSupportedError);
}

TEST(CFileSystemTest, DiskObjectsCursorsAndInformationComeForFileURIs) {
    test::TempFolder folder;
    folder.write(L"a.txt", "12345");
    folder.write(L"b.doc", "1");
    const P<CFileSystem> fileSystem = New<CFileSystem>();
    const P<IFileObject> object = fileSystem->getFileObject(folder.uriOf(L"a.txt").get());
    EXPECT_TRUE(object->isFile());
    // The five bytes written above must be reported both by the file object and by the separate
    // information call.
    EXPECT_EQ(5, object->getSize());
    EXPECT_EQ(5, fileSystem->getFileInformation(folder.uriOf(L"a.txt").get())->getSize());

    const P<IURI> folderURI = New<CURI>(folder.uriOf(L"")->toString());
    // The mask lets a.txt through and leaves out b.doc, so the second next() must already be
    // false.
    const P<IFileObjectCursor> cursor = fileSystem->createCursor(folderURI.get(), String("*.txt"));
    ASSERT_TRUE(cursor->next());
    EXPECT_EQ("a.txt", textOf(cursor->getName()));
    EXPECT_FALSE(cursor->next());
}

TEST(CFileSystemTest, ShellURIsGiveTheDesktopAndShellObjects) {
    const P<CFileSystem> fileSystem = New<CFileSystem>();
    const P<IFileObject> desktop = fileSystem->getFileObject(uriOf("shellid:/"));
    EXPECT_TRUE(desktop->isFolder());
    // The Windows folder as a shell item: its last level is a shell object under its parent.
    const std::vector<std::string> levels = textsOf(fileSystem->getAncestors(uriOf("file:///C:/windows/")));
    // Checked before levels[1] is used, since a shorter list would be read past its end.
    ASSERT_EQ(4u, levels.size());
    const P<IFileObject> computer = fileSystem->getFileObject(uriOf(levels[1].c_str()));
    EXPECT_TRUE(computer->isFolder());
    const P<IFileObjectCursor> drives = fileSystem->createShellCursor(uriOf(levels[1].c_str()));
    bool sawDrive = false;
    // Which drives exist depends on the machine, so one entry with a shell URI is enough.
    while (drives->next())
        sawDrive = sawDrive || textOf(drives->getURI()->toString()).find("shellid:/") == 0;
    EXPECT_TRUE(sawDrive);
    EXPECT_THROW(fileSystem->getFileObject(uriOf("http://host/a")), CURITypeNotSupportedError);
}

TEST(CFileSystemTest, ItsOwnIconIsAnEmbeddedIconURI) {
    const P<CFileSystem> fileSystem = New<CFileSystem>();
    const P<IURI> icon = fileSystem->getIconURI();
    ASSERT_TRUE(icon);
    // Asking twice must give the same text; the text itself is not fixed here.
    EXPECT_EQ(textOf(icon->toString()), textOf(fileSystem->getIconURI()->toString()));
}

TEST(CFileSystemTest, DriveArrivalsReachEveryListenerNewestFirst) {
    const P<CFileSystem> fileSystem = New<CFileSystem>();
    std::vector<std::string> log;
    const P<CRecordingListener> first = New<CRecordingListener>("first", log);
    const P<CRecordingListener> second = New<CRecordingListener>("second", log);
    first->expectedSource = second->expectedSource = fileSystem.get();

    // Nobody listens yet: nothing is reported.
    deviceChange(fileSystem.get(), DBT_DEVICEARRIVAL, DBT_DEVTYP_VOLUME, 1u << 4);
    fileSystem->addVolumeListener(first.get());
    // The two ways of adding a listener share one order: second was added last and is called
    // first.
    fileSystem->addOwnedVolumeListener(second.get());

    // Two bits in one message, 4 and 5, must become two events, E: and then F:. Bit 25 in the next
    // message is Z:, the last letter.
    deviceChange(fileSystem.get(), DBT_DEVICEARRIVAL, DBT_DEVTYP_VOLUME, (1u << 4) | (1u << 5));
    deviceChange(fileSystem.get(), DBT_DEVICEREMOVECOMPLETE, DBT_DEVTYP_VOLUME, 1u << 25);
    // Messages that are no volume arrival or removal are dropped.
    deviceChange(fileSystem.get(), DBT_DEVICEARRIVAL, DBT_DEVTYP_PORT, 1u << 6);
    // This only asks whether a removal would be allowed; nothing has been removed yet, so no event
    // may follow.
    deviceChange(fileSystem.get(), DBT_DEVICEQUERYREMOVE, DBT_DEVTYP_VOLUME, 1u << 6);
    // A device message can come without data, so the null pointer must not be read.
    fileSystem->onMessage(WM_DEVICECHANGE, DBT_DEVICEARRIVAL, 0);
    // A shell notification about media that names the Windows folder and not a drive root. It must
    // add nothing to the log. The list is allocated by the shell and freed here once the message
    // has been handled.
    ITEMIDLIST* drive = nullptr;
    ASSERT_EQ(S_OK, SHGetSpecialFolderLocation(nullptr, CSIDL_WINDOWS, &drive));
    const ITEMIDLIST* lists[2] = {drive, nullptr};
    fileSystem->onMessage(CFileSystem::notificationMessage, reinterpret_cast<WPARAM>(lists), SHCNE_MEDIAINSERTED);
    CoTaskMemFree(drive);

    // Events go drive by drive, and within each drive from the newest listener to the oldest.
    const std::vector<std::string> expected = {"second+file:///E:/", "first+file:///E:/",  "second+file:///F:/",
                                               "first+file:///F:/",  "second-file:///Z:/", "first-file:///Z:/"};
    EXPECT_EQ(expected, log);
    // Locals are destroyed in reverse order, the listeners before the file system, so both are
    // taken off while they still exist.
    fileSystem->removeVolumeListener(first.get());
    fileSystem->removeVolumeListener(second.get());
}

TEST(CFileSystemTest, AListenerRemovedDuringAnEventStillGetsThatEvent) {
    const P<CFileSystem> fileSystem = New<CFileSystem>();
    std::vector<std::string> log;
    const P<CRecordingListener> older = New<CRecordingListener>("older", log);
    const P<CRecordingListener> newer = New<CRecordingListener>("newer", log);
    older->expectedSource = newer->expectedSource = fileSystem.get();
    fileSystem->addOwnedVolumeListener(older.get());
    fileSystem->addOwnedVolumeListener(newer.get());
    // newer is called first, being the last one added, so it removes older before older's turn in
    // the same event.
    newer->removeOnCall = older.get();

    // The arrival still reaches older, because the event goes to those who were listening when it
    // began. The removal that follows reaches newer alone.
    EXPECT_TRUE(fileSystem->fireVolumeEvent(String("G:\\"), true));
    EXPECT_TRUE(fileSystem->fireVolumeEvent(String("G:\\"), false));
    EXPECT_FALSE(fileSystem->fireVolumeEvent(String(""), true));
    // Without a path there is no root to report, so the answer is false and the log stays as it
    // was.
    EXPECT_FALSE(fileSystem->fireVolumeEvent(null, true));
    const std::vector<std::string> expected = {"newer+file:///G:/", "older+file:///G:/", "newer-file:///G:/"};
    EXPECT_EQ(expected, log);
    fileSystem->removeVolumeListener(newer.get());
}

}  // namespace
}  // namespace win32
}  // namespace kavu
