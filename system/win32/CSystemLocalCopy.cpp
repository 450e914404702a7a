// The system object's copy of any URI into a local file. A name that comes from another file system is outside text: it
// becomes one valid file name, and the local file is made new (CREATE_NEW), never opened over another.
#include <windows.h>

#include <cstdint>
#include <vector>

#include "core/errors/CError.h"
#include "core/errors/CInvalidArgError.h"
#include "core/errors/CURITypeNotSupportedError.h"
#include "core/errors/win32/SystemError.h"
#include "core/globals/CGlobalObjFactory.h"
#include "core/object/New.h"
#include "core/win32/CScopedHandle.h"
#include "data/stream/IStreamManager.h"
#include "data/text/CStringFormat.h"
#include "data/uri/CURI.h"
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

// The local file being written: closed and deleted unless kept, so a cancelled or failed copy
// leaves nothing behind.
class CPartialLocalFile {
public:
    CPartialLocalFile(const String& path, HANDLE file) : m_path(String::toUTF16(path)), m_file(file) {}
    ~CPartialLocalFile() {
        if (m_kept)
            return;
        m_file.reset();
        DeleteFileW(m_path.wideChars());
    }
    CPartialLocalFile(const CPartialLocalFile&) = delete;
    CPartialLocalFile& operator=(const CPartialLocalFile&) = delete;

    void write(const char* bytes, int count) {
        while (count > 0) {
            DWORD written = 0;
            if (!WriteFile(m_file.get(), bytes, static_cast<DWORD>(count), &written, nullptr) || written == 0)
                throwSystemError(GetLastError(), null, nullptr);
            bytes += written;
            count -= static_cast<int>(written);
        }
    }

    // Closes the whole file, which stays.
    void keep() {
        const HANDLE file = m_file.detach();
        // Closed by hand, not by the scope object, because its result counts: closing may still write
        // buffered data, and a failure there is a failed copy.
        if (!CloseHandle(file))
            throwSystemError(GetLastError(), null, nullptr);
        m_kept = true;
    }

private:
    String m_path;
    CScopedHandle m_file;
    bool m_kept = false;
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
    P<IURI> candidate = New<CURI>(*folder, *relativeURIOf(name, String(null)));
    HANDLE file = INVALID_HANDLE_VALUE;
    for (int attempt = 0;; ++attempt) {
        const String path = String::toUTF16(toWindowsPath(candidate, false));
        file = CreateFileW(path.wideChars(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE)
            break;
        const DWORD code = GetLastError();
        if ((code != ERROR_FILE_EXISTS && code != ERROR_ALREADY_EXISTS) || attempt + 1 >= kMaxLocalNameTries) {
            throw CError(
                formatted("could not open target out stream for local filecopy: uri: %s", candidate->toASCIIString()),
                String("Error"));
        }
        CStringFormat clash("%s-%d%s");
        clash.doString(stem);
        clash.doInt(static_cast<int>((random->next() >> 1) % 100000), true);
        clash.doString(extension);
        candidate = New<CURI>(*folder, *relativeURIOf(clash.getResult(), String(null)));
    }
    CPartialLocalFile target(toWindowsPath(candidate, false), file);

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
    target.keep();
    return candidate;
}

}  // namespace win32
}  // namespace kavu
