/*
 * Finds the text of an error code in two stages: PMGetErrorString walks the registered service
 * providers, and a CErrorStringService reached this way searches its own plug-in's resource tables
 * through FindKey. Nothing is cached, so HasErrorString followed by GetErrorString searches the
 * tables twice.
 */
#include "host/doc/ErrorStringService.h"

#include <string>

#include "host/om/HostContext.h"
#include "host/om/IPlugIn.h"
#include "host/om/IServices.h"
#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"
#include "host/om/PlugInManager.h"
#include "host/om/PlugInResources.h"

const char* CErrorStringService::FindKey(ErrorCode code) const
{
    PlugInManager* plugIns = CurrentHostContext().plugIns;
    if (!plugIns) return nullptr;
    for (const LoadedPlugIn& loaded : plugIns->PlugIns()) {
        if (loaded.pluginID != fPluginID || !loaded.plugIn) continue;
        for (const ErrorStringTable& table : loaded.plugIn->GetResources().errorStrings) {
            if (table.number != fTableNumber) continue;
            // An entry with a null key is passed over and the search goes on, so a later entry, or
            // another table with the same number, can still supply the code.
            for (const ErrorStringEntry& entry : table.entries)
                if (entry.code == code && entry.key) return entry.key;
        }
    }
    return nullptr;
}

PMString CErrorStringService::GetErrorString(ErrorCode code) const
{
    const char* key = FindKey(code);
    if (!key) return PMString();
    PMString text(key);
    text.Translate();
    return text;
}

namespace ErrorUtils {

PMString PMGetErrorString(ErrorCode code)
{
    if (code == kSuccess) return PMString();
    InterfacePtr<IK2ServiceRegistry> registry(GetExecutionContextSession(), IID_IK2SERVICEREGISTRY);
    if (registry) {
        for (int n = 0; n < registry->GetServiceProviderCount(kErrorStringService); ++n) {
            InterfacePtr<IK2ServiceProvider> provider(registry->QueryNthServiceProvider(kErrorStringService, n));
            InterfacePtr<IErrorStringService> service(provider, IID_IERRORSTRINGSERVICE);
            if (service && service->HasErrorString(code)) return service->GetErrorString(code);
        }
    }
    PMString text(("Error " + std::to_string(code)).c_str());
    // The number is written in decimal, so an unknown 0x5401 reads "Error 21505"; this finished
    // text is not a string key to be translated.
    text.SetTranslatable(false);
    return text;
}

}  // namespace ErrorUtils
