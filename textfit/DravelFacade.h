// The fit targets: a request to fit page items, a page, a spread, a layer, a document (optionally a page range),
// table cells or one thread becomes a list of threads (stories; each table cell's text is a story of its own)
// fitted one by one by the engine inside one abortable command sequence named after the target, which is the
// undo step of the fit. The same component finds overset text frames, selects and shows them, reads and writes
// fit tags and recognises and undoes the last fit. It is offered to the plug-in as IDravelFacade (and its
// extension IDravelFacade2) on the host's utilities boss; the work is done by the functions of DravelFit.
//
// A batch without a parameter set fits each thread with its frame's own tag and skips untagged threads. The
// batch's counters (DravelState) are cleared when it starts. The first thread whose fit ends with a non-zero
// status stops the walk, except that while a module request is served a text that its fit left at a limit, at
// automatic leading or still overset is counted (overset or limit count) and the walk goes on. A cancel before a
// thread undoes the whole batch.
#pragma once

#include <cstdint>
#include <vector>

#include "host/doc/UIDRef.h"
#include "host/om/IPMUnknown.h"
#include "textfit/DravelPlugIn.h"
#include "textfit/FitRecords.h"
#include "textfit/FitStatus.h"

class TaskProgressBar;

// Undo names of the targets' sequences; every one translates to the text of kFitUndoNameKey, by which the last
// undo step is recognised as a fit.
constexpr const char* kFitUndoNameKey = "F4BUndoTrig";
constexpr const char* kFitBoxesSequenceKey = "F4BCmdFtBxs";
constexpr const char* kFitPagesSequenceKey = "F4BCmdFtPgs";
constexpr const char* kFitSpreadSequenceKey = "F4BCmdFtSpr";
constexpr const char* kFitLayerSequenceKey = "F4BCmdFtLyr";
constexpr const char* kFitDocumentSequenceKey = "F4BCmdFtDoc";
constexpr const char* kFitTaggedSequenceKey = "F4BCmdFtTgd";
// The document fit's progress bar: title, task (with or without a parameter set) and its two status texts.
constexpr const char* kFitProgressTitleKey = "F4BPBT";
constexpr const char* kFitProgressAllKey = "F4BPBFitAll";
constexpr const char* kFitProgressTaggedKey = "F4BPBFitTgd";
constexpr const char* kFitProgressGatherKey = "F4BPBGather";
constexpr const char* kFitProgressProcessKey = "F4BPBPrcess";

namespace DravelFit {

// The threads of the items (text frames; groups are not opened here), each followed by the threads of the
// cells of its tables in the table's cell order.
std::vector<UID> ThreadsOfItems(const UIDList& items);
// Fits the threads (stories of the database) as one batch.
FitStatus FitThreadList(IDataBase* db, const std::vector<UID>& threads, const prm* parameters, bool whiteSpace,
                        const char* sequenceKey, TaskProgressBar* progress);
FitStatus GatherAndFit(const UIDList& items, const prm* parameters, bool whiteSpace, const char* sequenceKey,
                       TaskProgressBar* progress);

FitStatus FitBoxes(const UIDList& frames, const prm* parameters, bool whiteSpace);
// Text frames of the spread layer's items (when the layer is eligible: its document layer shown and unlocked).
FitStatus FitLayer(const UIDRef& spreadLayer, const prm* parameters, bool whiteSpace);
FitStatus FitSpread(const UIDRef& spread, const prm* parameters, bool whiteSpace);
FitStatus FitPage(const UIDRef& page, const prm* parameters, bool whiteSpace);
// Page numbers are 1-based; 0 or less leaves that end open. With a progress bar the user can cancel.
FitStatus FitDocument(const UIDRef& document, const prm* parameters, bool whiteSpace, int32_t firstPage,
                      int32_t lastPage);
// The cells (indices into the table's cells) of a table as one batch.
FitStatus FitTableCells(const UIDRef& table, const std::vector<int32_t>& cells, const prm* parameters,
                        bool whiteSpace);

// The text frames that a fit of the document's spreads visits, in visiting order (page range as FitDocument).
UIDList CollectDocumentTextFrames(const UIDRef& document, int32_t firstPage, int32_t lastPage);

bool IsLastUndoAFit();
// Undoes the last step when it is a fit: the host's answer; 1 when it is not a fit.
FitStatus UndoLastFit();

// Overset text frames in the document's order (spreads, their layers, items front to back, groups and
// frames anchored in text).
UIDRef FindFirstOversetFrame(const UIDRef& document, bool whiteSpace);
UIDRef FindPreviousOversetFrame(const UIDRef& item, bool whiteSpace);
UIDRef FindNextOversetFrame(const UIDRef& item, bool whiteSpace);

bool ReadTextTag(const UIDRef& story, dravelslug* out);
bool ReadItemTag(const UIDRef& item, dravelslug* out);
FitStatus WriteTextTag(const UIDRef& story, const dravelslug* slug);
FitStatus WriteTags(const UIDList& items, const dravelslug* slug);

// Selects the item: a text frame as an insertion point at the start of its story (with the text tool made
// current), another item alone as a layout selection. False without a selection manager.
bool SelectFitItem(const UIDRef& item);
// Brings the item's page into the document's layout view; false when it lies on no page.
bool ShowFitItem(const UIDRef& item);

}  // namespace DravelFit

// The facade as the plug-in's parts reach it: Utils<IDravelFacade>().
class IDravelFacade : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_IDRAVELFACADE;
    // Whether the story's text would fit with every enabled attribute at its limit (tried inside a sequence
    // that is always aborted).
    virtual bool WouldFitAtLimits(const UIDRef& story, const prm& parameters, bool whiteSpace) = 0;
    virtual bool FitFrame(const UIDRef& story, const prm& parameters, FitStatus& status, bool whiteSpace,
                          int16_t* stepped, int16_t* truncated) = 0;
    virtual FitStatus FitBoxes(const UIDList& frames, const prm* parameters, bool whiteSpace) = 0;
    virtual FitStatus FitLayer(const UIDRef& spreadLayer, const prm* parameters, bool whiteSpace) = 0;
    virtual FitStatus FitSpread(const UIDRef& spread, const prm* parameters, bool whiteSpace) = 0;
    virtual FitStatus FitPage(const UIDRef& page, const prm* parameters, bool whiteSpace) = 0;
    virtual FitStatus FitDocument(const UIDRef& document, const prm* parameters, bool whiteSpace, int32_t firstPage,
                                  int32_t lastPage) = 0;
    virtual bool IsLastUndoAFit(const UIDRef& document) = 0;
    virtual FitStatus UndoLastFit(const UIDRef& document) = 0;
    virtual UIDRef FindFirstOversetFrame(const UIDRef& document, bool whiteSpace) = 0;
    virtual UIDRef FindPreviousOversetFrame(const UIDRef& item, bool whiteSpace) = 0;
    virtual UIDRef FindNextOversetFrame(const UIDRef& item, bool whiteSpace) = 0;
    virtual bool IsFrameOverset(const UIDRef& story, bool whiteSpace) = 0;
    virtual bool ReadTextTag(const UIDRef& story, dravelslug* out) = 0;
    virtual bool ReadItemTag(const UIDRef& item, dravelslug* out) = 0;
    virtual FitStatus WriteTextTag(const UIDRef& story, const dravelslug* slug) = 0;
    virtual FitStatus WriteTags(const UIDList& items, const dravelslug* slug) = 0;
    virtual bool SelectFitItem(const UIDRef& item, bool flag) = 0;
    virtual bool ShowFitItem(const UIDRef& item) = 0;
};

class IDravelFacade2 : public IDravelFacade {
public:
    static constexpr InterfaceID kDefaultIID = IID_IDRAVELFACADE2;
    virtual bool NeedsFitting(const UIDRef& thread, const prm& parameters, bool whiteSpace) = 0;
    virtual bool FitThread(const UIDRef& thread, const prm& parameters, FitStatus& status, bool whiteSpace,
                           int16_t* stepped, int16_t* truncated) = 0;
    virtual FitStatus FitTableCells(const UIDRef& table, const std::vector<int32_t>& cells, const prm* parameters,
                                    bool whiteSpace) = 0;
    virtual bool IsThreadOversetFacade(const UIDRef& thread, bool whiteSpace) = 0;
};
