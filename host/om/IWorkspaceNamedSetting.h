// A name and a number that the application's workspace keeps across runs for whoever rebuilds its menus: the
// menu rebuild reads them before it rebuilds a plug-in's menus and writes them back afterwards.
#pragma once

#include <cstdint>

#include "host/base/PMString.h"
#include "host/om/HostIDs.h"
#include "host/om/IPMUnknown.h"

class IWorkspaceNamedSetting : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_IWORKSPACENAMEDSETTING;
    virtual PMString GetName() const = 0;
    virtual int32_t GetNumber() const = 0;
    virtual void Set(const PMString& name, int32_t number) = 0;
};
