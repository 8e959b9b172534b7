#include "host/script/ScriptProvider.h"

#include <algorithm>

#include "host/om/IServices.h"
#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"

namespace {

// The first provider that serves the property, with a reference added.
InterfacePtr<IScriptProvider> ProviderOf(ScriptID property)
{
    InterfacePtr<IK2ServiceRegistry> registry(GetExecutionContextSession(), IID_IK2SERVICEREGISTRY);
    const int count = registry ? registry->GetServiceProviderCount(kScriptProviderService) : 0;
    for (int i = 0; i < count; ++i) {
        InterfacePtr<IK2ServiceProvider> service(registry->QueryNthServiceProvider(kScriptProviderService, i));
        if (!service) continue;
        InterfacePtr<IScriptProvider> provider(static_cast<IScriptProvider*>(service->QueryInterface(IID_ISCRIPTPROVIDER)));
        if (provider && provider->ServesProperty(property)) return provider;
    }
    return InterfacePtr<IScriptProvider>();
}

}  // namespace

ErrorCode ScriptRequestData::ExtractRequestData(PMString& value) const
{
    if (!fValue) return kFailure;
    value = *fValue;
    return kSuccess;
}

namespace ScriptUtils {

ErrorCode GetProperty(IPMUnknown* target, ScriptID property, PMString& value)
{
    InterfacePtr<IScriptProvider> provider = ProviderOf(property);
    if (!provider) return kScriptNotHandled;
    ScriptRequestData data = ScriptRequestData::Get();
    const ErrorCode result = provider->AccessProperty(property, data, target);
    if (result == kSuccess) value = data.GetReturnData();
    return result;
}

ErrorCode SetProperty(IPMUnknown* target, ScriptID property, const PMString& value)
{
    InterfacePtr<IScriptProvider> provider = ProviderOf(property);
    if (!provider) return kScriptNotHandled;
    ScriptRequestData data = ScriptRequestData::Set(value);
    return provider->AccessProperty(property, data, target);
}

}  // namespace ScriptUtils

