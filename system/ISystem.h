// The process-wide system object, reached through getGlobal<ISystem>(): a registry of sub-systems by
// type name, periodic and deferred work on the thread that made it (workers, queued actions,
// callbacks, a message loop), existence tests and the conversion between URIs and Windows paths.
// It is made only by code that needs its work loop: its windows belong to the thread that makes it.
#pragma once

#include "core/collections/IEnum.h"
#include "core/globals/CGlobalObjFactory.h"
#include "core/object/IBase.h"
#include "core/object/P.h"
#include "core/text/String.h"
#include "core/threads/IAction.h"
#include "core/threads/IWorkLoopListener.h"
#include "core/threads/IWorkerManager.h"
#include "data/uri/IURI.h"
#include "system/CCallbackNode.h"

namespace kavu {

// The order of these operations is part of the layout. The machine, folder, file and shell queries
// of the system services take their own places among these as they come.
class ISystem : public virtual IWorkerManager {
public:
    // The address of the head of the callback list. Nodes linked in there belong to the system
    // object, which deletes them when it goes. Only the system's thread touches the list.
    virtual CCallbackNode** getCallbackList() = 0;

    // Sub-systems: objects registered under a type name, compared without regard to letter case.
    // The registry holds a reference to each entry; an object added twice has two entries.
    virtual void addSubSystem(const String& typeName, IBase* object) = 0;
    // Removes the first entry of that object under that name.
    virtual bool removeSubSystem(const String& typeName, IBase* object) = 0;
    // The first object still registered under the name; CNoSuchObjectError when there is none.
    virtual P<IBase> getSubSystem(const String& typeName) = 0;
    // The same, null when there is none.
    virtual P<IBase> findSubSystem(const String& typeName) = 0;
    // The objects under the name in the order added; the null name gives every type's objects.
    virtual P<IEnum> getSubSystems(const String& typeName) = 0;

    // "\r\n".
    virtual String getLineSeparator() = 0;

    // Whether the file or folder that the URI names exists. Only "file" URIs can be answered so
    // far; any other URI raises CURITypeNotSupportedError.
    virtual bool exists(IURI* uri) = 0;

    // Pumps the calling thread's messages until quit, calling the callbacks and the work-loop
    // listeners each time the queue runs empty. Returns at once when quitting already.
    virtual void runWorkLoop() = 0;
    // Waits for the calling thread's next message and dispatches it.
    virtual void processNextMessage() = 0;
    // Runs the action once, in the next work step on the system's thread, after those queued
    // before it. Holds a reference until then. Any thread may queue.
    virtual void queueAction(IAction* action) = 0;
    // Sets the quitting flag for good and wakes the work loop; any thread may call it. A WM_QUIT
    // that the system's pumps take has the same effect, and is posted again for the host's loop.
    virtual void quit() = 0;
    virtual bool isQuitting() = 0;
    // Kept for the application; the system object does not read it.
    virtual void setExitCode(int code) = 0;
    virtual int getExitCode() = 0;

    // The Windows path of a "file" or scheme-less URI; for other URIs their text when
    // uriTextIfNotFile is set, else the empty text.
    virtual String toWindowsPath(IURI* uri, bool uriTextIfNotFile) = 0;
    // The "file" URI of a drive or network path, else a relative URI with that path.
    virtual P<IURI> fromWindowsPath(const String& path) = 0;

    // Disabling removes the work timer and the message window; enabling makes both anew on the
    // calling thread, which then receives the ticks.
    virtual void setWorkTimerEnabled(bool enabled) = 0;
    // Work-loop listeners belong to the system's thread: added, removed and called there only.
    // This one is held without a reference: remove it before it dies.
    virtual void addWorkLoopListener(IWorkLoopListener* listener) = 0;
    // This one is held with a reference.
    virtual void addOwnedWorkLoopListener(IWorkLoopListener* listener) = 0;
    virtual bool removeWorkLoopListener(IWorkLoopListener* listener) = 0;
};

template <>
P<ISystem> createGlobal<ISystem>();

}  // namespace kavu
