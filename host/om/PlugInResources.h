// The declarative resources of a plug-in: its boss classes (with the interfaces each serves and the
// implementation that serves it), its add-ins to classes of the host or of other plug-ins, and its string
// tables. A plug-in keeps them as constant tables in its resources/ folder and answers them from its plug-in
// object; the host reads them when it loads the plug-in.
#pragma once

#include <span>

#include "host/om/IDs.h"

struct InterfaceEntry {
    InterfaceID interfaceID;
    ImplementationID implementationID;
};

// A boss class: its ID, the class it inherits interfaces from (0 for none) and its own interfaces.
struct ClassDeclaration {
    ClassID classID;
    ClassID parentID;
    std::span<const InterfaceEntry> interfaces;
};

// Interfaces added to a class that another plug-in or the host declares (the session, the workspace).
struct AddInDeclaration {
    ClassID classID;
    std::span<const InterfaceEntry> interfaces;
};

// One translation of a string key; locale "enUS" is the default.
struct StringTableEntry {
    const char* locale;
    const char* key;
    const char* translation;  // UTF-8
};

struct PlugInResources {
    PluginID pluginID;
    const char* name = "";
    const char* version = "";
    std::span<const ClassDeclaration> classes;
    std::span<const AddInDeclaration> addIns;
    std::span<const StringTableEntry> strings;
};
