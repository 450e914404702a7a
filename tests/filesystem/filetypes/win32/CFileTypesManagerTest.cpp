#include "filesystem/filetypes/win32/CFileTypesManager.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <shlwapi.h>

#include <algorithm>
#include <atomic>
#include <cwctype>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "core/collections/NextString.h"
#include "core/globals/CGlobalObjFactory.h"
#include "core/object/Cast.h"
#include "core/object/New.h"
#include "data/uri/CURI.h"
#include "data/uri/IPathes.h"
#include "filesystem/icons/IIconFactory.h"
#include "system/ISystem.h"
#include "tests/support/StringText.h"

namespace kavu {
namespace win32 {
namespace {

using kavu::test::textOf;

// Drains the enumeration into a vector, so tests can compare the spelling and the order of the
// extensions at once.
std::vector<std::string> extensionsOf(IFileType* type) {
    std::vector<std::string> extensions;
    P<IEnum> all = type->getExtensions();
    while (all->hasMore())
        extensions.push_back(textOf(String(nextString(all))));
    return extensions;
}

// The icon URI's scheme and decoded path.
std::string iconOf(IFileType* type) {
    P<IURI> uri = type->getIconURI();
    // A type without an icon URI gives "(none)", so a comparison fails with readable text instead
    // of reading through null.
    return uri ? textOf(uri->getScheme()) + ":" + textOf(uri->getPath()) : std::string("(none)");
}

// The recorded maps keep lower case keys. Lowering the question before the search makes them
// answer whatever the case, as the registry and Windows paths do.
std::wstring lower(std::wstring text) {
    std::transform(text.begin(), text.end(), text.begin(), [](wchar_t c) { return wchar_t(std::towlower(c)); });
    return text;
}

P<IURI> fileURI(const wchar_t* path) {
    return getGlobal<IPathes>()->fromWindowsPath(String(path));
}

// Answers the manager's questions from recorded values and counts them.
class CRecordedLookups : public CObject, public virtual IFileTypeLookups {
public:
    struct Info {
        int icon;
        std::wstring typeName;
    };

    // Follows the size convention of the shell's association query: outSize goes in as the room in
    // characters and comes out as the characters written, both with the closing NUL. "Icon" needs
    // room for 5 and reports 5. What asks for anything but the friendly document name is answered
    // from defaultIcons. An unrecorded extension and a buffer that is too small both give the "no
    // association" error.
    HRESULT queryAssociation(ASSOCF, ASSOCSTR what, const wchar_t* extension, wchar_t* out, DWORD* outSize) override {
        std::map<std::wstring, std::wstring>& answers = what == ASSOCSTR_FRIENDLYDOCNAME ? friendlyNames : defaultIcons;
        (what == ASSOCSTR_FRIENDLYDOCNAME ? friendlyQueries : defaultIconQueries).push_back(extension);
        auto answer = answers.find(lower(extension));
        if (answer == answers.end() || answer->second.size() + 1 > *outSize)
            return HRESULT_FROM_WIN32(ERROR_NO_ASSOCIATION);
        std::copy(answer->second.c_str(), answer->second.c_str() + answer->second.size() + 1, out);
        *outSize = DWORD(answer->second.size() + 1);
        return S_OK;
    }
    // The SHGFI_USEFILEATTRIBUTES flag chooses between two sets of answers: with it the path is
    // just a name to be described, without it the path stands for an existing file. The question
    // is recorded before the search, so failed questions count too.
    DWORD_PTR getFileInfo(const wchar_t* path, DWORD attributes, SHFILEINFOW* info, UINT flags) override {
        infoQueries.push_back({path, attributes, flags});
        const bool byName = (flags & SHGFI_USEFILEATTRIBUTES) != 0;
        std::map<std::wstring, Info>& answers = byName ? namedInfos : fileInfos;
        auto answer = answers.find(lower(path));
        if (answer == answers.end()) {
            // An unrecorded file fails with 0, while an unrecorded name still gets an answer, here
            // ".def" or the like followed by " file" and icon index 0. Tests use that index to see
            // how the manager treats a shell that knows no icon of its own.
            if (!byName || std::wstring(path).empty())
                return 0;
            info->iIcon = 0;
            // szTypeName holds 80 characters, so the text is cut to 79 to leave room for the NUL.
            wcscpy(info->szTypeName, (std::wstring(path) + L" file").substr(0, 79).c_str());
            return 1;
        }
        info->iIcon = answer->second.icon;
        wcscpy(info->szTypeName, answer->second.typeName.c_str());
        return 1;
    }
    bool hasPerceivedTypes() override { return perceivedTypesExist; }
    HRESULT getPerceivedType(const wchar_t* extension, int* perceivedType) override {
        ++perceivedQueries;
        // Unlike the other maps this one is searched with the extension as it was passed, so its
        // keys need the exact spelling of the registry key. An extension that is not recorded,
        // such as ".xyz", fails and therefore lands in no group.
        auto answer = perceived.find(extension);
        if (answer == perceived.end())
            return E_FAIL;
        *perceivedType = answer->second;
        return S_OK;
    }
    // Follows the registry's enumeration convention: size goes in as the room including the NUL
    // and comes out as the length without it. ".avi" needs room for 5 and reports 4. Every call
    // counts, including one that fails, so keyQueries shows how far a walk went and whether it was
    // repeated.
    LONG enumClassKey(DWORD index, wchar_t* name, DWORD* size) override {
        ++keyQueries;
        if (index >= keys.size())
            return ERROR_NO_MORE_ITEMS;
        if (keys[index].size() + 1 > *size)
            return ERROR_MORE_DATA;
        wcscpy(name, keys[index].c_str());
        *size = DWORD(keys[index].size());
        return ERROR_SUCCESS;
    }

    // The path is copied into a string of its own, because the caller's buffer need not outlive
    // the call.
    struct InfoQuery {
        std::wstring path;
        DWORD attributes;
        UINT flags;
    };

    // The keys are handed out in this order, and the manager visits extension types in the same
    // order.
    std::vector<std::wstring> keys;
    std::map<std::wstring, std::wstring> friendlyNames;
    std::map<std::wstring, std::wstring> defaultIcons;
    // Answers by name (with SHGFI_USEFILEATTRIBUTES; any other name gets index 0) and of existing files.
    std::map<std::wstring, Info> namedInfos;
    std::map<std::wstring, Info> fileInfos;
    std::map<std::wstring, int> perceived;
    bool perceivedTypesExist = true;

    std::vector<std::wstring> friendlyQueries;
    std::vector<std::wstring> defaultIconQueries;
    std::vector<InfoQuery> infoQueries;
    int perceivedQueries = 0;
    int keyQueries = 0;
};

// Records what it is shown and can break off an enumeration. With stopAt = 3 the third visit
// returns false, so three descriptions are recorded. The default of -1 is a count that is not
// reached, as the first visit already counts 1. With stopAtGroups the answer is false at every
// group.
class CCountingVisitor : public IFileTypeVisitor {
public:
    explicit CCountingVisitor(int stopAt = -1, bool stopAtGroups = false)
        : m_stopAt(stopAt), m_stopAtGroups(stopAtGroups) {}
    bool visit(IFileType* type, int data) override {
        // The data argument has to arrive unchanged, so tests that use this visitor pass 77 to
        // enumFileTypes.
        EXPECT_EQ(data, 77);
        P<IWin32FileType> win32Type = cast<IWin32FileType>(type);
        descriptions.push_back(textOf(type->getDescription()));
        P<IEnum> extensions = type->getExtensions();
        firstExtensions.push_back(extensions->hasMore() ? textOf(String(nextString(extensions))) : "");
        const int count = int(descriptions.size());
        return !(count == m_stopAt || (m_stopAtGroups && win32Type->isGroup()));
    }
    std::vector<std::string> descriptions;
    std::vector<std::string> firstExtensions;

private:
    int m_stopAt;
    bool m_stopAtGroups;
};

// The fixture keeps its own reference to the lookups it hands to the manager, so a test can change
// the answers and read the recorded questions while the manager uses them.
class CFileTypesManagerTest : public ::testing::Test {
protected:
    CFileTypesManagerTest() : m_lookups(New<CRecordedLookups>()), m_manager(New<CFileTypesManager>(m_lookups)) {}

    // A registry whose extension keys have perceived types and system icons of their own.
    void recordRegistry() {
        // "*" is passed over without ending the walk, while "AVIFile" ends it, so ".zzz" behind it
        // must not turn up in any list.
        m_lookups->keys = {L"*", L".avi", L".mp3", L".png", L".jpg", L".wav", L".txt", L".xyz", L"AVIFile", L".zzz"};
        m_lookups->perceived = {{L".avi", PERCEIVED_TYPE_VIDEO}, {L".mp3", PERCEIVED_TYPE_AUDIO},
                                {L".png", PERCEIVED_TYPE_IMAGE}, {L".jpg", PERCEIVED_TYPE_IMAGE},
                                {L".wav", PERCEIVED_TYPE_AUDIO}, {L".txt", PERCEIVED_TYPE_TEXT}};
        // ".mp3" and ".png" have index 0 and come before a member of the same group with a higher
        // index, which makes the choice of the group's icon visible.
        m_lookups->namedInfos = {{L".mp3", {0, L"MP3 audio"}},   {L".wav", {3, L"Wave audio"}},
                                 {L".png", {0, L"PNG image"}},   {L".jpg", {7, L"JPEG image"}},
                                 {L".avi", {5, L"Video clip"}},  {L".txt", {9, L"Text Document"}},
                                 {L".xyz", {2, L"XYZ document"}}};
    }

    // Members are initialised in the order of their declaration, and the manager is built from the
    // lookups, so m_lookups has to stay first.
    P<CRecordedLookups> m_lookups;
    P<CFileTypesManager> m_manager;
};

TEST_F(CFileTypesManagerTest, ListsExtensionTypesThenTheirGroups) {
    recordRegistry();
    CCountingVisitor visitor;
    EXPECT_TRUE(m_manager->enumFileTypes(&visitor, 77));
    // The seven extension types keep the order of the keys. The groups follow in an order of their
    // own: images come first although the first key, ".avi", is a video.
    const std::vector<std::string> expected = {"Video clip",  "MP3 audio",     "PNG image",    "JPEG image",
                                               "Wave audio",  "Text Document", "XYZ document", "Image Files",
                                               "Audio Files", "Video Files",   "Text Files"};
    EXPECT_EQ(visitor.descriptions, expected);

    struct Group {
        const char* description;
        int perceivedType;
        std::vector<std::string> extensions;
        const char* icon;
    };
    // A group's icon is that of its first member with an index of 1 or more.
    const Group groups[] = {
        {"Image Files", PERCEIVED_TYPE_IMAGE, {".png", ".jpg"}, "winsysicon:7"},
        {"Audio Files", PERCEIVED_TYPE_AUDIO, {".mp3", ".wav"}, "winsysicon:3"},
        {"Video Files", PERCEIVED_TYPE_VIDEO, {".avi"}, "winsysicon:5"},
        {"Text Files", PERCEIVED_TYPE_TEXT, {".txt"}, "winsysicon:9"},
    };
    std::vector<P<IFileType>> types;
    struct Collector : IFileTypeVisitor {
        std::vector<P<IFileType>>* types;
        bool visit(IFileType* type, int) override {
            types->push_back(type);
            return true;
        }
    } collector;
    collector.types = &types;
    EXPECT_TRUE(m_manager->enumFileTypes(&collector, 0));
    ASSERT_EQ(types.size(), 11u);
    for (size_t i = 0; i < 4; ++i) {
        // Seven extension types take the places 0 to 6, so the groups start at 7 and end at 10.
        P<IWin32FileType> group = cast<IWin32FileType>(types[7 + i]);
        EXPECT_TRUE(group->isGroup());
        EXPECT_EQ(textOf(group->getDescription()), groups[i].description);
        EXPECT_EQ(group->getPerceivedType(), groups[i].perceivedType);
        EXPECT_EQ(extensionsOf(group), groups[i].extensions);
        EXPECT_EQ(iconOf(group), groups[i].icon);
    }
    P<IWin32FileType> mp3 = cast<IWin32FileType>(types[1]);
    EXPECT_FALSE(mp3->isGroup());
    EXPECT_EQ(mp3->getPerceivedType(), PERCEIVED_TYPE_AUDIO);
    EXPECT_EQ(extensionsOf(mp3), std::vector<std::string>{".mp3"});
    // A single type keeps index 0 as its icon, although the audio group passes over this same
    // member and takes the 3 of ".wav".
    EXPECT_EQ(iconOf(mp3), "winsysicon:0");
    // The walk ended at the first key that is no extension, and ran once.
    EXPECT_EQ(m_lookups->keyQueries, 9);
    // A null visitor is accepted and counts as a completed enumeration.
    EXPECT_TRUE(m_manager->enumFileTypes(nullptr, 0));
    EXPECT_EQ(m_lookups->keyQueries, 9);
}

TEST_F(CFileTypesManagerTest, AVisitorThatStopsLoadingMakesTheNextCallLoadAgain) {
    recordRegistry();
    CCountingVisitor stopsAtThird(3);
    // The stop comes while the list is still being loaded, so the load is given up and the answer
    // is false.
    EXPECT_FALSE(m_manager->enumFileTypes(&stopsAtThird, 77));
    EXPECT_EQ(stopsAtThird.descriptions, (std::vector<std::string>{"Video clip", "MP3 audio", "PNG image"}));

    // Stopping at a group does not stop the groups after it, nor the loading.
    CCountingVisitor stopsAtGroups(-1, true);
    EXPECT_TRUE(m_manager->enumFileTypes(&stopsAtGroups, 77));
    EXPECT_EQ(stopsAtGroups.descriptions.front(), "Video clip");
    // Seven extension types and four groups make 11. The three types seen before the first stop do
    // not turn up twice, so nothing of the abandoned load is left in the list.
    EXPECT_EQ(stopsAtGroups.descriptions.size(), 11u);

    // Once loaded, a stop is the answer.
    CCountingVisitor stopsAtFirst(1);
    EXPECT_FALSE(m_manager->enumFileTypes(&stopsAtFirst, 77));
    EXPECT_EQ(stopsAtFirst.descriptions.size(), 1u);
}

TEST_F(CFileTypesManagerTest, NoGroupsWithoutPerceivedTypes) {
    recordRegistry();
    m_lookups->perceivedTypesExist = false;
    std::wstring longName = L"." + std::wstring(300, L'a');
    // Placed behind "*", the long name becomes the first extension to be visited. It has 301
    // characters with its dot, more than the manager keeps.
    m_lookups->keys.insert(m_lookups->keys.begin() + 1, longName);
    CCountingVisitor visitor;
    EXPECT_TRUE(m_manager->enumFileTypes(&visitor, 77));
    // The long name and the seven recorded extensions make 8. Without perceived types there are no
    // groups to add.
    EXPECT_EQ(visitor.descriptions.size(), 8u);
    EXPECT_EQ(m_lookups->perceivedQueries, 0);
    // Key names are cut to 256 characters.
    EXPECT_EQ(visitor.firstExtensions[0], "." + std::string(255, 'a'));
}

// Follows the sources of an extension's type: the description comes from the association data, and
// the icon from the default icon, else from the shell, else from the standard icons. Where the
// shell supplies the icon, its type name replaces the description too: ".abc" is recorded as "ABC
// file" and ends up as "ABC by the shell".
TEST_F(CFileTypesManagerTest, ExtensionTypesComeFromTheAssociationData) {
    m_lookups->friendlyNames = {{L".txt", L"Text Document"}, {L".dll", L"Application extension"},
                                {L".abc", L"ABC file"},      {L"*.abc", L"ABC file"},
                                {L".def", L"DEF file"},      {L".exe", L"Application"},
                                {L".ico", L"Icon"},          {L".blank", L""}};
    m_lookups->defaultIcons = {{L".txt", L"\"C:\\Program Files\\App\\app.dll\",3"},
                               {L".dll", L"'C:\\Windows\\system32\\shell32.dll',-154"},
                               {L".ico", L"%1"},
                               {L".blank", L"C:\\x.dll,1"}};
    m_lookups->namedInfos = {{L"*.abc", {12, L"ABC by the shell"}}};
    // The standard icons live in different modules depending on the Windows version, so the
    // expected URIs are taken from the icon factory instead of being written out.
    P<IIconFactory> icons = getGlobal<IIconFactory>();

    struct Case {
        const wchar_t* extension;
        const char* description;
        std::string icon;
    };
    const Case cases[] = {
        // Quotes go before the location becomes a URI.
        {L".TXT", "Text Document", "winresicon:" + textOf(fileURI(L"C:\\Program Files\\App\\app.dll,3")->getPath())},
        {L".dll", "Application extension",
         "winresicon:" + textOf(fileURI(L"C:\\Windows\\system32\\shell32.dll,-154")->getPath())},
        // Without a default icon, the shell's icon of the name, else the generic document.
        {L".abc", "ABC by the shell", "winsysicon:12"},
        {L"*.abc", "ABC by the shell", "winsysicon:12"},
        {L".def", "DEF file", "winresicon:" + textOf(icons->getStandardIconURI(1)->getPath())},
        // An icon of each file itself is no icon of the extension.
        {L".ico", "Icon", "winresicon:" + textOf(icons->getStandardIconURI(1)->getPath())},
        {L".exe", "Application", "winresicon:" + textOf(icons->getStandardIconURI(2)->getPath())},
    };
    for (const Case& c : cases) {
        P<IFileType> type = m_manager->getFileType(String(c.extension));
        ASSERT_NE(type, nullptr) << textOf(String(c.extension));
        EXPECT_EQ(textOf(type->getDescription()), c.description);
        EXPECT_EQ(iconOf(type), c.icon) << textOf(String(c.extension));
        // The type reports the extension as it was asked for, so ".TXT" stays in capitals and
        // "*.abc" keeps its star.
        EXPECT_EQ(extensionsOf(type), std::vector<std::string>{textOf(String(c.extension))});
    }
    // The shell was asked for "*.abc" both times, never "**.abc".
    int starred = 0;
    for (const CRecordedLookups::InfoQuery& query : m_lookups->infoQueries)
        starred += query.path == L"*.abc" ? 1 : 0;
    // One question came from ".abc", which gets a star in front, and one from "*.abc", which has
    // it already. The second was asked because the two spellings are cached apart.
    EXPECT_EQ(starred, 2);
    // Programs get standard icon 2 without their default icon being looked up.
    EXPECT_EQ(std::count(m_lookups->defaultIconQueries.begin(), m_lookups->defaultIconQueries.end(), L".exe"), 0);

    // No description, or an empty one: nothing, and nothing cached.
    EXPECT_EQ(m_manager->getFileType(String(".nothing")), nullptr);
    EXPECT_EQ(m_manager->getFileType(String(".nothing")), nullptr);
    EXPECT_EQ(std::count(m_lookups->friendlyQueries.begin(), m_lookups->friendlyQueries.end(), L".nothing"), 2);
    // A default icon is recorded for ".blank", but it does not make up for the empty description.
    EXPECT_EQ(m_manager->getFileType(String(".blank")), nullptr);
}

TEST_F(CFileTypesManagerTest, ExtensionTypesAreCachedWhateverTheirCase) {
    m_lookups->friendlyNames = {{L".txt", L"Text Document"}};
    m_lookups->defaultIcons = {{L".txt", L"C:\\x.dll,1"}};
    P<IFileType> upper = m_manager->getFileType(String(".TXT"));
    ASSERT_NE(upper, nullptr);
    // Comparing the pointers shows that the same object came back, not just an equal one.
    EXPECT_EQ(m_manager->getFileType(String(".txt")), upper);
    EXPECT_EQ(m_lookups->friendlyQueries.size(), 1u);
    // The cached type keeps the spelling of the first question, even for later callers who ask in
    // lower case.
    EXPECT_EQ(extensionsOf(upper), std::vector<std::string>{".TXT"});
    // So is the type of a file of that extension.
    EXPECT_EQ(m_manager->getFileTypeOf(fileURI(L"C:\\docs\\README.TXT")), upper);
}

// For these types the extension says too little, so the file's own path is put to the shell.
// ".exe" and ".lnk" have no association recorded here at all, and ".ico" is recognised by its
// default icon "%1", which stands for the file itself.
TEST_F(CFileTypesManagerTest, ProgramsShortcutsFoldersAndOwnIconTypesAreAskedPerFile) {
    m_lookups->friendlyNames = {{L".ico", L"Icon"}, {L".txt", L"Text Document"}};
    m_lookups->defaultIcons = {{L".ico", L"\"%1\""}, {L".txt", L"C:\\x.dll,1"}};
    // The keys are whole paths in lower case, because the lookups lower a path before they search
    // for it.
    m_lookups->fileInfos = {{L"c:\\apps\\tool.exe", {41, L"Application"}},
                            {L"c:\\apps\\tool.lnk", {42, L"Shortcut"}},
                            {L"c:\\pictures\\a.ico", {43, L"Icon"}}};
    struct Case {
        const wchar_t* path;
        const char* description;
        const char* icon;
        const char* extension;
    };
    const Case cases[] = {
        {L"C:\\Apps\\Tool.exe", "Application", "winsysicon:41", ".exe"},
        {L"C:\\Apps\\Tool.lnk", "Shortcut", "winsysicon:42", ".lnk"},
        {L"C:\\Pictures\\A.ICO", "Icon", "winsysicon:43", ".ico"},
    };
    for (const Case& c : cases) {
        // The count before the call shows that the last recorded question belongs to this file and
        // not to the one before it.
        const size_t queries = m_lookups->infoQueries.size();
        P<IFileType> type = m_manager->getFileTypeOf(fileURI(c.path));
        ASSERT_NE(type, nullptr);
        EXPECT_EQ(textOf(type->getDescription()), c.description);
        EXPECT_EQ(iconOf(type), c.icon);
        EXPECT_EQ(extensionsOf(type), std::vector<std::string>{c.extension});
        // The file itself was asked, not its name.
        ASSERT_GT(m_lookups->infoQueries.size(), queries);
        EXPECT_EQ(m_lookups->infoQueries.back().flags & SHGFI_USEFILEATTRIBUTES, 0u);
        // Paths that differ in case name one file.
        EXPECT_EQ(m_manager->getFileTypeOf(fileURI(lower(c.path).c_str())), type);
    }

    // A folder the shell cannot read is described by its name and the directory attribute.
    P<IFileType> folder = m_manager->getFileTypeOf(fileURI(L"C:\\Data\\Archive.Old\\"));
    ASSERT_NE(folder, nullptr);
    EXPECT_EQ(m_lookups->infoQueries.back().attributes, DWORD(FILE_ATTRIBUTE_DIRECTORY));
    EXPECT_EQ(extensionsOf(folder),
              std::vector<std::string>{textOf(fileURI(L"C:\\Data\\Archive.Old\\")->getExtension().toLowerCase())});
    // A URI without a Windows path has no type.
    EXPECT_EQ(m_manager->getFileTypeOf(New<CURI>(String("http://example.com/setup.exe"))), nullptr);
}

// Asks for one file more than the cache holds, so that exactly one type has to go. Each file's
// icon index is its own number, which tells the types apart: file 0 has "winsysicon:0".
TEST_F(CFileTypesManagerTest, TheCacheOfSingleFilesIsBounded) {
    auto pathOf = [](size_t i) { return L"C:\\apps\\tool" + std::to_wstring(i) + L".exe"; };
    const size_t count = CFileTypesManager::kFileCacheLimit + 1;
    // The vector keeps every type alive. Without it a dropped type could be freed and a new one
    // built at the same address, and comparing the pointers would prove nothing.
    std::vector<P<IFileType>> types;
    for (size_t i = 0; i < count; ++i) {
        m_lookups->fileInfos[lower(pathOf(i))] = {int(i), L"Application"};
        types.push_back(m_manager->getFileTypeOf(fileURI(pathOf(i).c_str())));
    }
    const size_t queries = m_lookups->infoQueries.size();
    EXPECT_EQ(m_manager->getFileTypeOf(fileURI(pathOf(count - 1).c_str())), types.back());
    // The newest file is still cached, so no question is added. Looking it up must also leave the
    // count alone for the last check of this test.
    EXPECT_EQ(m_lookups->infoQueries.size(), queries);
    // The oldest went first.
    P<IFileType> again = m_manager->getFileTypeOf(fileURI(pathOf(0).c_str()));
    EXPECT_NE(again, types.front());
    EXPECT_EQ(iconOf(again), "winsysicon:0");
    // Building the dropped type again takes a single question to the shell.
    EXPECT_EQ(m_lookups->infoQueries.size(), queries + 1);
}

// Answers every question at once and alike on any thread, giving the processor up before each
// answer so that two threads interleave inside the manager.
class CSharedLookups : public CObject, public virtual IFileTypeLookups {
public:
    // These lookups hold no fields. Counters and lists like those of CRecordedLookups would be
    // changed by both threads at once and would need a lock of their own.
    HRESULT queryAssociation(ASSOCF, ASSOCSTR what, const wchar_t* extension, wchar_t* out, DWORD* outSize) override {
        Sleep(0);
        const std::wstring answer =
            what == ASSOCSTR_FRIENDLYDOCNAME ? std::wstring(extension) + L" document" : L"C:\\icons.dll,3";
        if (answer.size() + 1 > *outSize)
            return HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER);
        std::copy(answer.c_str(), answer.c_str() + answer.size() + 1, out);
        *outSize = DWORD(answer.size() + 1);
        return S_OK;
    }
    DWORD_PTR getFileInfo(const wchar_t*, DWORD, SHFILEINFOW* info, UINT) override {
        Sleep(0);
        info->iIcon = 5;
        wcscpy(info->szTypeName, L"Application");
        return 1;
    }
    bool hasPerceivedTypes() override { return false; }
    HRESULT getPerceivedType(const wchar_t*, int*) override { return E_NOTIMPL; }
    // The test that uses these lookups asks for the types of files and does not enumerate, so an
    // empty registry is enough.
    LONG enumClassKey(DWORD, wchar_t*, DWORD*) override { return ERROR_NO_MORE_ITEMS; }
};

// The manager is one for the whole process. Programs fill and turn over the cache of single files,
// documents the cache of extensions, from two threads at once.
TEST(CFileTypesManager, TwoThreadsAskingAtOnceGetSoundAnswers) {
    P<CFileTypesManager> manager = New<CFileTypesManager>(New<CSharedLookups>());
    std::atomic<int> wrong(0);
    const auto ask = [&](int thread) {
        for (int i = 0; i < 4000; ++i) {
            // 7 and 600 have no common factor, so 600 steps visit every number once, and 4000
            // steps go round more than six times. Thread 1 at step 100 gets (700 + 13) % 600 =
            // 113. The 13 puts it 259 steps ahead of thread 0 in the same cycle, so at equal pace
            // the two ask for different files, yet both come by all of them.
            const int n = (i * 7 + thread * 13) % 600;
            const std::wstring program = L"C:\\apps\\tool" + std::to_wstring(n) + L".exe";
            // Half as many extensions as programs: 5 and 305 both give ".x5", so an extension is
            // asked for again sooner than a program is.
            const std::wstring extension = L".x" + std::to_wstring(n % 300);
            P<IFileType> programType = manager->getFileTypeOf(fileURI(program.c_str()));
            P<IFileType> documentType = manager->getFileTypeOf(fileURI((L"C:\\docs\\a" + extension).c_str()));
            // The description has to carry the extension that was asked for, so an answer meant
            // for another extension counts as wrong, not just a missing one.
            if (!programType || iconOf(programType) != "winsysicon:5" || !documentType ||
                documentType->getDescription()->compare((extension + L" document").c_str()) != 0)
                ++wrong;
        }
    };
    std::thread first(ask, 0);
    std::thread second(ask, 1);
    // Both threads use the manager and the counter by reference, so they have to end before the
    // count is read and before either goes out of scope.
    first.join();
    second.join();
    EXPECT_EQ(wrong.load(), 0);
}

// A test extension of its own in the prefix's HKEY_CLASSES_ROOT, named after the process so that
// tests running side by side do not share it. It is written through that key: Wine shows no
// HKCU\Software\Classes there, and Windows stores a new key where it shows it.
class CFileTypesRegistryTest : public ::testing::Test {
protected:
    // Builds the usual chain of a registered type: the extension's default value names the class,
    // the class's default value is the description, and its DefaultIcon subkey holds the icon
    // location. If one write fails, the test body is skipped, but TearDown still runs and removes
    // what was written.
    void SetUp() override {
        const std::wstring id = std::to_wstring(GetCurrentProcessId());
        m_extension = L".kavutest" + id;
        m_class = L"kavu.testfile" + id;
        ASSERT_EQ(setText(m_extension, nullptr, m_class.c_str()), ERROR_SUCCESS);
        ASSERT_EQ(setText(m_extension, L"PerceivedType", L"text"), ERROR_SUCCESS);
        ASSERT_EQ(setText(m_class, nullptr, L"Kavu Test Document"), ERROR_SUCCESS);
        ASSERT_EQ(setText(m_class + L"\\DefaultIcon", nullptr, iconLocation().c_str()), ERROR_SUCCESS);
    }
    void TearDown() override {
        // SHDeleteKeyW removes a key with everything below it, which the class key needs because
        // of its DefaultIcon subkey.
        SHDeleteKeyW(HKEY_CLASSES_ROOT, m_extension.c_str());
        SHDeleteKeyW(HKEY_CLASSES_ROOT, m_class.c_str());
    }

    // Creates the key if it is missing. A null name writes the key's default value. The size is in
    // bytes and includes the NUL, so "text" takes (4 + 1) * 2 = 10.
    static LONG setText(const std::wstring& key, const wchar_t* name, const wchar_t* text) {
        return SHSetValueW(HKEY_CLASSES_ROOT, key.c_str(), name, REG_SZ, text,
                           DWORD((wcslen(text) + 1) * sizeof(wchar_t)));
    }
    static std::wstring systemFolder() {
        wchar_t folder[MAX_PATH + 1] = {};
        GetSystemDirectoryW(folder, MAX_PATH);
        return folder;
    }
    // The quotes enclose the path alone and the icon number follows them, so the manager has to
    // take them off before it can build a URI.
    static std::wstring iconLocation() { return L"\"" + systemFolder() + L"\\shell32.dll\",3"; }
    std::string extension() const { return textOf(String(m_extension.c_str())); }

    std::wstring m_extension;
    std::wstring m_class;
};

TEST_F(CFileTypesRegistryTest, ATestExtensionHasItsDescriptionAndIcon) {
    // Built without lookups, the manager asks the real shell and registry.
    P<CFileTypesManager> manager = New<CFileTypesManager>();
    std::wstring mixedCase = m_extension;
    // Turns ".kavutest" into ".Kavutest", so the lookup has to succeed in a spelling that was not
    // registered.
    mixedCase[1] = L'K';
    P<IFileType> type = manager->getFileType(String(mixedCase.c_str()));
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(textOf(type->getDescription()), "Kavu Test Document");
    P<IURI> icon = type->getIconURI();
    ASSERT_NE(icon, nullptr);
    EXPECT_TRUE(icon->hasScheme("winresicon"));
    EXPECT_EQ(textOf(icon->getPath()), textOf(fileURI((systemFolder() + L"\\shell32.dll,3").c_str())->getPath()));
    // Loading the icon shows that the URI is not just well formed but names an icon that the icon
    // factory can find.
    EXPECT_EQ(getGlobal<IIconFactory>()->loadIcon(icon)->getSize(),
              CSize(GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON)));
    // The file does not exist and does not need to: a document's type depends on its extension
    // alone and comes from the cache.
    EXPECT_EQ(manager->getFileTypeOf(fileURI((L"C:\\somewhere\\notes" + mixedCase).c_str())), type);
}

TEST_F(CFileTypesRegistryTest, TheFullListHoldsTheRegisteredExtensions) {
    P<CFileTypesManager> manager = New<CFileTypesManager>();
    struct Collector : IFileTypeVisitor {
        std::vector<std::string> extensions;
        int groups = 0;
        bool visit(IFileType* type, int) override {
            // A group can hold several extensions, so it is kept away from the checks below, which
            // expect exactly one.
            if (cast<IWin32FileType>(type)->isGroup()) {
                ++groups;
                return true;
            }
            std::vector<std::string> own = extensionsOf(type);
            EXPECT_EQ(own.size(), 1u);
            EXPECT_EQ(own[0][0], '.') << own[0];
            extensions.push_back(own[0]);
            return true;
        }
    } collector;
    EXPECT_TRUE(manager->enumFileTypes(&collector, 0));
    EXPECT_GT(collector.extensions.size(), 1u);
    // The list depends on the machine, so the test looks for the one extension it registered and
    // does not compare the whole.
    EXPECT_NE(std::find(collector.extensions.begin(), collector.extensions.end(), extension()),
              collector.extensions.end());
}

// Descriptions depend on the system and its language, so they are only checked for not being
// empty.
TEST(CFileTypesManager, DescribesFoldersAndProgramsOfTheSystem) {
    EXPECT_NE(cast<CFileTypesManager>(getGlobal<IFileTypesManager>()), nullptr);
    P<CFileTypesManager> manager = New<CFileTypesManager>();
    wchar_t windows[MAX_PATH + 1] = {};
    GetWindowsDirectoryW(windows, MAX_PATH);
    const std::wstring folder = std::wstring(windows) + L"\\";
    P<IFileType> folderType = manager->getFileTypeOf(fileURI(folder.c_str()));
    ASSERT_NE(folderType, nullptr);
    EXPECT_FALSE(folderType->getDescription()->isEmpty());
    EXPECT_TRUE(folderType->getIconURI()->hasScheme("winsysicon"));
    P<IFileType> program = manager->getFileTypeOf(fileURI((std::wstring(windows) + L"\\notepad.exe").c_str()));
    ASSERT_NE(program, nullptr);
    EXPECT_FALSE(program->getDescription()->isEmpty());
    EXPECT_EQ(extensionsOf(program), std::vector<std::string>{".exe"});
    // The index was given out by the real shell, so it has to name an icon that the factory can
    // load from the system's image list.
    EXPECT_NO_THROW(getGlobal<IIconFactory>()->loadIcon(program->getIconURI()));
}

}  // namespace
}  // namespace win32
}  // namespace kavu
