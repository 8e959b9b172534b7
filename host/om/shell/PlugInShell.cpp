/*
 * Collects the implementations and extra resource tables that a plug-in's source files register,
 * and hands both to the host. Two linked lists gather the nodes; GetResources merges the resource
 * fragments with the base tables on first use, and Register passes each implementation to the
 * session's object model. Fragments have to be linked before that merge, since its result is kept
 * and later ones are not picked up.
 */
#include "host/om/shell/PlugInShell.h"

#include <dlfcn.h>

#include <vector>

#include "host/om/HostIDs.h"
#include "host/om/IObjectModel.h"
#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"

namespace {
// One list per plug-in: this file is compiled into each plug-in and the symbol stays inside it.
ImplementationRegistration* ImplementationList = nullptr;
// Null by constant initialization, before any dynamic initializer runs, so static objects of other
// source files can link nodes in whatever order they are built.
ResourceFragment* ResourceFragmentList = nullptr;
}  // namespace

// Links the caller's node in front without copying it or the resources, so both have to stay alive
// as long as the list is read.
ResourceFragment* RegisterResourceFragment(ResourceFragment* node, const PlugInResources& resources)
{
    node->resources = &resources;
    node->next = ResourceFragmentList;
    ResourceFragmentList = node;
    return node;
}

// The spans in resources point into the vectors beside it, so a Merged stays in one place and its
// vectors do not change once the spans are set.
struct PlugInShell::Merged {
    PlugInResources resources;
    std::vector<ClassDeclaration> classes;
    std::vector<AddInDeclaration> addIns;
    std::vector<StringTableEntry> strings;
    std::vector<ViewResource> views;
    std::vector<ActionDefinition> actions;
    std::vector<TextAdornmentDeclaration> textAdornments;
    std::vector<ErrorStringTable> errorStrings;
};

PlugInShell::~PlugInShell() { delete fMerged; }

const PlugInResources& PlugInShell::GetResources() const
{
    if (!ResourceFragmentList) return fResources;
    if (!fMerged) {
        auto* merged = new Merged;
        // The fragments in the order they were registered (the list runs the other way), after the base tables.
        std::vector<const PlugInResources*> parts{&fResources};
        std::vector<const PlugInResources*> fragments;
        for (const ResourceFragment* node = ResourceFragmentList; node; node = node->next)
            fragments.push_back(node->resources);
        parts.insert(parts.end(), fragments.rbegin(), fragments.rend());
        for (const PlugInResources* part : parts) {
            merged->classes.insert(merged->classes.end(), part->classes.begin(), part->classes.end());
            merged->addIns.insert(merged->addIns.end(), part->addIns.begin(), part->addIns.end());
            merged->strings.insert(merged->strings.end(), part->strings.begin(), part->strings.end());
            merged->views.insert(merged->views.end(), part->views.begin(), part->views.end());
            merged->actions.insert(merged->actions.end(), part->actions.begin(), part->actions.end());
            merged->textAdornments.insert(merged->textAdornments.end(), part->textAdornments.begin(),
                                          part->textAdornments.end());
            merged->errorStrings.insert(merged->errorStrings.end(), part->errorStrings.begin(),
                                        part->errorStrings.end());
        }
        // The ID, name and version come from the base resources alone. The spans are set after the
        // last insert, because a growing vector moves its elements and would leave earlier spans
        // dangling.
        merged->resources = fResources;
        merged->resources.classes = merged->classes;
        merged->resources.addIns = merged->addIns;
        merged->resources.strings = merged->strings;
        merged->resources.views = merged->views;
        merged->resources.actions = merged->actions;
        merged->resources.textAdornments = merged->textAdornments;
        merged->resources.errorStrings = merged->errorStrings;
        fMerged = merged;
    }
    return fMerged->resources;
}

ImplementationRegistration* RegisterImplementation(ImplementationRegistration* node,
                                                   const ImplementationRegistration& registration)
{
    *node = registration;
    // Set after the copy above, which overwrites next with the registration's own value.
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
        // The call stands before "&& all" so that it runs even after a failure: with answers true,
        // false, true all three are tried and the result is false.
        all = model->RegisterImplementation(pluginID, node->implementationID, node->create, node->destroy,
                                            node->sizeOf, node->readWrite, node->reserved1, node->reserved2) && all;
    }
    return all;
}
