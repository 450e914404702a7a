// The String handle: its constructors, the shared empty and null strings, sharing and assignment.
#include <gtest/gtest.h>

#include "core/object/CObject.h"
#include "core/object/CReferencable.h"
#include "core/object/New.h"
#include "core/text/CUTF8String.h"
#include "core/text/SharedStrings.h"
#include "core/text/String.h"
#include "tests/core/text/StringTestSupport.h"

namespace kavu {
namespace valuetest {

// Works through a cross cast, because the handle gives out an IString pointer while the count
// lives in CReferencable. The string's class must therefore derive from both. The handle comes in
// by reference and get() yields a plain pointer, so asking for the count does not raise it.
int countOf(const String& s) {
    return dynamic_cast<CReferencable*>(s.get())->getRefCount();
}

TEST(StringValue, DefaultIsTheSharedEmptyUTF8String) {
    const String a;
    const String b;
    // Comparing addresses, not text, shows that a default string costs no object of its own. The
    // shared one is empty but not null, and code that tests isNull() to mean "no value" depends on
    // that difference.
    EXPECT_EQ(a.get(), b.get());
    EXPECT_EQ(getSharedEmptyString(), a.get());
    EXPECT_FALSE(a->isNull());
    EXPECT_TRUE(a->isEmpty());
    EXPECT_TRUE(a->hasEncoding(ICharEncoding::ID_UTF8));
    EXPECT_TRUE(a->isNullTerminated());
    EXPECT_STREQ("", a.narrowChars());
}

TEST(StringValue, NullStringsOfEveryKind) {
    // A null string is still a real object behind the handle, so calls through -> work and need no
    // pointer check first.
    const String utf8Null(null);
    EXPECT_TRUE(utf8Null->isNull());
    EXPECT_TRUE(utf8Null->isEmpty());
    EXPECT_TRUE(utf8Null->hasEncoding(ICharEncoding::ID_UTF8));
    EXPECT_EQ(getNullUTF8String(), utf8Null.get());
    // The null and the default string are both empty UTF-8. They differ in isNull() and in being
    // separate shared objects.
    EXPECT_NE(String().get(), utf8Null.get());

    // The casts select the overload, and the overload decides which null comes back. A null const
    // char* gives the UTF-8 null through the constructor but the code page null through copyOf.
    EXPECT_EQ(getNullUTF8String(), String(static_cast<const char*>(nullptr)).get());
    EXPECT_EQ(getNullUTF16String(), String(static_cast<const wchar_t*>(nullptr)).get());
    EXPECT_EQ(getNullCodePageString(), String::copyOf(static_cast<const char*>(nullptr)).get());
    EXPECT_EQ(getNullUTF16String(), String::copyOf(static_cast<const wchar_t*>(nullptr)).get());
    EXPECT_EQ(getNullUTF32String(), String::copyOf(static_cast<const unsigned int*>(nullptr)).get());
    EXPECT_EQ(getNullUTF8String(), String(P<IString>()).get());
    EXPECT_EQ(getNullUTF8String(), String(static_cast<IString*>(nullptr)).get());

    // The last column is the size of one code unit in bytes, which is how wide the terminator has
    // to be: 4 for UTF-32, 1 for the code page.
    const struct {
        IString* string;
        int encodingId;
        int terminatorBytes;
    } nulls[] = {
        {getNullUTF8String(), ICharEncoding::ID_UTF8, 1},         {getNullUTF16String(), ICharEncoding::ID_UTF16, 2},
        {getNullUTF16BytesString(), ICharEncoding::ID_UTF16, 2},  {getNullUTF32String(), ICharEncoding::ID_UTF32, 4},
        {getNullCodePageString(), ICharEncoding::ID_CODEPAGE, 1}, {getNullLatin1String(), ICharEncoding::ID_LATIN1, 1},
    };
    for (const auto& n : nulls) {
        EXPECT_TRUE(n.string->isNull());
        EXPECT_TRUE(n.string->hasEncoding(n.encodingId));
        EXPECT_EQ(0, n.string->getLength());
        EXPECT_EQ(0, n.string->getByteLength());
        EXPECT_TRUE(n.string->isNullTerminated());
        // Both lengths are 0, yet the data pointer must lead to one whole zero unit. A caller that
        // reads the UTF-16 null as wchar_t text looks at two bytes, so one zero byte would not be
        // enough to stop it.
        const unsigned char* data = static_cast<const unsigned char*>(n.string->getData());
        for (int i = 0; i < n.terminatorBytes; ++i)
            EXPECT_EQ(0, data[i]);
    }
}

TEST(StringValue, AdoptingNoBufferGivesTheNullString) {
    EXPECT_TRUE(String::adoptUTF16(nullptr)->isNull());
    EXPECT_TRUE(String::adoptCodePage(nullptr)->isNull());
}

TEST(StringValue, LiteralsAreReferencedNotCopied) {
    // The handle points straight into this array, so the array has to outlive it; static storage
    // ensures that.
    static const char narrow[] = "abc";
    const String fromNarrow(narrow);
    EXPECT_EQ(static_cast<const void*>(narrow), fromNarrow->getData());
    EXPECT_TRUE(fromNarrow->hasEncoding(ICharEncoding::ID_CODEPAGE));
    EXPECT_TRUE(fromNarrow->isNullTerminated());
    EXPECT_EQ(3, fromNarrow->getLength());

    static const wchar_t wide[] = L"ab";
    const String fromWide(wide);
    EXPECT_EQ(static_cast<const void*>(wide), fromWide->getData());
    EXPECT_TRUE(fromWide->hasEncoding(ICharEncoding::ID_UTF16));
    EXPECT_EQ(2, fromWide->getLength());

    // An empty literal keeps the encoding of its constructor. It becomes neither the null string
    // nor the shared empty one, which is UTF-8.
    const String emptyNarrow("");
    EXPECT_FALSE(emptyNarrow->isNull());
    EXPECT_TRUE(emptyNarrow->isEmpty());
    EXPECT_TRUE(emptyNarrow->hasEncoding(ICharEncoding::ID_CODEPAGE));
    EXPECT_FALSE(String(L"")->isNull());

    // The constructor from const char* reads the ANSI code page.
    const String high("\xE9");
    wchar_t unit = 0;
    // The expected unit is asked of the system because it depends on the machine's code page.
    // Under 1252 the byte 0xE9 is U+00E9, elsewhere it may be another character.
    ASSERT_EQ(1, MultiByteToWideChar(CP_ACP, MB_PRECOMPOSED, "\xE9", 1, &unit, 1));
    EXPECT_EQ(static_cast<unsigned int>(unit), high->charAt(0));
}

TEST(StringValue, CopiesOwnTheirText) {
    char buffer[] = "abc";
    const String copied = String::copyOf(buffer);
    // Writing to the source after the copy exposes sharing: a string that still pointed at the
    // buffer would now read "Xbc".
    buffer[0] = 'X';
    EXPECT_STREQ("abc", copied.narrowChars());
    EXPECT_TRUE(copied->hasEncoding(ICharEncoding::ID_CODEPAGE));
    wchar_t wide[] = L"de";
    const String wideCopy = String::copyOf(wide);
    wide[0] = L'X';
    EXPECT_STREQ(L"de", wideCopy.wideChars());
    // The closing 0 ends the text and is not counted. U+1F600 would take two units in UTF-16 but
    // is one here, so the length is 2.
    const unsigned int points[] = {0x1F600, 0x41, 0};
    const String utf32 = String::copyOf(points);
    EXPECT_EQ(2, utf32->getLength());
    EXPECT_TRUE(utf32->hasEncoding(ICharEncoding::ID_UTF32));
}

TEST(StringValue, CopyingSharesAndAssignmentKeepsTheObjectAlive) {
    String a = String::fromUTF8("text");
    // Taken as the starting point so that the checks below measure changes and do not depend on an
    // absolute count.
    const int base = countOf(a);
    {
        const String b = a;
        EXPECT_EQ(a.get(), b.get());
        EXPECT_EQ(base + 1, countOf(a));
    }
    EXPECT_EQ(base, countOf(a));

    IString* held = a.get();
    // Self-assignment must not release the old string before it has taken the new one, or the last
    // reference could go and free the very text being assigned.
    a = a;
    EXPECT_EQ(held, a.get());
    EXPECT_EQ(base, countOf(a));
    EXPECT_STREQ("text", a.narrowChars());

    String c;
    // The target already holds the shared empty string, so this replaces a held object; the text
    // gains one holder and is not copied.
    c = a;
    EXPECT_EQ(held, c.get());
    EXPECT_EQ(base + 1, countOf(a));
}

TEST(StringValue, TakingOverAReferenceCostsNone) {
    P<CUTF8String> made = New<CUTF8String>(reinterpret_cast<const unsigned char*>("x"), -1, -1, CString::COPY);
    IString* raw = made.get();
    // The move also converts from the class to its interface. The reference travels from made to
    // moved to taken, so the count read below is still 1.
    P<IString> moved(std::move(made));
    const String taken(std::move(moved));
    // Reading moved after the move is intended: it must have been left null, or two owners would
    // give up one reference.
    EXPECT_TRUE(moved.isNull());
    EXPECT_EQ(raw, taken.get());
    EXPECT_EQ(1, countOf(taken));

    // The temporary takes a reference of its own from the raw pointer and leaves it with shared.
    // With the one in taken that makes 2.
    const String shared{P<IString>(raw)};
    EXPECT_EQ(2, countOf(taken));
}

// A class of the framework that keeps the default description.
class CDescribed : public CObject {};

TEST(StringValue, ObjectsDescribeThemselvesByClassName) {
    P<CDescribed> object = New<CDescribed>();
    // The expected text holds the fully qualified name, so renaming the class or moving it to
    // another namespace changes the result.
    EXPECT_STREQ("class kavu::valuetest::CDescribed object", String::toCodePage(object->toString()).narrowChars());
    // A string describes itself as an object too, not by its text.
    const String text = String::fromUTF8("abc");
    EXPECT_STREQ("class kavu::CUTF8String object", String::toCodePage(text->toString()).narrowChars());
}

}  // namespace valuetest
}  // namespace kavu
