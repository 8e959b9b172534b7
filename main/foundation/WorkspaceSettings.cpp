/*
 * Reads and writes one name and number pair through an interface of the session's workspace, which
 * both functions query anew on each call. The reader resets its outputs before the query, so old
 * values of the caller do not survive a failed one; the writer then does nothing.
 */
#include "main/foundation/WorkspaceSettings.h"

#include "host/om/ISession.h"
#include "host/om/IWorkspaceNamedSetting.h"
#include "host/om/InterfacePtr.h"

namespace {
InterfacePtr<IWorkspaceNamedSetting> QueryNamedSetting()
{
    ISession* session = GetExecutionContextSession();
    if (!session) return InterfacePtr<IWorkspaceNamedSetting>();
    InterfacePtr<IWorkspace> workspace(session->QueryWorkspace());
    return InterfacePtr<IWorkspaceNamedSetting>(workspace, IID_IWORKSPACENAMEDSETTING);
}
}  // namespace

void GetWorkspaceNamedSetting(PMString& name, int32_t& number)
{
    name.clear();
    number = 0;
    InterfacePtr<IWorkspaceNamedSetting> setting = QueryNamedSetting();
    if (!setting) return;
    name = setting->GetName();
    number = setting->GetNumber();
}

void SetWorkspaceNamedSetting(const PMString& name, int32_t number)
{
    InterfacePtr<IWorkspaceNamedSetting> setting = QueryNamedSetting();
    if (setting) setting->Set(name, number);
}
