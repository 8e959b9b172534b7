// Layers. A document layer has a name and its states; on each spread a spread layer stands for it and holds the
// items of that layer on that spread. Each spread's first spread layer stands for no document layer: it holds
// the spread's pages.
#pragma once

#include "host/base/PMString.h"
#include "host/doc/UIDRef.h"
#include "host/om/HostIDs.h"
#include "host/om/IPMUnknown.h"

class IDocumentLayer : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_IDOCUMENTLAYER;
    virtual PMString GetName() const = 0;
    virtual bool IsVisible() const = 0;
    virtual bool IsLocked() const = 0;
    virtual bool IsPrintable() const = 0;
    virtual void SetName(const PMString& name) = 0;
    virtual void SetVisible(bool visible) = 0;
    virtual void SetLocked(bool locked) = 0;
    virtual void SetPrintable(bool printable) = 0;
};

class ISpreadLayer : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_ISPREADLAYER;
    // kInvalidUID for the layer that holds the spread's pages.
    virtual UID GetDocumentLayerUID() const = 0;
    virtual void SetDocumentLayerUID(UID layer) = 0;
    bool IsPagesLayer() const { return GetDocumentLayerUID() == kInvalidUID; }
};
