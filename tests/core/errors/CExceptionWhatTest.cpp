/*
 * Checks the narrow text that what() returns: whether it is the original or a converted copy, and
 * how long the pointer stays good. Several errors are kept alive together, also across threads, to
 * show that one text does not overwrite another.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "core/errors/CError.h"
#include "core/errors/CException.h"
#include "core/globals/CGlobalObjFactory.h"
#include "core/object/CObject.h"
#include "core/object/New.h"
#include "core/threads/IThreadManager.h"

namespace kavu {
namespace {

TEST(CExceptionWhatTest, CodePageTextIsHandedOutAsItStands) {
    static const char text[] = "plain narrow text";
    CException error{String(text), String("Title")};
    // Both sides are char pointers, so this compares addresses: narrow text is passed through
    // without a copy.
    EXPECT_EQ(error.what(), text);
}

TEST(CExceptionWhatTest, OtherTextIsConvertedToTheAnsiCodePage) {
    ASSERT_EQ(GetACP(), 1252u) << "the expected bytes are those of code page 1252";
    CError error(String(L"Gr\u00fc\u00dfe \u20ac"));
    // The literal is split after \xdf because the following e would otherwise be read as another
    // hex digit. The euro sign becomes the single byte 80.
    EXPECT_STREQ(error.what(),
                 "Gr\xfc\xdf"
                 "e \x80");
    CError utf8(String::fromUTF8("caf\xc3\xa9"));
    EXPECT_STREQ(utf8.what(), "caf\xe9");
}

TEST(CExceptionWhatTest, EachErrorKeepsItsOwnTextWhileItLives) {
    // Logging an error and then its cause reads both texts.
    CError first(String(L"the first, longer description"));
    CError second(String(L"other, longer description"));
    const char* firstText = first.what();
    const char* secondText = second.what();
    // The longest text comes last, so a shared buffer would be overwritten or reallocated under
    // the two earlier pointers.
    CError third(String(L"a third description that needs a larger buffer than the others"));
    EXPECT_STREQ(third.what(), "a third description that needs a larger buffer than the others");
    EXPECT_STREQ(firstText, "the first, longer description");
    EXPECT_STREQ(secondText, "other, longer description");
    EXPECT_EQ(firstText, first.what());
}

class CWhatOnThread : public CObject {
public:
    void run() {
        CError error(String(L"text of another thread"));
        m_text = error.what();
        m_copy = m_text;
    }
    // Kept for comparing addresses only: the error it came from ends with run, so the characters
    // are read from m_copy.
    const char* m_text = nullptr;
    std::string m_copy;
};

TEST(CExceptionWhatTest, EveryThreadHasItsOwnBuffer) {
    CError here(String(L"text of this thread"));
    const char* hereText = here.what();
    P<CWhatOnThread> body = New<CWhatOnThread>();
    // The results are read after the join, while the error of this thread is still alive.
    getGlobal<IThreadManager>()->createThread(CDelegate(body.get(), &CWhatOnThread::run))->join(0);
    EXPECT_EQ(body->m_copy, "text of another thread");
    EXPECT_NE(body->m_text, hereText);
    EXPECT_STREQ(hereText, "text of this thread");
}

// A null description gives an empty string, never a null pointer; CError supplies its own default
// text instead.
TEST(CExceptionWhatTest, ANullDescriptionGivesAnEmptyText) {
    CException error;
    EXPECT_STREQ(error.what(), "");
    CError defaults;
    EXPECT_STREQ(defaults.what(), "Unspecified error");
}

}  // namespace
}  // namespace kavu
