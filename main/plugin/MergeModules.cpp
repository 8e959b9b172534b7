/*
 * Gives the host two creatable objects, one per module interface, that pass each request block
 * unchanged to one shared dispatcher.
 */
#include "main/plugin/MergeModules.h"

#include "host/om/CPMUnknown.h"
#include "host/om/shell/PlugInShell.h"
#include "main/plugin/MergeModuleRequests.h"

namespace {

class ORVSVeldspinnerModule : public CPMUnknown<IORVSVeldspinnerModule> {
public:
    explicit ORVSVeldspinnerModule(IPMUnknown* boss) : CPMUnknown(boss) {}
    // Needs no null check, since the dispatcher ignores a null block.
    void HandleModuleRequest(ModuleRequestBlock* block) override { HandleMergeModuleMessage(block); }
};

class ORVSCartavelModule : public CPMUnknown<IORVSCartavelModule> {
public:
    explicit ORVSCartavelModule(IPMUnknown* boss) : CPMUnknown(boss) {}
    void HandleModuleRequest(ModuleRequestBlock* block) override { HandleMergeModuleMessage(block); }
};

}  // namespace

// Registration must stay in this source file: the unnamed namespace hides both classes elsewhere.
CREATE_PMINTERFACE(ORVSVeldspinnerModule, kORVSVeldspinnerModuleImpl.Get())
CREATE_PMINTERFACE(ORVSCartavelModule, kORVSCartavelModuleImpl.Get())
