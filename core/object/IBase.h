// The root interface of every framework object: reference counting, interface casts and a text
// description. Every interface derives from it virtually, so an object has exactly one IBase part.
#pragma once

#include <typeinfo>

namespace kavu {

class String;
struct CCastChainNode;

// The order of these operations is part of the layout.
class IBase {
public:
    virtual ~IBase() = default;

    virtual void addRef() = 0;
    // Drops one reference; the object destroys itself when the last one goes.
    virtual void release() = 0;
    // Lets the object take part in cast<T>: false refuses the cast; a delegate or a chain of inner
    // objects, when named, is cast instead of (or after) the object itself.
    virtual bool queryCast(const std::type_info& target, IBase** delegate, CCastChainNode** chain) = 0;
    virtual String toString() const = 0;
};

}  // namespace kavu
