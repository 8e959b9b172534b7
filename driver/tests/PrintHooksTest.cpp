// The driver's print hooks and its document watch, as the host finds them through the service registry: each
// hook acts only during a driver export or print; the document watch attaches once, with the first document.
#include "driver/PrintHooks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/DocWatch.h"
#include "driver/tests/QuorrelFixture.h"
#include "host/doc/IDocumentList.h"
#include "host/om/IServices.h"
#include "host/om/ISession.h"
#include "host/om/ISubject.h"
#include "host/om/InterfacePtr.h"
#include "host/testing/DocumentBuilder.h"

namespace PrintHooksTestFile {

namespace {

// Runs a host with the driver plug-in linked in, asks the session's service registry for each
// print hook and calls the hook directly. The tests switch one hook between a driver export and an
// ordinary print through exportActive in the driver state, then compare what it did to its
// argument. Page list, output file and item list also reach the hooks through that global state,
// so a test sets them before the call. The document watch is checked from outside, by counting the
// observers on the application's document list.
class PrintHooksTest : public QuorrelStateFixture<DocumentFixture> {
protected:
    void ConfigureHost(HostOptions& options) override
    {
        options.pluginLibraries.push_back(BuiltPlugIn("SessionMemory"));
        options.linkedPlugIns.push_back(&QuorrelPlugIn());
    }
    // The one provider of the service (the driver is the only plug-in that serves it here).
    template <typename Hook>
    InterfacePtr<Hook> ServedHook(ServiceID service)
    {
        // Gives an empty pointer unless exactly one provider serves the service, so index 0 is
        // that provider and a second one makes the caller's ASSERT_TRUE fail.
        InterfacePtr<IK2ServiceRegistry> registry(Session(), IID_IK2SERVICEREGISTRY);
        if (!registry || registry->GetServiceProviderCount(service) != 1) return {};
        InterfacePtr<IK2ServiceProvider> provider(registry->QueryNthServiceProvider(service, 0));
        return InterfacePtr<Hook>(provider, Hook::kDefaultIID);
    }
    void SetActive(bool active) { GetDriverState().pdfExport.exportActive = active ? 1 : 0; }
    int32_t DocumentListObservers()
    {
        InterfacePtr<IApplication> application(Session()->QueryApplication());
        InterfacePtr<IDocumentList> list(application, IID_IDOCUMENTLIST);
        InterfacePtr<ISubject> listSubject(list, IID_ISUBJECT);
        // A missing subject gives -1, which can't be mistaken for a list with no observers.
        return listSubject ? listSubject->CountObservers() : -1;
    }
};

}  // namespace

TEST_F(PrintHooksTest, TheMarkersFollowThePositionAndTheEndFlagOnlyDuringADriverPrint)
{
    struct Case {
        PSInsertPosition position;
        bool atEnd;
        const char* marker;
    };
    // For prolog, setup and page setup the end flag turns Begin into End; for both trailers it
    // works the other way round, and the document header ignores it. Position 9 stands for a value
    // the hook has no marker for and must add nothing.
    const Case kCases[] = {
        {PSInsertPosition::kDocumentHeader, false, "%%QVRDocumentHeader"},
        {PSInsertPosition::kDocumentHeader, true, "%%QVRDocumentHeader"},
        {PSInsertPosition::kProlog, false, "%%QVRBeginDocumentProlog\n"},
        {PSInsertPosition::kProlog, true, "%%QVREndDocumentProlog\n"},
        {PSInsertPosition::kSetup, false, "%%QVRBeginDocumentSetup"},
        {PSInsertPosition::kSetup, true, "%%QVREndDocumentSetup"},
        {PSInsertPosition::kTrailer, false, "%%QVREndDocumentTrailer"},
        {PSInsertPosition::kTrailer, true, "%%QVRBeginDocumentTrailer"},
        {PSInsertPosition::kPageSetup, false, "%%QVRBeginPageSetup"},
        {PSInsertPosition::kPageSetup, true, "%%QVREndPageSetup"},
        {PSInsertPosition::kPageContentBegin, true, "%%QVRBeginPageContent"},
        {PSInsertPosition::kPageContentEnd, false, "%%QVREndPageContent"},
        {PSInsertPosition::kPageTrailer, false, "%%QVREndPageTrailer"},
        {PSInsertPosition::kPageTrailer, true, "%%QVRBeginPageTrailer"},
        {static_cast<PSInsertPosition>(9), false, ""},
    };
    InterfacePtr<IPrintInsertPSProcProvider> provider = ServedHook<IPrintInsertPSProcProvider>(kPrintInsertPSProcService);
    ASSERT_TRUE(provider);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.marker);
        // The text starts non-empty to show that the hook appends: for the prolog the result is
        // "before %%QVRBeginDocumentProlog\n", not the marker alone.
        std::string out = "before ";
        SetActive(true);
        provider->InsertPostScript(c.position, c.atEnd, out);
        EXPECT_EQ(out, std::string("before ") + c.marker);
        SetActive(false);
        out.clear();
        provider->InsertPostScript(c.position, c.atEnd, out);
        EXPECT_EQ(out, "");
    }
}

TEST_F(PrintHooksTest, TheDrawHandlerKeepsOnlyTheJobsItemsOutOfTheOutput)
{
    DocumentBuilder b;
    const UIDRef kept = b.Frame(b.Page(0), PMRect{0, 0, 50, 50});
    const UIDRef other = b.Frame(b.Page(0), PMRect{60, 0, 110, 50});
    InterfacePtr<IDrwEvtHandler> handler = ServedHook<IDrwEvtHandler>(kDrawEventHandlerService);
    ASSERT_TRUE(handler);
    DrawEventData data;
    data.flags = kDrawFlagOutput;

    SetActive(true);
    data.item = other;
    EXPECT_FALSE(handler->HandleEvent(kDrawItemEvent, data)) << "without an item list every item is drawn";
    // From here the list holds only the kept frame. A true result means the event was handled and
    // the item stays out of the output, so the same item that gave false above now gives true.
    GetDriverState().printHooks.exportItemList = UIDList(kept);
    EXPECT_TRUE(handler->HandleEvent(kDrawItemEvent, data));
    data.item = kept;
    EXPECT_FALSE(handler->HandleEvent(kDrawItemEvent, data));
    // Back to the item just held back, so that a false below comes from the event, the flags or
    // the inactive export and not from the item.
    data.item = other;
    for (int32_t event : {kEndShapeEvent, kDrawPageEvent, kDrawPageDoneEvent})
        EXPECT_FALSE(handler->HandleEvent(event, data)) << event;
    data.flags = 0;
    EXPECT_FALSE(handler->HandleEvent(kDrawItemEvent, data)) << "drawing on screen";
    // The output flag is restored first, leaving the inactive export as the sole reason for the
    // last false.
    data.flags = kDrawFlagOutput;
    SetActive(false);
    EXPECT_FALSE(handler->HandleEvent(kDrawItemEvent, data)) << "the user's own print";
}

TEST_F(PrintHooksTest, ThePrintSetupGivesTheJobTheDriversFilePagesAndItems)
{
    DocumentBuilder b;
    const UIDRef frame = b.Frame(b.Page(0), PMRect{0, 0, 50, 50});
    InterfacePtr<IPrintSetupProvider> provider = ServedHook<IPrintSetupProvider>(kPrintSetupService);
    ASSERT_TRUE(provider);
    // Out of order and with page 2 twice, so the comparison below also fails if the hook sorts the
    // pages or drops duplicates.
    const std::vector<int32_t> pages{2, 0, 2};
    PDFJobExportValues& exportValues = GetDriverState().pdfExport;
    exportValues.exportOutputFile = IDFile("/out/job-0001.ps");
    exportValues.exportPageList = &pages;
    GetDriverState().printHooks.exportItemList = UIDList(frame);

    PrintJobData job;
    job.document = b.Document();
    job.outputPath = "/user/choice.ps";
    job.pageList = {0, 1};
    // The driver's values are already filled in at this point, so an untouched job shows that
    // exportActive alone decides.
    SetActive(false);
    provider->StartPrint(job);
    provider->PageInfo(4);
    EXPECT_EQ(job.outputPath, "/user/choice.ps");
    EXPECT_EQ(job.pageList, (std::vector<int32_t>{0, 1}));
    EXPECT_TRUE(job.itemList.empty());
    EXPECT_EQ(GetDriverState().printHooks.currentPageNumber, 0);

    SetActive(true);
    provider->StartPrint(job);
    provider->PageInfo(3);
    EXPECT_EQ(job.outputPath, "/out/job-0001.ps");
    EXPECT_EQ(job.pageList, pages);
    EXPECT_EQ(job.itemList, std::vector<UID>{frame.GetUID()});
    EXPECT_EQ(GetDriverState().printHooks.currentPageNumber, 3);
    // The state holds a bare pointer to the local vector, so it is cleared before the vector goes
    // out of scope.
    exportValues.exportPageList = nullptr;
}

TEST_F(PrintHooksTest, TheDocumentWatchAttachesOnceWithTheFirstDocument)
{
    // Counted before the first document opens; the checks compare against this number because the
    // list may have other observers.
    const int32_t before = DocumentListObservers();
    DocumentBuilder first;
    EXPECT_EQ(DocumentListObservers(), before + 1);
    DocumentBuilder second;
    EXPECT_EQ(DocumentListObservers(), before + 1);
    // The first document stays open, so closing the second must neither detach the watch nor
    // attach it again.
    ASSERT_EQ(Files()->Close(second.Document()), kSuccess);
    EXPECT_EQ(DocumentListObservers(), before + 1);
}

}  // namespace PrintHooksTestFile
