/*
 * Checks that a file system which does not copy by itself raises CMethodNotImplementedError from
 * copyFile, naming the interface's method, so that a caller can take over the copy.
 */
#include <gtest/gtest.h>

#include "core/errors/CMethodNotImplementedError.h"
#include "core/object/New.h"
#include "data/uri/CURI.h"
#include "tests/filesystem/TestFileSystem.h"

namespace kavu {
namespace {

TEST(IFileSystemTest, CopyFileLeavesTheCopyToTheCallerByDefault) {
    std::vector<std::string> log;
    P<test::CTestFileSystem> fileSystem = New<test::CTestFileSystem>("kavutest", "A", &log);
    // With this off, the override logs the call and then forwards to IFileSystem::copyFile, whose
    // behaviour is what the test sees.
    fileSystem->setCopiesItself(false);
    P<IURI> source = New<CURI>(String("kavutest:/a.txt"));
    P<IURI> destination = New<CURI>(String("kavutest:/b.txt"));
    IFileSystem* asInterface = fileSystem.get();
    try {
        asInterface->copyFile(source.get(), destination.get(), false, nullptr);
        FAIL() << "copyFile returned";
    } catch (const CMethodNotImplementedError& error) {
        EXPECT_EQ("IFileSystem::copyFile", test::textOf(error.getMethod()));
        EXPECT_EQ("Method not implemented (): IFileSystem::copyFile.", test::textOf(error.getDescription()));
    }
}

}  // namespace
}  // namespace kavu
