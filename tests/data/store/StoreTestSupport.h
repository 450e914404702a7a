// Helpers shared by the value store tests: stores opened through the global manager, the names of an
// enumeration, and the description of what a call raises.
#pragma once

#include <string>
#include <vector>

#include "core/collections/IConstEnum.h"
#include "core/errors/CException.h"
#include "core/globals/CGlobalObjFactory.h"
#include "core/object/Cast.h"
#include "core/object/New.h"
#include "core/object/P.h"
#include "core/text/IString.h"
#include "data/store/IValueStore.h"
#include "data/store/IValueStoreManager.h"
#include "data/uri/CURI.h"
#include "tests/support/StringText.h"

namespace kavu {
namespace test {

inline P<IValueStore> openStore(IURI* uri, int flags) {
    return getGlobal<IValueStoreManager>()->createValueStore(uri, flags);
}

inline P<IValueStore> openStore(const wchar_t* uriText, int flags) {
    P<IURI> uri = New<CURI>(String(uriText));
    return openStore(uri, flags);
}

inline std::vector<std::wstring> namesOf(P<IConstEnum> names) {
    std::vector<std::wstring> result;
    while (names->hasMore()) {
        PC<IBase> item = names->next();
        result.push_back(wideTextOf(String(const_cast<IString*>(cast<IString>(item.get())))));
    }
    return result;
}

// "title: description" of the framework error the call raises, or "no error".
template <class Call>
std::string errorOf(Call call) {
    try {
        call();
    } catch (const CException& error) {
        const String title = error.getTitle();
        return (title->isNull() ? std::string("(null)") : narrow(title)) + ": " + error.what();
    }
    return "no error";
}

}  // namespace test
}  // namespace kavu
