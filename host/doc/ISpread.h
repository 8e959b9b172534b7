// A spread or master spread: its pages (the children of its first layer), its layers, and the items that lie
// on each page. An item lies on the page it overlaps most (the first such page on a tie); an item that
// overlaps no page lies on the pasteboard.
#pragma once

#include "host/base/PMString.h"
#include "host/doc/UIDRef.h"
#include "host/om/HostIDs.h"
#include "host/om/IPMUnknown.h"

class ISpread : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_ISPREAD;

    virtual int32_t GetNumPages() const = 0;
    virtual UID GetNthPageUID(int32_t index) const = 0;
    // -1 when the page is not on this spread.
    virtual int32_t GetPageIndex(UID page) const = 0;
    // The spread layer that holds the pages.
    virtual UID GetPagesLayerUID() const = 0;
    // The spread layer that stands for the document layer on this spread, or kInvalidUID.
    virtual UID GetSpreadLayerFor(UID documentLayer) const = 0;
    // The items on the page (the outermost ones: children of the spread's layers), back to front, layer by
    // layer; the page itself first when asked for.
    virtual void GetItemsOnPage(int32_t pageIndex, UIDList& items, bool includePage = false) const = 0;
    // The outermost items that lie on no page.
    virtual void GetItemsOnPasteboard(UIDList& items) const = 0;
    // Whether the spread is hidden from output.
    virtual bool IsHidden() const = 0;
    virtual void SetHidden(bool hidden) = 0;
};

// A master spread: its name, the prefix that pages show, and the master spread it is based on.
class IMasterSpread : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_IMASTERSPREAD;
    virtual PMString GetName() const = 0;
    virtual PMString GetPrefix() const = 0;
    // kInvalidUID when based on none.
    virtual UID GetBasedOn() const = 0;
    virtual void Set(const PMString& name, const PMString& prefix, UID basedOn) = 0;
};

// The master spread applied to a page, and which of its pages stands behind it.
class IMasterPage : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_IMASTERPAGE;
    // kInvalidUID when the page follows no master.
    virtual UID GetMasterSpreadUID() const = 0;
    virtual int32_t GetMasterPageIndex() const = 0;
    virtual void SetMaster(UID masterSpread, int32_t masterPageIndex) = 0;
};
