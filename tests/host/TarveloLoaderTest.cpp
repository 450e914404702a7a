// The loader a host uses for tarvelo.dll: it owns the module once, finds every export, and names files
// by the "file" URIs the filter's "uri" parameter takes.
#include "filter/TarveloLoader.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "tests/support/TempFolder.h"

namespace {

using tarvelo::fileUriOf;
using tarvelo::TarveloLoader;

// GetModuleHandleW does not add a reference, so asking does not change how long the module stays
// loaded.
bool dllIsLoaded() {
    return GetModuleHandleW(L"tarvelo.dll") != nullptr;
}

TEST(TarveloLoader, FreesTheModuleOnceWhenItGoes) {
    // The end state is compared with this one and not with "unloaded", because something else in
    // the test process may already hold the DLL.
    const bool loadedBefore = dllIsLoaded();
    {
        TarveloLoader first;
        ASSERT_TRUE(first.isLoaded()) << "LoadLibraryW failed with " << first.loadError();
        EXPECT_EQ(0u, first.loadError());
        {
            TarveloLoader second;
            EXPECT_EQ(first.module(), second.module());
        }
        // The second loader's going took only its own reference.
        EXPECT_TRUE(dllIsLoaded());
        EXPECT_NE(nullptr, first.find<qfilter_instance_fn>("qfilter_getInputCount"));
    }
    EXPECT_EQ(loadedBefore, dllIsLoaded());
}

TEST(TarveloLoader, FindsEveryExport) {
    TarveloLoader loader;
    ASSERT_TRUE(loader.isLoaded());
    EXPECT_TRUE(loader.hasFrameFunctions());
    EXPECT_NE(nullptr, loader.setInputImage);
    EXPECT_NE(nullptr, loader.open);
    EXPECT_NE(nullptr, loader.nextFrame);
    EXPECT_NE(nullptr, loader.endReadFrame);
    EXPECT_NE(nullptr, loader.getInputCount);
    // An unknown name must give null, which shows that the non-null results above mean something.
    EXPECT_EQ(nullptr, loader.find<qfilter_close_fn>("qfilter_noSuchFunction"));
}

TEST(TarveloLoader, ReportsADllThatDoesNotLoad) {
    TarveloLoader loader(L"tarvelo-not-here.dll");
    EXPECT_FALSE(loader.isLoaded());
    EXPECT_EQ(static_cast<DWORD>(ERROR_MOD_NOT_FOUND), loader.loadError());
    EXPECT_FALSE(loader.hasFrameFunctions());
    // Here the name is a real export; the null comes from there being no module to search.
    EXPECT_EQ(nullptr, loader.find<qfilter_close_fn>("qfilter_close"));
}

// Backslashes become slashes and the drive's colon stays; other bytes outside the unreserved set
// are escaped one by one in UTF-8, so U+00DC gives %C3%9C, two escapes for one character.
TEST(TarveloLoader, FileUriEscapesAllButUnreservedBytes) {
    const struct {
        const wchar_t* path;
        const char* uri;
    } cases[] = {
        {L"C:\\dir\\a b.srt", "file:///C:/dir/a%20b.srt"},
        {L"C:\\dir\\100%#?.srt", "file:///C:/dir/100%25%23%3F.srt"},
        {L"C:\\\u00DCber\\\u6F22.srt", "file:///C:/%C3%9Cber/%E6%BC%A2.srt"},
        {L"C:\\a-b_c.d~e\\f.srt", "file:///C:/a-b_c.d~e/f.srt"},
        // The path is made full first, which also drops its dot segments.
        {L"C:\\dir\\..\\other\\.\\x.srt", "file:///C:/other/x.srt"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.uri, fileUriOf(c.path)) << std::string(tarvelo::utf8Of(c.path));
}

TEST(TarveloLoader, FileUriOfARelativePathStartsAtTheCurrentFolder) {
    wchar_t before[MAX_PATH];
    // The current folder belongs to the whole process, so it is saved here and put back before the
    // expectations run, whatever they find.
    ASSERT_GT(GetCurrentDirectoryW(MAX_PATH, before), 0u);
    const kavu::test::TempFolder temp;
    ASSERT_TRUE(SetCurrentDirectoryW(temp.path().c_str()));
    const std::wstring folder = temp.path() + L"\\";
    const std::string relative = fileUriOf(L"sub\\a b.srt");
    SetCurrentDirectoryW(before);
    EXPECT_EQ(fileUriOf(folder + L"sub\\a b.srt"), relative);
    // This also requires the temporary folder to be on drive C.
    EXPECT_EQ(0u, relative.find("file:///C:/")) << relative;
}

}  // namespace
