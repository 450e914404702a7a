// One entry of the system object's callback list: a bound call that the system makes after every work
// step that handled a message or an action, and whenever its work loop runs idle. Callers link nodes
// in at the head that ISystem::getCallbackList gives them; the system object deletes them when it goes.
#pragma once

#include "core/threads/CDelegate.h"

namespace kavu {

struct CCallbackNode {
    // A strong delegate keeps its target alive until the node is deleted.
    CDelegate delegate;
    // Null at the end of the list.
    CCallbackNode* next;
};

}  // namespace kavu
