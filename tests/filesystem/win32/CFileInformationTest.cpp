#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/errors/CFileNotFoundError.h"
#include "core/object/New.h"
#include "filesystem/win32/CFileInformation.h"
#include "tests/filesystem/TestFileSystem.h"
#include "tests/support/StringText.h"
#include "tests/support/TempFolder.h"

namespace kavu {
namespace win32 {
namespace {

using test::textOf;

// A copy of a test DLL from beside the test program, in a folder that has a drive path.
class TestDllCopy {
public:
    explicit TestDllCopy(const wchar_t* name) : m_name(name) {
        wchar_t program[MAX_PATH] = {};
        GetModuleFileNameW(nullptr, program, MAX_PATH);
        std::wstring source = program;
        // Wine names a program outside every drive "unix\..."; the path that opens it is "\\?\unix\...".
        if (source.compare(0, 5, L"unix\\") == 0)
            source = L"\\\\?\\" + source;
        source = source.substr(0, source.find_last_of(L'\\') + 1) + name;
        CopyFileW(source.c_str(), m_folder.pathOf(name).c_str(), FALSE);
    }
    P<IURI> uri() const { return m_folder.uriOf(m_name); }

private:
    test::TempFolder m_folder;
    std::wstring m_name;
};

std::vector<std::string> stringsOf(IFileInformation* info) {
    return {textOf(info->getCompanyName()),      textOf(info->getLegalCopyright()), textOf(info->getLegalTrademarks()),
            textOf(info->getOriginalFilename()), textOf(info->getProductName()),    textOf(info->getProductVersion()),
            textOf(info->getFileDescription()),  textOf(info->getInternalName())};
}

int64_t diskSizeOf(IURI* uri) {
    WIN32_FILE_ATTRIBUTE_DATA found;
    const String path = getGlobal<IPathes>()->toWindowsPath(uri, false).toUTF16();
    if (!GetFileAttributesExW(path.wideChars(), GetFileExInfoStandard, &found))
        return -1;
    return static_cast<int64_t>((static_cast<uint64_t>(found.nFileSizeHigh) << 32) | found.nFileSizeLow);
}

TEST(CFileInformationTest, ReadsTheStringsOfTheFirstTranslationAndTheVersion) {
    TestDllCopy dll(L"versioned.dll");
    P<IURI> uri = dll.uri();
    P<IFileInformation> info = New<CFileInformation>(uri.get());
    const std::vector<std::string> expected = {
        "Kavu Test Works", "Copyright 2026 Kavu",      "Kavu(tm)", "versioned.dll", "Kavu Versioned",
        "5.6.7.8",         "Version resource fixture", "versioned"};
    EXPECT_EQ(expected, stringsOf(info.get()));
    ASSERT_TRUE(info->hasVersion());
    P<IVersion> version = info->getVersion();
    EXPECT_EQ(1, version->getMajor());
    EXPECT_EQ(2, version->getMinor());
    EXPECT_EQ(3, version->getBuild());
    EXPECT_EQ(4, version->getRevision());
    EXPECT_EQ(diskSizeOf(uri.get()), info->getSize());
    EXPECT_GT(info->getSize(), 0);
    EXPECT_NE(0, info->getFileTimes()->getLastWriteTime());
}

TEST(CFileInformationTest, WithoutATranslationTableOnlyTheVersionIsRead) {
    TestDllCopy dll(L"untranslated.dll");
    P<IFileInformation> info = New<CFileInformation>(dll.uri().get());
    EXPECT_EQ(std::vector<std::string>(8), stringsOf(info.get()));
    EXPECT_FALSE(info->getCompanyName()->isNull());
    ASSERT_TRUE(info->hasVersion());
    EXPECT_EQ(9, info->getVersion()->getMajor());
    EXPECT_EQ(6, info->getVersion()->getRevision());
}

// The crafted resource's last string, "Crafted", has no NUL and claims 30000 characters, far more
// than the version block holds: what is read stays inside the block, whose unwritten part reads as
// the end of the text.
TEST(CFileInformationTest, AStringClaimingMoreThanTheBlockEndsInsideIt) {
    TestDllCopy dll(L"unterminated.dll");
    P<IURI> uri = dll.uri();
    const String path = getGlobal<IPathes>()->toWindowsPath(uri, false).toUTF16();
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeW(path.wideChars(), &handle);
    // The string's value starts 252 bytes into the 266 bytes of the resource.
    const DWORD valueOffset = 252;
    ASSERT_GT(size, 266u);
    {
        // Freed blocks of the reader's size, marked, so that a block it does not zero shows the mark.
        std::vector<std::unique_ptr<unsigned char[]>> marked;
        for (int i = 0; i < 64; ++i) {
            marked.emplace_back(new unsigned char[size]);
            std::memset(marked.back().get(), 0x41, size);
        }
    }
    P<IFileInformation> info = New<CFileInformation>(uri.get());
    const String company = info->getCompanyName();
    EXPECT_TRUE(company->startsWith("Crafted")) << test::textOf(company);
    EXPECT_LE(company->getLength(), int((size - valueOffset) / sizeof(wchar_t))) << "read past the block";
    EXPECT_TRUE(company->find(0x4141u).isNone()) << "read bytes the block was never given";
    ASSERT_TRUE(info->hasVersion());
    EXPECT_EQ(3, info->getVersion()->getMajor());
    EXPECT_EQ(1, info->getVersion()->getRevision());
}

TEST(CFileInformationTest, TextFileHasEmptyStringsNoVersionAndItsSizeAndTimes) {
    test::TempFolder folder;
    folder.write(L"notes.txt", "twelve bytes");
    P<IFileInformation> info = New<CFileInformation>(folder.uriOf(L"notes.txt").get());
    EXPECT_EQ(std::vector<std::string>(8), stringsOf(info.get()));
    EXPECT_FALSE(info->getInternalName()->isNull());
    EXPECT_FALSE(info->hasVersion());
    EXPECT_FALSE(info->getVersion());
    EXPECT_EQ(12, info->getSize());
    EXPECT_NE(0, info->getFileTimes()->getLastWriteTime());
}

TEST(CFileInformationTest, MissingFileRaisesFileNotFound) {
    test::TempFolder folder;
    EXPECT_THROW(New<CFileInformation>(folder.uriOf(L"missing.dll").get()), CFileNotFoundError);
}

}  // namespace
}  // namespace win32
}  // namespace kavu
