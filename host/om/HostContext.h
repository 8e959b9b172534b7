// The parts of the running host that the areas below the composition root reach: its object model, its plug-in
// manager and its session. One host runs in a process at a time; the host fills this when it starts and empties
// it when it stops, so that every pointer is null while no host runs.
#pragma once

class ISession;
class ObjectModel;
class PlugInManager;

struct HostContext {
    ObjectModel* model = nullptr;
    PlugInManager* plugIns = nullptr;
    ISession* session = nullptr;
};

HostContext& CurrentHostContext();
