/*
 * Finds the script provider that serves a method or property and carries the request to it and the
 * answer back. Providers describe their members in a dictionary, which the lookups by name and the
 * method dispatch search. A ScriptRequestData travels with the call: the dispatcher enters the ID,
 * and the script object where there is one, the provider extracts parameters or the value to set,
 * and it leaves its answer with SetReturnData. Providers are asked in the order of the service
 * registry; a property goes to the first one that serves its ID, while a method moves on when a
 * provider leaves it unhandled.
 */
#include "host/script/ScriptProvider.h"

#include <algorithm>
#include <set>

#include "host/base/FileUtils.h"
#include "host/om/IServices.h"
#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"

// ---------------------------------------------------------------------------------------------------------------
// The dictionary.

ScriptDictionary::MethodBuilder& ScriptDictionary::MethodBuilder::AddParameter(ScriptID id, std::string name,
                                                                              ScriptValueType type, bool required)
{
    fMethod.parameters.push_back({id, std::move(name), type, required});
    // Returning the builder lets calls be chained; parameters are listed in the order in which
    // they are added.
    return *this;
}

ScriptDictionary::MethodBuilder ScriptDictionary::AddMethod(ScriptObject::Kind objectClass, std::string name, ScriptID id)
{
    // The method is entered without parameters; the builder that is returned adds them.
    fMethods.push_back({objectClass, std::move(name), id, {}});
    return MethodBuilder(fMethods.back());
}

void ScriptDictionary::AddProperty(ScriptObject::Kind objectClass, std::string name, ScriptID id, ScriptValueType type,
                                   bool readOnly)
{
    // Duplicates are not checked for. When a class and ID are entered twice, FindProperty answers
    // the first entry.
    fProperties.push_back({objectClass, std::move(name), id, type, readOnly});
}

const ScriptMethodInfo* ScriptDictionary::FindMethod(ScriptObject::Kind objectClass, ScriptID id) const
{
    // Class and ID must both match, so one ID can stand for different methods on different
    // classes. The result points into the dictionary's own storage, so the caller must not delete
    // it.
    for (const ScriptMethodInfo& method : fMethods)
        if (method.objectClass == objectClass && method.id == id) return &method;
    return nullptr;
}

const ScriptMethodInfo* ScriptDictionary::FindMethod(ScriptObject::Kind objectClass, std::string_view name) const
{
    for (const ScriptMethodInfo& method : fMethods)
        if (method.objectClass == objectClass && method.name == name) return &method;
    return nullptr;
}

const ScriptPropertyInfo* ScriptDictionary::FindProperty(ScriptObject::Kind objectClass, ScriptID id) const
{
    for (const ScriptPropertyInfo& property : fProperties)
        if (property.objectClass == objectClass && property.id == id) return &property;
    return nullptr;
}

const ScriptPropertyInfo* ScriptDictionary::FindProperty(ScriptObject::Kind objectClass, std::string_view name) const
{
    // Names are matched exactly, including upper and lower case.
    for (const ScriptPropertyInfo& property : fProperties)
        if (property.objectClass == objectClass && property.name == name) return &property;
    return nullptr;
}

// ---------------------------------------------------------------------------------------------------------------
// Request data.

ScriptRequestData ScriptRequestData::Set(const ScriptData& value)
{
    ScriptRequestData data(Verb::kSet);
    data.fValue = value;
    return data;
}

ErrorCode ScriptRequestData::ExtractRequestData(PMString& value) const
{
    // A request that carries no value, as opposed to one made by Set, answers kFailure; a value
    // that is there but not a text answers kScriptWrongTypeError from GetPMString.
    if (!fValue) return kFailure;
    return fValue->GetPMString(value);
}

ErrorCode ScriptRequestData::ExtractRequestData(ScriptData& value) const
{
    if (!fValue) return kFailure;
    value = *fValue;
    return kSuccess;
}

void ScriptRequestData::AddParameter(ScriptID parameter, const ScriptData& value)
{
    // Replacing an existing entry keeps one value per ID, so the searches below can stop at the
    // first match.
    for (auto& [id, stored] : fParameters) {
        if (id == parameter) {
            stored = value;
            return;
        }
    }
    fParameters.emplace_back(parameter, value);
}

bool ScriptRequestData::HasRequestData(ScriptID parameter) const
{
    // Tests for the entry and not its content: a parameter passed with the value nothing counts as
    // present.
    return std::any_of(fParameters.begin(), fParameters.end(), [parameter](const auto& entry) { return entry.first == parameter; });
}

ErrorCode ScriptRequestData::ExtractRequestData(ScriptID parameter, ScriptData& value) const
{
    for (const auto& [id, stored] : fParameters) {
        if (id == parameter) {
            value = stored;
            return kSuccess;
        }
    }
    // Remembers which parameter was at fault, so that an error can name it. It is written only on
    // failure, so it means something only after a failed extraction.
    fFailedParameter = parameter;
    return kScriptMissingParameterError;
}

template <typename T, typename Getter>
ErrorCode ScriptRequestData::ExtractTyped(ScriptID parameter, T& value, Presence presence, Getter get) const
{
    // An absent optional parameter counts as success and leaves value alone, so callers put their
    // default in it first. An optional parameter that is present with the wrong type still fails.
    if (presence == Presence::kOptional && !HasRequestData(parameter)) return kSuccess;
    ScriptData data;
    if (ExtractRequestData(parameter, data) != kSuccess) return kScriptMissingParameterError;  // remembered there
    // Converts into a copy, so the caller's value, possibly a default, changes only when the whole
    // extraction succeeds.
    T converted = value;
    if ((data.*get)(converted) != kSuccess) {
        fFailedParameter = parameter;
        return kScriptWrongTypeError;
    }
    value = std::move(converted);
    return kSuccess;
}

ErrorCode ScriptRequestData::ExtractInt32(ScriptID parameter, int32_t& value, Presence presence) const
{
    return ExtractTyped(parameter, value, presence, &ScriptData::GetInt32);
}
ErrorCode ScriptRequestData::ExtractBoolean(ScriptID parameter, bool& value, Presence presence) const
{
    return ExtractTyped(parameter, value, presence, &ScriptData::GetBoolean);
}
ErrorCode ScriptRequestData::ExtractReal(ScriptID parameter, double& value, Presence presence) const
{
    return ExtractTyped(parameter, value, presence, &ScriptData::GetReal);
}
ErrorCode ScriptRequestData::ExtractText(ScriptID parameter, PMString& value, Presence presence) const
{
    return ExtractTyped(parameter, value, presence, &ScriptData::GetPMString);
}
ErrorCode ScriptRequestData::ExtractFile(ScriptID parameter, IDFile& value, Presence presence) const
{
    return ExtractTyped(parameter, value, presence, &ScriptData::GetFile);
}
ErrorCode ScriptRequestData::ExtractObject(ScriptID parameter, ScriptObject& value, Presence presence) const
{
    return ExtractTyped(parameter, value, presence, &ScriptData::GetObject);
}
ErrorCode ScriptRequestData::ExtractList(ScriptID parameter, ScriptData::List& value, Presence presence) const
{
    return ExtractTyped(parameter, value, presence, &ScriptData::GetList);
}
ErrorCode ScriptRequestData::ExtractEnumeration(ScriptID parameter, ScriptID& value, Presence presence) const
{
    return ExtractTyped(parameter, value, presence, &ScriptData::GetEnumeration);
}

void ScriptRequestData::SetReturnData(const ScriptData& value)
{
    // A second call replaces the first answer instead of adding to it. The answer is filed under
    // fID, which is why the dispatchers call SetID before they call the provider.
    fReturn.clear();
    fReturn.push_back({fID, value});
}

bool CScriptProvider::ServesProperty(ScriptID property) const
{
    const auto& properties = fDictionary.GetProperties();
    // Only the ID is compared, not the object class, so a provider answers true if it lists the
    // property on one class or another.
    return std::any_of(properties.begin(), properties.end(), [property](const ScriptPropertyInfo& info) { return info.id == property; });
}

// ---------------------------------------------------------------------------------------------------------------
// Dispatch.

namespace {

// Calls visit(provider) for each script provider in load order until it answers true.
template <typename Visit>
void ForEachProvider(Visit visit)
{
    InterfacePtr<IK2ServiceRegistry> registry(GetExecutionContextSession(), IID_IK2SERVICEREGISTRY);
    // Without a registry the count is 0, so no provider is visited and callers keep the result
    // they started with.
    const int count = registry ? registry->GetServiceProviderCount(kScriptProviderService) : 0;
    for (int i = 0; i < count; ++i) {
        InterfacePtr<IK2ServiceProvider> service(registry->QueryNthServiceProvider(kScriptProviderService, i));
        if (!service) continue;
        InterfacePtr<IScriptProvider> provider(service, IID_ISCRIPTPROVIDER);
        // The provider is passed by reference and held only for this round of the loop; a visitor
        // that wants to keep it must add its own reference.
        if (provider && visit(*provider)) return;
    }
}

// The first provider that serves the property, with a reference added.
InterfacePtr<IScriptProvider> ProviderOf(ScriptID property)
{
    InterfacePtr<IScriptProvider> found;
    ForEachProvider([&](IScriptProvider& provider) {
        if (!provider.ServesProperty(property)) return false;
        // An InterfacePtr made from a raw pointer takes over a reference, and the loop gives up
        // its own after the visit. Without this AddRef the provider returned would be released
        // once too often.
        provider.AddRef();
        found = InterfacePtr<IScriptProvider>(&provider);
        return true;
    });
    return found;
}

ErrorCode AccessProperty(IPMUnknown* target, ScriptID property, ScriptRequestData& data)
{
    InterfacePtr<IScriptProvider> provider = ProviderOf(property);
    // A property that no provider lists is answered with kScriptNotHandled and not with
    // kScriptNoSuchMethodError.
    if (!provider) return kScriptNotHandled;
    data.SetID(property);
    // Only this one provider is asked. If it answers kScriptNotHandled, that goes back to the
    // caller, unlike in CallMethod, where the search continues.
    return provider->AccessProperty(property, data, target);
}

ErrorCode AccessProperty(const ScriptObject& target, ScriptID property, ScriptRequestData& data)
{
    if (!target.IsValid()) return kScriptObjectGoneError;
    // The provider needs the script object as well as the boss: for a text range or a cell the
    // boss is the whole story or table, and only the object holds the start and length or the row
    // and column.
    data.SetTarget(target);
    InterfacePtr<IPMUnknown> boss(target.QueryBoss());
    return AccessProperty(boss.get(), property, data);
}

}  // namespace

namespace ScriptUtils {

ErrorCode GetProperty(IPMUnknown* target, ScriptID property, PMString& value)
{
    ScriptRequestData data = ScriptRequestData::Get();
    const ErrorCode result = AccessProperty(target, property, data);
    // A value that is not a text gives kScriptWrongTypeError. When the provider succeeds without
    // returning anything, the result is kSuccess and value stays as it was.
    if (result == kSuccess && !data.GetReturnData().empty()) return data.GetReturnData().front().value.GetPMString(value);
    return result;
}

ErrorCode SetProperty(IPMUnknown* target, ScriptID property, const PMString& value)
{
    // Only a boss is known here, so no script object is entered in the request; the provider has
    // to work from the target pointer.
    ScriptRequestData data = ScriptRequestData::Set(value);
    return AccessProperty(target, property, data);
}

ErrorCode GetProperty(const ScriptObject& target, ScriptID property, ScriptData& value)
{
    ScriptRequestData data = ScriptRequestData::Get();
    const ErrorCode result = AccessProperty(target, property, data);
    // Success without return data is reported as the value nothing, so an old value is not left
    // behind. On an error the caller's value is unchanged.
    if (result == kSuccess) value = data.GetReturnData().empty() ? ScriptData() : data.GetReturnData().front().value;
    return result;
}

ErrorCode SetProperty(const ScriptObject& target, ScriptID property, const ScriptData& value)
{
    ScriptRequestData data = ScriptRequestData::Set(value);
    return AccessProperty(target, property, data);
}

ErrorCode CallMethod(const ScriptObject& target, ScriptID method, ScriptRequestData& data)
{
    if (!target.IsValid()) return kScriptObjectGoneError;
    // The ID and target go in before the first provider is asked, since SetReturnData files the
    // answer under that ID. The same data object is passed to each provider tried, with the
    // parameters the caller has added.
    data.SetID(method);
    data.SetTarget(target);
    InterfacePtr<IPMUnknown> boss(target.QueryBoss());
    // This stays the answer when no provider lists the method for the class, and also when those
    // that list it all leave it unhandled.
    ErrorCode result = kScriptNoSuchMethodError;
    ForEachProvider([&](IScriptProvider& provider) {
        if (!provider.GetDictionary().FindMethod(target.GetKind(), method)) return false;
        const ErrorCode answer = provider.HandleMethod(method, data, boss.get());
        // Only kScriptNotHandled passes the call on. Another answer, an error included, ends the
        // search, so a failed method is not run again by a later provider.
        if (answer == kScriptNotHandled) return false;
        result = answer;
        return true;
    });
    return result;
}

const ScriptMethodInfo* FindMethod(ScriptObject::Kind objectClass, std::string_view name)
{
    const ScriptMethodInfo* found = nullptr;
    ForEachProvider([&](IScriptProvider& provider) {
        // Overwritten on each visit: it is null after a provider without the method, and the
        // search stops at the first that has it.
        found = provider.GetDictionary().FindMethod(objectClass, name);
        return found != nullptr;
    });
    return found;  // the provider keeps its dictionary as long as the host runs
}

const ScriptPropertyInfo* FindProperty(ScriptObject::Kind objectClass, std::string_view name)
{
    const ScriptPropertyInfo* found = nullptr;
    ForEachProvider([&](IScriptProvider& provider) {
        found = provider.GetDictionary().FindProperty(objectClass, name);
        return found != nullptr;
    });
    return found;
}

std::vector<std::string> MemberNames(ScriptObject::Kind objectClass)
{
    std::vector<std::string> names;
    // The set only filters out repeats, while the vector keeps the order found: provider by
    // provider, methods before properties. A name shared by a method and a property, or by two
    // providers, is listed once.
    std::set<std::string> seen;
    ForEachProvider([&](IScriptProvider& provider) {
        for (const ScriptMethodInfo& method : provider.GetDictionary().GetMethods())
            if (method.objectClass == objectClass && seen.insert(method.name).second) names.push_back(method.name);
        for (const ScriptPropertyInfo& property : provider.GetDictionary().GetProperties())
            if (property.objectClass == objectClass && seen.insert(property.name).second) names.push_back(property.name);
        // Never stops early, because names are gathered from all providers.
        return false;
    });
    return names;
}

IScriptRunner* QueryScriptRunner(const IDFile& file)
{
    InterfacePtr<IK2ServiceRegistry> registry(GetExecutionContextSession(), IID_IK2SERVICEREGISTRY);
    const int count = registry ? registry->GetServiceProviderCount(kScriptRunnerService) : 0;
    for (int i = 0; i < count; ++i) {
        InterfacePtr<IK2ServiceProvider> service(registry->QueryNthServiceProvider(kScriptRunnerService, i));
        InterfacePtr<IScriptRunner> runner(service, IID_ISCRIPTRUNNER);
        // The first runner that accepts the file wins, so registry order decides between two that
        // could run it. With forget the reference passes to the caller, who must release it;
        // otherwise runner would give it up on return.
        if (runner && runner->CanRunFile(file)) return runner.forget();
    }
    return nullptr;
}

// These three only put paths together; they neither create the folders nor check that they exist.
IDFile GetApplicationScriptsFolder() { return FileUtils::GetAppFolder().Append("Scripts"); }
IDFile GetApplicationScriptsPanelFolder() { return GetApplicationScriptsFolder().Append("Scripts Panel"); }
// Lies under the user's roaming folder, so it is separate from the application's panel folder
// although both end in "Scripts" and "Scripts Panel".
IDFile GetUserScriptsPanelFolder() { return FileUtils::GetUserRoamingFolder().Append("Scripts").Append("Scripts Panel"); }

}  // namespace ScriptUtils
