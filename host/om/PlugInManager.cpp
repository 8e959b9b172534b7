/*
 * Turns shared libraries, or plug-in objects already in the process, into entries of the object
 * model and the string tables, and undoes this at the end. LoadLibrary and AddPlugIn both end in
 * Add, which either refuses a plug-in before recording it or keeps it. UnloadAll walks the record
 * backwards and also runs from the destructor, so the object model has to outlive the manager.
 */
#include "host/om/PlugInManager.h"

#include <dlfcn.h>

#include <algorithm>

#include "host/base/StringTables.h"
#include "host/om/ObjectModel.h"

PlugInManager::~PlugInManager() { UnloadAll(); }

int PlugInManager::LoadFolder(const std::filesystem::path& folder, const std::vector<std::string>& skipped)
{
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) {
        fErrors.push_back("plug-in folder not found: " + folder.string());
        return 0;
    }
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (entry.is_regular_file() && entry.path().extension() == ".so" &&
            std::find(skipped.begin(), skipped.end(), entry.path().filename().string()) == skipped.end())
            files.push_back(entry.path());
    // Directory iteration has no fixed order, while the load order decides which of two add-ins
    // for one interface answers and which of two plug-ins with one ID is kept.
    std::sort(files.begin(), files.end());
    int loaded = 0;
    for (const auto& file : files)
        if (LoadLibrary(file)) ++loaded;
    return loaded;
}

bool PlugInManager::LoadLibrary(const std::filesystem::path& file)
{
    void* library = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* why = dlerror();
        fErrors.push_back("cannot load " + file.string() + ": " + (why ? why : "unknown error"));
        return false;
    }
    auto getPlugIn = reinterpret_cast<GetPlugInProc>(dlsym(library, "GetPlugIn"));
    IPlugIn* plugIn = getPlugIn ? getPlugIn() : nullptr;
    if (!plugIn) {
        fErrors.push_back(file.string() + " is not a plug-in: it has no GetPlugIn");
        dlclose(library);
        return false;
    }
    // Add answers false only before it records the plug-in, so nothing in fPlugIns holds the
    // handle closed here.
    if (!Add(plugIn, file.string(), library)) {
        dlclose(library);
        return false;
    }
    return true;
}

bool PlugInManager::AddPlugIn(IPlugIn* plugIn) { return plugIn && Add(plugIn, std::string(), nullptr); }

bool PlugInManager::Add(IPlugIn* plugIn, const std::string& path, void* library)
{
    const PlugInResources& resources = plugIn->GetResources();
    const std::string name = resources.name ? resources.name : "";
    for (const auto& loaded : fPlugIns) {
        if (loaded.pluginID == resources.pluginID) {
            fErrors.push_back("plug-in " + name + " skipped: its ID is taken by " + loaded.name);
            return false;
        }
    }
    if (!fModel.AddResources(resources)) {
        fErrors.push_back("plug-in " + name + " skipped: it declares a class that another plug-in declares");
        return false;
    }
    StringTables::Get().AddTable(resources.pluginID, resources.strings);
    fPlugIns.push_back({resources.pluginID, name, resources.version ? resources.version : "", path, plugIn, library});
    // A failed registration leaves the plug-in loaded: the failure shows only in fErrors, and
    // LoadFolder still counts the library.
    if (!plugIn->Register(resources.pluginID)) {
        fErrors.push_back("plug-in " + name + " could not register all of its implementations");
    }
    return true;
}

void PlugInManager::UnloadAll()
{
    while (!fPlugIns.empty()) {
        // A copy, because pop_back destroys the element. The library is closed last: the model
        // holds function pointers into its code until RemovePlugIn has dropped them.
        LoadedPlugIn plugIn = fPlugIns.back();
        fPlugIns.pop_back();
        fModel.RemovePlugIn(plugIn.pluginID);
        StringTables::Get().RemoveTable(plugIn.pluginID);
        if (plugIn.library) dlclose(plugIn.library);
    }
}
