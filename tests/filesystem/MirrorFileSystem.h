// A file system of the tests' own with a scheme of its own, "mirror", over a folder on disk: the URI
// mirror:/sub/a.txt names the file sub\a.txt of that folder. It cannot copy by itself, so copies to
// it go through streams; a stream factory for the scheme opens the disk files behind its URIs. The
// tests of copies and moves across file systems use it beside the Windows file system.
#pragma once

#include <cctype>
#include <string>

#include "core/errors/CMethodNotImplementedError.h"
#include "core/object/CObject.h"
#include "core/object/New.h"
#include "core/object/P.h"
#include "data/stream/IStreamManager.h"
#include "data/stream/win32/CDiskStreamFactory.h"
#include "data/uri/CURI.h"
#include "filesystem/IFileSystem.h"
#include "filesystem/win32/CFileSystem.h"

namespace kavu {
namespace test {

// Maps URIs between the scheme and the disk folder whose "file" URI (ending with "/") is given. The
// mirror holds names Windows cannot ("nul.txt", "report.", "a:b"): such a name is kept on disk as
// "=" and the hexadecimal digits of its UTF-8 bytes.
class CMirrorMapping {
public:
    // The final "/" is needed because relative paths are resolved against this URI and toMirror
    // skips its path by length.
    explicit CMirrorMapping(const String& folderFileURI) : m_fileRoot(folderFileURI) {}
    bool takes(IURI* uri) const { return uri && uri->hasScheme("mirror"); }
    // Translates a mirror URI segment by segment and resolves the result against the disk folder.
    // The path /sub/a:b has the segments "sub" and "a:b", hence the relative path sub/=613a62. The
    // slashes are copied, not encoded, so the folder structure stays.
    P<IURI> toFile(IURI* uri) const {
        std::string path = utf8(uri->getPath());
        std::string onDisk;
        // Skips the leading slash; a relative path that began with one would replace the folder's
        // path instead of extending it.
        size_t from = 1;
        while (from <= path.size()) {
            size_t end = path.find('/', from);
            if (end == std::string::npos)
                end = path.size();
            const std::string segment = path.substr(from, end - from);
            onDisk += diskNameOf(segment);
            if (end < path.size())
                onDisk += "/";
            from = end + 1;
        }
        const P<IURI> relative = New<CURI>(String(null), String::fromUTF8(onDisk.c_str()), String(null), String(null),
                                           String(null), String(null), String(null));
        return New<CURI>(*New<CURI>(m_fileRoot), *relative);
    }
    // The way back, for URIs below the folder: the first root.size() characters of the path are
    // dropped without comparing them. With the root /C:/t/ (6 characters), /C:/t/sub/=613a62
    // leaves sub/=613a62 and gives the mirror path /sub/a:b. The root itself gives "/".
    P<IURI> toMirror(IURI* uri) const {
        const std::string root = utf8(New<CURI>(m_fileRoot)->getPath());
        const std::string path = utf8(uri->getPath());
        std::string mirrored = "/";
        size_t from = root.size();
        while (from < path.size()) {
            size_t end = path.find('/', from);
            const bool last = end == std::string::npos;
            if (last)
                end = path.size();
            mirrored += mirrorNameOf(path.substr(from, end - from));
            if (!last)
                mirrored += "/";
            from = end + 1;
        }
        return New<CURI>(String("mirror"), String::fromUTF8(mirrored.c_str()), String(null), String(null), String(null),
                         String(null), String(null));
    }
    // The name a mirror entry has on disk.
    static std::string diskNameOf(const std::string& name) {
        // An empty name comes from a path that ends with "/" and must not reach holdsAsItIs, which
        // reads the first and last characters. The names "." and ".." stay as they are, so they
        // keep their meaning as relative steps.
        if (name.empty() || name == "." || name == ".." || holdsAsItIs(name))
            return name;
        static const char kDigits[] = "0123456789abcdef";
        std::string encoded = "=";
        for (const char c : name) {
            // The cast to unsigned char matters: bytes of 128 and above may be negative as char
            // and would index before the digits. The colon, 0x3a, gives "3" and "a".
            encoded += kDigits[static_cast<unsigned char>(c) >> 4];
            encoded += kDigits[static_cast<unsigned char>(c) & 15];
        }
        return encoded;
    }

    // The mirror name of an entry on disk.
    static std::string mirrorNameOf(const std::string& name) {
        // An encoded name is "=" plus two digits per byte, so its length is odd and at least 3;
        // other names are returned unchanged. "=613a62" has 7 characters and decodes pair by pair
        // to "a:b".
        if (name.size() < 3 || name[0] != '=' || name.size() % 2 == 0)
            return name;
        std::string decoded;
        // Expects hexadecimal pairs as diskNameOf writes them; std::stoi throws
        // std::invalid_argument for one such as "zz".
        for (size_t i = 1; i + 1 < name.size(); i += 2)
            decoded += static_cast<char>(std::stoi(name.substr(i, 2), nullptr, 16));
        return decoded;
    }

private:
    static std::string utf8(const String& text) { return std::string(text.toUTF8().narrowChars()); }
    static bool holdsAsItIs(const std::string& name) {
        // The name must not be empty here. A name that itself starts with "=" is encoded too, so
        // that decoding is unambiguous: "=a" is kept as "=3d61" and comes back as "=a".
        if (name[0] == '=' || name.back() == '.' || name.back() == ' ' ||
            name.find_first_of("<>:\"\\|?*") != std::string::npos)
            return false;
        // Device names count whatever their case and extension: nul.txt has the stem NUL and is
        // encoded, while console.txt has CONSOLE and is kept.
        std::string stem = name.substr(0, name.find('.'));
        for (char& c : stem)
            c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
        for (const char* device : {"CON", "PRN", "AUX", "NUL"})
            if (stem == device)
                return false;
        // COM or LPT with exactly one digit is a device name, so com1.log is encoded and com10.log
        // is not.
        return !(stem.size() == 4 && (stem.compare(0, 3, "COM") == 0 || stem.compare(0, 3, "LPT") == 0) &&
                 isdigit(static_cast<unsigned char>(stem[3])));
    }
    String m_fileRoot;
};

// Opens mirror URIs as the disk files behind them and answers null for other schemes. The calls
// must name the base class: an unqualified call would come back to the override with a "file" URI,
// which takes() refuses, and end in null.
class CMirrorStreamFactory : public win32::CDiskStreamFactory {
public:
    explicit CMirrorStreamFactory(const CMirrorMapping& mapping) : m_mapping(mapping) {}
    P<IInStream> tryCreateInStream(IURI* uri, int shareMode) override {
        return m_mapping.takes(uri) ? CDiskStreamFactory::tryCreateInStream(m_mapping.toFile(uri).get(), shareMode)
                                    : nullptr;
    }
    P<IOutStream> tryCreateOutStream(IURI* uri, int shareMode, int creationMode, bool deleteOnClose) override {
        return m_mapping.takes(uri) ? CDiskStreamFactory::tryCreateOutStream(m_mapping.toFile(uri).get(), shareMode,
                                                                             creationMode, deleteOnClose)
                                    : nullptr;
    }

private:
    // A copy, so the factory does not need the file system that created it to stay alive.
    CMirrorMapping m_mapping;
};

// The current entry of a disk cursor, with its URI in the mirror scheme.
class CMirrorCursor : public CObject, public virtual IFileObjectCursor {
public:
    // Shares the position of the wrapped cursor: next moves the disk cursor, and the getters read
    // its current entry. Only the name and the entry's URI are translated; the setters act on the
    // disk entry itself.
    CMirrorCursor(const P<IFileObjectCursor>& disk, const CMirrorMapping& mapping) : m_disk(disk), m_mapping(mapping) {}
    bool next() override { return m_disk->next(); }
    // Wrapped again, so that entries of subfolders also get mirror names and URIs.
    P<IFileObjectCursor> openFolder() override { return New<CMirrorCursor>(m_disk->openFolder(), m_mapping); }
    int getKind() override { return m_disk->getKind(); }
    bool isFile() override { return m_disk->isFile(); }
    bool isFolder() override { return m_disk->isFolder(); }
    bool canContainObjects() override { return m_disk->canContainObjects(); }
    bool canContainFileSystemObjects() override { return m_disk->canContainFileSystemObjects(); }
    String getName() override {
        return String::fromUTF8(CMirrorMapping::mirrorNameOf(m_disk->getName().toUTF8().narrowChars()).c_str());
    }
    int64_t getSize() override { return m_disk->getSize(); }
    int64_t getLastAccessTime() override { return m_disk->getLastAccessTime(); }
    int64_t getLastWriteTime() override { return m_disk->getLastWriteTime(); }
    int64_t getCreationTime() override { return m_disk->getCreationTime(); }
    void setCreationTime(int64_t microseconds) override { m_disk->setCreationTime(microseconds); }
    int getAttributes() override { return m_disk->getAttributes(); }
    void setAttributes(int bits) override { m_disk->setAttributes(bits); }
    P<IURI> getURI() override { return m_mapping.toMirror(m_disk->getURI().get()); }
    P<IURI> getIconURI(bool open) override { return m_disk->getIconURI(open); }
    String getTypeName() override { return m_disk->getTypeName(); }

private:
    P<IFileObjectCursor> m_disk;
    CMirrorMapping m_mapping;
};

// Translates the URIs it is given and lets the Windows file system do the work. copyFile is not
// overridden, so the interface's own version answers with CMethodNotImplementedError. The
// operations it does not offer throw the same error.
class CMirrorFileSystem : public CObject, public virtual IFileSystem {
public:
    explicit CMirrorFileSystem(const String& folderFileURI)
        : m_mapping(folderFileURI), m_disk(New<win32::CFileSystem>()) {}
    bool canHandle(IURI* uri) override { return m_mapping.takes(uri); }
    bool isOwnVolumeId(const String&) override { return false; }
    P<IFileSystemVolume> getVolumeOf(IURI*) override { unsupported("getVolumeOf"); }
    P<IFileSystemVolume> getVolume(const String&) override { unsupported("getVolume"); }
    P<IConstEnum> getVolumeIds(const String&) override { unsupported("getVolumeIds"); }
    // Listeners are ignored rather than refused, because the manager registers itself with each of
    // its file systems while it has listeners. No volume events are reported from here.
    void addVolumeListener(IFileSystemVolumeListener*) override {}
    void addOwnedVolumeListener(IFileSystemVolumeListener*) override {}
    void removeVolumeListener(IFileSystemVolumeListener*) override {}
    int64_t getAvailableSpace(IURI*) override { unsupported("getAvailableSpace"); }
    P<IConstEnum> getRoots() override { unsupported("getRoots"); }
    P<IConstEnum> getAncestors(IURI*) override { unsupported("getAncestors"); }
    P<IFileObjectCursor> createCursor(IURI* folder, const String& pattern) override {
        return New<CMirrorCursor>(m_disk->createCursor(file(folder).get(), pattern), m_mapping);
    }
    P<IFileObjectCursor> createShellCursor(IURI*) override { unsupported("createShellCursor"); }
    bool isVirtual(IURI*) override { return false; }
    // Returned as the disk file system gives it: unlike the cursor's entries, the object is not
    // translated back to mirror names.
    P<IFileObject> getFileObject(IURI* uri) override { return m_disk->getFileObject(file(uri).get()); }
    P<IURI> getIconURI() override { return nullptr; }
    IBase* reserved(void*) override { return nullptr; }
    P<IFileInformation> getFileInformation(IURI* uri) override { return m_disk->getFileInformation(file(uri).get()); }
    bool deleteFile(IURI* uri, bool undoable) override { return m_disk->deleteFile(file(uri).get(), undoable); }
    bool deleteFolder(IURI* uri, bool undoable) override { return m_disk->deleteFolder(file(uri).get(), undoable); }
    bool deleteFolderRecursive(IURI* uri, bool undoable) override {
        return m_disk->deleteFolderRecursive(file(uri).get(), undoable);
    }
    bool createFolder(IURI* folder, bool failIfExists) override {
        return m_disk->createFolder(file(folder).get(), failIfExists);
    }
    P<IStreamFactory> createStreamFactory() const { return New<CMirrorStreamFactory>(m_mapping); }

private:
    P<IURI> file(IURI* uri) const { return m_mapping.toFile(uri); }
    // Marked noreturn so that the overrides with a result need no return statement after it.
    [[noreturn]] static void unsupported(const char* method) { throw CMethodNotImplementedError(String(method)); }
    CMirrorMapping m_mapping;
    P<win32::CFileSystem> m_disk;
};

}  // namespace test
}  // namespace kavu
