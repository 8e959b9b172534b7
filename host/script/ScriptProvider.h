// Host scripting as plug-ins serve it: script providers, which serve methods and properties of script objects
// (the application, documents, page items, stories, text ranges, table cells) by four-letter script IDs, each
// described in the provider's method dictionary; the request data that carries a call's parameters in and its
// answers out; and ScriptUtils, which dispatches over the providers in load order.
//
// A plug-in declares a boss that serves IK2ServiceProvider for kScriptProviderService and IScriptProvider (most
// derive the latter from CScriptProvider, whose handlers leave everything to the host's default handling, and
// fill its dictionary in their constructor). The host's own numbers for scripting lie in 0x5C00 to 0x5CFF.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/base/PMString.h"
#include "host/doc/ErrorUtils.h"
#include "host/om/CPMUnknown.h"
#include "host/script/ScriptData.h"

constexpr InterfaceID IID_ISCRIPTPROVIDER{0x5C00};
constexpr ServiceID kScriptProviderService{0x5C01};

// ---------------------------------------------------------------------------------------------------------------
// The method dictionary: what a provider serves, for the runner to find methods and properties by name and for
// people to read. Names are the ones scripts use (JavaScript identifiers).

struct ScriptParameterInfo {
    ScriptID id = 0;
    std::string name;
    ScriptValueType type = ScriptValueType::kNothing;  // kNothing: any type
    bool required = true;
};

struct ScriptMethodInfo {
    ScriptObject::Kind objectClass = ScriptObject::Kind::kApplication;
    std::string name;
    ScriptID id = 0;
    // In the order scripts pass them; required ones first.
    std::vector<ScriptParameterInfo> parameters;
};

struct ScriptPropertyInfo {
    ScriptObject::Kind objectClass = ScriptObject::Kind::kApplication;
    std::string name;
    ScriptID id = 0;
    ScriptValueType type = ScriptValueType::kNothing;
    bool readOnly = false;
};

class ScriptDictionary {
public:
    // Each answers the entry added, so that parameters can follow:
    //   dictionary.AddMethod(kApplication, "runScript", 'QVrs').AddParameter('from', "from", kText);
    class MethodBuilder {
    public:
        explicit MethodBuilder(ScriptMethodInfo& method) : fMethod(method) {}
        MethodBuilder& AddParameter(ScriptID id, std::string name, ScriptValueType type, bool required = true);

    private:
        ScriptMethodInfo& fMethod;
    };
    MethodBuilder AddMethod(ScriptObject::Kind objectClass, std::string name, ScriptID id);
    void AddProperty(ScriptObject::Kind objectClass, std::string name, ScriptID id, ScriptValueType type,
                     bool readOnly = false);

    // nullptr when the class has no such method or property.
    const ScriptMethodInfo* FindMethod(ScriptObject::Kind objectClass, ScriptID id) const;
    const ScriptMethodInfo* FindMethod(ScriptObject::Kind objectClass, std::string_view name) const;
    const ScriptPropertyInfo* FindProperty(ScriptObject::Kind objectClass, ScriptID id) const;
    const ScriptPropertyInfo* FindProperty(ScriptObject::Kind objectClass, std::string_view name) const;

    const std::vector<ScriptMethodInfo>& GetMethods() const { return fMethods; }
    const std::vector<ScriptPropertyInfo>& GetProperties() const { return fProperties; }

private:
    std::vector<ScriptMethodInfo> fMethods;
    std::vector<ScriptPropertyInfo> fProperties;
};

// ---------------------------------------------------------------------------------------------------------------
// One request to a provider: a property read (get) or written (set), or a method call with its parameters by
// ID; and the answers the provider appends.
class ScriptRequestData {
public:
    enum class Verb { kGet, kSet, kMethod };
    enum class Presence { kRequired, kOptional };

    static ScriptRequestData Get() { return ScriptRequestData(Verb::kGet); }
    static ScriptRequestData Set(const PMString& value) { return Set(ScriptData::Text(value)); }
    static ScriptRequestData Set(const ScriptData& value);
    // A method call; parameters follow through AddParameter.
    static ScriptRequestData Method() { return ScriptRequestData(Verb::kMethod); }

    Verb GetVerb() const { return fVerb; }
    bool IsPropertyGet() const { return fVerb == Verb::kGet; }

    // The method or property asked for, and the object it is asked of (set by ScriptUtils).
    ScriptID GetID() const { return fID; }
    void SetID(ScriptID id) { fID = id; }
    const ScriptObject& GetTarget() const { return fTarget; }
    void SetTarget(const ScriptObject& target) { fTarget = target; }

    // The value a property set carries: kFailure for a get or a method; the text form answers
    // kScriptWrongTypeError for a value that is not a text.
    ErrorCode ExtractRequestData(PMString& value) const;
    ErrorCode ExtractRequestData(ScriptData& value) const;

    // A method's parameters. Adding a parameter again replaces it.
    void AddParameter(ScriptID parameter, const ScriptData& value);
    bool HasRequestData(ScriptID parameter) const;
    // kScriptMissingParameterError when the parameter is absent.
    ErrorCode ExtractRequestData(ScriptID parameter, ScriptData& value) const;
    // The typed forms: kSuccess with the value; kScriptMissingParameterError for a required parameter that is
    // absent; kScriptWrongTypeError for one that does not convert (see ScriptData). An optional parameter that
    // is absent answers kSuccess and leaves the value (the caller's default) as it was. A failure remembers the
    // parameter (GetFailedParameter) for the runner's message.
    ErrorCode ExtractInt32(ScriptID parameter, int32_t& value, Presence presence = Presence::kRequired) const;
    ErrorCode ExtractBoolean(ScriptID parameter, bool& value, Presence presence = Presence::kRequired) const;
    ErrorCode ExtractReal(ScriptID parameter, double& value, Presence presence = Presence::kRequired) const;
    ErrorCode ExtractText(ScriptID parameter, PMString& value, Presence presence = Presence::kRequired) const;
    ErrorCode ExtractFile(ScriptID parameter, IDFile& value, Presence presence = Presence::kRequired) const;
    ErrorCode ExtractObject(ScriptID parameter, ScriptObject& value, Presence presence = Presence::kRequired) const;
    ErrorCode ExtractList(ScriptID parameter, ScriptData::List& value, Presence presence = Presence::kRequired) const;
    ErrorCode ExtractEnumeration(ScriptID parameter, ScriptID& value, Presence presence = Presence::kRequired) const;
    // The parameter whose extraction failed last; 0 when none did.
    ScriptID GetFailedParameter() const { return fFailedParameter; }

    // Answers. A method appends one record or more; a property get sets one (SetReturnData replaces what was
    // there with one record under the request's ID).
    void AppendReturnData(ScriptID id, const ScriptData& value) { fReturn.push_back({id, value}); }
    void SetReturnData(const PMString& value) { SetReturnData(ScriptData::Text(value)); }
    void SetReturnData(const ScriptData& value);
    const std::vector<ScriptReturnData>& GetReturnData() const { return fReturn; }

private:
    explicit ScriptRequestData(Verb verb) : fVerb(verb) {}
    template <typename T, typename Getter>
    ErrorCode ExtractTyped(ScriptID parameter, T& value, Presence presence, Getter get) const;

    Verb fVerb;
    ScriptID fID = 0;
    ScriptObject fTarget;
    std::optional<ScriptData> fValue;
    std::vector<std::pair<ScriptID, ScriptData>> fParameters;
    std::vector<ScriptReturnData> fReturn;
    mutable ScriptID fFailedParameter = 0;
};

// ---------------------------------------------------------------------------------------------------------------

class IScriptProvider : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_ISCRIPTPROVIDER;
    // Whether the provider serves the property (on any class).
    virtual bool ServesProperty(ScriptID property) const = 0;
    // A method or a property of the target (the boss of the request's script object: a page item, document,
    // story, table or the application; see ScriptObject::QueryBoss); kSuccess, an error, or kScriptNotHandled
    // to leave it to the host.
    virtual ErrorCode HandleMethod(ScriptID method, ScriptRequestData& data, IPMUnknown* target) = 0;
    virtual ErrorCode AccessProperty(ScriptID property, ScriptRequestData& data, IPMUnknown* target) = 0;
    // What the provider serves; the dispatcher calls a provider only for the methods its dictionary lists.
    virtual const ScriptDictionary& GetDictionary() const = 0;
};

// The base of a plug-in's provider: every method and property goes to the host's default handling. A derived
// provider describes what it serves in fDictionary, and ServesProperty answers the properties listed there.
class CScriptProvider : public CPMUnknown<IScriptProvider> {
public:
    explicit CScriptProvider(IPMUnknown* boss) : CPMUnknown(boss) {}
    bool ServesProperty(ScriptID property) const override;
    ErrorCode HandleMethod(ScriptID, ScriptRequestData&, IPMUnknown*) override { return kScriptNotHandled; }
    ErrorCode AccessProperty(ScriptID, ScriptRequestData&, IPMUnknown*) override { return kScriptNotHandled; }
    const ScriptDictionary& GetDictionary() const override { return fDictionary; }

protected:
    ScriptDictionary fDictionary;
};

// ---------------------------------------------------------------------------------------------------------------
// Script runners: the host's service that runs script files (JavaScript, by the host), found by file.

constexpr InterfaceID IID_ISCRIPTRUNNER{0x5C08};
constexpr ServiceID kScriptRunnerService{0x5C09};

struct RunScriptParams {
    // The longest a run may take; a script still running then is stopped with an error. 0: no limit.
    int64_t timeLimitMilliseconds = 10 * 60 * 1000;
};

struct ScriptRunResult {
    ErrorCode error = kSuccess;  // kSuccess, or why the run failed
    PMString message;            // the error's message ("ReferenceError: identifier 'x' undefined")
    std::string sourceName;      // the file (or the name given to a text) the error lies in
    int32_t line = 0;            // the error's line, from 1; 0 when unknown
    std::vector<ScriptData> returned;  // the values the script returned (an array: each element)
};

// Errors of a run.
constexpr ErrorCode kScriptRunError = 0x5C0A;       // the script threw, or did not compile
constexpr ErrorCode kScriptTimedOutError = 0x5C0B;  // stopped at its time limit
constexpr ErrorCode kScriptNoRunnerError = 0x5C0C;  // no runner takes the file
constexpr ErrorCode kScriptFileError = 0x5C0D;      // the file is missing or cannot be read

class IScriptRunner : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_ISCRIPTRUNNER;
    // Whether the runner runs files of that kind (by extension; the file need not exist yet).
    virtual bool CanRunFile(const IDFile& file) const = 0;
    // Runs the file with the application's script arguments; the error is also in the result.
    virtual ErrorCode RunFile(const IDFile& file, const RunScriptParams& params, ScriptRunResult& result) = 0;
    // Runs source text, named by sourceName in messages.
    virtual ErrorCode RunText(const std::string& source, const std::string& sourceName, const RunScriptParams& params,
                              ScriptRunResult& result) = 0;
};

namespace ScriptUtils {
// Reads or writes the property of the target through the first provider that serves it; kScriptNotHandled
// when none does, else the provider's answer. The text forms are for properties whose values are texts.
ErrorCode GetProperty(IPMUnknown* target, ScriptID property, PMString& value);
ErrorCode SetProperty(IPMUnknown* target, ScriptID property, const PMString& value);
ErrorCode GetProperty(const ScriptObject& target, ScriptID property, ScriptData& value);
ErrorCode SetProperty(const ScriptObject& target, ScriptID property, const ScriptData& value);

// Calls the method on the target: the providers whose dictionaries list the method for the target's class are
// asked in load order until one answers something else than kScriptNotHandled. The request's ID and target
// are set here. kScriptObjectGoneError for a target that no longer exists, kScriptNoSuchMethodError when no
// provider takes the call, else the provider's answer (its return data in the request).
ErrorCode CallMethod(const ScriptObject& target, ScriptID method, ScriptRequestData& data);

// Every provider's dictionary entry for the class and name, in load order: the first that lists it.
const ScriptMethodInfo* FindMethod(ScriptObject::Kind objectClass, std::string_view name);
const ScriptPropertyInfo* FindProperty(ScriptObject::Kind objectClass, std::string_view name);
// Every method and property name of the class, in load order, each once.
std::vector<std::string> MemberNames(ScriptObject::Kind objectClass);

// The first runner that can run the file, with a reference added; nullptr when none.
IScriptRunner* QueryScriptRunner(const IDFile& file);

// The scripts folders: the application's "Scripts" folder, the "Scripts Panel" folder in it, and the user's
// "Scripts Panel" folder (in the roaming folder's "Scripts"). They need not exist.
IDFile GetApplicationScriptsFolder();
IDFile GetApplicationScriptsPanelFolder();
IDFile GetUserScriptsPanelFolder();
}  // namespace ScriptUtils
