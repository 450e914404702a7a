/*
 * Checks the texts, class relations and object references of the error classes, and the errors
 * raised by castOrThrow and by creating a named mutex. Most classes are covered by one table: a
 * row raises its error, the loop compares class, title, description and clone, and rows with a
 * localisation key are raised again with a replacement text set. That text sits in a global
 * localizer, so it is cleared after such a row and again after each test. The remaining tests
 * cover what a table row cannot express, such as catch order and lifetimes.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <string>
#include <typeinfo>

#include "core/collections/CArray.h"
#include "core/errors/CCastError.h"
#include "core/errors/CEndOfEnumError.h"
#include "core/errors/CError.h"
#include "core/errors/CException.h"
#include "core/errors/CFileError.h"
#include "core/errors/CFileNotFoundError.h"
#include "core/errors/CInvalidArgError.h"
#include "core/errors/CInvalidObjectStateError.h"
#include "core/errors/CInvalidVolumeIDError.h"
#include "core/errors/CMethodNotImplementedError.h"
#include "core/errors/CNoSuchObjectError.h"
#include "core/errors/CObjectError.h"
#include "core/errors/COutOfmemoryException.h"
#include "core/errors/CParseError.h"
#include "core/errors/CReadOnlyError.h"
#include "core/errors/CURIError.h"
#include "core/errors/CURIFormatError.h"
#include "core/errors/CURITypeNotSupportedError.h"
#include "core/errors/IStringLocalizer.h"
#include "core/object/Cast.h"
#include "core/object/New.h"
#include "core/threads/IMutexFactory.h"
#include "core/values/CInt.h"
#include "core/win32/CScopedHandle.h"
#include "tests/support/StringText.h"

namespace kavu {
namespace {

// "<null>" for the null string, so that a null title fails a comparison with "".
std::string text(const String& s) {
    return s->isNull() ? std::string("<null>") : test::narrow(s);
}

// Raises the error under test; each row checks the class, title and description, that a localised
// text comes from its key, and that clone keeps the texts as a plain CException.
struct ErrorCase {
    // Also picks the expected text for rows without a description: "CCastError" is matched by name
    // in the loop, so renaming that row breaks its check.
    const char* name;
    std::function<void()> raise;
    const char* title;
    // Null for the two rows whose expected text is put together in the test body; a null
    // description of the error itself is written "<null>".
    const char* description;
    // The localisation key of the description, or null for fixed texts.
    const char* key;
    std::function<bool(const CException&)> isClass;
};

// Builds a check for class E. The dynamic_cast also accepts classes derived from E, so it proves
// the kind of error, not its exact type.
template <class E>
std::function<bool(const CException&)> is() {
    return [](const CException& e) {
        const void* found = dynamic_cast<const E*>(&e);
        return found != nullptr;
    };
}

class ErrorClassesTest : public ::testing::Test {
protected:
    // The localizer is global, so a text left behind by a test that stopped early would change the
    // descriptions later tests expect.
    void TearDown() override { getGlobal<IStringLocalizer>()->clear(); }

    // Asks an empty array for its text at run time, so the expected descriptions do not repeat the
    // wording of toString.
    static std::string arrayText() { return text(New<CArray>()->toString()); }
};

TEST_F(ErrorClassesTest, EveryClassHasItsTitleTextKeyAndClone) {
    // Two rows capture this array by reference and raise with it, so it has to outlive the table.
    P<CArray> array = New<CArray>();
    const std::string arrayDesc = "object: " + arrayText();
    // Several rows differ only in which argument is absent. An error given an object is described
    // as "object: ...", one given just a type as "object class: ...". Without a URI, each %URI% in
    // a text becomes "<uri unknown>", also when it occurs twice. A null text falls back to
    // "Unspecified error" in classes such as CError and CParseError, while an empty text given to
    // CError stays empty.
    const ErrorCase cases[] = {
        {"CException null", [] { throw CException(); }, "<null>", "<null>", nullptr, is<CException>()},
        {"CException texts", [] { throw CException("d", "t"); }, "t", "d", nullptr, is<CException>()},
        {"CError null", [] { throw CError(); }, "Error", "Unspecified error", nullptr, is<CError>()},
        {"CError empty", [] { throw CError("", ""); }, "", "", nullptr, is<CError>()},
        {"CObjectError unknown", [] { throw CObjectError(nullptr, nullptr); }, "Object error", "unknown object",
         nullptr, is<CObjectError>()},
        {"CObjectError object", [&] { throw CObjectError(array, nullptr, "about %OBJECTDESC%!"); }, "Object error",
         nullptr, nullptr, is<CObjectError>()},
        {"CInvalidArgError unspecified", [] { throw CInvalidArgError(null, null); }, "Object error",
         "An invalid argument was passed to method 'unspecified method' of '': unspecified argument", nullptr,
         is<CInvalidArgError>()},
        {"CInvalidArgError class", [] { throw CInvalidArgError("x", "f", nullptr, &typeid(CArray)); }, "Object error",
         "An invalid argument was passed to method 'f' of 'object class: class kavu::CArray': x", nullptr,
         is<CInvalidArgError>()},
        {"CMethodNotImplementedError", [] { throw CMethodNotImplementedError("CRegistryValueStore::load"); },
         "Object error", "Method not implemented (): CRegistryValueStore::load.", nullptr,
         is<CMethodNotImplementedError>()},
        {"CMethodNotImplementedError empty", [] { throw CMethodNotImplementedError(""); }, "Object error",
         "Method not implemented (): unspecified method.", nullptr, is<CMethodNotImplementedError>()},
        {"CInvalidObjectStateError", [] { throw CInvalidObjectStateError("closed", nullptr, &typeid(CArray)); },
         "Object error", "The object is in an invalid state (object class: class kavu::CArray): closed.", nullptr,
         is<CInvalidObjectStateError>()},
        {"CEndOfEnumError", [] { throw CEndOfEnumError(); }, "Object error",
         "The object is in an invalid state (): end of enumeration already reached.", "kavu.CEndOfEnumError.desc",
         is<CEndOfEnumError>()},
        {"CCastError", [&] { throw CCastError(array, typeid(CInt)); }, "Cast error", nullptr, nullptr,
         is<CCastError>()},
        {"CURIError null", [] { throw CURIError(null); }, "Error", "Unspecified error", nullptr, is<CURIError>()},
        {"CURIError text", [] { throw CURIError("at %URI% and %URI%"); }, "Error", "at <uri unknown> and <uri unknown>",
         nullptr, is<CURIError>()},
        {"CFileError", [] { throw CFileError("%URI%"); }, "FileError", "<uri unknown>", nullptr, is<CFileError>()},
        {"CFileNotFoundError", [] { throw CFileNotFoundError(); }, "FileNotFoundError", "The file was not found.",
         "kavu.CFileNotFoundError.GeneralDesc", is<CFileNotFoundError>()},
        {"CFileNotFoundError text", [] { throw CFileNotFoundError("%URI% is missing"); }, "FileNotFoundError",
         "<uri unknown> is missing", nullptr, is<CFileNotFoundError>()},
        {"CURIFormatError", [] { throw CURIFormatError(nullptr); }, "Error", "The URI has an invalid format.",
         "kavu.CURIFormatError.GeneralDesc", is<CURIFormatError>()},
        {"CURITypeNotSupportedError", [] { throw CURITypeNotSupportedError(nullptr); }, "Error",
         "This type URI is not supported.", "kavu.CURITypeNotSupportedError.GeneralDesc",
         is<CURITypeNotSupportedError>()},
        {"CInvalidVolumeIDError", [] { throw CInvalidVolumeIDError("osfs:x"); }, "Invalid Volume ID Error",
         "Invalid volume id: osfs:x", nullptr, is<CInvalidVolumeIDError>()},
        {"CParseError", [] { throw CParseError("Error parsing integer."); }, "Parse error", "Error parsing integer.",
         nullptr, is<CParseError>()},
        {"CParseError null", [] { throw CParseError(); }, "Parse error", "Unspecified error", nullptr,
         is<CParseError>()},
        {"COutOfmemoryException", [] { throw COutOfmemoryException(null, 100); }, "OutOfMemory", "Unspecified error",
         nullptr, is<COutOfmemoryException>()},
        {"CNoSuchObjectError", [] { throw CNoSuchObjectError(); }, "Error", "No such object.",
         "kavu.CNoSuchObjectError.desc", is<CNoSuchObjectError>()},
        {"CNoSuchObjectError text", [] { throw CNoSuchObjectError("gone"); }, "Error", "gone", nullptr,
         is<CNoSuchObjectError>()},
        {"CReadOnlyError", [] { throw CReadOnlyError("the store"); }, "Error",
         "The object (the store) is read-only and cannot be changed.", "kavu.readOnlyErrorObjectDesc",
         is<CReadOnlyError>()},
    };
    const std::string objectDescription = "about " + arrayDesc + "!";
    // The source class comes from the object and the target from the type passed to the error,
    // here CArray to CInt.
    const std::string castDescription = "Error casting a 'class kavu::CArray' object to 'class kavu::CInt'.";

    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The row's own description wins; otherwise the cast text or the object text is taken,
        // depending on the row's name.
        std::string expected =
            c.description ? c.description : (std::string(c.name) == "CCastError" ? castDescription : objectDescription);
        try {
            c.raise();
            // Reached when the row raised nothing. The failure is recorded without leaving the
            // loop, so the remaining rows still run.
            ADD_FAILURE() << "nothing raised";
        } catch (const CException& error) {
            EXPECT_TRUE(c.isClass(error));
            EXPECT_EQ(c.title, text(error.getTitle()));
            EXPECT_EQ(expected, text(error.getDescription()));
            P<CException> copy = error.clone();
            // clone gives a plain CException whatever the class of the error, so a handler that
            // holds a clone can no longer tell the class, just the texts.
            EXPECT_EQ(typeid(CException), typeid(*copy));
            EXPECT_EQ(c.title, text(copy->getTitle()));
            EXPECT_EQ(expected, text(copy->getDescription()));
            // The returned pointer is the one owner of the copy.
            EXPECT_EQ(1, copy->getRefCount());
        }
        // Rows with fixed texts have nothing to look up and end here.
        if (!c.key)
            continue;
        // Raised again with a text under the row's key, the error must pick it up; a wrong key
        // would leave the built-in text. Only the word LOCALISED is looked for, so the check does
        // not depend on what replaces %DESC%.
        getGlobal<IStringLocalizer>()->setString(c.key, "LOCALISED %DESC%");
        try {
            c.raise();
        } catch (const CException& error) {
            EXPECT_NE(std::string::npos, text(error.getDescription()).find("LOCALISED")) << c.key;
        }
        // Cleared before the next row, which expects the built-in texts.
        getGlobal<IStringLocalizer>()->clear();
    }
}

// Catching by std::exception and casting down shows the base classes a handler can rely on. A
// missing file is a file error and also a URI error, so a handler for CURIError placed first would
// take it.
TEST_F(ErrorClassesTest, ErrorsAreCaughtAsStandardExceptions) {
    try {
        throw CFileNotFoundError();
    } catch (const std::exception& error) {
        EXPECT_NE(nullptr, dynamic_cast<const CFileError*>(&error));
        EXPECT_NE(nullptr, dynamic_cast<const CURIError*>(&error));
    }
    // A malformed URI is a URI error, not a parse error: callers that catch URI errors see it.
    try {
        throw CURIFormatError(nullptr);
    } catch (const std::exception& error) {
        EXPECT_NE(nullptr, dynamic_cast<const CURIError*>(&error));
        EXPECT_EQ(nullptr, dynamic_cast<const CFileError*>(&error));
        EXPECT_EQ(nullptr, dynamic_cast<const CParseError*>(&error));
    }
    // The size needs more than 32 bits, so a narrower field would lose it: the low 32 bits of 1 <<
    // 40 are zero.
    COutOfmemoryException oom("no room", 1ull << 40);
    EXPECT_EQ(1ull << 40, oom.getRequestedSize());
    // Running out of memory is a CException but no CError, so handlers for CError let it pass.
    EXPECT_EQ(nullptr, dynamic_cast<CError*>(static_cast<CException*>(&oom)));
}

TEST_F(ErrorClassesTest, ObjectErrorsHoldTheirObject) {
    P<CArray> array = New<CArray>();
    {
        CObjectError error(array, nullptr);
        // One reference belongs to the test and one to the error, which keeps the object alive for
        // whoever handles it. The reference goes when the error does, back to 1 after the block.
        EXPECT_EQ(2, array->getRefCount());
        // No class was passed, so it is taken from the object itself.
        EXPECT_EQ(&typeid(CArray), error.getObjectClass());
        EXPECT_EQ("object: " + arrayText(), text(error.getDescription()));
    }
    EXPECT_EQ(1, array->getRefCount());
}

TEST_F(ErrorClassesTest, CastOrThrowRaisesCastError) {
    P<CInt> box = New<CInt>(1);
    // The two casts differ on a mismatch: cast answers null, castOrThrow raises. A null input is
    // no mismatch, and castOrThrow returns null for it without an error.
    EXPECT_EQ(nullptr, cast<CArray>(box.get()));
    EXPECT_EQ(nullptr, castOrThrow<CArray>(static_cast<IBase*>(nullptr)));
    try {
        castOrThrow<CArray>(box.get());
        FAIL() << "castOrThrow must raise";
    } catch (const CCastError& error) {
        EXPECT_EQ("Cast error", text(error.getTitle()));
        EXPECT_EQ("Error casting a 'class kavu::CInt' object to 'class kavu::CArray'.", text(error.getDescription()));
        // The error carries the very object that failed to cast, compared by address.
        EXPECT_EQ(static_cast<IBase*>(box.get()), error.getObject());
    }
}

TEST_F(ErrorClassesTest, NamedGlobalMutexFailureRaisesItsError) {
    // A name already taken by an object of another kind cannot become a mutex.
    const wchar_t* name = L"kavu.tests.ErrorClasses.notAMutex";
    // Windows keeps events and mutexes in one name space, and the name stays taken while a handle
    // is open. The handle therefore has to live until the mutex has been tried.
    const win32::CScopedHandle event(CreateEventW(nullptr, TRUE, FALSE, name));
    // Without the event the name would be free and the mutex could be created, so the test stops
    // here.
    ASSERT_TRUE(event);
    try {
        getMutexFactory()->createGlobalMutex(String(name));
        ADD_FAILURE() << "creating the mutex must fail";
    } catch (const CException& error) {
        EXPECT_EQ("Error createing global mutex kavu.tests.ErrorClasses.notAMutex", text(error.getDescription()));
        // This error carries a description with the mutex name but a null title, so code that
        // shows the title has to cope with null.
        EXPECT_TRUE(error.getTitle()->isNull());
    }
}

}  // namespace
}  // namespace kavu
