#include "core/object/TypeName.h"

#include <cxxabi.h>

#include <cstdlib>
#include <map>
#include <string>

#include "core/object/win32/CProcessLock.h"

namespace kavu {

namespace {

struct CNames {
    std::string name;
    std::string description;
};

// Never destroyed: descriptions are handed out as raw text and asked for by destructors that run
// during teardown, after ordinary statics may be gone.
struct CNameCache {
    win32::CProcessLock lock;
    std::map<const char*, CNames> names;  // keyed by the mangled name's address
};

CNameCache& cache() {
    static CNameCache* const instance = new CNameCache;
    return *instance;
}

std::string demangle(const std::type_info& type) {
    int status = 0;
    char* text = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    if (status != 0 || !text)
        return type.name();
    std::string result(text);
    std::free(text);
    return result;
}

bool isClassType(const std::type_info& type) {
    return dynamic_cast<const abi::__class_type_info*>(&type) != nullptr;
}

const CNames& namesOf(const std::type_info& type) {
    CNameCache& names = cache();
    win32::CProcessLockHold hold(names.lock);
    auto found = names.names.find(type.name());
    if (found == names.names.end()) {
        CNames entry;
        entry.name = isClassType(type) ? "class " + demangle(type) : demangle(type);
        entry.description = entry.name + " object";
        found = names.names.emplace(type.name(), std::move(entry)).first;
    }
    // Map nodes never move, so the texts stay where they are after the lock is left.
    return found->second;
}

}  // namespace

const char* typeName(const std::type_info& type) {
    return namesOf(type).name.c_str();
}

const char* objectDescription(const std::type_info& type) {
    return namesOf(type).description.c_str();
}

}  // namespace kavu
