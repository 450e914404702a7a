// New<T>(args...): the one way to make a framework object. The P<T> it returns takes over the
// creator's reference, so the new object's count is 1.
#pragma once

#include <utility>

#include "core/object/P.h"

namespace kavu {

// The new-expression frees the memory when the constructor throws; allocation failure passes on
// as std::bad_alloc.
template <class T, class... Args>
P<T> New(Args&&... args) {
    return P<T>::adopt(new T(std::forward<Args>(args)...));
}

}  // namespace kavu
