// The exports as a host reaches them: tarvelo.dll loaded with LoadLibraryW, every function found by
// its plain name and called through the stack check, so a function that does not remove exactly its
// own arguments fails here. The instance record's fields are read through filter/CFilterInfoStore.h,
// the layout the DLL is built with.
#include <gtest/gtest.h>

#include <windows.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <set>
#include <string>

#include "filter/CFilterInfoStore.h"
#include "tests/host/FilterHost.h"
#include "tests/host/StackCheck.h"

namespace {

// The complete set of names the DLL may export. The export table test compares in both directions,
// so a new export has to be added here as well; the order does not matter.
const char* const kExports[] = {
    "qfilter_initInfoStore", "qfilter_releaseInfoStore",
    "qfilter_setParam",      "qfilter_beginReadFrame",
    "qfilter_getLastError",  "qfilter_close",
    "qfilter_setInputImage", "qfilter_open",
    "qfilter_nextFrame",     "qfilter_endReadFrame",
    "qfilter_getInputCount",
};

// Turns an address into one 32-bit argument word. Nothing is cut off, because a DLL built for i386
// loads only into a 32-bit process.
uint32_t arg(const void* pointer) {
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pointer));
}

// Loads the DLL anew for each test and releases it afterwards. Tests should release their
// instances before they end, while the code is still loaded.
class Exports : public ::testing::Test {
protected:
    void SetUp() override {
        m_dll = LoadLibraryW(L"tarvelo.dll");
        ASSERT_NE(m_dll, nullptr) << "LoadLibraryW failed with " << GetLastError();
    }
    void TearDown() override {
        // GoogleTest runs TearDown even when the assertion in SetUp has failed, so the handle can
        // still be null here.
        if (m_dll) {
            EXPECT_TRUE(FreeLibrary(m_dll));
        }
    }

    // Calls the export and checks the stack balance; the result is EAX.
    uint32_t call(const char* name, std::initializer_list<uint32_t> arguments) {
        FARPROC function = GetProcAddress(m_dll, name);
        EXPECT_NE(function, nullptr) << name;
        // Fatal assertions cannot be used in a function that returns a value, hence the explicit
        // return. The value returned is neither 0 nor -1, so a caller's check of the status fails
        // too.
        if (!function)
            return 0xDEADBEEF;
        const StackCall result = callMeasuringStack(reinterpret_cast<const void*>(function), arguments.begin(),
                                                    static_cast<int>(arguments.size()));
        EXPECT_EQ(result.leftOnStack, 0) << name << " left bytes on the stack";
        return result.result;
    }
    // Status codes are signed: 0xFFFFFFFF in EAX becomes -1.
    int callInt(const char* name, std::initializer_list<uint32_t> arguments) {
        return static_cast<int>(call(name, arguments));
    }

    // The export writes the new instance through the address passed to it. A failure here is not
    // fatal, so callers assert on the result before using it.
    void* makeInstance() {
        void* instance = nullptr;
        EXPECT_EQ(callInt("qfilter_initInfoStore", {arg(&instance)}), 0);
        EXPECT_NE(instance, nullptr);
        return instance;
    }
    int setParam(void* instance, const char* name, const char* value) {
        return callInt("qfilter_setParam", {arg(instance), arg(name), arg(value)});
    }
    // The text belongs to the instance, so the pointer must not be used after the instance is
    // released.
    const char* lastError(void* instance) {
        return reinterpret_cast<const char*>(static_cast<uintptr_t>(call("qfilter_getLastError", {arg(instance)})));
    }

    HMODULE m_dll = nullptr;
};

TEST_F(Exports, ExportTableHoldsThePlainNamesOnly) {
    // A module handle is the address at which the image is mapped, so the relative addresses in
    // its headers become pointers by adding base.
    const BYTE* base = reinterpret_cast<const BYTE*>(m_dll);
    const IMAGE_DOS_HEADER* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const IMAGE_NT_HEADERS32* nt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(base + dos->e_lfanew);
    // Must come before OptionalHeader is read: that part has another layout in 64-bit images,
    // while FileHeader lies at the same offset in both.
    ASSERT_EQ(nt->FileHeader.Machine, IMAGE_FILE_MACHINE_I386);
    const IMAGE_DATA_DIRECTORY& entry = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    ASSERT_NE(entry.VirtualAddress, 0u);
    const IMAGE_EXPORT_DIRECTORY* directory =
        reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + entry.VirtualAddress);
    EXPECT_STREQ(reinterpret_cast<const char*>(base + directory->Name), "tarvelo.dll");
    // Every function is reachable by a name: nothing is exported by ordinal alone.
    EXPECT_EQ(directory->NumberOfFunctions, directory->NumberOfNames);

    // The table holds the relative address of each name, not a pointer to it.
    const DWORD* names = reinterpret_cast<const DWORD*>(base + directory->AddressOfNames);
    std::set<std::string> exported;
    for (DWORD i = 0; i < directory->NumberOfNames; ++i)
        exported.insert(reinterpret_cast<const char*>(base + names[i]));
    std::set<std::string> allowed(std::begin(kExports), std::end(kExports));
    for (const std::string& name : exported)
        EXPECT_TRUE(allowed.count(name)) << "unexpected export " << name;
    for (const char* name : kExports) {
        EXPECT_TRUE(exported.count(name)) << "missing export " << name;
        // stdcall functions are commonly decorated with a leading underscore and a suffix such as
        // @4 for the bytes of arguments. Neither form may resolve, since hosts look up the plain
        // name.
        EXPECT_EQ(GetProcAddress(m_dll, (std::string(name) + "@4").c_str()), nullptr);
        EXPECT_EQ(GetProcAddress(m_dll, ("_" + std::string(name)).c_str()), nullptr);
    }
}

TEST_F(Exports, InstanceLifecycle) {
    void* instance = makeInstance();
    ASSERT_NE(instance, nullptr);
    const CFilterInfoStore* record = static_cast<const CFilterInfoStore*>(instance);
    EXPECT_EQ(record->width, 0);
    EXPECT_EQ(record->height, 0);
    EXPECT_EQ(record->currentIndex, -1);

    const char* fresh = lastError(instance);
    // The export returns the record's own text, not a copy, so the pointers are equal.
    EXPECT_EQ(fresh, record->lastError);
    EXPECT_STREQ(fresh, "");

    // These calls succeed on an instance that has no parameters set yet.
    for (const char* name : {"qfilter_open", "qfilter_nextFrame", "qfilter_endReadFrame", "qfilter_getInputCount"})
        EXPECT_EQ(callInt(name, {arg(instance)}), 0) << name;

    // Eight words, 32 bytes in all, for the callee to remove. The odd values do no harm: the image
    // is refused with -1 and a message is stored.
    EXPECT_EQ(
        callInt("qfilter_setInputImage", {arg(instance), 0xFFFFFFFF, 0, 0x80000000, 7, 0x12345678, 0, 0xFFFFFFFF}), -1);
    // The comparison includes the spelling, so the DLL's message has to match it letter for
    // letter.
    EXPECT_STREQ(lastError(instance), "tarvelo don't exspect any input data");

    EXPECT_EQ(setParam(instance, "width", "640"), 0);
    EXPECT_EQ(setParam(instance, "uri", "file:///C:/subtitles/movie.srt"), 0);
    EXPECT_EQ(callInt("qfilter_close", {arg(instance)}), 0);
    // Close keeps the parameters and the message.
    EXPECT_EQ(record->width, 640);
    EXPECT_FALSE(record->uri.isNull());
    EXPECT_EQ(record->currentIndex, -1);
    EXPECT_STREQ(lastError(instance), "tarvelo don't exspect any input data");
    // Closing twice in a row is allowed.
    EXPECT_EQ(callInt("qfilter_close", {arg(instance)}), 0);

    EXPECT_EQ(callInt("qfilter_releaseInfoStore", {arg(instance)}), 0);
    // Releasing null succeeds and does nothing visible, unlike the other calls, which answer a
    // null instance with -1 or an empty text.
    EXPECT_EQ(callInt("qfilter_releaseInfoStore", {0}), 0);
}

TEST_F(Exports, SizesAreReadAsAtoiReadsThemWithinTheIntRange) {
    void* instance = makeInstance();
    ASSERT_NE(instance, nullptr);
    const CFilterInfoStore* record = static_cast<const CFilterInfoStore*>(instance);
    // Leading white space and one sign are accepted, then digits up to the first other character.
    // A number outside the int range gives 0 instead of the nearest limit: 2147483647 is kept,
    // 2147483648 becomes 0.
    struct Case {
        const char* value;
        int32_t expected;
    } cases[] = {
        {"640", 640},
        {"640px", 640},
        {"   360", 360},
        {" \t\r\n\v\f12", 12},
        {"+7", 7},
        {"-12", -12},
        {"px640", 0},
        {"", 0},
        {"- 5", 0},
        {"0000000000000000000042", 42},
        {"2147483647", INT_MAX},
        {"2147483648", 0},
        {"-2147483648", INT_MIN},
        {"-2147483649", 0},
        {"99999999999999999999999", 0},
        {nullptr, 0},
    };
    // One instance serves all rows, so a value without a number has to overwrite the former one:
    // after "-12" the row "px640" must leave 0, not -12.
    for (const Case& c : cases) {
        // The status is 0 even for text that holds no number, and no error message is stored.
        EXPECT_EQ(setParam(instance, "width", c.value), 0);
        EXPECT_EQ(record->width, c.expected) << (c.value ? c.value : "(null)");
        EXPECT_EQ(setParam(instance, "height", c.value), 0);
        EXPECT_EQ(record->height, c.expected) << (c.value ? c.value : "(null)");
    }
    EXPECT_STREQ(lastError(instance), "");
    EXPECT_EQ(callInt("qfilter_releaseInfoStore", {arg(instance)}), 0);
}

TEST_F(Exports, KeysAreCaseSensitive) {
    void* instance = makeInstance();
    ASSERT_NE(instance, nullptr);
    const CFilterInfoStore* record = static_cast<const CFilterInfoStore*>(instance);
    EXPECT_EQ(setParam(instance, "width", "640"), 0);
    EXPECT_EQ(setParam(instance, "height", "360"), 0);
    // Unknown names are accepted with 0 and change nothing. "width " shows that names are not
    // trimmed before the comparison.
    for (const char* name : {"Width", "WIDTH", "Height", "HEIGHT", "URI", "Uri", "width ", "", "size"})
        EXPECT_EQ(setParam(instance, name, "123"), 0) << name;
    EXPECT_EQ(setParam(instance, nullptr, "123"), 0);
    EXPECT_EQ(record->width, 640);
    EXPECT_EQ(record->height, 360);
    EXPECT_TRUE(record->uri.isNull());
    EXPECT_EQ(setParam(instance, "uri", "file:///C:/subtitles/movie.srt"), 0);
    EXPECT_FALSE(record->uri.isNull());
    EXPECT_STREQ(lastError(instance), "");
    EXPECT_EQ(callInt("qfilter_releaseInfoStore", {arg(instance)}), 0);
}

TEST_F(Exports, RefuseANullInstanceWithoutTouchingIt) {
    // Each refusal also passes through the stack check in call, so the early return has to remove
    // all the arguments as the normal path does.
    EXPECT_EQ(callInt("qfilter_initInfoStore", {0}), -1);
    // The answer must be a readable text, not a null pointer, which EXPECT_STREQ would tell apart
    // from an empty string.
    EXPECT_STREQ(lastError(nullptr), "");
    EXPECT_EQ(setParam(nullptr, "width", "640"), -1);
    EXPECT_EQ(callInt("qfilter_close", {0}), -1);
    EXPECT_EQ(callInt("qfilter_setInputImage", {0, 0, 0, 0, 0, 0, 0, 0}), -1);
    void* data = nullptr;
    int stride = 0;
    // The second and third words form the double 1.0, low word first.
    EXPECT_EQ(callInt("qfilter_beginReadFrame", {0, 0, 0x3FF00000, arg(&data), arg(&stride)}), -1);
}

// The frame call takes 20 bytes: the instance, the time as a double (two words, low word first) and
// the two addresses.
TEST_F(Exports, FrameCallRemovesItsTwentyBytes) {
    kavu::test::TempFolder folder;
    const std::string uri = kavu::test::writeSubtitles(folder, L"frame.srt", kavu::test::srtOf({{1.0, 2.0, "A"}}));
    void* instance = makeInstance();
    ASSERT_NE(instance, nullptr);
    void* data = nullptr;
    int stride = 0;
    // Lies inside the subtitle's span from 1.0 to 2.0 seconds.
    const double t = 1.5;
    uint32_t words[2];
    // Copying the bytes splits the double without breaking the aliasing rules; on little-endian
    // x86 words[0] is the low half, as the call expects.
    std::memcpy(words, &t, sizeof words);
    // No uri is set yet, so the frame is refused. The same instance succeeds further down once its
    // parameters are set, so this failure does not stick.
    EXPECT_EQ(callInt("qfilter_beginReadFrame", {arg(instance), words[0], words[1], arg(&data), arg(&stride)}), -1);
    EXPECT_STREQ(lastError(instance), "tarvelo: could not open subtitle url");
    EXPECT_EQ(setParam(instance, "uri", uri.c_str()), 0);
    EXPECT_EQ(setParam(instance, "width", "64"), 0);
    EXPECT_EQ(setParam(instance, "height", "32"), 0);
    EXPECT_EQ(callInt("qfilter_beginReadFrame", {arg(instance), words[0], words[1], arg(&data), arg(&stride)}), 0);
    EXPECT_NE(data, nullptr);
    // Rows are 64 pixels of 4 bytes, 256 bytes, without padding; the positive sign means that
    // addresses grow from row to row.
    EXPECT_EQ(stride, 64 * 4);
    EXPECT_EQ(callInt("qfilter_releaseInfoStore", {arg(instance)}), 0);
}

}  // namespace
