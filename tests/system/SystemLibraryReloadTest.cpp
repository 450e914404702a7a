// A library built over the framework makes its own system object, whose hidden windows belong to a
// window class of that library. Unloading the library must take the windows and the class with it,
// so that the library can be loaded and used again in the same process.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

namespace {

using MissingFileText = int (*)(const char* uriText, wchar_t* buffer, int capacity);

struct WindowsOfModule {
    HINSTANCE module;
    int count;
};

BOOL CALLBACK countWindowOfModule(HWND window, LPARAM data) {
    auto* search = reinterpret_cast<WindowsOfModule*>(data);
    wchar_t name[128] = {};
    GetClassNameW(window, name, 128);
    // Nothing here may throw: this runs inside EnumThreadWindows.
    if (lstrcmpW(name, L"kavu.win32.CMessageWindow.WindowClass") == 0 &&
        reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(window, GWLP_HINSTANCE)) == search->module)
        ++search->count;
    return TRUE;
}

// The framework's windows on this thread that belong to the module.
int windowsOf(HINSTANCE module) {
    WindowsOfModule search = {module, 0};
    EnumThreadWindows(GetCurrentThreadId(), &countWindowOfModule, reinterpret_cast<LPARAM>(&search));
    return search.count;
}

TEST(SystemLibraryReloadTest, TheLibraryWorksAgainAfterBeingUnloaded) {
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE("load " + std::to_string(round));
        HMODULE library = LoadLibraryW(L"systemprobe.dll");
        ASSERT_NE(library, nullptr) << "LoadLibraryW failed with " << GetLastError();
        auto missingFileText =
            reinterpret_cast<MissingFileText>(reinterpret_cast<void (*)()>(GetProcAddress(library, "systemProbeMissingFileText")));
        ASSERT_NE(missingFileText, nullptr);
        EXPECT_EQ(windowsOf(library), 0) << "the system object is made on first use only";

        wchar_t text[256] = {};
        const int length = missingFileText("file:///C:/probe/gone%20away.srt", text, 256);
        EXPECT_EQ(std::wstring(text), L"The file 'C:\\probe\\gone away.srt' was not found.");
        EXPECT_EQ(length, static_cast<int>(std::wstring(text).size()));
        // The message window and the work timer, of the library's own class.
        EXPECT_EQ(windowsOf(library), 2);
        WNDCLASSW info;
        EXPECT_TRUE(GetClassInfoW(library, L"kavu.win32.CMessageWindow.WindowClass", &info));

        ASSERT_TRUE(FreeLibrary(library));
        EXPECT_EQ(GetModuleHandleW(L"systemprobe.dll"), nullptr);
        EXPECT_EQ(windowsOf(library), 0) << "the windows went with the library";
        // Nothing that was queued for them may reach the unloaded code.
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
    }
}

}  // namespace
