// The texts of the file and URI errors name files by their Windows paths, which the system object
// gives; these tests need it, so they live with it.
#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <string>
#include <typeinfo>

#include "core/errors/CException.h"
#include "core/errors/CFileAccessDeniedError.h"
#include "core/errors/CFileError.h"
#include "core/errors/CFileNotFoundError.h"
#include "core/errors/CURIError.h"
#include "core/errors/CURIFormatError.h"
#include "core/errors/CURITypeNotSupportedError.h"
#include "core/errors/IStringLocalizer.h"
#include "core/errors/win32/SystemError.h"
#include "core/object/CObject.h"
#include "core/object/New.h"
#include "data/uri/CURI.h"
#include "system/SystemWindowsPathOf.h"
#include "tests/support/StringText.h"

namespace kavu {
namespace {

using kavu::test::narrow;
using kavu::test::uriOf;

// No file is created here: the error's text is made from the URI alone. The escape %20 has to come
// out as a space in the path.
TEST(FileErrorTextTest, AMissingFileIsNamedByItsWindowsPath) {
    P<IURI> missing = uriOf("file:///C:/subtitles/missing%20one.srt");
    // Asserted first, because the descriptions below contain this same path; if the conversion
    // failed, their mismatches would say nothing about the error class.
    ASSERT_EQ(narrow(systemWindowsPathOf(missing, false)), "C:\\subtitles\\missing one.srt");

    const CFileNotFoundError error(missing);
    EXPECT_EQ(narrow(error.getTitle()), "FileNotFoundError");
    EXPECT_EQ(narrow(error.getDescription()), "The file 'C:\\subtitles\\missing one.srt' was not found.");
    // A clone of its own, the same one on every call.
    ASSERT_NE(error.getURI().get(), nullptr);
    // The error must not hand out the caller's object, so the pointers differ while the texts,
    // compared below, agree.
    EXPECT_NE(error.getURI().get(), missing.get());
    EXPECT_EQ(error.getURI().get(), error.getURI().get());
    EXPECT_EQ(narrow(error.getURI()->toString()), narrow(missing->toString()));

    // The caller's text does not replace the standard sentence: it follows it after one space.
    const CFileNotFoundError withText(String("It was moved."), missing);
    EXPECT_EQ(narrow(withText.getDescription()),
              "The file 'C:\\subtitles\\missing one.srt' was not found. It was moved.");

    // The clone is held as the base CException, so its title and description must already be
    // complete without the URI error's own class.
    P<CException> clone = error.clone();
    EXPECT_EQ(narrow(clone->getTitle()), "FileNotFoundError");
    EXPECT_EQ(narrow(clone->getDescription()), narrow(error.getDescription()));
}

// Runs each case through CURIError and CFileError, which must build the same description and
// differ only in their title.
TEST(FileErrorTextTest, URIErrorsFillTheirPlaceholder) {
    // A null uri stands for an error without a URI, and a null description for the null string,
    // which is not the same as an empty text.
    struct Case {
        const char* uri;
        const char* description;
        const char* expected;
    };
    // The second case has the placeholder twice, so replacing only the first occurrence would
    // fail. A description without a placeholder stays as it is, with no path added, and the null
    // description gives the default text even though a URI is present.
    const Case cases[] = {
        {nullptr, "Cannot read %URI%.", "Cannot read <uri unknown>."},
        {"file:///D:/a/b.txt", "Cannot read %URI% (%URI%).", "Cannot read D:\\a\\b.txt (D:\\a\\b.txt)."},
        // Not a file: the URI's own text.
        {"http://example.com/x.srt", "Cannot read %URI%.", "Cannot read http://example.com/x.srt."},
        {"file:///D:/a/b.txt", "No placeholder.", "No placeholder."},
        {"file:///D:/a/b.txt", nullptr, "Unspecified error"},
    };
    for (const Case& c : cases) {
        P<IURI> subject = c.uri ? uriOf(c.uri) : P<IURI>();
        const String description = c.description ? String(c.description) : String(null);
        const CURIError uriError(description, subject);
        EXPECT_EQ(narrow(uriError.getTitle()), "Error");
        EXPECT_EQ(narrow(uriError.getDescription()), c.expected) << (c.uri ? c.uri : "no URI");
        // The error reports a URI exactly when it was given one; the "<uri unknown>" text does not
        // bring a URI object with it.
        EXPECT_EQ(uriError.getURI().isNull(), subject.isNull());
        const CFileError fileError(description, subject);
        EXPECT_EQ(narrow(fileError.getTitle()), "FileError");
        EXPECT_EQ(narrow(fileError.getDescription()), c.expected);
    }
}

TEST(FileErrorTextTest, AccessDeniedNamesTheFile) {
    const CFileAccessDeniedError error(uriOf("file:///C:/locked.srt"));
    EXPECT_EQ(narrow(error.getTitle()), "FileAccessDeniedError");
    EXPECT_EQ(narrow(error.getDescription()), "The access of the file 'C:\\locked.srt' was denied.");
    // A handler for CFileError must also receive this error, so the base class is checked besides
    // the texts.
    EXPECT_NE(dynamic_cast<const CFileError*>(&error), nullptr);
}

// The forms that hold a URI: title, English default, the localisation key the text comes from (its
// placeholder filled after the lookup), the URI clone, and a clone that keeps only the texts.
TEST(FileErrorTextTest, EveryFormWithAURIHasItsTitleTextKeyAndClone) {
    // Both URIs contain %20, which tells the two renderings apart: a Windows path shows "a b.srt",
    // the URI's own text keeps "a%20b.srt".
    P<IURI> file = uriOf("file:///C:/dir/a%20b.srt");
    P<IURI> web = uriOf("http://example.com/a%20b.srt");
    // Each form is raised by a callable, so that one loop can throw different classes with their
    // static type intact. The callables capture file and web by reference, so both must outlive
    // the table.
    struct Case {
        const char* name;
        std::function<void()> raise;
        const char* title;
        const char* description;
        const char* key;
        // The text with the localised pattern "[%FILE%|%URI%]".
        const char* localised;
    };
    const Case cases[] = {
        {"CFileNotFoundError (uri)", [&] { throw CFileNotFoundError(file); }, "FileNotFoundError",
         "The file 'C:\\dir\\a b.srt' was not found.", "kavu.CFileNotFoundError.Desc", "[C:\\dir\\a b.srt|%URI%]"},
        {"CFileNotFoundError (description, uri)", [&] { throw CFileNotFoundError(String("Gone."), file); },
         "FileNotFoundError", "The file 'C:\\dir\\a b.srt' was not found. Gone.", "kavu.CFileNotFoundError.Desc",
         "[C:\\dir\\a b.srt|%URI%] Gone."},
        {"CFileAccessDeniedError", [&] { throw CFileAccessDeniedError(file); }, "FileAccessDeniedError",
         "The access of the file 'C:\\dir\\a b.srt' was denied.", "kavu.CFileAccessDeniedError.Desc",
         "[C:\\dir\\a b.srt|%URI%]"},
        {"CURITypeNotSupportedError (uri)", [&] { throw CURITypeNotSupportedError(web); }, "Error",
         "This type of URI ('http://example.com/a%20b.srt') is not supported.", "kavu.CURITypeNotSupportedError.Desc",
         "[%FILE%|http://example.com/a%20b.srt]"},
        {"CURITypeNotSupportedError (file uri)", [&] { throw CURITypeNotSupportedError(file); }, "Error",
         "This type of URI ('file:///C:/dir/a%20b.srt') is not supported.", "kavu.CURITypeNotSupportedError.Desc",
         "[%FILE%|file:///C:/dir/a%20b.srt]"},
        // Its own text, not a Windows path, even for a file URI.
        {"CURIFormatError (uri)", [&] { throw CURIFormatError(file); }, "Error",
         "The URI ('file:///C:/dir/a%20b.srt') has an invalid format.", "kavu.CURIFormatError.Desc",
         "[%FILE%|file:///C:/dir/a%20b.srt]"},
    };
    // The localizer is a global object, so strings set here would be seen by later tests in the
    // process; it is cleared before each pass and once more at the end.
    IStringLocalizer* localizer = getGlobal<IStringLocalizer>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first pass finds no string under the key and gets the English default; the second
        // finds the pattern, which proves that the class looks up this very key.
        for (bool localised : {false, true}) {
            localizer->clear();
            // The pattern has both placeholders to show which one the class fills. For
            // CFileNotFoundError the result is "[C:\dir\a b.srt|%URI%]", with %URI% left alone;
            // for CURIFormatError it is %FILE% that stays.
            if (localised)
                localizer->setString(String(c.key), String("[%FILE%|%URI%]"));
            // Catching CURIError also checks the base class of every form: an exception of another
            // type would leave the loop and fail the test.
            try {
                c.raise();
                ADD_FAILURE() << "nothing raised";
            } catch (const CURIError& error) {
                EXPECT_EQ(narrow(error.getTitle()), c.title);
                EXPECT_EQ(narrow(error.getDescription()), localised ? c.localised : c.description);
                ASSERT_NE(error.getURI().get(), nullptr);
                // Compared with both sources, as the table mixes them and either one would mean
                // that the caller's object was handed out.
                EXPECT_NE(error.getURI().get(), file.get());
                EXPECT_NE(error.getURI().get(), web.get());
                P<CException> copy = error.clone();
                // The dynamic type must be exactly CException, not a derived class, so the copy
                // carries the title and the finished description but no URI.
                EXPECT_EQ(typeid(*copy), typeid(CException));
                EXPECT_EQ(narrow(copy->getTitle()), c.title);
                EXPECT_EQ(narrow(copy->getDescription()), narrow(error.getDescription()));
            }
        }
    }
    localizer->clear();
}

// Both system codes, file not found and path not found, must arrive as CFileNotFoundError, with
// the file's name taken from the context object when that is a URI.
TEST(FileErrorTextTest, SystemErrorsOfMissingFilesNameTheContextsFile) {
    P<IURI> missing = uriOf("file:///C:/nowhere/x.srt");
    // A context that exists but is not a URI: the error then names no file, unlike a null pointer
    // only in how it is passed.
    P<CObject> noURI = New<CObject>();
    struct Case {
        uint32_t code;
        const char* message;
        IBase* context;
        const char* expected;
    };
    // A plain message is appended to the standard sentence, and an empty one adds nothing, not
    // even a space. A message with %URI% already says which file is meant, so it stands alone:
    // without a context it gives "<uri unknown> is gone." and no standard sentence before it.
    const Case cases[] = {
        {ERROR_FILE_NOT_FOUND, nullptr, missing.get(), "The file 'C:\\nowhere\\x.srt' was not found."},
        {ERROR_PATH_NOT_FOUND, "Opening failed.", missing.get(),
         "The file 'C:\\nowhere\\x.srt' was not found. Opening failed."},
        {ERROR_FILE_NOT_FOUND, "", noURI.get(), "The file was not found."},
        {ERROR_PATH_NOT_FOUND, "%URI% is gone.", nullptr, "<uri unknown> is gone."},
        // The system's text fills "%ERRORDESC%" also when the file is named.
        {ERROR_FILE_NOT_FOUND, "(%ERRORDESC%)", missing.get(), nullptr},
    };
    for (const Case& c : cases) {
        try {
            win32::throwSystemError(c.code, c.message ? String(c.message) : String(null), c.context);
            ADD_FAILURE() << "nothing raised";
        } catch (const CFileNotFoundError& error) {
            // The null expectation marks the case whose text depends on the system's language, so
            // it is built here: "(%ERRORDESC%)" becomes the system's text in parentheses after the
            // standard sentence.
            const std::string expected = c.expected ? std::string(c.expected)
                                                    : "The file 'C:\\nowhere\\x.srt' was not found. (" +
                                                          narrow(win32::getSystemErrorText(c.code)) + ")";
            EXPECT_EQ(narrow(error.getDescription()), expected);
            // Only the missing file's context yields a URI; the plain object and the null context
            // both leave it null.
            EXPECT_EQ(error.getURI().isNull(), c.context != missing.get());
        }
    }
}

}  // namespace
}  // namespace kavu
