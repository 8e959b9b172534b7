// The plug-in object that every plug-in's exported GetPlugIn answers.
#pragma once

#include "host/base/IDs.h"
#include "host/om/PlugInResources.h"

class IPlugIn {
public:
    virtual ~IPlugIn() = default;
    // Hands every implementation of the plug-in to the host's object model.
    virtual bool Register(PluginID pluginID) = 0;
    // The plug-in's declarative resources.
    virtual const PlugInResources& GetResources() const = 0;
    // The file the plug-in was loaded from, as its library entry recorded it.
    virtual const char* GetModulePath() const = 0;
};

extern "C" {
using GetPlugInProc = IPlugIn* (*)();
}

#define VELDSPINNER_EXPORT extern "C" __attribute__((visibility("default")))
