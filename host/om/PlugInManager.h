// Loads plug-ins: every shared library of a plug-in folder through its exported GetPlugIn, or plug-in objects
// linked into the process (tests). Each plug-in's resources enter the object model, its string tables the
// host's string tables, and its implementations are registered through its plug-in object.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "host/om/IPlugIn.h"

class ObjectModel;

struct LoadedPlugIn {
    PluginID pluginID;
    std::string name;
    std::string version;
    std::string path;  // empty for a plug-in linked into the process
    IPlugIn* plugIn = nullptr;
    void* library = nullptr;
};

class PlugInManager {
public:
    explicit PlugInManager(ObjectModel& model) : fModel(model) {}
    ~PlugInManager();
    PlugInManager(const PlugInManager&) = delete;
    PlugInManager& operator=(const PlugInManager&) = delete;

    // Loads every ".so" of the folder in name order but those whose file names are in skipped. A library that
    // cannot be loaded, has no GetPlugIn or brings an ID that is taken is skipped with a message in Errors();
    // answers the number loaded.
    int LoadFolder(const std::filesystem::path& folder, const std::vector<std::string>& skipped = {});
    bool LoadLibrary(const std::filesystem::path& file);
    // A plug-in object linked into the process.
    bool AddPlugIn(IPlugIn* plugIn);
    // Forgets every plug-in in the reverse of the load order and unloads the libraries.
    void UnloadAll();

    const std::vector<LoadedPlugIn>& PlugIns() const { return fPlugIns; }
    const std::vector<std::string>& Errors() const { return fErrors; }

private:
    bool Add(IPlugIn* plugIn, const std::string& path, void* library);

    ObjectModel& fModel;
    std::vector<LoadedPlugIn> fPlugIns;
    std::vector<std::string> fErrors;
};
