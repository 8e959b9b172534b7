/*
 * Answers the host's print and drawing callbacks from the values kept in GetDriverState(). The
 * setup provider moves the export's file, pages and items into the host's job, and the draw rule
 * later tests items against the same exportItemList, so the list must be set before the print
 * starts and stay unchanged until it ends. In the optimized PostScript build the draw rule, the
 * markers and the page and end notices are passed on to the OptPS functions.
 */
#include "driver/PrintHooks.h"

#include <algorithm>

#include "driver/DriverState.h"
#include "driver/OptPSPrint.h"
#include "driver/RunChecks.h"
#include "host/om/CPMUnknown.h"
#include "host/om/IServices.h"
#include "host/om/shell/PlugInShell.h"

namespace {

// Only the value 1 means active; other values leave the host's print alone.
bool ExportActive() { return GetDriverState().pdfExport.exportActive == 1; }

// The optimized PostScript build writes its own markers and runs its job loop from the print's hooks.
constexpr bool kOptPSBuild = kThisDriverBuild.kind == DriverBuildKind::kOptPS;

// Takes part in a print at its start, at each reported page and at its end. Values the export did
// not set leave the job's own in place.
class VSPDPrintSetupProvider : public CPMUnknown<IPrintSetupProvider> {
public:
    explicit VSPDPrintSetupProvider(IPMUnknown* boss) : CPMUnknown(boss) {}
    void StartPrint(PrintJobData& job) override
    {
        if (!ExportActive()) return;
        DriverState& state = GetDriverState();
        if (!state.pdfExport.exportOutputFile.GetPath().empty()) job.outputPath = state.pdfExport.exportOutputFile.GetPath();
        if (const std::vector<int32_t>* pages = state.pdfExport.exportPageList) job.pageList = *pages;
        // UIDs mean something only within their own database, so the job's items are replaced only
        // when the list comes from the job's document. An empty list leaves the job's items as
        // they are.
        const UIDList& items = state.printHooks.exportItemList;
        if (!items.IsEmpty() && items.GetDataBase() == job.document.GetDataBase()) {
            job.itemList.clear();
            for (int32_t i = 0; i < items.Length(); ++i) job.itemList.push_back(items[i]);
        }
        // Cleared last, once the job has taken the export's values; a print outside an export
        // leaves it untouched.
        state.printHooks.printSetupPending = 0;
    }
    void PageInfo(int32_t pageNumber) override
    {
        if (!ExportActive()) return;
        // The number is stored before OptPSPrintPage runs, so the state already names the new page
        // during that call.
        GetDriverState().printHooks.currentPageNumber = pageNumber;
        if (kOptPSBuild) OptPSPrintPage(pageNumber);
    }
    void EndPrint(PrintJobData&, bool) override
    {
        // The end is passed on whatever the host's flag says; neither argument is looked at.
        if (kOptPSBuild && ExportActive()) OptPSPrintEnds();
    }
};

class VSPDDrawHandler : public CPMUnknown<IDrwEvtHandler> {
public:
    explicit VSPDDrawHandler(IPMUnknown* boss) : CPMUnknown(boss) {}
    bool HandleEvent(int32_t eventID, DrawEventData& data) override { return DriverDrawHandlerHandles(eventID, data); }
};

class VSPDPrintInsertPSProcProvider : public CPMUnknown<IPrintInsertPSProcProvider> {
public:
    explicit VSPDPrintInsertPSProcProvider(IPMUnknown* boss) : CPMUnknown(boss) {}
    void InsertPostScript(PSInsertPosition position, bool atEnd, std::string& out) override
    {
        // Appends, so text already in out is kept.
        out += DriverPostScriptMarker(position, atEnd);
    }
};

// The three service classes tie a boss to one service ID through CServiceProvider; the work is
// done by the provider and handler classes above.
class VSPDPrintSetupService : public CServiceProvider {
public:
    explicit VSPDPrintSetupService(IPMUnknown* boss) : CServiceProvider(boss, kPrintSetupService) {}
};
class VSPDDrawHandlerService : public CServiceProvider {
public:
    explicit VSPDDrawHandlerService(IPMUnknown* boss) : CServiceProvider(boss, kDrawEventHandlerService) {}
};
class VSPDPrintInsertPSProcService : public CServiceProvider {
public:
    explicit VSPDPrintInsertPSProcService(IPMUnknown* boss) : CServiceProvider(boss, kPrintInsertPSProcService) {}
};

}  // namespace

bool DriverDrawHandlerHandles(int32_t eventID, DrawEventData& data)
{
    if (kOptPSBuild) return OptPSHandleDrawEvent(eventID, data);
    // Other events, and drawing without the output flag such as to the screen, return false, so
    // the host draws as usual.
    if (!ExportActive() || eventID != kDrawItemEvent || (data.flags & kDrawFlagOutput) == 0) return false;
    const UIDList& items = GetDriverState().printHooks.exportItemList;
    // Without a list every item belongs to the job, and an item of another database cannot be
    // matched by UID; both are drawn.
    if (items.IsEmpty() || data.item.GetDataBase() != items.GetDataBase()) return false;
    for (int32_t i = 0; i < items.Length(); ++i) {
        // A listed item is not handled here, so the host draws it. With a list of 12 and 15, item
        // 15 returns false and item 20 returns true and is kept out.
        if (items[i] == data.item.GetUID()) return false;
    }
    return true;
}

std::string DriverPostScriptMarker(PSInsertPosition position, bool atEnd)
{
    if (kOptPSBuild) return OptPSInsertionText(position, atEnd);
    // An empty string adds nothing when the provider appends it.
    if (!ExportActive()) return std::string();
    switch (position) {
    // The header has one marker, whatever atEnd says; the same holds for the two page content
    // positions.
    case PSInsertPosition::kDocumentHeader:
        return "%%QVRDocumentHeader";
    case PSInsertPosition::kProlog:
        // The stored procedure set is not part of this build: insertCachingProcSet adds nothing.
        if (atEnd) return "%%QVREndDocumentProlog\n";
        {
            // The prolog opens with the texts of the document's tagged text items of kind 2.
            std::string prolog = "%%QVRBeginDocumentProlog\n";
            // The tagged texts go after the begin marker and its line break, so they stand inside
            // the prolog section.
            AppendTaggedItemTexts(2, prolog);
            return prolog;
        }
    case PSInsertPosition::kSetup:
        return atEnd ? "%%QVREndDocumentSetup" : "%%QVRBeginDocumentSetup";
    case PSInsertPosition::kTrailer:
        return atEnd ? "%%QVRBeginDocumentTrailer" : "%%QVREndDocumentTrailer";
    case PSInsertPosition::kPageSetup:
        return atEnd ? "%%QVREndPageSetup" : "%%QVRBeginPageSetup";
    case PSInsertPosition::kPageContentBegin:
        return "%%QVRBeginPageContent";
    case PSInsertPosition::kPageContentEnd:
        return "%%QVREndPageContent";
    case PSInsertPosition::kPageTrailer:
        return atEnd ? "%%QVRBeginPageTrailer" : "%%QVREndPageTrailer";
    }
    // Reached only by a position value outside the cases above.
    return std::string();
}

CREATE_PMINTERFACE(VSPDPrintSetupProvider, kVSPDPrintSetupProviderImpl.Get())
CREATE_PMINTERFACE(VSPDPrintSetupService, kVSPDPrintSetupServiceImpl.Get())
CREATE_PMINTERFACE(VSPDDrawHandler, kVSPDDrawHandlerImpl.Get())
CREATE_PMINTERFACE(VSPDDrawHandlerService, kVSPDDrawHandlerServiceImpl.Get())
CREATE_PMINTERFACE(VSPDPrintInsertPSProcProvider, kVSPDPrintInsertPSProcProviderImpl.Get())
CREATE_PMINTERFACE(VSPDPrintInsertPSProcService, kVSPDPrintInsertPSProcServiceImpl.Get())
