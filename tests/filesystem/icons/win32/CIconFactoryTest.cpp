#include "filesystem/icons/win32/CIconFactory.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/errors/CError.h"
#include "core/errors/CInvalidArgError.h"
#include "core/errors/CParseError.h"
#include "core/globals/CGlobalObjFactory.h"
#include "core/object/Cast.h"
#include "core/object/New.h"
#include "core/win32/CScopedHandle.h"
#include "core/win32/CScopedMemoryDC.h"
#include "core/win32/TScopedGdiObject.h"
#include "data/uri/CURI.h"
#include "filesystem/icons/win32/CWin32IconHandleURI.h"
#include "filesystem/icons/win32/IWin32Icon.h"
#include "filesystem/icons/win32/IconURIs.h"
#include "system/ISystem.h"
#include "tests/filesystem/icons/win32/IconFileBytes.h"
#include "tests/gui/win32/GdiTestSupport.h"
#include "tests/support/StringText.h"
#include "tests/support/TempFolder.h"

namespace kavu {
namespace win32 {
namespace {

using kavu::test::textOf;
using test::isLiveIcon;

P<IURI> uriOf(const std::string& text) {
    return New<CURI>(String::copyOf(text.c_str()));
}

CSize smallIconSize() {
    return CSize(GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON));
}

std::string descriptionOf(const CException& error) {
    return textOf(error.getDescription());
}

// The colour pixels of an icon (or those of its AND mask, black for 0), top row first, as 32-bit
// values (blue in the low byte).
std::vector<uint32_t> pixelsOf(IIcon* icon, bool ofMask = false) {
    HICON handle = cast<IWin32Icon>(icon)->getHandle();
    ICONINFO info = {};
    if (!GetIconInfo(handle, &info))
        return {};
    TScopedGdiObject<HBITMAP> colour(info.hbmColor);
    TScopedGdiObject<HBITMAP> mask(info.hbmMask);
    const CSize size = icon->getSize();
    BITMAPINFO header = test::topDownDibInfo(size.width, size.height);
    std::vector<uint32_t> pixels(size_t(size.width) * size_t(size.height));
    CScopedMemoryDC dc(CreateCompatibleDC(nullptr));
    if (GetDIBits(dc.get(), ofMask ? mask.get() : colour.get(), 0, UINT(size.height), pixels.data(), &header,
                  DIB_RGB_COLORS) == 0)
        return {};
    return pixels;
}

// A 16 x 16 picture whose pixels all differ and whose red and blue differ everywhere.
std::vector<uint32_t> testPicture() {
    std::vector<uint32_t> pixels(16 * 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            pixels[size_t(y * 16 + x)] = 0xFF000000u | uint32_t(x * 16) << 16 | uint32_t(y * 8) << 8 | 0x0Fu;
    return pixels;
}

// An icon file in a folder of the test's own for the length of a test.
class CIconFileFixture : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_folder.write(L"icon.ico", test::iconFileBytes(0xFF2040C0))); }

    String path() const { return String::copyOf(m_folder.pathOf(L"icon.ico").c_str()); }
    P<IURI> fileURI() const { return getGlobal<ISystem>()->fromWindowsPath(path()); }

    test::TempFolder m_folder;
};

TEST(CIconFactory, IsTheGlobalIconFactory) {
    P<IIconFactory> factory = getGlobal<IIconFactory>();
    ASSERT_NE(factory, nullptr);
    EXPECT_NE(cast<CIconFactory>(factory), nullptr);
    EXPECT_EQ(factory, getGlobal<IIconFactory>());
}

TEST(CIconFactory, StandardIconsFollowTheWindowsVersion) {
    struct Case {
        int number;
        const char* vistaOrLater;
        const char* beforeVista;
    };
    const Case cases[] = {
        {0, "winresicon:shell32.dll,-1", "winresicon:shell32.dll,-1"},
        {1, "winresicon:imageres.dll,-2", "winresicon:shell32.dll,-2"},
        {2, "winresicon:imageres.dll,-15", "winresicon:shell32.dll,-3"},
        {5, "winresicon:imageres.dll,-25", "winresicon:shell32.dll,-18"},
        {7, "winresicon:imageres.dll,-1024", "winresicon:shell32.dll,-44"},
        {9, "winresicon:shell32.dll,-299", "winresicon:shell32.dll,-299"},
        {10, "winresicon:imageres.dll,-61", "winresicon:shell32.dll,-302"},
        {12, "winresicon:explorer.exe,-101", "winresicon:explorer.exe,-101"},
        {13, "winresicon:shell32,-1", "winresicon:shell32,-1"},
        {-1, "winresicon:shell32,-1", "winresicon:shell32,-1"},
        {INT_MIN, "winresicon:shell32,-1", "winresicon:shell32,-1"},
    };
    P<CIconFactory> vista = New<CIconFactory>(nullptr, true);
    P<CIconFactory> older = New<CIconFactory>(nullptr, false);
    for (const Case& c : cases) {
        EXPECT_EQ(textOf(vista->getStandardIconURI(c.number)->toString()), c.vistaOrLater) << c.number;
        EXPECT_EQ(textOf(older->getStandardIconURI(c.number)->toString()), c.beforeVista) << c.number;
    }
    P<IURI> uri = vista->getStandardIconURI(1);
    EXPECT_TRUE(uri->hasScheme("winresicon"));
    EXPECT_EQ(textOf(uri->getPath()), "imageres.dll,-2");
}

TEST(CIconFactory, LoadsStandardIconsOfTheShell) {
    // imageres.dll may be missing (Wine has none), Wine's shell32.dll has no icon 299 and its
    // explorer.exe no icons, and the module "shell32" of unknown numbers is found by name only where
    // the system adds ".dll": the other icons of shell32.dll are loaded from both tables.
    const bool flags[] = {true, false};
    for (bool vistaOrLater : flags) {
        P<CIconFactory> factory = New<CIconFactory>(nullptr, vistaOrLater);
        for (int number = 0; number <= 13; ++number) {
            P<IURI> uri = factory->getStandardIconURI(number);
            const std::string path = textOf(uri->getPath());
            if (path.compare(0, 12, "shell32.dll,") != 0 || path == "shell32.dll,-299")
                continue;
            P<IIcon> icon = factory->loadIcon(uri);
            EXPECT_EQ(icon->getSize(), smallIconSize()) << path;
            EXPECT_TRUE(cast<IWin32Icon>(icon)->ownsHandle());
        }
    }
}

TEST(CIconFactory, LoadsResourceIconsByIndexAndById) {
    P<IIconFactory> factory = getGlobal<IIconFactory>();
    const char* loadable[] = {"winresicon:shell32.dll,0", "winresicon:shell32.dll,abc", "winresicon:shell32.dll",
                              "winresicon:shell32.dll,-1", "winresicon:shell32.dll,3"};
    for (const char* text : loadable) {
        P<IIcon> icon = factory->loadIcon(uriOf(text));
        EXPECT_EQ(icon->getSize(), smallIconSize()) << text;
    }
    // A number that is not decimal names icon 0.
    EXPECT_EQ(pixelsOf(factory->loadIcon(uriOf("winresicon:shell32.dll,abc"))),
              pixelsOf(factory->loadIcon(uriOf("winresicon:shell32.dll,0"))));

    const char* missing[] = {"winresicon:nosuch.dll,-1", "winresicon:shell32.dll,99999",
                             "winresicon:shell32.dll,-32000"};
    for (const char* text : missing) {
        try {
            factory->loadIcon(uriOf(text));
            ADD_FAILURE() << text << " loaded";
        } catch (const CError& error) {
            EXPECT_EQ(descriptionOf(error),
                      std::string("CIconFactory::loadIcon: ResourceIcon with URI: ") + text + " could not be loaded");
            EXPECT_EQ(textOf(error.getTitle()), "Error");
        }
    }
}

TEST(CIconFactory, LoadsSystemImageListIcons) {
    EXPECT_EQ(textOf(createSystemIconURI(-3)->toString()), "winsysicon:-3");
    EXPECT_EQ(textOf(createSystemIconURI(42)->toString()), "winsysicon:42");
    P<IIconFactory> factory = getGlobal<IIconFactory>();
    P<IIcon> icon = factory->loadIcon(createSystemIconURI(0));
    EXPECT_EQ(icon->getSize(), smallIconSize());
    EXPECT_TRUE(cast<IWin32Icon>(icon)->ownsHandle());

    EXPECT_THROW(factory->loadIcon(uriOf("winsysicon:abc")), CParseError);
    try {
        factory->loadIcon(uriOf("winsysicon:100000"));
        ADD_FAILURE() << "an index beyond the list loaded";
    } catch (const CParseError&) {
        ADD_FAILURE() << "a decimal index is no parse error";
    } catch (const CError& error) {
        EXPECT_EQ(descriptionOf(error), "Error loading icon 'winsysicon:100000'.");
    }
    // Without an image list nothing can be loaded.
    EXPECT_THROW(New<CIconFactory>(nullptr, true)->loadIcon(createSystemIconURI(0)), CError);
}

TEST_F(CIconFileFixture, IconFileURIsNameTheFileAndTheIndex) {
    P<IURI> uri = createIconFileURI(path(), 0);
    EXPECT_TRUE(uri->hasScheme("iconfile"));
    EXPECT_EQ(textOf(uri->getPath()), textOf(fileURI()->getPath()));
    EXPECT_EQ(textOf(uri->getFragment()), "0");
    EXPECT_FALSE(uri->hasPort());
    EXPECT_FALSE(uri->hasQuery());
    EXPECT_EQ(textOf(createIconFileURI(path(), -1)->getFragment()), "-1");
}

TEST_F(CIconFileFixture, LoadsIconFilesWithAndWithoutIndex) {
    P<IIconFactory> factory = getGlobal<IIconFactory>();
    const std::vector<uint32_t> expected(16 * 16, 0xFF2040C0);
    // With an index the icon is extracted, without one the file is loaded; both icons own their handle.
    for (int index : {0, -1}) {
        P<IIcon> icon = factory->loadIcon(createIconFileURI(path(), index));
        EXPECT_EQ(icon->getSize(), smallIconSize()) << index;
        EXPECT_TRUE(cast<IWin32Icon>(icon)->ownsHandle()) << index;
        if (smallIconSize() == CSize(16, 16)) {
            EXPECT_EQ(pixelsOf(icon), expected) << index;
        }
    }
    P<IURI> fragmentless = New<CURI>(String("iconfile"), fileURI()->getPath(), fileURI()->getHost(), String(null),
                                     String(null), String(null), String(""));
    EXPECT_EQ(factory->loadIcon(fragmentless)->getSize(), smallIconSize());

    P<IURI> beyond = createIconFileURI(path(), 1);
    try {
        factory->loadIcon(beyond);
        ADD_FAILURE() << "an icon file has one icon";
    } catch (const CError& error) {
        EXPECT_EQ(descriptionOf(error), "Error loading icon '" + textOf(beyond->toString()) + "'.");
    }
    EXPECT_THROW(factory->loadIcon(createIconFileURI(path() + "-missing.ico", -1)), CError);
}

TEST_F(CIconFileFixture, OtherSchemesGoToTheIconHandleLoader) {
    P<IIconFactory> factory = getGlobal<IIconFactory>();
    EXPECT_EQ(factory->loadIcon(fileURI())->getSize(), smallIconSize());

    HICON handle = test::makeColourIcon(16, 16, 0xFF00FF00);
    P<IIcon> fromHandle = factory->loadIcon(createIconHandleURI(handle));
    EXPECT_EQ(cast<IWin32Icon>(fromHandle)->getHandle(), handle);
    EXPECT_TRUE(cast<IWin32Icon>(fromHandle)->ownsHandle());

    // A module resource, loaded as the icon's own: IDI_APPLICATION of user32.
    const std::string moduleResource =
        "winModRes://" + std::to_string(uintptr_t(GetModuleHandleW(L"user32.dll"))) + "/*32512";
    P<IIcon> fromModule = factory->loadIcon(uriOf(moduleResource));
    EXPECT_EQ(fromModule->getSize(), smallIconSize());
    EXPECT_TRUE(cast<IWin32Icon>(fromModule)->ownsHandle());

    const char* unloadable[] = {"file:///C:/no/such/icon.ico", "http://example.com/a.ico", "winHandle:/0"};
    for (const char* text : unloadable) {
        try {
            factory->loadIcon(uriOf(text));
            ADD_FAILURE() << text << " loaded";
        } catch (const CError& error) {
            EXPECT_EQ(descriptionOf(error), std::string("Error loading icon '") + text + "'.");
        }
    }
}

// File objects keep their icon URI and load it again: every icon is the one owner of its handle,
// and an icon outlives the icons loaded from the URI before it.
TEST(CIconFactory, AnIconHandleUriLoadedTwiceGivesIconsOfTheirOwn) {
    P<IIconFactory> factory = getGlobal<IIconFactory>();
    P<IURI> uri = createIconHandleURI(test::makeColourIcon(16, 16, 0xFF00FF00));
    P<IIcon> first = factory->loadIcon(uri);
    P<IIcon> second = factory->loadIcon(uri);
    const HICON firstHandle = cast<IWin32Icon>(first)->getHandle();
    const HICON secondHandle = cast<IWin32Icon>(second)->getHandle();
    EXPECT_NE(firstHandle, secondHandle);
    EXPECT_TRUE(cast<IWin32Icon>(second)->ownsHandle());
    first.release();
    EXPECT_FALSE(isLiveIcon(firstHandle));
    ASSERT_TRUE(isLiveIcon(secondHandle)) << "the second icon holds a dead handle";
    EXPECT_EQ(pixelsOf(second), std::vector<uint32_t>(16 * 16, 0xFF00FF00));
    second.release();
    EXPECT_FALSE(isLiveIcon(secondHandle));
    // The handle the URI named is gone: a clear error, never an icon over a dead handle.
    EXPECT_THROW(factory->loadIcon(uri), CError);
}

// Wine makes a new handle for every shared load of a file, so a load that left its handle to the
// system would leak one each time until no icon can be made.
TEST_F(CIconFileFixture, LoadingAnIconFileAgainAndAgainLeaksNoHandle) {
    P<IIconFactory> factory = getGlobal<IIconFactory>();
    const P<IURI> uris[] = {createIconFileURI(path(), -1), fileURI()};
    for (const P<IURI>& uri : uris)
        factory->loadIcon(uri);
    const long before = test::iconObjectMeasure();
    for (int i = 0; i < 10000; ++i) {
        P<IIcon> icon = factory->loadIcon(uris[i % 2]);
        const HICON handle = cast<IWin32Icon>(icon)->getHandle();
        icon.release();
        if (i < 2) {
            EXPECT_FALSE(isLiveIcon(handle))
                << "the icon of " << textOf(uris[i]->toString()) << " left its handle behind";
        }
    }
    const long after = test::iconObjectMeasure();
    // A few handles of the system's own may come and go; a leak is one handle per load.
    EXPECT_LT(std::labs(after - before), 100) << before << " " << after;
}

// A number beyond int names no icon: the factory raises its error instead of loading the icon that
// the number's low 32 bits name.
TEST_F(CIconFileFixture, NumbersBeyondIntRaiseInsteadOfWrapping) {
    P<IIconFactory> factory = getGlobal<IIconFactory>();
    const std::string iconFile = textOf(createIconFileURI(path(), 0)->toString());
    const std::string beyond[][2] = {
        {"winsysicon:4294967296", "Error loading icon 'winsysicon:4294967296'."},
        {"winsysicon:-4294967296", "Error loading icon 'winsysicon:-4294967296'."},
        {"winsysicon:18446744073709551616", "Error loading icon 'winsysicon:18446744073709551616'."},
        {"winresicon:shell32.dll,4294967299",
         "CIconFactory::loadIcon: ResourceIcon with URI: winresicon:shell32.dll,4294967299 could not be loaded"},
        {iconFile.substr(0, iconFile.size() - 1) + "4294967296",
         "Error loading icon '" + iconFile.substr(0, iconFile.size() - 1) + "4294967296'."},
    };
    for (const auto& c : beyond) {
        try {
            factory->loadIcon(uriOf(c[0]));
            ADD_FAILURE() << c[0] << " loaded";
        } catch (const CParseError&) {
            ADD_FAILURE() << c[0] << " is a decimal number";
        } catch (const CError& error) {
            EXPECT_EQ(descriptionOf(error), c[1]);
        }
    }
    // Leading zeros and signs still read as the numbers they are.
    for (const char* text : {"winsysicon:000000000000", "winsysicon:+0", "winresicon:shell32.dll,-00000000001"})
        EXPECT_EQ(factory->loadIcon(uriOf(text))->getSize(), smallIconSize()) << text;
}

// The number of a "winresicon" URI follows its last comma, so a module whose path holds a comma loads.
TEST(CIconFactory, ResourceIconsOfAModuleWithACommaInItsPathLoad) {
    const test::TempFolder folder(L"kavu-icons,with,commas");
    const std::wstring path = folder.pathOf(L"icon,with,commas.ico");
    ASSERT_TRUE(test::writeFile(path, test::iconFileBytes(0xFF2040C0)));
    P<IURI> file = getGlobal<ISystem>()->fromWindowsPath(String::copyOf(path.c_str()));
    P<IIconFactory> factory = getGlobal<IIconFactory>();
    for (const char* number : {",0", ",abc"}) {
        P<IURI> uri = New<CURI>(String("winresicon"), file->getPath() + number, String(null), String(null),
                                String(null), String(null), String(null));
        try {
            EXPECT_EQ(factory->loadIcon(uri)->getSize(), smallIconSize()) << number;
        } catch (const CError& error) {
            ADD_FAILURE() << descriptionOf(error);
        }
    }
}

TEST(CIconFactory, EmbeddedIconsKeepTheirPixels) {
    P<IIconFactory> factory = getGlobal<IIconFactory>();
    const std::vector<uint32_t> picture = testPicture();
    P<IURI> uri = factory->createEmbeddedIconURI(picture.data(), 64, 16);
    EXPECT_TRUE(uri->hasScheme("embeddedresourceicon"));
    EXPECT_FALSE(uri->hasHost());
    // 8 + 1024 bytes are 1376 base64 characters; the writer closes the text with a NUL.
    const String path = uri->getPath();
    const IString::Position end = path->find(0u);
    EXPECT_EQ(end == IString::Position::none() ? path->getLength() : end.charIndex, 1376);
    EXPECT_EQ(path.substring(0, 8), String("EAAAABAA"));
    P<IIcon> icon = factory->loadIcon(uri);
    EXPECT_EQ(icon->getSize(), CSize(16, 16));
    EXPECT_TRUE(cast<IWin32Icon>(icon)->ownsHandle());
    EXPECT_EQ(pixelsOf(icon), picture);
    // The mask leaves every pixel to the colour bitmap.
    EXPECT_EQ(pixelsOf(icon, true), std::vector<uint32_t>(picture.size(), 0));

    // The text survives a round trip through its URI text.
    EXPECT_EQ(pixelsOf(factory->loadIcon(New<CURI>(uri->toString()))), picture);

    // A bottom-up buffer walked from its top row with a negative stride gives the same picture.
    std::vector<uint32_t> bottomUp(picture.size());
    for (int y = 0; y < 16; ++y)
        std::memcpy(&bottomUp[size_t((15 - y) * 16)], &picture[size_t(y * 16)], 64);
    P<IURI> flipped = factory->createEmbeddedIconURI(&bottomUp[15 * 16], -64, 16);
    EXPECT_EQ(textOf(flipped->toString()), textOf(uri->toString()));

    // Not square, and one pixel.
    P<IIcon> wide = factory->loadIcon(factory->createEmbeddedIconURI(picture.data(), 64, 3));
    EXPECT_EQ(wide->getSize(), CSize(16, 3));
    EXPECT_EQ(pixelsOf(wide), std::vector<uint32_t>(picture.begin(), picture.begin() + 48));
    EXPECT_EQ(factory->loadIcon(factory->createEmbeddedIconURI(picture.data(), 4, 1))->getSize(), CSize(1, 1));
}

TEST(CIconFactory, RefusesPicturesWithoutPixels) {
    P<IIconFactory> factory = getGlobal<IIconFactory>();
    const uint32_t pixels[4] = {};
    struct Case {
        const void* pixels;
        int stride;
        int rows;
    };
    const Case cases[] = {{nullptr, 4, 1}, {pixels, 6, 1}, {pixels, -2, 1},
                          {pixels, 0, 1},  {pixels, 4, 0}, {pixels, 4, -1}};
    for (const Case& c : cases)
        EXPECT_THROW(factory->createEmbeddedIconURI(c.pixels, c.stride, c.rows), CInvalidArgError)
            << c.stride << " " << c.rows;
}

// The base64 text of a header of width and rows followed by count bytes of pixels.
std::string embeddedText(int32_t width, int32_t rows, int count) {
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::vector<unsigned char> bytes(8 + size_t(count), 0x7F);
    std::memcpy(&bytes[0], &width, 4);
    std::memcpy(&bytes[4], &rows, 4);
    std::string text;
    uint32_t bits = 0;
    int held = 0;
    for (unsigned char byte : bytes) {
        bits = bits << 8 | byte;
        held += 8;
        while (held >= 6) {
            held -= 6;
            text += alphabet[(bits >> held) & 63];
        }
    }
    if (held > 0)
        text += alphabet[(bits << (6 - held)) & 63];
    return text;
}

TEST(CIconFactory, MalformedEmbeddedIconsRaiseParseErrors) {
    P<IIconFactory> factory = getGlobal<IIconFactory>();
    // A text that holds its pixels loads.
    EXPECT_EQ(factory->loadIcon(uriOf("embeddedresourceicon:" + embeddedText(2, 2, 16)))->getSize(), CSize(2, 2));
    const std::string payloads[] = {
        "",
        "AAAA",
        embeddedText(2, 2, 16).substr(0, 10),
        embeddedText(2, 2, 15),
        embeddedText(0, 4, 64),
        embeddedText(4, 0, 64),
        embeddedText(-4, 4, 64),
        embeddedText(4, -4, 64),
        embeddedText(INT32_MAX, INT32_MAX, 64),
        embeddedText(0x40000000, 4, 64),
        embeddedText(65536, 65536, 64),
    };
    for (const std::string& payload : payloads) {
        P<IURI> uri = New<CURI>(String("embeddedresourceicon"), String::copyOf(payload.c_str()), String(null),
                                String(null), String(null), String(null), String(null));
        EXPECT_THROW(factory->loadIcon(uri), CParseError) << payload.substr(0, 40);
    }
}

}  // namespace
}  // namespace win32
}  // namespace kavu
