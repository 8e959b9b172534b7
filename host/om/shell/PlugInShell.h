// The standard plug-in object and the implementation registry that every plug-in compiles in. Each
// implementation class registers itself from a static initialiser by prepending a node to its plug-in's one
// list; the plug-in object hands every node to the host's object model when the host asks it to register.
#pragma once

#include <new>
#include <string>

#include "host/om/IPlugIn.h"
#include "host/om/IPMUnknown.h"
#include "host/om/ImplementationRegistration.h"

// Fills the node from the registration and prepends it to this plug-in's list; answers the node.
ImplementationRegistration* RegisterImplementation(ImplementationRegistration* node,
                                                   const ImplementationRegistration& registration);
// The head of this plug-in's list, nullptr before any registration.
const ImplementationRegistration* GetImplementationList();

// The file of the library that holds the given address (the plug-in's own module file).
std::string ModulePathOfAddress(const void* address);

// A plug-in keeps its resources in several tables, one per area of its code; each area registers its own
// fragment from a static initialiser, as implementations do, and the plug-in object answers them merged with its
// base resources (whose ID, name and version count).
struct ResourceFragment {
    const PlugInResources* resources = nullptr;
    ResourceFragment* next = nullptr;
};
ResourceFragment* RegisterResourceFragment(ResourceFragment* node, const PlugInResources& resources);

#define REGISTER_RESOURCE_FRAGMENT(name, resources)                                                              \
    namespace {                                                                                                  \
    ResourceFragment VS_REGISTRATION_NAME(g##name, Fragment);                                                    \
    [[maybe_unused]] const ResourceFragment* const VS_REGISTRATION_NAME(g##name, FragmentRegistered) =           \
        RegisterResourceFragment(&VS_REGISTRATION_NAME(g##name, Fragment), resources);                           \
    }

class PlugInShell : public IPlugIn {
public:
    explicit PlugInShell(const PlugInResources& resources) : fResources(resources) {}
    ~PlugInShell() override;
    // Asks the session for the object model and passes every node of the list to it. Registers nothing when
    // there is no session or object model. Answers false when a node was refused.
    bool Register(PluginID pluginID) override;
    // The base resources merged with every registered fragment.
    const PlugInResources& GetResources() const override;
    const char* GetModulePath() const override { return fModulePath.c_str(); }
    void SetModulePath(std::string path) { fModulePath = std::move(path); }

private:
    struct Merged;
    const PlugInResources& fResources;
    mutable Merged* fMerged = nullptr;
    std::string fModulePath;
};

// Registers an implementation class. The class takes its boss in its constructor.
#define VS_REGISTRATION_NAME2(a, b) a##b
#define VS_REGISTRATION_NAME(a, b) VS_REGISTRATION_NAME2(a, b)

#define VS_REGISTER_PMINTERFACE(ClassName, implementationID, persistent)                                         \
    namespace {                                                                                                  \
    ImplementationRegistration VS_REGISTRATION_NAME(g##ClassName, Node);                                         \
    [[maybe_unused]] const ImplementationRegistration* const VS_REGISTRATION_NAME(g##ClassName, Registered) =     \
        RegisterImplementation(&VS_REGISTRATION_NAME(g##ClassName, Node),                                        \
                               MakeImplementationRegistration<ClassName, persistent>(                            \
                                   ImplementationID(implementationID)));                                         \
    }

#define CREATE_PMINTERFACE(ClassName, implementationID) VS_REGISTER_PMINTERFACE(ClassName, implementationID, false)

// Registers a persistent implementation: the class has ReadWrite(IPMStream*, ImplementationID).
#define CREATE_PERSIST_PMINTERFACE(ClassName, implementationID)                                                  \
    VS_REGISTER_PMINTERFACE(ClassName, implementationID, true)
