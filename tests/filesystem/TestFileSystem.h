// A file system of the tests' own, for the tests of the file system manager: it takes the URIs of one
// scheme, answers from a table of files and folders that the test fills, writes every operation it is
// asked into a shared log (with its tag, so a test sees which file system answered and with what),
// and reports volume events when the test says so.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/collections/CConstArray.h"
#include "core/collections/TFrailArray.h"
#include "core/errors/CFileNotFoundError.h"
#include "core/object/CObject.h"
#include "core/object/New.h"
#include "core/object/P.h"
#include "core/text/String.h"
#include "data/uri/CURI.h"
#include "filesystem/IFileSystem.h"
#include "tests/support/StringText.h"

namespace kavu {
namespace test {

// The values a file object of the test file system gives.
struct TestEntry {
    bool folder = false;
    int64_t size = 0;
    // Times are in microseconds; the manager's file times are a thousandth of them, in
    // milliseconds.
    int64_t lastAccess = 0;
    int64_t lastWrite = 0;
    int64_t creation = 0;
};

class CTestFileObject : public CObject, public virtual IFileObject {
public:
    // Both the URI and the entry are copied, so later changes to either by the test do not reach
    // the object, and setCreationTime changes this object but not the file system's table.
    CTestFileObject(IURI* uri, const TestEntry& entry) : m_uri(uri->clone()), m_entry(entry) {}

    int getKind() override { return m_entry.folder ? kFolder : kFile; }
    bool isFile() override { return !m_entry.folder; }
    bool isFolder() override { return m_entry.folder; }
    bool canContainObjects() override { return m_entry.folder; }
    bool canContainFileSystemObjects() override { return m_entry.folder; }
    String getName() override { return m_uri->getName(); }
    int64_t getSize() override { return m_entry.size; }
    int64_t getLastAccessTime() override { return m_entry.lastAccess; }
    int64_t getLastWriteTime() override { return m_entry.lastWrite; }
    int64_t getCreationTime() override { return m_entry.creation; }
    void setCreationTime(int64_t microseconds) override { m_entry.creation = microseconds; }
    int getAttributes() override { return 0; }
    void setAttributes(int) override {}
    P<IURI> getURI() override { return m_uri; }
    P<IURI> getIconURI(bool) override { return nullptr; }
    String getTypeName() override { return null; }

private:
    P<IURI> m_uri;
    TestEntry m_entry;
};

class CTestFileSystem : public CObject, public virtual IFileSystem {
public:
    // Takes the URIs of scheme and the volume ids that begin with scheme + ":".
    CTestFileSystem(const std::string& scheme, const std::string& tag, std::vector<std::string>* log)
        : m_scheme(scheme), m_tag(tag), m_log(log) {}

    // The entry for a URI path; a path without one raises CFileNotFoundError.
    void put(const std::string& path, const TestEntry& entry) { m_entries[path] = entry; }
    // Whether copyFile leaves the copy to the caller, as the interface does.
    void setCopiesItself(bool copies) { m_copiesItself = copies; }

    // Reports a volume event to the listeners, newest first.
    void reportArrived(IURI* root) {
        // Listeners get this file system as the source, even where the manager is one of them; it
        // is the manager that names itself to its own listeners.
        m_listeners.forEachNewestFirst([&](IFileSystemVolumeListener* l) { l->onVolumeArrived(this, root); });
    }
    void reportRemoved(IURI* root) {
        m_listeners.forEachNewestFirst([&](IFileSystemVolumeListener* l) { l->onVolumeRemoved(this, root); });
    }
    // Counts the registrations made here, not the manager's own listeners: the manager appears
    // once however many it has.
    int getListenerCount() const { return m_listeners.getCount(); }

    // IFileSystem
    bool canHandle(IURI* uri) override { return uri && uri->hasScheme(String::fromUTF8(m_scheme.c_str())); }
    // With the start position 0, rfind can match only at the beginning, so "kavutest:v1" belongs
    // to the scheme kavutest and an id that merely contains "kavutest:" further on does not.
    bool isOwnVolumeId(const String& volumeId) override { return textOf(volumeId).rfind(m_scheme + ":", 0) == 0; }
    P<IFileSystemVolume> getVolumeOf(IURI* uri) override {
        record("getVolumeOf", uri);
        // Null is enough here: the manager's tests look at the log to see who was asked.
        return nullptr;
    }
    P<IFileSystemVolume> getVolume(const String& volumeId) override {
        record("getVolume " + textOf(volumeId));
        return nullptr;
    }
    P<IConstEnum> getVolumeIds(const String& scheme) override {
        record("getVolumeIds " + textOf(scheme));
        // The requested scheme is logged but does not influence the answer: the scheme kavutest
        // and the tag A give "kavutest:A".
        return enumOf(String::fromUTF8((m_scheme + ":" + m_tag).c_str()));
    }
    void addVolumeListener(IFileSystemVolumeListener* listener) override {
        record("addVolumeListener");
        m_listeners.add(listener);
    }
    void addOwnedVolumeListener(IFileSystemVolumeListener* listener) override {
        record("addOwnedVolumeListener");
        m_listeners.addStrong(listener);
    }
    void removeVolumeListener(IFileSystemVolumeListener* listener) override {
        record("removeVolumeListener");
        m_listeners.remove(listener);
    }
    int64_t getAvailableSpace(IURI* uri) override {
        record("getAvailableSpace", uri);
        // Larger than 32 bits can hold, so a result narrowed on its way through the manager is
        // noticed; a one-letter tag gives 0x100000001.
        return 0x100000000LL + m_tag.size();
    }
    P<IConstEnum> getRoots() override {
        record("getRoots");
        return enumOf(New<CURI>(String::fromUTF8((m_scheme + ":/" + m_tag + "/").c_str())).get());
    }
    P<IConstEnum> getAncestors(IURI* uri) override {
        record("getAncestors", uri);
        return enumOf(uri);
    }
    P<IFileObjectCursor> createCursor(IURI* folder, const String& pattern) override {
        // A null pattern is logged as "(null)", which keeps it apart from an empty one, for which
        // record adds nothing.
        record("createCursor", folder, pattern->isNull() ? "(null)" : textOf(pattern));
        return nullptr;
    }
    P<IFileObjectCursor> createShellCursor(IURI* folder) override {
        record("createShellCursor", folder);
        return nullptr;
    }
    bool isVirtual(IURI* uri) override {
        record("isVirtual", uri);
        return true;
    }
    P<IFileObject> getFileObject(IURI* uri) override {
        record("getFileObject", uri);
        // The lookup takes the path exactly as written, so /dir and /dir/ are separate entries.
        // The call is logged before the lookup can fail.
        const auto found = m_entries.find(textOf(uri->getPath()));
        if (found == m_entries.end())
            throw CFileNotFoundError(uri);
        return New<CTestFileObject>(uri, found->second);
    }
    P<IURI> getIconURI() override { return New<CURI>(String("winsysicon:3")); }
    // Not null, so an answer from here differs from that of a manager without file systems.
    IBase* reserved(void*) override { return this; }
    P<IFileInformation> getFileInformation(IURI* uri) override {
        record("getFileInformation", uri);
        return nullptr;
    }
    void copyFile(IURI* source, IURI* destination, bool overwrite, ICopyProgress* progress) override {
        record("copyFile", source, textOf(destination->toString()) + (overwrite ? " overwrite" : ""));
        // The call is logged before this point because the interface's version throws
        // CMethodNotImplementedError.
        if (!m_copiesItself)
            IFileSystem::copyFile(source, destination, overwrite, progress);
    }
    bool deleteFile(IURI* uri, bool undoable) override {
        record("deleteFile", uri, undoable ? "undoable" : "");
        return true;
    }
    bool deleteFolder(IURI* uri, bool undoable) override {
        record("deleteFolder", uri, undoable ? "undoable" : "");
        return true;
    }
    bool deleteFolderRecursive(IURI* uri, bool undoable) override {
        record("deleteFolderRecursive", uri, undoable ? "undoable" : "");
        return true;
    }
    bool createFolder(IURI* folder, bool failIfExists) override {
        record("createFolder", folder, failIfExists ? "failIfExists" : "");
        return true;
    }

private:
    // Wraps one element as an enumeration, the form in which ids, roots and ancestors are
    // returned.
    static P<IConstEnum> enumOf(const IBase* element) {
        P<CConstArray> array = New<CConstArray>();
        array->add(element);
        return array->createConstEnum();
    }

    // One line per call: "tag:operation uri extra".
    void record(const std::string& operation, IURI* uri = nullptr, const std::string& extra = "") {
        // Tag A, deleteFile, kavutest:/f.txt and "undoable" give "A:deleteFile kavutest:/f.txt
        // undoable". A missing URI or an empty extra leaves no stray space, so the tests can
        // compare whole lines.
        std::string line = m_tag + ":" + operation;
        if (uri)
            line += " " + textOf(uri->toString());
        if (!extra.empty())
            line += " " + extra;
        m_log->push_back(line);
    }

    std::string m_scheme;
    std::string m_tag;
    // Borrowed, and shared with the test's other file systems and listeners, which makes the order
    // of calls across them visible; it must outlive this object.
    std::vector<std::string>* m_log;
    // Keyed by the URI's path alone, without the scheme.
    std::map<std::string, TestEntry> m_entries;
    bool m_copiesItself = true;
    // Holds both kinds of listener: add for plain registrations, addStrong for owned ones.
    TFrailArray<IFileSystemVolumeListener> m_listeners;
};

}  // namespace test
}  // namespace kavu
