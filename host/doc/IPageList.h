// The document's pages in order (the pages of its spreads, spread by spread; master pages are not listed), and
// the names the user sees for them.
#pragma once

#include "host/base/PMString.h"
#include "host/doc/UIDRef.h"
#include "host/om/HostIDs.h"
#include "host/om/IPMUnknown.h"

class IPageList : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_IPAGELIST;
    virtual int32_t GetPageCount() const = 0;
    virtual UID GetNthPageUID(int32_t index) const = 0;
    // The page's index in the list, -1 for master pages and UIDs that are no page.
    virtual int32_t GetPageIndex(UID page) const = 0;
    // The name of a page: for a document page, its name in its page-numbering section (ISectionList: "1", "2"
    // ... without sections); for a master page, the master spread's prefix followed by the page's position
    // ("A1"; the prefix alone for a single-page master spread). Empty for a UID that is no page.
    virtual PMString GetPageString(UID page) const = 0;
};
