#include <gtest/gtest.h>

#include <windows.h>

#include <shlobj.h>
#include <shlwapi.h>

#include <string>
#include <vector>

#include "core/globals/CGlobalObjFactory.h"
#include "core/object/Cast.h"
#include "core/object/New.h"
#include "core/win32/CScopedRegKey.h"
#include "core/win32/CScopedTaskMemory.h"
#include "core/win32/TScopedComPtr.h"
#include "data/uri/CURI.h"
#include "data/uri/WindowsPathOf.h"
#include "system/ISystem.h"
#include "system/win32/IWin32System.h"
#include "tests/support/BuiltProgram.h"
#include "tests/support/StringText.h"
#include "tests/support/TempFolder.h"

namespace kavu {
namespace win32 {
namespace {

using kavu::test::narrow;
using kavu::test::uriTextOf;

std::string narrow(const std::wstring& text) {
    return narrow(String(text.c_str()));
}

std::vector<BYTE> bytesOf(const ITEMIDLIST* list) {
    const BYTE* bytes = reinterpret_cast<const BYTE*>(list);
    return std::vector<BYTE>(bytes, bytes + ILGetSize(list));
}

// COM for the calling thread, for the shortcuts that the tests make.
class ComApartment {
public:
    ComApartment() : m_initialized(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
    ~ComApartment() {
        if (m_initialized)
            CoUninitialize();
    }
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;

private:
    bool m_initialized;
};

class SystemShellTest : public ::testing::Test {
protected:
    void SetUp() override { system = castOrThrow<IWin32System>(getGlobal<ISystem>().get()); }

    // The absolute list of a path, as the shell parses it.
    CScopedItemIDList parse(const std::wstring& path) {
        CScopedItemIDList list;
        EXPECT_EQ(S_OK, SHParseDisplayName(path.c_str(), nullptr, list.receive(), 0, nullptr)) << narrow(path);
        return list;
    }

    std::wstring pathOf(const ITEMIDLIST* list) {
        wchar_t path[MAX_PATH] = {};
        return SHGetPathFromIDListW(list, path) ? std::wstring(path) : std::wstring(L"<none>");
    }

    // The parsing name of a child of the folder.
    static std::wstring nameIn(IShellFolder* folder, const ITEMIDLIST* child) {
        STRRET name;
        if (FAILED(folder->GetDisplayNameOf(child, SHGDN_FORPARSING, &name)))
            return L"<none>";
        CScopedTaskString text;
        if (FAILED(StrRetToStrW(&name, child, text.receive())))
            return L"<none>";
        return text.get();
    }

    ComApartment apartment;
    IWin32System* system = nullptr;
    test::TempFolder folder;
};

TEST_F(SystemShellTest, ListsAreCopiedAndSplitAtTheirLastItem) {
    folder.write(L"a.txt", "a");
    CScopedItemIDList file = parse(folder.pathOf(L"a.txt"));
    CScopedItemIDList computer;
    ASSERT_EQ(S_OK, SHGetSpecialFolderLocation(nullptr, CSIDL_DRIVES, computer.receive()));
    const SHITEMID terminator = {0, {0}};
    const ITEMIDLIST* empty = reinterpret_cast<const ITEMIDLIST*>(&terminator);

    struct Case {
        const char* name;
        const ITEMIDLIST* list;
    } cases[] = {{"file", file.get()}, {"one item", computer.get()}, {"empty", empty}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CScopedItemIDList clone(system->cloneItemIDList(c.list));
        ASSERT_TRUE(clone.isValid());
        EXPECT_EQ(bytesOf(c.list), bytesOf(clone.get()));

        CScopedItemIDList last;
        CScopedItemIDList parent(system->splitItemIDList(c.list, last.receive()));
        ASSERT_TRUE(parent.isValid());
        ASSERT_TRUE(last.isValid());
        CScopedItemIDList expectedParent(ILClone(c.list));
        ILRemoveLastID(expectedParent.get());
        EXPECT_EQ(bytesOf(expectedParent.get()), bytesOf(parent.get()));
        const ITEMIDLIST* expectedLast = c.list->mkid.cb == 0 ? empty : ILFindLastID(c.list);
        EXPECT_EQ(bytesOf(expectedLast), bytesOf(last.get()));
        // Without a place for the last item, the parent alone.
        CScopedItemIDList parentOnly(system->splitItemIDList(c.list, nullptr));
        ASSERT_TRUE(parentOnly.isValid());
        EXPECT_EQ(bytesOf(expectedParent.get()), bytesOf(parentOnly.get()));
    }
}

TEST_F(SystemShellTest, ItemsBindToThemselvesAndToTheirParents) {
    folder.write(L"b.txt", "b");
    const std::wstring filePath = folder.pathOf(L"b.txt");
    CScopedItemIDList file = parse(filePath);
    CScopedItemIDList folderList = parse(folder.path());

    // The parent of a file is its folder, and the last item is the file in it.
    CScopedItemIDList last;
    TScopedComPtr<IShellFolder> parent(
        static_cast<IShellFolder*>(system->bindToParentFolder(file.get(), IID_IShellFolder, last.receive())));
    ASSERT_TRUE(parent.isValid());
    ASSERT_TRUE(last.isValid());
    EXPECT_EQ(narrow(filePath), narrow(nameIn(parent.get(), last.get())));

    // The folder itself parses the file's name into that last item.
    TScopedComPtr<IShellFolder> self(
        static_cast<IShellFolder*>(system->bindToObject(folderList.get(), IID_IShellFolder)));
    ASSERT_TRUE(self.isValid());
    std::wstring name = L"b.txt";
    CScopedItemIDList child;
    ASSERT_EQ(S_OK, self->ParseDisplayName(nullptr, nullptr, &name[0], nullptr, child.receive(), nullptr));
    EXPECT_EQ(bytesOf(last.get()), bytesOf(child.get()));

    // A one-item list binds its parent, the desktop, which names the item by its parsing name.
    CScopedItemIDList computer;
    ASSERT_EQ(S_OK, SHGetSpecialFolderLocation(nullptr, CSIDL_DRIVES, computer.receive()));
    CScopedItemIDList computerItem;
    TScopedComPtr<IShellFolder> desktop(static_cast<IShellFolder*>(
        system->bindToParentFolder(computer.get(), IID_IShellFolder, computerItem.receive())));
    ASSERT_TRUE(desktop.isValid());
    EXPECT_EQ(0,
              StrCmpIW(L"::{20D04FE0-3AEA-1069-A2D8-08002B30309D}", nameIn(desktop.get(), computerItem.get()).c_str()));

    // The empty list binds the desktop itself, whose children are absolute lists.
    const SHITEMID terminator = {0, {0}};
    TScopedComPtr<IShellFolder> root(static_cast<IShellFolder*>(
        system->bindToObject(reinterpret_cast<const ITEMIDLIST*>(&terminator), IID_IShellFolder)));
    ASSERT_TRUE(root.isValid());
    std::wstring full = filePath;
    CScopedItemIDList absolute;
    ASSERT_EQ(S_OK, root->ParseDisplayName(nullptr, nullptr, &full[0], nullptr, absolute.receive(), nullptr));
    // Compared by the shell, not by bytes: the items carry access times, which the listings in
    // between may move on.
    EXPECT_EQ(0, HRESULT_CODE(root->CompareIDs(0, file.get(), absolute.get())));
    EXPECT_NE(0, HRESULT_CODE(root->CompareIDs(0, folderList.get(), absolute.get())));
    TScopedComPtr<IShellFolder> shellDesktop(system->getDesktopShellFolder());
    EXPECT_TRUE(shellDesktop.isValid());

    // An interface that the item does not have gives null, and leaves no last item behind.
    ITEMIDLIST* noLast = reinterpret_cast<ITEMIDLIST*>(&name);
    EXPECT_EQ(nullptr, system->bindToObject(file.get(), IID_IShellLinkW));
    EXPECT_EQ(nullptr, system->bindToParentFolder(file.get(), IID_IShellLinkW, &noLast));
    EXPECT_EQ(nullptr, noLast);
}

TEST_F(SystemShellTest, ShortcutsResolveToTheirTargets) {
    folder.write(L"target.txt", "target");
    const std::wstring targetPath = folder.pathOf(L"target.txt");
    const std::wstring linkPath = folder.pathOf(L"shortcut.lnk");
    {
        TScopedComPtr<IShellLinkW> link;
        ASSERT_EQ(S_OK, CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                         link.receiveVoid()));
        ASSERT_EQ(S_OK, link->SetPath(targetPath.c_str()));
        TScopedComPtr<IPersistFile> file;
        ASSERT_EQ(S_OK, link->QueryInterface(IID_IPersistFile, file.receiveVoid()));
        ASSERT_EQ(S_OK, file->Save(linkPath.c_str(), TRUE));
    }
    CScopedItemIDList link = parse(linkPath);
    CScopedItemIDList target = parse(targetPath);

    CScopedItemIDList resolved(system->resolveShellLink(link.get(), false));
    ASSERT_TRUE(resolved.isValid());
    EXPECT_EQ(narrow(targetPath), narrow(pathOf(resolved.get())));
    EXPECT_EQ(narrow(targetPath), narrow(system->getItemIDListPath(link.get(), true)));
    EXPECT_EQ(narrow(linkPath), narrow(system->getItemIDListPath(link.get(), false)));
    EXPECT_EQ(uriTextOf(uriOfWindowsPath(String(targetPath.c_str()))),
              uriTextOf(system->getItemIDListURI(link.get(), true)));

    // What is no shortcut resolves to nothing, or to a copy of itself.
    EXPECT_EQ(nullptr, system->resolveShellLink(target.get(), false));
    CScopedItemIDList itself(system->resolveShellLink(target.get(), true));
    ASSERT_TRUE(itself.isValid());
    EXPECT_EQ(bytesOf(target.get()), bytesOf(itself.get()));
    EXPECT_EQ(narrow(targetPath), narrow(system->getItemIDListPath(target.get(), true)));
}

TEST_F(SystemShellTest, PathsOfItemsEndFoldersWithOneSeparator) {
    folder.write(L"c.txt", "c");
    wchar_t windows[MAX_PATH] = {};
    ASSERT_GT(GetWindowsDirectoryW(windows, MAX_PATH), 0u);
    const std::wstring drive = std::wstring(windows, 3);

    struct Case {
        std::wstring path;
        std::wstring expected;
    } cases[] = {
        {drive, drive},
        {folder.path(), folder.path() + L"\\"},
        {folder.pathOf(L"c.txt"), folder.pathOf(L"c.txt")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(narrow(c.path));
        CScopedItemIDList list = parse(c.path);
        ASSERT_TRUE(list.isValid());
        EXPECT_EQ(narrow(c.expected), narrow(system->getItemIDListPath(list.get(), false)));
        EXPECT_EQ(uriTextOf(uriOfWindowsPath(String(c.expected.c_str()))),
                  uriTextOf(system->getItemIDListURI(list.get(), false)));
    }
    P<IURI> folderURI = system->getItemIDListURI(parse(folder.path()).get(), false);
    ASSERT_TRUE(folderURI);
    EXPECT_TRUE(folderURI->isFolder());

    // The control panel has no path.
    CScopedItemIDList controls;
    ASSERT_EQ(S_OK, SHGetSpecialFolderLocation(nullptr, CSIDL_CONTROLS, controls.receive()));
    EXPECT_TRUE(system->getItemIDListPath(controls.get(), false)->isNull());
    EXPECT_FALSE(system->getItemIDListURI(controls.get(), true));
}

// What the shell answers for these is no place on the disk: the network folder's parsing name
// ("::{clsid}" in some shells), and what crafted drive items below the computer folder hold (no text,
// a relative path, a drive's current folder, a network root without a host).
TEST_F(SystemShellTest, ItemsWithoutAFullPathHaveNoPath) {
    CScopedItemIDList network;
    ASSERT_EQ(S_OK, SHGetSpecialFolderLocation(nullptr, CSIDL_NETWORK, network.receive()));
    std::vector<std::vector<BYTE>> lists = {bytesOf(network.get())};
    CScopedItemIDList computer;
    ASSERT_EQ(S_OK, SHGetSpecialFolderLocation(nullptr, CSIDL_DRIVES, computer.receive()));
    const std::vector<BYTE> drivesItems[] = {
        {0x2F},           {0x2F, 0, 0, 0, 0}, {0x2F, 'A', 'B', 'C'},   {0x2F, 'a', 'b', 'c', 0, 0, 0},
        {0x2F, 'C', ':'}, {0x2F, '\\', '\\'}, {0x2F, ':', ':', '{', 0}};
    for (const std::vector<BYTE>& data : drivesItems) {
        std::vector<BYTE> list = bytesOf(computer.get());
        list.resize(list.size() - sizeof(USHORT));
        const USHORT size = static_cast<USHORT>(sizeof(USHORT) + data.size());
        list.push_back(static_cast<BYTE>(size & 0xFF));
        list.push_back(static_cast<BYTE>(size >> 8));
        list.insert(list.end(), data.begin(), data.end());
        list.insert(list.end(), sizeof(USHORT), 0);
        lists.push_back(list);
    }
    for (size_t i = 0; i < lists.size(); ++i) {
        SCOPED_TRACE(i);
        const ITEMIDLIST* items = reinterpret_cast<const ITEMIDLIST*>(lists[i].data());
        const String path = system->getItemIDListPath(items, false);
        EXPECT_TRUE(path->isNull()) << narrow(path);
        EXPECT_EQ("<null>", uriTextOf(system->getItemIDListURI(items, false)));
    }
}

TEST_F(SystemShellTest, TheTaskAllocatorHandsOutAndTakesBackBlocks) {
    void* block = system->shellAlloc(64);
    ASSERT_NE(nullptr, block);
    memset(block, 0x5A, 64);
    system->shellFree(block);
    // The block belongs to the allocator that the shell's own lists come from.
    CScopedItemIDList clone(system->cloneItemIDList(parse(folder.path()).get()));
    EXPECT_TRUE(clone.isValid());
}

TEST_F(SystemShellTest, OnlyTheRecycleBinIsTheRecycleBin) {
    EXPECT_FALSE(system->isRecycleBin(uriOfWindowsPath(String((folder.path() + L"\\").c_str()))));
    EXPECT_FALSE(system->isRecycleBin(uriOfWindowsPath(String(L"Q:\\kavu\\no\\such\\place\\"))));
    EXPECT_FALSE(system->isRecycleBin(nullptr));

    const std::wstring binName = L"::{645FF040-5081-101B-9F08-00AA002F954E}";
    CScopedItemIDList bin = parse(binName);
    ASSERT_TRUE(bin.isValid());
    TScopedComPtr<IShellFolder> desktop;
    ASSERT_EQ(S_OK, SHGetDesktopFolder(desktop.receive()));
    SHDESCRIPTIONID description;
    if (FAILED(
            SHGetDataFromIDListW(desktop.get(), bin.get(), SHGDFIL_DESCRIPTIONID, &description, sizeof(description))))
        GTEST_SKIP() << "the shell gives no description identifiers here";
    EXPECT_TRUE(system->isRecycleBin(uriOfWindowsPath(String(binName.c_str()))));
}

// A test file extension and a test URI scheme, registered for the opener program and removed again.
class SystemShellOpenTest : public SystemShellTest {
protected:
    void SetUp() override {
        SystemShellTest::SetUp();
        const std::wstring built = test::builtProgramPath(L"kavuopener.exe");
        ASSERT_FALSE(built.empty());
        // The shell starts programs by a drive path; the build folder may have none.
        opener = folder.pathOf(L"kavuopener.exe");
        ASSERT_TRUE(CopyFileW(built.c_str(), opener.c_str(), FALSE)) << GetLastError();

        const std::wstring id = std::to_wstring(GetCurrentProcessId());
        extension = L".kavu" + id;
        progId = L"kavu.test.document" + id;
        scheme = L"kavutest" + id;
        marker = folder.pathOf(L"opened.txt");
        const std::wstring command = L"\"" + opener + L"\" \"" + marker + L"\" \"%1\"";
        ASSERT_TRUE(setValue(extension, L"", progId));
        ASSERT_TRUE(setValue(progId + L"\\shell\\open\\command", L"", command));
        ASSERT_TRUE(setValue(scheme, L"URL Protocol", L""));
        ASSERT_TRUE(setValue(scheme + L"\\shell\\open\\command", L"", command));
    }

    void TearDown() override {
        for (const std::wstring* key : {&extension, &progId, &scheme})
            if (!key->empty())
                RegDeleteTreeW(HKEY_CLASSES_ROOT, key->c_str());
    }

    static bool setValue(const std::wstring& key, const wchar_t* name, const std::wstring& value) {
        CScopedRegKey handle;
        if (RegCreateKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, handle.receive(),
                            nullptr) != ERROR_SUCCESS)
            return false;
        return RegSetValueExW(handle.get(), name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                              static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
    }

    // What the opener was given, once it has written its marker; empty when it never did.
    std::string waitForMarker() {
        for (int round = 0; round < 200 && !folder.exists(L"opened.txt"); ++round)
            Sleep(50);
        const std::string bytes = folder.read(L"opened.txt");
        return narrow(std::wstring(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / sizeof(wchar_t)));
    }

    std::wstring opener;
    std::wstring extension;
    std::wstring progId;
    std::wstring scheme;
    std::wstring marker;
};

TEST_F(SystemShellOpenTest, TheAssociatedProgramIsFound) {
    const std::wstring document = folder.pathOf(L"letter" + extension);
    folder.write(L"letter" + extension, "text");
    P<IURI> found = system->getDefaultApplication(uriOfWindowsPath(String(document.c_str())));
    ASSERT_TRUE(found);
    EXPECT_EQ(StrCmpIW(opener.c_str(), String::toUTF16(windowsPathOf(found, false)).wideChars()), 0)
        << uriTextOf(found);

    const std::wstring unknown = folder.pathOf(L"letter.kavunone" + std::to_wstring(GetCurrentProcessId()));
    EXPECT_FALSE(system->getDefaultApplication(uriOfWindowsPath(String(unknown.c_str()))));
}

TEST_F(SystemShellOpenTest, DocumentsOpenWithTheirProgram) {
    const std::wstring document = folder.pathOf(L"letter" + extension);
    folder.write(L"letter" + extension, "text");
    system->shellOpen(uriOfWindowsPath(String(document.c_str())));
    EXPECT_EQ(narrow(document), waitForMarker());
}

// A quote would end the shell's quoted path early and turn what follows into arguments of the
// program named before it; no Windows name holds one, nor the other characters below, and no URI's
// text holds a quote unescaped.
TEST_F(SystemShellOpenTest, PathsNoWindowsNameCanHoldStartNothing) {
    const std::wstring injected = folder.pathOf(L"injected.txt");
    const std::wstring paths[] = {
        opener + L"\" \"" + injected + L"\" \"x", opener + L"\" \"" + injected + L"\" \"" + extension,
        folder.pathOf(L"letter\"" + extension),   folder.pathOf(L"letter<" + extension),
        folder.pathOf(L"letter>" + extension),    folder.pathOf(L"letter|" + extension),
        folder.pathOf(L"letter?" + extension),    folder.pathOf(L"letter*" + extension),
        folder.pathOf(L"letter\t" + extension),   folder.pathOf(L"letter\x1f" + extension),
    };
    for (const std::wstring& path : paths) {
        SCOPED_TRACE(narrow(path));
        system->shellOpen(uriOfWindowsPath(String(path.c_str())));
    }
    // The opener would write the marker with the text before the quote.
    system->shellOpen(New<CURI>(String((narrow(scheme) + ":x\" \"y").c_str())));

    // A document opened after them is the only one that arrives.
    const std::wstring document = folder.pathOf(L"letter" + extension);
    folder.write(L"letter" + extension, "text");
    system->shellOpen(uriOfWindowsPath(String(document.c_str())));
    EXPECT_EQ(narrow(document), waitForMarker());
    Sleep(500);
    EXPECT_FALSE(folder.exists(L"injected.txt"));
}

TEST_F(SystemShellOpenTest, OtherURIsGoToTheShellAsTheirText) {
    const std::string text = narrow(scheme) + ":hello";
    P<IURI> uri = New<CURI>(String(text.c_str()));
    system->shellOpen(uri);
    EXPECT_EQ(text, waitForMarker());
}

}  // namespace
}  // namespace win32
}  // namespace kavu
