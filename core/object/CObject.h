// The base class of every framework class: the reference count of CReferencable behind the IBase
// operations. Derive as `class CFoo : public CObject, public virtual IFoo`.
#pragma once

#include "core/object/CReferencable.h"
#include "core/object/IBase.h"

namespace kavu {

class CObject : public CReferencable, public virtual IBase {
public:
    CObject() = default;
    CObject(const CObject& other) = default;
    CObject& operator=(const CObject& other) = default;
    ~CObject() override = default;

    // One definition serves both the IBase and the CReferencable slots, so counting through any
    // interface pointer reaches the same count.
    void addRef() override;
    void release() override;
    // Takes part in no cast of its own: the dynamic cast decides.
    bool queryCast(const std::type_info& target, IBase** delegate, CCastChainNode** chain) override;
    // "class " + the qualified run-time class name + " object"; subclasses override it.
    String toString() const override;
};

}  // namespace kavu
