// The window of a dialog: its title, place on the screen and activation.
#pragma once

#include <cstdint>

#include "host/base/PMString.h"
#include "host/om/HostIDs.h"
#include "host/om/IPMUnknown.h"
#include "host/ui/PMRect.h"

class IWindow : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_IWINDOW;
    virtual PMString GetTitle() const = 0;
    virtual void SetTitle(const PMString& title) = 0;
    // The window's top-left corner on the screen.
    virtual PMPoint GetPosition() const = 0;
    virtual void SetPosition(const PMPoint& where) = 0;
    // Lets the host place the window (the window is centred when it opens).
    virtual void SetAutoPosition(bool automatic) = 0;
    virtual bool GetAutoPosition() const = 0;
    virtual void Activate() = 0;
    virtual int32_t GetActivateCount() const = 0;
    virtual void ForceRedraw() = 0;
    virtual int32_t GetForcedRedrawCount() const = 0;
};
