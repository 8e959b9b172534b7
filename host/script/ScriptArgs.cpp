// The application's script-argument store.
#include "host/script/IScriptArgs.h"

#include <map>

#include "host/om/CPMUnknown.h"
#include "host/om/HostImplementation.h"
#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"
#include "host/om/ObjectModel.h"
#include "host/script/ScriptRegistration.h"

namespace {

// Names are compared by their UTF-8 bytes, so "Path" and "path" are two entries.
// RegisterScriptClasses adds this class to the application boss, so values set through one caller
// stay readable by another until Clear.
class ScriptArgs : public CPMUnknown<IScriptArgs> {
public:
    explicit ScriptArgs(IPMUnknown* boss) : CPMUnknown(boss) {}
    void Clear() override { fArgs.clear(); }
    // Setting a name again replaces its value, and Count stays the same.
    void Set(const PMString& name, const PMString& value) override { fArgs[name.GetUTF8String()] = value; }
    bool Get(const PMString& name, PMString& value) const override
    {
        // A missing name leaves the caller's value as it was; the false answer tells it apart from
        // a stored empty text.
        const auto found = fArgs.find(name.GetUTF8String());
        if (found == fArgs.end()) return false;
        value = found->second;
        return true;
    }
    int32_t Count() const override { return static_cast<int32_t>(fArgs.size()); }

private:
    std::map<std::string, PMString> fArgs;
};

constexpr InterfaceEntry kApplicationAddIns[] = {{IID_ISCRIPTARGS, kScriptArgsImpl}};

}  // namespace

IScriptArgs* GetScriptArgs()
{
    ISession* session = GetExecutionContextSession();
    if (!session) return nullptr;
    InterfacePtr<IApplication> application(session->QueryApplication());
    InterfacePtr<IScriptArgs> args(application, IID_ISCRIPTARGS);
    // The caller gets a borrowed pointer and must not release it.
    return args.get();  // the application keeps it
}

void RegisterScriptClasses(ObjectModel& model)
{
    RegisterHostImplementation<ScriptArgs>(model, kScriptArgsImpl);
    model.AddAddIn(kHostPluginID, kApplicationBoss, kApplicationAddIns);
    RegisterJavaScriptRunner(model);
}
