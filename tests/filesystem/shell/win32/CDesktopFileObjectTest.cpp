/*
 * Checks the shell's desktop object as the fixed root of the file object tree: what it reports of
 * itself, that its open and closed icons load, and that it refuses changes. Each test makes its
 * own object, so no state passes from one to the next.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/errors/CReadOnlyError.h"
#include "core/globals/CGlobalObjFactory.h"
#include "core/object/New.h"
#include "filesystem/icons/IIcon.h"
#include "filesystem/icons/IIconFactory.h"
#include "filesystem/shell/win32/CDesktopFileObject.h"
#include "tests/support/StringText.h"

namespace kavu {
namespace win32 {
namespace {

using kavu::test::narrow;

TEST(CDesktopFileObjectTest, TheRootIsAFolderWithoutDiskData) {
    P<CDesktopFileObject> desktop = New<CDesktopFileObject>();
    EXPECT_EQ(desktop->getKind(), IFileObject::kFolder);
    EXPECT_TRUE(desktop->isFolder());
    EXPECT_FALSE(desktop->isFile());
    // The shell roots every drive and folder below the desktop.
    EXPECT_TRUE(desktop->canContainObjects());
    EXPECT_TRUE(desktop->canContainFileSystemObjects());
    EXPECT_FALSE(desktop->getName()->isEmpty());
    ASSERT_TRUE(desktop->getURI());
    EXPECT_EQ(narrow(desktop->getURI()->toString()), "shellid:/");
    // -1 stands for a size or time that is not known, since 0 could be a real one; attributes are
    // bits, so 0 simply means that none is set.
    EXPECT_EQ(desktop->getSize(), -1);
    EXPECT_EQ(desktop->getLastAccessTime(), -1);
    EXPECT_EQ(desktop->getLastWriteTime(), -1);
    EXPECT_EQ(desktop->getCreationTime(), -1);
    EXPECT_EQ(desktop->getAttributes(), 0);
    EXPECT_TRUE(desktop->getTypeName()->isNull());
}

TEST(CDesktopFileObjectTest, ItsIconsLoad) {
    P<CDesktopFileObject> desktop = New<CDesktopFileObject>();
    for (bool open : {false, true}) {
        SCOPED_TRACE(open ? "open" : "closed");
        P<IURI> uri = desktop->getIconURI(open);
        ASSERT_TRUE(uri);
        // Loading goes through the global icon factory, so the URI must be one it can resolve and
        // not merely non-null.
        P<IIcon> icon = getGlobal<IIconFactory>()->loadIcon(uri);
        ASSERT_TRUE(icon);
        EXPECT_GT(icon->getSize().width, 0);
    }
}

TEST(CDesktopFileObjectTest, ItCannotBeChanged) {
    P<CDesktopFileObject> desktop = New<CDesktopFileObject>();
    const std::function<void()> setters[] = {
        [&] { desktop->setAttributes(IFileObject::kHidden); },
        [&] { desktop->setCreationTime(0); },
    };
    for (const auto& set : setters) {
        try {
            set();
            // Reached only if the setter returned. ADD_FAILURE does not end the test, so the other
            // setter is still tried.
            ADD_FAILURE() << "the desktop changed";
        } catch (const CReadOnlyError& error) {
            EXPECT_EQ(narrow(error.getDescription()), "The object (desktop) is read-only and cannot be changed.");
        }
    }
    // The refused call passed kHidden, so 0 here shows that nothing was stored before the throw.
    EXPECT_EQ(desktop->getAttributes(), 0);
}

}  // namespace
}  // namespace win32
}  // namespace kavu
