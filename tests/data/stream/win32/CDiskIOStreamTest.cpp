/*
 * Runs the disk streams against real files and checks positions, open modes, sharing, markers,
 * closing and the errors raised when the system refuses. A TempFolder supplies paths and URIs and
 * writes or reads files beside the streams, which gives a second view of what a stream did. The
 * constructors take the URI and a share mode; the writing streams add a creation mode and a
 * delete-on-close flag, and CDiskIOStream also takes access bits. A stream with share mode 0 keeps
 * others out while it is open, so the tests close or drop such a stream before the file is opened
 * again.
 */
#include <gtest/gtest.h>

#include <windows.h>
#include <winioctl.h>

#include <functional>
#include <string>
#include <vector>

#include "core/errors/CCastError.h"
#include "core/errors/CEndOfStreamError.h"
#include "core/errors/CFileAccessDeniedError.h"
#include "core/errors/CFileNotFoundError.h"
#include "core/errors/CInvalidArgError.h"
#include "core/errors/CStreamClosedError.h"
#include "core/errors/win32/SystemError.h"
#include "core/object/New.h"
#include "core/win32/CScopedHandle.h"
#include "data/stream/CMemoryIOStream.h"
#include "data/stream/win32/CDiskIOStream.h"
#include "data/stream/win32/CDiskInStream.h"
#include "data/stream/win32/CDiskOutStream.h"
#include "data/uri/CURI.h"
#include "tests/data/stream/StreamTestSupport.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/StringText.h"
#include "tests/support/TempFolder.h"

namespace kavu {
namespace win32 {
namespace {

using test::Bytes;
using test::bytesOf;
using test::narrow;
using test::patterned;
using test::readRest;
using test::TempFolder;

std::string descriptionOf(const CException& error) {
    return narrow(error.getDescription());
}

std::string titleOf(const CException& error) {
    return narrow(error.getTitle());
}

// CDiskIOStream takes both directions as bits of one argument; the pure in-stream and out-stream
// have no such argument.
constexpr int kReadWrite = CDiskIOStream::ACCESS_READ | CDiskIOStream::ACCESS_WRITE;

TEST(DiskStreamTest, ReadsToTheEndAndAShortReadFullyKeepsWhatItGot) {
    TempFolder folder;
    folder.write(L"ten.bin", bytesOf("0123456789"));
    P<CDiskInStream> in = New<CDiskInStream>(folder.uriOf(L"ten.bin"), 0);
    EXPECT_EQ(10, in->getSize());
    in->seek(6);
    char buffer[10] = {};
    try {
        // From position 6 only 4 bytes are left. The call throws, yet "6789" is already in the
        // buffer, and the zeros from its initializer end the string compared below.
        in->readFully(buffer, 10);
        FAIL() << "readFully read past the end";
    } catch (const CEndOfStreamError& error) {
        EXPECT_EQ("Unexpected end of data stream.", descriptionOf(error));
    }
    EXPECT_EQ(std::string("6789"), std::string(buffer));
    // The failed readFully has used up the rest, so a plain read reports the end with 0 and does
    // not throw.
    EXPECT_EQ(0, in->read(buffer, 10));
    EXPECT_TRUE(in->isEndOfStream());
    EXPECT_EQ(narrow(folder.uriOf(L"ten.bin")->toUTF8String()), narrow(in->getURI()->toUTF8String()));
}

TEST(DiskStreamTest, SkipStopsAtTheEndButSkipFullyMayPassIt) {
    TempFolder folder;
    folder.write(L"ten.bin", bytesOf("0123456789"));
    P<CDiskInStream> in = New<CDiskInStream>(folder.uriOf(L"ten.bin"), 0);
    // A negative count is no way back: skip returns 0 and the position stays.
    EXPECT_EQ(0, in->skip(-5));
    EXPECT_EQ(0, in->getPosition());
    EXPECT_EQ(10, in->skip(100));
    EXPECT_EQ(10, in->getPosition());
    in->seek(0);
    // Unlike skip, skipFully is not held to the size: it puts the position at 100 in a file of 10
    // bytes, and isEndOfStream holds there as well.
    in->skipFully(100);
    EXPECT_EQ(100, in->getPosition());
    EXPECT_TRUE(in->isEndOfStream());
    // Beyond the end nothing is left: skip neither counts backwards nor moves back.
    EXPECT_EQ(0, in->skip(5));
    EXPECT_EQ(0, in->skipSome(5));
    EXPECT_EQ(100, in->getPosition());
    // A negative count does not move skipFully back either.
    in->skipFully(-50);
    EXPECT_EQ(100, in->getPosition());
}

TEST(DiskStreamTest, AClosedStreamRefusesWork) {
    TempFolder folder;
    P<CDiskIOStream> stream = New<CDiskIOStream>(folder.uriOf(L"closed.bin"), 0, 3, kReadWrite, false);
    // The marker is taken while the stream is open, so that the reset below can fail only because
    // of the closing and not because of its argument.
    P<IStreamMarker> marker = stream->mark();
    stream->close();
    EXPECT_TRUE(stream->isClosed());
    // A second close must pass without an error, and the URI remains available afterwards.
    stream->close();
    EXPECT_NE(nullptr, stream->getURI().get());
    char buffer[4];
    // Each call is paired with its name, so that a failure tells which operation it was. The
    // lambdas capture by reference and run while the stream, the marker and the buffer still
    // exist.
    const std::vector<std::pair<const char*, std::function<void()>>> refused = {
        {"read", [&] { stream->read(buffer, 1); }},          {"readFully", [&] { stream->readFully(buffer, 1); }},
        {"write", [&] { stream->write("x", 1); }},           {"flush", [&] { stream->flush(); }},
        {"getPosition", [&] { stream->getPosition(); }},     {"getSize", [&] { stream->getSize(); }},
        {"isEndOfStream", [&] { stream->isEndOfStream(); }}, {"skip", [&] { stream->skip(1); }},
        {"skipFully", [&] { stream->skipFully(1); }},        {"seek", [&] { stream->seek(0); }},
        {"seekFromEnd", [&] { stream->seekFromEnd(0); }},    {"mark", [&] { stream->mark(); }},
        {"reset", [&] { stream->reset(marker); }},
    };
    for (const auto& operation : refused) {
        try {
            operation.second();
            // ADD_FAILURE does not leave the test, so the remaining operations are still tried.
            ADD_FAILURE() << operation.first << " worked on a closed stream";
        } catch (const CStreamClosedError& error) {
            EXPECT_EQ("The stream has been closed.", descriptionOf(error)) << operation.first;
        }
    }
}

TEST(DiskStreamTest, CreationModesOpenCreateOrEmpty) {
    TempFolder folder;
    // Creation mode 1 only opens what exists. The check after the handler makes sure that the
    // failed attempt left no file behind.
    try {
        New<CDiskIOStream>(folder.uriOf(L"missing.txt"), 0, 1, kReadWrite, false);
        FAIL() << "a missing file was opened";
    } catch (const CFileNotFoundError& error) {
        EXPECT_EQ("FileNotFoundError", titleOf(error));
        EXPECT_EQ("The file '" + narrow(folder.pathOf(L"missing.txt").c_str()) + "' was not found.",
                  descriptionOf(error));
    }
    EXPECT_FALSE(folder.exists(L"missing.txt"));

    // Creation mode 3 creates the missing file and starts it empty.
    P<CDiskIOStream> created = New<CDiskIOStream>(folder.uriOf(L"new.txt"), 0, 3, kReadWrite, false);
    EXPECT_EQ(0, created->getSize());
    created->writeFully("abc", 3);
    created->close();
    // Open or create keeps an existing file as it is.
    EXPECT_EQ(3, New<CDiskIOStream>(folder.uriOf(L"new.txt"), 0, 3, kReadWrite, false)->getSize());
    // Creation mode 2 empties the existing file, so the 3 bytes are gone. The temporary stream
    // ends with the statement, which frees the file for the read below.
    EXPECT_EQ(0, New<CDiskOutStream>(folder.uriOf(L"new.txt"), 0, 2, false)->getSize());
    EXPECT_EQ(Bytes(), bytesOf(folder.read(L"new.txt")));

    // A missing folder on the way is a missing file too.
    EXPECT_THROW(New<CDiskInStream>(folder.uriOf(L"no-folder\\x.txt"), 0), CFileNotFoundError);
}

TEST(DiskStreamTest, UnknownModesAreInvalidArguments) {
    TempFolder folder;
    folder.write(L"a.txt", bytesOf("a"));
    // Share modes run from 0 to 2 and creation modes from 1 to 3; each call steps just outside one
    // range. The file exists, so a missing file cannot be the reason for the error.
    EXPECT_THROW(New<CDiskIOStream>(folder.uriOf(L"a.txt"), 3, 1, kReadWrite, false), CInvalidArgError);
    EXPECT_THROW(New<CDiskIOStream>(folder.uriOf(L"a.txt"), -1, 1, kReadWrite, false), CInvalidArgError);
    EXPECT_THROW(New<CDiskIOStream>(folder.uriOf(L"a.txt"), 0, 0, kReadWrite, false), CInvalidArgError);
    EXPECT_THROW(New<CDiskIOStream>(folder.uriOf(L"a.txt"), 0, 4, kReadWrite, false), CInvalidArgError);
}

TEST(DiskStreamTest, OnlyFileURIsWithAPathAreOpened) {
    // One URI has another scheme, one names a server but no path, and one has nothing behind its
    // scheme. All three must end as a missing file, not as an invalid argument.
    for (const char* text : {"registry:HKEY_CURRENT_USER/x", "file://server", "file:"}) {
        P<CURI> uri = New<CURI>(String(text));
        try {
            New<CDiskInStream>(uri, 0);
            ADD_FAILURE() << text << " was opened";
        } catch (const CFileNotFoundError& error) {
            EXPECT_EQ("FileNotFoundError", titleOf(error)) << text;
        }
    }
    // A null URI is reported in the same way as one that names no file.
    EXPECT_THROW(New<CDiskInStream>(nullptr, 0), CFileNotFoundError);
}

TEST(DiskStreamTest, AFolderCannotBeOpenedAsAFile) {
    TempFolder folder;
    CreateDirectoryW(folder.pathOf(L"sub").c_str(), nullptr);
    // Windows denies access when a directory is opened like a file, so the error is a denied
    // access and not a missing file. The error carries the URI as well as the path in its text.
    try {
        New<CDiskInStream>(folder.uriOf(L"sub"), 2);
        FAIL() << "a folder was opened as a file";
    } catch (const CFileAccessDeniedError& error) {
        EXPECT_EQ("FileAccessDeniedError", titleOf(error));
        EXPECT_EQ("The access of the file '" + narrow(folder.pathOf(L"sub").c_str()) + "' was denied.",
                  descriptionOf(error));
        ASSERT_NE(nullptr, error.getURI().get());
    }
}

TEST(DiskStreamTest, AReadOnlyFileCannotBeOpenedForWriting) {
    TempFolder folder;
    folder.write(L"ro.txt", bytesOf("keep"));
    // The attribute is set after the content is written, since it would otherwise stand in the way
    // of that write.
    SetFileAttributesW(folder.pathOf(L"ro.txt").c_str(), FILE_ATTRIBUTE_READONLY);
    try {
        New<CDiskOutStream>(folder.uriOf(L"ro.txt"), 0, 3, false);
        // Under Wine the open may succeed, so only a success elsewhere counts as a failure.
        if (!kavu::test::isRunningOnWine())
            ADD_FAILURE() << "a read-only file was opened for writing";
    } catch (const CFileAccessDeniedError& error) {
        EXPECT_EQ("The access of the file '" + narrow(folder.pathOf(L"ro.txt").c_str()) + "' was denied.",
                  descriptionOf(error));
    }
    // Creation mode 3 does not empty a file, so "keep" must still be there whether the open was
    // refused or not.
    EXPECT_EQ(bytesOf("keep"), readRest(New<CDiskInStream>(folder.uriOf(L"ro.txt"), 0)));
}

TEST(DiskStreamTest, AFileHeldWithoutSharingIsLockedForOthers) {
    TempFolder folder;
    folder.write(L"held.txt", bytesOf("held"));
    P<CDiskInStream> first = New<CDiskInStream>(folder.uriOf(L"held.txt"), 0);
    try {
        // The second stream would share everything with others, but the first one shares nothing,
        // and that alone decides.
        New<CDiskInStream>(folder.uriOf(L"held.txt"), 2);
        FAIL() << "a file held without sharing was opened again";
    } catch (const CFileError&) {
        FAIL() << "a sharing violation is not a file error of its own";
    } catch (const CError& error) {
        EXPECT_EQ("Error", titleOf(error));
        EXPECT_EQ(narrow(getSystemErrorText(ERROR_SHARING_VIOLATION)), descriptionOf(error));
        EXPECT_FALSE(descriptionOf(error).empty());
    }
    first->close();
    // Closing the first stream is enough to end the lock, although the variable still refers to
    // it.
    EXPECT_EQ(bytesOf("held"), readRest(New<CDiskInStream>(folder.uriOf(L"held.txt"), 0)));

    // Share mode 1 lets others read but not write; 2 lets them do both.
    P<CDiskInStream> reader = New<CDiskInStream>(folder.uriOf(L"held.txt"), 1);
    EXPECT_NO_THROW(New<CDiskInStream>(folder.uriOf(L"held.txt"), 1));
    // The writer itself shares everything with mode 2; it is refused because the open reader
    // allows others only to read.
    EXPECT_THROW(New<CDiskOutStream>(folder.uriOf(L"held.txt"), 2, 1, false), CError);
    reader->close();
    P<CDiskInStream> sharing = New<CDiskInStream>(folder.uriOf(L"held.txt"), 2);
    P<CDiskOutStream> writer = New<CDiskOutStream>(folder.uriOf(L"held.txt"), 2, 1, false);
    // Creation mode 1 keeps the content and starts at position 0, so without this seek the "!"
    // would overwrite the "h".
    writer->seekFromEnd(0);
    writer->writeFully("!", 1);
    // The reader was opened before the write and still finds the new byte, because both streams
    // work on the same file.
    EXPECT_EQ(bytesOf("held!"), readRest(sharing));
}

TEST(DiskStreamTest, ALockedRangeFailsTheReadWithTheSystemText) {
    TempFolder folder;
    folder.write(L"locked.txt", bytesOf("locked bytes"));
    // The handle shares reading and writing, so the stream below can open the file and only the
    // locked range is in its way.
    win32::CScopedHandle holder(CreateFileW(folder.pathOf(L"locked.txt").c_str(), GENERIC_READ | GENERIC_WRITE,
                                            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(holder);
    // The lock covers all 12 bytes and belongs to this handle, so a read through another handle
    // fails even within the same process.
    ASSERT_TRUE(LockFile(holder.get(), 0, 0, 12, 0));
    P<CDiskInStream> in = New<CDiskInStream>(folder.uriOf(L"locked.txt"), 2);
    char buffer[12];
    try {
        in->read(buffer, 12);
        // Wine keeps byte-range locks only among the locking calls themselves; reads pass them.
        if (!kavu::test::isRunningOnWine())
            ADD_FAILURE() << "a locked range was read";
    } catch (const CError& error) {
        EXPECT_EQ(narrow(getSystemErrorText(ERROR_LOCK_VIOLATION)), descriptionOf(error));
    }
    UnlockFile(holder.get(), 0, 0, 12, 0);
    holder.reset();
    // The first read may have moved the position, as it does where the lock is not enforced, so
    // the stream is set back before the full read.
    in->seek(0);
    EXPECT_EQ(bytesOf("locked bytes"), readRest(in));
}

TEST(DiskStreamTest, ResetAcceptsTheMarkersOfDiskStreamsOnly) {
    TempFolder folder;
    folder.write(L"m.txt", bytesOf("abcdef"));
    P<CDiskInStream> in = New<CDiskInStream>(folder.uriOf(L"m.txt"), 1);
    in->seek(2);
    // The marker holds position 2. The seek to 0 moves away from it, so "cdef" can only come from
    // the reset.
    P<IStreamMarker> marker = in->mark();
    in->seek(0);
    in->reset(marker);
    EXPECT_EQ(bytesOf("cdef"), readRest(in));

    // The first stream shares only reading, so the second may ask only for read access; with write
    // access it would be refused.
    P<CDiskIOStream> other = New<CDiskIOStream>(folder.uriOf(L"m.txt"), 1, 1, CDiskIOStream::ACCESS_READ, false);
    other->seek(4);
    // A marker is not bound to the stream that made it: position 4 of the other stream applies
    // here too.
    in->reset(other->mark());
    EXPECT_EQ(4, in->getPosition());

    P<CMemoryIOStream> memory = test::memoryStreamOf(bytesOf("xyz"));
    // Markers of memory and disk streams are not interchangeable in either direction, and a null
    // marker is an invalid argument. The position checked at the end shows that a refused reset
    // moves nothing.
    EXPECT_THROW(in->reset(memory->mark()), CCastError);
    EXPECT_THROW(memory->reset(in->mark()), CCastError);
    EXPECT_THROW(in->reset(nullptr), CInvalidArgError);
    EXPECT_EQ(4, in->getPosition());
}

TEST(DiskStreamTest, RoundTripsEmptyOneByteAndLargeFiles) {
    TempFolder folder;
    for (size_t size : {size_t(0), size_t(1), size_t(5 << 20)}) {
        const Bytes data = patterned(size);
        {
            // The inner block ends the exclusive out-stream before the file is read again below;
            // flush alone would not release it.
            P<CDiskOutStream> out = New<CDiskOutStream>(folder.uriOf(L"round.bin"), 0, 2, false);
            // 65521 does not divide the 5242880 bytes of the large file: 80 full pieces make
            // 5241680, and a last one of 1200 follows. With size 0 the loop writes nothing and the
            // file is only created or emptied.
            for (size_t at = 0; at < size; at += 65521)
                out->writeFully(data.data() + at, static_cast<int>(std::min<size_t>(65521, size - at)));
            out->flush();
            EXPECT_EQ(static_cast<int64_t>(size), out->getPosition());
        }
        EXPECT_EQ(data, bytesOf(folder.read(L"round.bin"))) << size;
        // Reading in pieces of 40000 sets other boundaries than the writing did; the last piece of
        // the large file has 2880 bytes.
        EXPECT_EQ(data, readRest(New<CDiskInStream>(folder.uriOf(L"round.bin"), 0), 40000)) << size;
    }
}

TEST(DiskStreamTest, DeleteOnCloseRemovesTheFileWithItsLastHandle) {
    TempFolder folder;
    P<CDiskIOStream> stream = New<CDiskIOStream>(folder.uriOf(L"scratch.tmp"), 2, 2, kReadWrite, true);
    stream->writeFully("temporary", 9);
    stream->seek(0);
    EXPECT_EQ(bytesOf("temporary"), readRest(stream));
    EXPECT_TRUE(folder.exists(L"scratch.tmp"));
    // The close itself has to remove the file, without waiting for the variable to give up the
    // stream.
    stream->close();
    EXPECT_FALSE(folder.exists(L"scratch.tmp"));
}

TEST(DiskStreamTest, PositionsBeyondFourGibibytes) {
    TempFolder folder;
    // A sparse file: only the last bytes are written, so the disk holds next to nothing (Windows
    // needs the sparse flag for that; Linux file systems under Wine make holes by themselves).
    const int64_t beyond = (int64_t(5) << 30) + 7;
    win32::CScopedHandle file(CreateFileW(folder.pathOf(L"sparse.bin").c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                                          nullptr, CREATE_ALWAYS, 0, nullptr));
    ASSERT_TRUE(file);
    DWORD returned = 0;
    DeviceIoControl(file.get(), FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &returned, nullptr);
    // This handle shares nothing, so it must be closed before the stream can open the file.
    file.reset();
    // Creation mode 1 keeps the file prepared above together with its sparse flag, and delete on
    // close removes it at the end.
    P<CDiskIOStream> stream = New<CDiskIOStream>(folder.uriOf(L"sparse.bin"), 0, 1, kReadWrite, true);
    // The file is still empty here. The seek goes past its end without an error, and the write
    // that follows makes it grow.
    stream->seek(beyond);
    EXPECT_EQ(beyond, stream->getPosition());
    stream->writeFully("end", 3);
    EXPECT_EQ(beyond + 3, stream->getSize());
    EXPECT_EQ(beyond + 3, stream->getPosition());
    EXPECT_TRUE(stream->isEndOfStream());
    stream->seekFromEnd(-3);
    EXPECT_EQ(beyond, stream->getPosition());
    P<IStreamMarker> marker = stream->mark();
    stream->seek(1);
    stream->reset(marker);
    char buffer[3];
    stream->readFully(buffer, 3);
    EXPECT_EQ("end", std::string(buffer, 3));
    // The position is beyond + 3, so this goes back to 0 and then on to 2.
    stream->seekFromCurrent(-(beyond + 3) + 2);
    EXPECT_EQ(2, stream->getPosition());
    // The step is 4294967296, which makes the position 4294967298. An offset cut to 32 bits would
    // stay at 2.
    stream->seekFromCurrent(int64_t(1) << 32);
    EXPECT_EQ((int64_t(1) << 32) + 2, stream->getPosition());
    // The place lies in the part that was never written, which reads as zero. The 'x' is put in
    // first to prove that the read really stored that zero.
    buffer[0] = 'x';
    EXPECT_EQ(1, stream->read(buffer, 1));
    EXPECT_EQ(0, buffer[0]);
    // skip counts what is left across the 4 GiB line.
    stream->seek(beyond - 10);
    // 10 bytes lie before the written "end" and 3 belong to it, so 13 of the 1000 can be skipped.
    EXPECT_EQ(13, stream->skip(1000));
}

TEST(DiskStreamTest, ANegativeSeekFailsThroughTheSystem) {
    TempFolder folder;
    folder.write(L"s.txt", bytesOf("abc"));
    P<CDiskInStream> in = New<CDiskInStream>(folder.uriOf(L"s.txt"), 0);
    in->seek(1);
    // Both targets lie before the start, -1 directly and 1 - 5 = -4 from the current position. A
    // failed seek leaves the position at 1.
    EXPECT_THROW(in->seek(-1), CError);
    EXPECT_THROW(in->seekFromCurrent(-5), CError);
    EXPECT_EQ(1, in->getPosition());
}

}  // namespace
}  // namespace win32
}  // namespace kavu
