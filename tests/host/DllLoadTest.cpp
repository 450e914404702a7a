// Loads tarvelo.dll the way a host does and checks what a host relies on before calling it.
#include <gtest/gtest.h>

#include <windows.h>

namespace {

TEST(DllLoad, LoadsFromTheProgramFolderAndUnloads) {
    HMODULE dll = LoadLibraryW(L"tarvelo.dll");
    ASSERT_NE(dll, nullptr) << "LoadLibraryW failed with " << GetLastError();
    EXPECT_TRUE(FreeLibrary(dll));
}

TEST(DllLoad, LoadsAgainAfterUnload) {
    for (int i = 0; i < 3; ++i) {
        HMODULE dll = LoadLibraryW(L"tarvelo.dll");
        ASSERT_NE(dll, nullptr) << "round " << i;
        ASSERT_TRUE(FreeLibrary(dll));
    }
}

}  // namespace
