// Readable run-time class names ("class kavu::CArray") for CObject::toString and the error texts.
// Each name is demangled once and kept for the life of the process.
#pragma once

#include <typeinfo>

namespace kavu {

// "class " and the qualified name for a class type, the bare name for any other type.
const char* typeName(const std::type_info& type);

// typeName(type) followed by " object": the default description of an object.
const char* objectDescription(const std::type_info& type);

}  // namespace kavu
