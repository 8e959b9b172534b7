// The application's layout windows as the UI reaches them; the window manager itself is made by the host's
// composition root, which knows the documents (host/root/LayoutWindows.cpp).

#include "host/ui/IWindowMgr.h"

#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"

namespace {

IWindowMgr* QueryApplicationWindowMgr()
{
    ISession* session = GetExecutionContextSession();
    InterfacePtr<IApplication> application(session ? session->QueryApplication() : nullptr);
    return application ? static_cast<IWindowMgr*>(application->QueryInterface(IID_IWINDOWMGR)) : nullptr;
}

}  // namespace

IPMUnknown* QueryFrontWindow()
{
    InterfacePtr<IWindowMgr> windows(QueryApplicationWindowMgr());
    return windows ? windows->QueryFrontWindow() : nullptr;
}

int32_t UpdateApplicationWindows()
{
    InterfacePtr<IWindowMgr> windows(QueryApplicationWindowMgr());
    return windows ? windows->UpdateWindows() : 0;
}
