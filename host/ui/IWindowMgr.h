// Layout windows: each open document that has a window (IDocument::HasWindow) has one layout window, made when it
// is first asked for and dropped once its document is closed; the application's front window is the front
// document's. A layout window serves IWindow and IWindowUpdateHold.
//
// Without a screen a window's view draws nothing, but it keeps up with its document as a desktop window does:
// whenever the application lets its windows update (a task progress bar moving on, as a desktop bar lets the
// windows redraw while a long task runs), a view whose document changed since it last drew draws again, and that
// draw is counted. A long edit that would otherwise have the front window drawn after each of its steps holds
// the window's draws for its length: while held the view does not draw, and the end of the last hold draws once
// when the document changed meanwhile. Holds nest.
#pragma once

#include <cstdint>

#include "host/om/HostIDs.h"
#include "host/om/IPMUnknown.h"

class IDocument;

class IWindowUpdateHold : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_IWINDOWUPDATEHOLD;
    // Holds the view's draws until the matching EndHold. Answers whether the hold took effect: false for the
    // window of a document that has been closed (nothing is held then, and no EndHold is due).
    virtual bool BeginHold() = 0;
    // Ends one hold; the end of the last one draws the view when its document changed since the view last drew.
    // An end without a hold changes nothing.
    virtual void EndHold() = 0;
    virtual int32_t GetHoldDepth() const = 0;
    // Draws the view when its document changed since it last drew and no hold is on; answers whether it drew.
    virtual bool UpdateView() = 0;
    // How often the view has drawn since the window opened.
    virtual int32_t GetViewDrawCount() const = 0;
};

class IWindowMgr : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_IWINDOWMGR;
    // The layout window of the front document (any interface of the window's boss, with a reference added);
    // nullptr when no document with a window is open.
    virtual IPMUnknown* QueryFrontWindow() = 0;
    // The layout window of an open document with a window, with a reference added; nullptr otherwise.
    virtual IPMUnknown* QueryDocumentWindow(IDocument* document) = 0;
    // Lets every layout window update its view (UpdateView); answers how many drew.
    virtual int32_t UpdateWindows() = 0;
};

// The application's front window with a reference added, nullptr without one (or without a running host).
IPMUnknown* QueryFrontWindow();
// Lets the application's layout windows update their views; 0 without a running host.
int32_t UpdateApplicationWindows();
