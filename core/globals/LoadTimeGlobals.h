// The statics the library builds while it loads, in one fixed order, and destroys in the reverse
// order when it unloads (core/globals/LoadTimeGlobals.cpp is the one place that shows the order).
// Every service object comes later, on first use, from the global object factory, and is destroyed
// before any of these statics. Tests watch the teardown through a recorder.
#pragma once

namespace kavu {

class String;

// Receives the name of each load-time row right before the row is destroyed at unload.
using LoadTimeTeardownRecorder = void (*)(const char* name);
void setLoadTimeTeardownRecorder(LoadTimeTeardownRecorder recorder);

// The rows built so far, in the order they were built.
int getLoadTimeRowCount();
const char* getLoadTimeRowName(int index);

// Identifier texts of the dialog factories, the control factories and the value types; nothing in
// the framework reads them. Each String references its constant text.
int getDialogFactoryIdCount();
String getDialogFactoryId(int index);
int getControlFactoryIdCount();
String getControlFactoryId(int index);
int getValueTypeNameCount();
String getValueTypeName(int index);

}  // namespace kavu
