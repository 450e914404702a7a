// The system object's copy of any URI into a local file. A name that comes from another file system is outside text: it
// becomes one valid file name, and the copy is written beside under a temporary name, then renamed into a free name,
// never over another file.
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/errors/CError.h"
#include "core/errors/CInvalidArgError.h"
#include "core/errors/CURITypeNotSupportedError.h"
#include "core/errors/win32/SystemError.h"
#include "core/globals/CGlobalObjFactory.h"
#include "core/object/New.h"
#include "core/win32/CScopedHandle.h"
#include "data/files/win32/TemporaryNames.h"
#include "data/files/win32/WindowsPathText.h"
#include "data/stream/IStreamManager.h"
#include "data/text/CStringFormat.h"
#include "data/uri/CURI.h"
#include "data/uri/WindowsPathOf.h"
#include "filesystem/IFileSystemManager.h"
#include "system/CMersenneTwisterRandomNumberGenerator.h"
#include "system/win32/CSystem.h"

namespace kavu {
namespace win32 {

namespace {

// One byte short of 64 KiB, as the copies of this system have always read.
const int kCopyBufferBytes = 0xFFFF;
const int kMaxLocalNameTries = 10000;

String formatted(const char* format, const String& text) {
    CStringFormat line(format);
    line.doString(text);
    return line.getResult();
}

// A relative URI of one path, quoted by its components, so that no escape in the text turns into a
// separator on the way to a Windows path.
P<IURI> relativeURIOf(const String& path, const String& fragment) {
    return New<CURI>(String(null), path, String(null), String(null), String(null), String(null), fragment);
}

// The local copy being written: a temporary beside the target, made new (CREATE_NEW), which takes a
// free name in one rename once it is whole and flushed. Deleted unless it took its place, so a
// cancelled, failed or killed copy never leaves a partial file under a final name.
class CLocalCopyBeside {
public:
    explicit CLocalCopyBeside(IURI* target) {
        const std::wstring path = wideOf(windowsPathOf(target, false));
        sweepTemporaries(parentOfLongPath(longPathOf(path)));
        const DWORD code = createTemporaryBeside(path, GENERIC_WRITE, 0, m_file, m_temporary);
        if (code != ERROR_SUCCESS)
            throwSystemError(code, null, target);
    }
    ~CLocalCopyBeside() {
        if (m_temporary.empty())
            return;
        m_file.reset();
        DeleteFileW(m_temporary.c_str());
    }
    CLocalCopyBeside(const CLocalCopyBeside&) = delete;
    CLocalCopyBeside& operator=(const CLocalCopyBeside&) = delete;

    void write(const char* bytes, int count) {
        while (count > 0) {
            DWORD written = 0;
            if (!WriteFile(m_file.get(), bytes, static_cast<DWORD>(count), &written, nullptr) || written == 0)
                throwSystemError(GetLastError(), null, nullptr);
            bytes += written;
            count -= static_cast<int>(written);
        }
    }

    // Flushes and closes the whole copy; both results count, as either may still fail to write.
    void finish() {
        if (!FlushFileBuffers(m_file.get()))
            throwSystemError(GetLastError(), null, nullptr);
        const HANDLE file = m_file.detach();
        if (!CloseHandle(file))
            throwSystemError(GetLastError(), null, nullptr);
    }

    // Renames the finished copy onto target, never over an existing file: false when the name is
    // taken; any other failure raises.
    bool placeAs(IURI* target) {
        const std::wstring path = longPathOf(wideOf(windowsPathOf(target, false)));
        if (MoveFileExW(m_temporary.c_str(), path.c_str(), MOVEFILE_WRITE_THROUGH)) {
            m_temporary.clear();
            return true;
        }
        const DWORD code = GetLastError();
        if (isNameTakenCode(code))
            return false;
        throwSystemError(code, null, target);
    }

private:
    CScopedHandle m_file;
    std::wstring m_temporary;
};

}  // namespace

P<IURI> CSystem::copyToLocalFile(IURI* source, IURI* targetFolder, ICopyProgress* progress) {
    if (!source)
        throw CInvalidArgError(String("source"), String("CSystem::copyToLocalFile"));
    if (source->hasScheme() && source->getScheme() == String("file"))
        return New<CURI>(*source);
    if (!targetFolder)
        throw CInvalidArgError(String("targetFolder"), String("CSystem::copyToLocalFile"));
    if (!targetFolder->hasScheme(String("file")))
        throw CURITypeNotSupportedError(targetFolder);
    P<ICopyProgress> heldProgress(progress);
    P<CMersenneTwisterRandomNumberGenerator> random = New<CMersenneTwisterRandomNumberGenerator>();
    createFolder(targetFolder, false);
    P<IFileObject> object = getGlobal<IFileSystemManager>()->getFileObject(source);
    if (!object)
        return P<IURI>();

    String name = toValidFileName(object->getName(), String("_"));
    if (name->isEmpty())
        name = String("_");
    const IString::Position firstDot = name->find(".");
    const IString::Position lastDot = name->findLast(".");
    const String stem = firstDot.isNone() ? name : String(name->substring(0, firstDot.charIndex));
    const String extension = lastDot.isNone() ? String("") : String(name->substring(lastDot.charIndex));

    P<IInStream> in = createInStream(source, 1);
    if (!in) {
        throw CError(formatted("could not open in stream for local filecopy: uri: %s", source->toASCIIString()),
                     String("Error"));
    }

    const P<IURI> folder = asFolderURI(targetFolder);
    const auto nameAfterClash = [&]() {
        CStringFormat clash("%s-%d%s");
        clash.doString(stem);
        clash.doInt(static_cast<int>((random->next() >> 1) % 100000), true);
        clash.doString(extension);
        return New<CURI>(*folder, *relativeURIOf(clash.getResult(), String(null)));
    };
    P<IURI> candidate = New<CURI>(*folder, *relativeURIOf(name, String(null)));
    for (int attempt = 0; exists(candidate) && attempt < kMaxLocalNameTries; ++attempt)
        candidate = nameAfterClash();
    CLocalCopyBeside target(candidate);

    std::vector<char> buffer(kCopyBufferBytes);
    while (!in->isEndOfStream()) {
        const int count = in->read(buffer.data(), kCopyBufferBytes);
        if (count >= 1 && progress && !progress->onFileProgress(name, in->getPosition(), in->getSize()))
            return P<IURI>();
        // A stream that is not at its end yet gives nothing: the copy would be cut short or wait
        // for ever.
        if (count <= 0) {
            throw CError(formatted("could not read in stream for local filecopy: uri: %s", source->toASCIIString()),
                         String("Error"));
        }
        target.write(buffer.data(), count);
    }
    in.release();
    target.finish();
    // A name taken meanwhile by someone else stays theirs: the copy takes another.
    for (int attempt = 0; !target.placeAs(candidate); ++attempt) {
        if (attempt + 1 >= kMaxLocalNameTries) {
            throw CError(
                formatted("could not open target out stream for local filecopy: uri: %s", candidate->toASCIIString()),
                String("Error"));
        }
        candidate = nameAfterClash();
    }
    return candidate;
}

}  // namespace win32
}  // namespace kavu
