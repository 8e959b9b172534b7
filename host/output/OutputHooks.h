// What plug-ins hook into the host's drawing, PDF export and print. Each hook is an interface that a plug-in
// serves on a boss of its own, announced through the service registry under the service ID beside it; the
// export and print calls also take hooks directly (OutputHooks), which is how the host's own callers and the
// tests hand them in. Every hook is asked on the host's main thread, inside the export or print call.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "host/base/IDFile.h"
#include "host/doc/UIDRef.h"
#include "host/om/HostIDs.h"
#include "host/om/IPMUnknown.h"
#include "host/output/PDFDocumentPart.h"

typedef struct _cairo cairo_t;

// ---- Draw events

// The events of the renderer, by the host's numbers. Each page item (and the placed content of a frame, as an item
// of its own inside its frame's drawing) gets, in this order: draw shape; when not handled, begin shape, its
// drawing unless begin shape was handled, and end shape.
constexpr int32_t kDrawItemEvent = 0x2916;      // draw shape: before an item; handled: the item is not drawn at all
constexpr int32_t kBeginShapeEvent = 0x2917;    // begin shape: right before the item's drawing; handled: the host
                                                // does not draw it (what the handler wrote stands for it)
constexpr int32_t kEndShapeEvent = 0x2918;      // end shape: after the item's drawing; a handler may draw over it
constexpr int32_t kDrawPageEvent = 0x291C;      // draw: before a page's content is drawn (after its paper)
constexpr int32_t kDrawPageDoneEvent = 0x291D;  // after a page's content was drawn
// Flags of DrawEventData::flags.
constexpr uint32_t kDrawFlagOutput = 0x200;  // the drawing goes to a print, export or picture file

// The drawing port of a PostScript print as draw handlers see it: raw PostScript passed through lands in the
// stream where the drawing has got to, that is before whatever the host draws next. A handler that writes and
// also draws in one call has its drawing placed before its text.
class DrawingPort {
public:
    virtual ~DrawingPort() = default;
    virtual void PassThrough(const char* text, size_t length) = 0;
    void PassThrough(const std::string& text) { PassThrough(text.data(), text.size()); }
};

struct DrawEventData {
    UIDRef item;  // the page item (or the page for the page events)
    uint32_t flags = 0;
    // The context the item is drawn into, in spread coordinates (points, y downwards); a handler that draws
    // restores the context's state before it returns.
    cairo_t* context = nullptr;
    int32_t pageIndex = -1;  // index of the page being drawn in the document
    // The print's drawing port; null when the drawing does not go into a PostScript stream.
    DrawingPort* port = nullptr;
};

constexpr InterfaceID IID_IDRWEVTHANDLER{0x5900};
constexpr ServiceID kDrawEventHandlerService{0x5900};

class IDrwEvtHandler : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_IDRWEVTHANDLER;
    // Answers true when the event is handled: for kDrawItemEvent the item is then not drawn.
    virtual bool HandleEvent(int32_t eventID, DrawEventData& data) = 0;
};

// ---- PDF export

// What the export provider sees of an export while it runs.
struct PDFExportRecord {
    UIDRef document;
    IDFile outputFile;
    // The document pages to be exported, in order, repeats allowed (indices into the document's pages).
    const std::vector<int32_t>* pageList = nullptr;
    // While a page is asked for: its place in the page list.
    int32_t listIndex = -1;
    // Number of pages written so far (pages that the provider left out do not count).
    int32_t writtenPages = 0;
    // Filled by the provider when it wants document parts: the root's children are the first level, and the
    // root's metadata is the DPM of the root part (where a job's metadata goes: "CIP4:Root" and so on). A file
    // with document parts is declared PDF/VT-1 (over PDF/X-4, with an sRGB output intent) and is PDF 1.6 or
    // later.
    bool documentPartsOn = false;
    PDFDocumentPart partRoot;
    // Job metadata: its text entries are written into the document information, all of it (nested
    // dictionaries too) into the XMP metadata.
    PDFMetadataEntries jobMetadata;
};

constexpr InterfaceID IID_IPDFEXPORTSETUPPROVIDER{0x5901};
constexpr ServiceID kPDFExportSetupService{0x5901};

// The export's rule for pages left out: an export whose every page was left out writes no file (an existing
// file of that name stays as it was) and fails with kOutputPageError, so that no caller mistakes it for a
// written file; EndExport is still called first.
class IPDFExportSetupProvider : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_IPDFEXPORTSETUPPROVIDER;
    virtual void StartExport(PDFExportRecord& record) = 0;
    // Before a page is drawn (the provider may change the document now); pageNumber is the place (from 0) the
    // page takes in the file when it is kept, which is record.writtenPages: pages left out take no place.
    // Answers whether the page goes into the file. record.listIndex tells the page's place in the page list.
    virtual bool ExportPage(PDFExportRecord& record, int32_t pageNumber, const UIDRef& page) = 0;
    // After the last page; also when the export ended early.
    virtual void EndExport(PDFExportRecord& record) = 0;
};

// Answers of the form provider for page items, and what the host does with them.
enum class FormDecisionKind : int32_t {
    kNotHandled = 0,        // drawn as usual
    kStartGroup = 1,        // the item starts a group (a form)
    kContinueGroup = 2,     // the item joins the open group
    kReuseGroup = 3,        // the open group is the same as one written before: that form is drawn again
    kEndGroupWithItem = 4,  // the item ends the open group
    kEndGroupBefore = 5,    // the open group ended before this item (or at the page end)
    kEndGroupAndStart = 6,  // the open group ended before this item, which starts a new one
};

struct FormDecision {
    FormDecisionKind kind = FormDecisionKind::kNotHandled;
    int32_t formID = 0;
};

constexpr InterfaceID IID_IPDFFORMXOBJECTSETUPPROVIDER{0x5902};
constexpr ServiceID kPDFFormXObjectSetupService{0x5902};

class IPDFFormXObjectSetupProvider : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_IPDFFORMXOBJECTSETUPPROVIDER;
    // The provider is asked nothing else while it answers false.
    virtual bool IsActive() = 0;
    virtual void StartExport() = 0;
    virtual void StartPage(int32_t pageIndex) = 0;
    // For each page item, back to front, before it is drawn.
    virtual void DecideItem(const UIDRef& item, FormDecision& decision) = 0;
    // At the page's end: the decision for a group still open, and the form IDs of the page.
    virtual void EndPage(FormDecision& decision, std::vector<int32_t>& pageForms) = 0;
    virtual void EndExport() = 0;
};

// ---- Print

// The print job as the print setup providers see and change it.
struct PrintJobData {
    UIDRef document;
    std::string outputPath;
    std::vector<int32_t> pageList;  // document page indices in print order, repeats allowed
    bool eps = false;               // one page, as encapsulated PostScript
    std::vector<UID> itemList;      // when not empty: only these page items belong to the job
    bool showAdornments = false;    // the layout view's adornments are drawn too (a proof, not for a printer)
    // How far each printed page reaches beyond the trimmed page on each side, in points (what lies there on the
    // spread is drawn).
    double bleedTop = 0;
    double bleedBottom = 0;
    double bleedLeft = 0;
    double bleedRight = 0;
};

constexpr InterfaceID IID_IPRINTSETUPPROVIDER{0x5903};
constexpr ServiceID kPrintSetupService{0x5903};

class IPrintSetupProvider : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_IPRINTSETUPPROVIDER;
    // Before the job starts: the provider may change the output file, the pages and the items.
    virtual void StartPrint(PrintJobData& job) = 0;
    // Before each page, with its number in the job (from 1).
    virtual void PageInfo(int32_t pageNumber) = 0;
    virtual void EndPrint(PrintJobData& job, bool succeeded) = 0;
};

// Where PostScript may be inserted into a print.
enum class PSInsertPosition : int32_t {
    kDocumentHeader = 0,    // the header comments: begin after the first line, end before %%EndComments
    kProlog = 1,            // begin after %%BeginProlog, end before %%EndProlog
    kSetup = 2,             // begin after %%BeginSetup, end before %%EndSetup
    kTrailer = 3,           // begin after %%Trailer, end before %%EOF
    kPageSetup = 4,         // begin after %%BeginPageSetup, end before %%EndPageSetup
    kPageContentBegin = 5,  // after %%EndPageSetup (asked as a begin)
    kPageContentEnd = 6,    // before the page's showpage (asked as an end)
    kPageTrailer = 7,       // after %%PageTrailer (asked as a begin)
};

constexpr InterfaceID IID_IPRINTINSERTPSPROCPROVIDER{0x5904};
constexpr ServiceID kPrintInsertPSProcService{0x5904};

class IPrintInsertPSProcProvider : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_IPRINTINSERTPSPROCPROVIDER;
    // Appends PostScript for the position to out (a line end is added when the text has none).
    virtual void InsertPostScript(PSInsertPosition position, bool atEnd, std::string& out) = 0;
};

// Hooks handed directly to an export or print, beside those of the service registry (which come after them).
struct OutputHooks {
    std::vector<IDrwEvtHandler*> drawHandlers;
    std::vector<IPDFExportSetupProvider*> exportProviders;
    IPDFFormXObjectSetupProvider* formProvider = nullptr;
    std::vector<IPrintSetupProvider*> printProviders;
    std::vector<IPrintInsertPSProcProvider*> psProviders;
    // Whether the providers of the session's service registry are asked too.
    bool useServiceRegistry = true;
    // Whether each page is painted white before its items. An export of some items of a page leaves the paper
    // out, so that what a printer places under them (other objects of the same page) shows through.
    bool drawPaper = true;
};
