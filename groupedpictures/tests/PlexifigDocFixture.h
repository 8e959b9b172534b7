// Helpers of the tests that save and place grouped pictures: coloured frames, the outermost items of a page,
// bounds in pasteboard coordinates, and the grouped-picture source recorded on items.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "groupedpictures/PlexifigData.h"
#include "groupedpictures/tests/PlexifigFixture.h"
#include "host/doc/IDataBase.h"
#include "host/doc/IDocument.h"
#include "host/doc/IDocumentList.h"
#include "host/om/ISession.h"
#include "host/doc/IHierarchy.h"
#include "host/doc/ISpread.h"
#include "host/doc/LayoutCmdUtils.h"
#include "host/doc/LayoutUtils.h"
#include "host/doc/MasterSpreadUtils.h"
#include "host/doc/TransformUtils.h"
#include "host/om/InterfacePtr.h"

// Gives tests a small vocabulary for building page content and reading back what a save or a
// placement did to it. Filled makes the coloured frames a test starts from, the item queries find
// what then stands on a page, and the remaining helpers read one item's bounds, children or
// recorded source. The helpers are static and keep no state of their own, so each answer reflects
// the database at the moment of the call. Readers that miss an interface answer with a marker
// value instead of stopping the test.
class PlexifigDocFixture : public PlexifigFixture {
protected:
    // A graphic frame filled with a swatch of the colour (made when missing).
    static UIDRef Filled(DocumentBuilder& b, const UIDRef& page, const PMRect& bounds, const char* swatch, double c,
                         double m, double y, double k)
    {
        // The swatch is looked up by name first, so a second frame with "Red" in one document
        // shares the existing swatch, and the colour values passed with it are then ignored.
        UIDRef colour = b.Swatch(swatch);
        if (!colour.IsValid()) colour = b.AddSwatch(swatch, c, m, y, k);
        const UIDRef frame = b.Frame(page, bounds);
        GraphicAttributeChanges changes;
        changes.fillSwatch = colour.GetUID();
        EXPECT_EQ(LayoutCmdUtils::ApplyAttributes(UIDList(frame), changes), kSuccess);
        return frame;
    }
    // The outermost items on the page of the spread (document page index, or master spread's first page).
    static UIDList ItemsOnPage(IDataBase* db, UID spread, int32_t pageOnSpread = 0)
    {
        UIDList items(db);
        InterfacePtr<ISpread> data(db, spread, IID_ISPREAD);
        if (data) data->GetItemsOnPage(pageOnSpread, items, false);
        return items;
    }
    static UIDList ItemsOnDocumentPage(DocumentBuilder& b, int32_t page)
    {
        // GetItemsOnPage counts pages within their spread, so the document page index is first
        // turned into a page, then into its spread and its position there.
        const UIDRef p = b.Page(page);
        InterfacePtr<ISpread> spread(b.DB(), LayoutUtils::GetSpreadUID(p), IID_ISPREAD);
        UIDList items(b.DB());
        if (spread) spread->GetItemsOnPage(spread->GetPageIndex(p.GetUID()), items, false);
        return items;
    }
    static PMRect Bounds(const UIDRef& item) { return TransformUtils::GetPasteboardBounds(item); }
    static int32_t ChildCount(const UIDRef& item)
    {
        InterfacePtr<IHierarchy> hierarchy(item, IID_IHIERARCHY);
        // Zero means a single ungrouped item, so a missing hierarchy needs an answer of its own,
        // -1.
        return hierarchy ? hierarchy->GetChildCount() : -1;
    }
    static std::string FileOf(const UIDRef& item)
    {
        InterfacePtr<IPXFileData> data(item, IID_IPXFILEDATA);
        // The "?" keeps an item that has no such data apart from one whose recorded path is empty.
        return data ? data->Get().GetPath() : "?";
    }
    static std::string MasterOf(const UIDRef& item)
    {
        InterfacePtr<IPXMasterNameData> data(item, IID_IPXMASTERNAMEDATA);
        return data ? data->Get().GetUTF8String() : "?";
    }
    static std::vector<std::string> MasterNames(IDataBase* db)
    {
        std::vector<std::string> names;
        for (const UID master : MasterSpreadUtils::GetMasterSpreads(db)) {
            InterfacePtr<IMasterSpread> data(db, master, IID_IMASTERSPREAD);
            // A master that cannot be read still adds an entry, so the list stays as long as the
            // list of masters.
            names.push_back(data ? data->GetName().GetUTF8String() : "?");
        }
        return names;
    }
    static void ExpectCentred(const PMRect& item, const PMRect& page)
    {
        EXPECT_NEAR((item.left + item.right) / 2, (page.left + page.right) / 2, 1e-6);
        EXPECT_NEAR((item.top + item.bottom) / 2, (page.top + page.bottom) / 2, 1e-6);
    }
};
