#include "host/om/shell/PlugInShell.h"

#include <dlfcn.h>

#include "host/om/HostIDs.h"
#include "host/om/IObjectModel.h"
#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"

namespace {
// One list per plug-in: this file is compiled into each plug-in and the symbol stays inside it.
ImplementationRegistration* ImplementationList = nullptr;
}

ImplementationRegistration* RegisterImplementation(ImplementationRegistration* node, ImplementationID implementationID,
                                                   CreateImplementationProc create, DestroyImplementationProc destroy,
                                                   SizeOfImplementationProc sizeOf, ReadWriteImplementationProc readWrite,
                                                   void* reserved1, void* reserved2)
{
    node->implementationID = implementationID;
    node->create = create;
    node->destroy = destroy;
    node->sizeOf = sizeOf;
    node->readWrite = readWrite;
    node->reserved1 = reserved1;
    node->reserved2 = reserved2;
    node->next = ImplementationList;
    ImplementationList = node;
    return node;
}

const ImplementationRegistration* GetImplementationList() { return ImplementationList; }

std::string ModulePathOfAddress(const void* address)
{
    Dl_info info{};
    if (dladdr(address, &info) == 0 || !info.dli_fname) return std::string();
    return info.dli_fname;
}

bool PlugInShell::Register(PluginID pluginID)
{
    ISession* session = GetExecutionContextSession();
    if (!session) return false;
    InterfacePtr<IObjectModel> model(session, IID_IOBJECTMODEL);
    if (!model) return false;
    bool all = true;
    for (const ImplementationRegistration* node = ImplementationList; node; node = node->next) {
        all = model->RegisterImplementation(pluginID, node->implementationID, node->create, node->destroy,
                                            node->sizeOf, node->readWrite, node->reserved1, node->reserved2) && all;
    }
    return all;
}
