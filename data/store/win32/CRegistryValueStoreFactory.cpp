/*
 * Turns a "registry" URI into a store by splitting its path into a base key name and a sub key
 * path. Other schemes give null, so another factory can take them.
 */
#include "data/store/win32/CRegistryValueStoreFactory.h"

#include <windows.h>

#include "core/errors/CError.h"
#include "core/errors/Localize.h"
#include "core/object/New.h"
#include "data/store/win32/CRegistryValueStore.h"

namespace kavu {
namespace win32 {

P<IValueStore> CRegistryValueStoreFactory::createValueStore(IURI* uri, int flags) {
    if (!uri || !uri->hasScheme(String("registry")))
        return P<IValueStore>();
    const String path = uri->getPath();
    String baseName = path;
    String subKey = String(L"");
    const IString::Position slash = path->find(static_cast<unsigned int>('/'));
    if (!slash.isNone()) {
        baseName = path.substring(IString::Position(), slash);
        // HKEY_CURRENT_USER/Software/App gives the sub key Software\App, the advance skipping the
        // first slash. Without a slash the sub key stays empty and the store is that of the base
        // key.
        subKey = path.substring(path->advance(slash, 1), IString::Position::none()).replace(L"/", L"\\");
    }

    static const struct {
        const wchar_t* name;
        HKEY key;
    } kBaseKeys[] = {
        {L"HKEY_CURRENT_USER", HKEY_CURRENT_USER},
        {L"HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE},
        {L"HKEY_CLASSES_ROOT", HKEY_CLASSES_ROOT},
        {L"HKEY_USERS", HKEY_USERS},
    };
    for (const auto& base : kBaseKeys) {
        if (baseName == String(base.name))
            return New<CRegistryValueStore>(base.key, subKey, flags);
    }
    // An unknown base key raises instead of giving null, because the scheme already claimed the
    // URI.
    throw CError(
        localize(String("kavu.win32.CRegistryValueStore.unknownBaseKey"), String("Unknown registry base key: %KEY%"))
            .replace(String("%KEY%"), baseName),
        String("Error"));
}

}  // namespace win32
}  // namespace kavu
