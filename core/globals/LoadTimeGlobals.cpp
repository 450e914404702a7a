// The load-time statics of the library, in the order they are built. Statics defined in one file
// are built in the order written, and each registers its destruction in the runtime's exit list
// once built, so they are destroyed in the reverse order. A new load-time static goes into its row
// here, in the order of the rows.
#include "core/globals/LoadTimeGlobals.h"

#include "core/globals/CGlobalObjFactory.h"
#include "core/text/CUnicodeTables.h"
#include "core/text/String.h"
#include "core/threads/Mutex.h"
#include "data/text/Base64.h"
#include "gui/COpacityFactorTable.h"
#include "system/win32/CMessageWindow.h"

namespace kavu {

namespace {

// Plain data, valid before any initialiser of the library runs and after the exit list has run.
constexpr int kMostRows = 16;
const char* s_builtRows[kMostRows];
int s_builtRowCount;
LoadTimeTeardownRecorder s_recorder;

void record(const char* name) {
    if (s_recorder)
        s_recorder(name);
}

// Defined right after its row, so it is built right after the row and destroyed right before it.
class CRowMark {
public:
    explicit CRowMark(const char* name) : m_name(name) {
        if (s_builtRowCount < kMostRows)
            s_builtRows[s_builtRowCount++] = name;
    }
    ~CRowMark() { record(m_name); }
    CRowMark(const CRowMark&) = delete;
    CRowMark& operator=(const CRowMark&) = delete;

private:
    const char* m_name;
};

// Row 1: the global creation mutex; building it makes the shared mutex factory first, so that is
// destroyed after it. Its first use builds it if that comes earlier.
[[maybe_unused]] Mutex& s_creationMutex = getGlobalCreationMutex();
CRowMark s_creationMutexMark("global creation mutex");

}  // namespace

// Row 2: the base64 alphabet of base64Decode.
const std::string g_base64Alphabet("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/");

namespace {

CRowMark s_base64AlphabetMark("base64 alphabet");

// Rows 3, 6 and 8 are constant texts: building Strings of them at load would make the encoding
// globals before any service is asked for, and nothing reads them.
const wchar_t* const kDialogFactoryIds[] = {
    L"kavu.gui.MessageBoxFactory",
    L"kavu.gui.FolderDialogFactory",
    L"kavu.gui.FileDialogFactory",
};

}  // namespace

// Row 4: the class name of the message windows.
const String win32::CMessageWindow::s_windowClassName(L"kavu.win32.CMessageWindow.WindowClass");

namespace {

CRowMark s_windowClassNameMark("message window class name");

}  // namespace

// Row 5: the Unicode case tables. Built here, so that they outlive every global torn down below.
CUnicodeTables CUnicodeTables::s_global;

namespace {

CRowMark s_unicodeTablesMark("Unicode case tables");

const wchar_t* const kControlFactoryIds[] = {
    L"kavu.gui.CoreWindowMenuFactory",
    L"kavu.gui.CorePopupMenuFactory",
    L"kavu.gui.CoreSubMenuFactory",
    L"kavu.gui.CoreMenuSeparatorFactory",
    L"kavu.gui.CoreMenuItemFactory",
    L"kavu.gui.CoreTabViewFactory",
    L"kavu.gui.CoreSelectFieldFactory",
    L"kavu.gui.CoreDateTimePickerFactory",
    L"kavu.gui.CoreSliderBarFactory",
    L"kavu.gui.CoreProgressBarFactory",
    L"kavu.gui.CoreDropListFactory",
    L"kavu.gui.CoreScrollTopPanelFactory",
    L"kavu.gui.CoreScrollContentPanelFactory",
    L"kavu.gui.CoreScrollPanelFactory",
    L"kavu.gui.CoreCheckBoxFactory",
    L"kavu.gui.CoreCheckTableViewFactory",
    L"kavu.gui.CoreTableViewFactory",
    L"kavu.gui.CoreImageDisplayFactory",
    L"kavu.gui.CoreCanvasWindowFactory",
    L"kavu.gui.CoreEditAreaFactory",
    L"kavu.gui.CoreEditFieldFactory",
    L"kavu.gui.CoreTextAreaFactory",
    L"kavu.gui.CoreTextFieldFactory",
    L"kavu.gui.CoreImageButtonFactory",
    L"kavu.gui.CoreButtonFactory",
    L"kavu.gui.CoreModalFrameWindowFactory",
    L"kavu.gui.CoreFrameWindowFactory",
};

}  // namespace

// Row 7: the opacity factor table of the blending routines.
gui::COpacityFactorTable gui::COpacityFactorTable::s_global;

namespace {

CRowMark s_opacityFactorTableMark("opacity factor table");

const char* const kValueTypeNames[] = {"uri", "multipleURIs", "string", "stringEnum"};

// Last: destroyed first. A String built by an initialiser may have made the global object factory
// during load, so its own exit entry can come before the rows above; tearing it down here destroys
// every global while the rows still stand.
class CGlobalObjectsTeardown {
public:
    CGlobalObjectsTeardown() = default;
    ~CGlobalObjectsTeardown() { CGlobalObjFactory::tearDown(); }
    CGlobalObjectsTeardown(const CGlobalObjectsTeardown&) = delete;
    CGlobalObjectsTeardown& operator=(const CGlobalObjectsTeardown&) = delete;
};

CGlobalObjectsTeardown s_globalObjectsTeardown;

}  // namespace

void setLoadTimeTeardownRecorder(LoadTimeTeardownRecorder recorder) {
    s_recorder = recorder;
}

int getLoadTimeRowCount() {
    return s_builtRowCount;
}

const char* getLoadTimeRowName(int index) {
    return index >= 0 && index < s_builtRowCount ? s_builtRows[index] : nullptr;
}

int getDialogFactoryIdCount() {
    return static_cast<int>(sizeof(kDialogFactoryIds) / sizeof(kDialogFactoryIds[0]));
}

String getDialogFactoryId(int index) {
    return String(kDialogFactoryIds[index]);
}

int getControlFactoryIdCount() {
    return static_cast<int>(sizeof(kControlFactoryIds) / sizeof(kControlFactoryIds[0]));
}

String getControlFactoryId(int index) {
    return String(kControlFactoryIds[index]);
}

int getValueTypeNameCount() {
    return static_cast<int>(sizeof(kValueTypeNames) / sizeof(kValueTypeNames[0]));
}

String getValueTypeName(int index) {
    return String(kValueTypeNames[index]);
}

}  // namespace kavu
