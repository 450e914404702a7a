// The texts of the file and URI errors name files by their Windows paths, which the system object
// gives; these tests need it, so they live with it.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "core/errors/CException.h"
#include "core/errors/CFileAccessDeniedError.h"
#include "core/errors/CFileError.h"
#include "core/errors/CFileNotFoundError.h"
#include "core/errors/CURIError.h"
#include "core/errors/win32/SystemError.h"
#include "core/object/CObject.h"
#include "core/object/New.h"
#include "data/uri/CURI.h"
#include "system/SystemWindowsPathOf.h"

namespace kavu {
namespace {

std::string narrow(const String& text) {
    return String::toCodePage(text).narrowChars();
}

P<IURI> uri(const char* text) {
    return New<CURI>(String(text));
}

TEST(FileErrorTextTest, AMissingFileIsNamedByItsWindowsPath) {
    P<IURI> missing = uri("file:///C:/subtitles/missing%20one.srt");
    ASSERT_EQ(narrow(systemWindowsPathOf(missing, false)), "C:\\subtitles\\missing one.srt");

    const CFileNotFoundError error(missing);
    EXPECT_EQ(narrow(error.getTitle()), "FileNotFoundError");
    EXPECT_EQ(narrow(error.getDescription()), "The file 'C:\\subtitles\\missing one.srt' was not found.");
    // A clone of its own, the same one on every call.
    ASSERT_NE(error.getURI().get(), nullptr);
    EXPECT_NE(error.getURI().get(), missing.get());
    EXPECT_EQ(error.getURI().get(), error.getURI().get());
    EXPECT_EQ(narrow(error.getURI()->toString()), narrow(missing->toString()));

    const CFileNotFoundError withText(String("It was moved."), missing);
    EXPECT_EQ(narrow(withText.getDescription()),
              "The file 'C:\\subtitles\\missing one.srt' was not found. It was moved.");

    P<CException> clone = error.clone();
    EXPECT_EQ(narrow(clone->getTitle()), "FileNotFoundError");
    EXPECT_EQ(narrow(clone->getDescription()), narrow(error.getDescription()));
}

TEST(FileErrorTextTest, URIErrorsFillTheirPlaceholder) {
    struct Case {
        const char* uri;
        const char* description;
        const char* expected;
    };
    const Case cases[] = {
        {nullptr, "Cannot read %URI%.", "Cannot read <uri unknown>."},
        {"file:///D:/a/b.txt", "Cannot read %URI% (%URI%).", "Cannot read D:\\a\\b.txt (D:\\a\\b.txt)."},
        // Not a file: the URI's own text.
        {"http://example.com/x.srt", "Cannot read %URI%.", "Cannot read http://example.com/x.srt."},
        {"file:///D:/a/b.txt", "No placeholder.", "No placeholder."},
        {"file:///D:/a/b.txt", nullptr, "Unspecified error"},
    };
    for (const Case& c : cases) {
        P<IURI> subject = c.uri ? uri(c.uri) : P<IURI>();
        const String description = c.description ? String(c.description) : String(null);
        const CURIError uriError(description, subject);
        EXPECT_EQ(narrow(uriError.getTitle()), "Error");
        EXPECT_EQ(narrow(uriError.getDescription()), c.expected) << (c.uri ? c.uri : "no URI");
        EXPECT_EQ(uriError.getURI().isNull(), subject.isNull());
        const CFileError fileError(description, subject);
        EXPECT_EQ(narrow(fileError.getTitle()), "FileError");
        EXPECT_EQ(narrow(fileError.getDescription()), c.expected);
    }
}

TEST(FileErrorTextTest, AccessDeniedNamesTheFile) {
    const CFileAccessDeniedError error(uri("file:///C:/locked.srt"));
    EXPECT_EQ(narrow(error.getTitle()), "FileAccessDeniedError");
    EXPECT_EQ(narrow(error.getDescription()), "The access of the file 'C:\\locked.srt' was denied.");
    EXPECT_NE(dynamic_cast<const CFileError*>(&error), nullptr);
}

TEST(FileErrorTextTest, SystemErrorsOfMissingFilesNameTheContextsFile) {
    P<IURI> missing = uri("file:///C:/nowhere/x.srt");
    P<CObject> noURI = New<CObject>();
    struct Case {
        uint32_t code;
        const char* message;
        IBase* context;
        const char* expected;
    };
    const Case cases[] = {
        {ERROR_FILE_NOT_FOUND, nullptr, missing.get(), "The file 'C:\\nowhere\\x.srt' was not found."},
        {ERROR_PATH_NOT_FOUND, "Opening failed.", missing.get(),
         "The file 'C:\\nowhere\\x.srt' was not found. Opening failed."},
        {ERROR_FILE_NOT_FOUND, "", noURI.get(), "The file was not found."},
        {ERROR_PATH_NOT_FOUND, "%URI% is gone.", nullptr, "<uri unknown> is gone."},
    };
    for (const Case& c : cases) {
        try {
            win32::throwSystemError(c.code, c.message ? String(c.message) : String(null), c.context);
            ADD_FAILURE() << "nothing raised";
        } catch (const CFileNotFoundError& error) {
            EXPECT_EQ(narrow(error.getDescription()), c.expected);
            EXPECT_EQ(error.getURI().isNull(), c.context != missing.get());
        }
    }
}

}  // namespace
}  // namespace kavu
