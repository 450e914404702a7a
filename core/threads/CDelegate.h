// kavu::CDelegate: a bound call, a member function without arguments and its object, copied by
// value. The target object is kept alive while the delegate holds it strongly. Threads run one, and
// the system object keeps its callbacks as delegates.
#pragma once

#include "core/object/IBase.h"
#include "core/object/PFrail.h"

namespace kavu {

class CDelegate {
public:
    // An empty delegate; invoking it does nothing.
    CDelegate() : m_target(nullptr, false), m_function(nullptr), m_object(nullptr), m_invoker(nullptr) {}

    // function called on object, which is also the target.
    template <class C>
    CDelegate(C* object, void (C::*function)(), bool strong = true)
        : CDelegate(static_cast<IBase*>(object), object, function, strong) {}

    // function called on object, kept alive through target (the same object seen as IBase, or an
    // owner that keeps it alive).
    template <class C>
    CDelegate(IBase* target, C* object, void (C::*function)(), bool strong)
        : m_target(target, strong),
          m_function(reinterpret_cast<ErasedFunction>(function)),
          m_object(object),
          m_invoker(&invokeAs<C>) {}

    // Copying adds a reference to a strong target; destroying drops it.
    CDelegate(const CDelegate& other) = default;
    CDelegate& operator=(const CDelegate& other) = default;
    ~CDelegate() = default;

    void invoke() const {
        if (m_invoker)
            m_invoker(m_object, m_function);
    }
    void operator()() const { invoke(); }

    bool isEmpty() const { return m_invoker == nullptr; }
    IBase* getTarget() const { return m_target.get(); }
    bool isStrong() const { return m_target.isStrong(); }
    // Drops a strong target's reference; the delegate is empty afterwards.
    void clear() { *this = CDelegate(); }

private:
    // Member functions of any class share one representation, so one field holds any of them; the
    // invoker turns it back into the class's own type before the call.
    class CAnyClass;
    using ErasedFunction = void (CAnyClass::*)();
    using Invoker = void (*)(void* object, ErasedFunction function);

    template <class C>
    static void invokeAs(void* object, ErasedFunction function) {
        (static_cast<C*>(object)->*reinterpret_cast<void (C::*)()>(function))();
    }

    PFrail<IBase> m_target;
    ErasedFunction m_function;
    void* m_object;
    Invoker m_invoker;
};

}  // namespace kavu
