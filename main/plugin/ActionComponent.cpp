#include "main/plugin/ActionComponent.h"

#include "host/doc/IDocumentList.h"
#include "host/doc/IGraphicFrameData.h"
#include "host/doc/ISelectionManager.h"
#include "host/doc/LayoutCmdUtils.h"
#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"
#include "host/om/shell/PlugInShell.h"
#include "host/text/ITextModel.h"
#include "host/ui/IActionComponent.h"
#include "common/batch/IBatchProcessor.h"
#include "main/dialogs/BatchProcessDialog.h"
#include "main/dialogs/ChangeKeysDialog.h"
#include "main/dialogs/ControlBoxTypeDialog.h"
#include "main/dialogs/DialogGlobals.h"
#include "main/dialogs/DialogSupport.h"
#include "main/dialogs/EditAttrDialogs.h"
#include "main/dialogs/NumberingUtilityDialog.h"
#include "main/dialogs/PDFPageDialog.h"
#include "main/dialogs/PreflightReportDialog.h"
#include "main/dialogs/SequencePageItemsDialog.h"
#include "main/document/ControlBoxes.h"
#include "main/document/DocumentMarks.h"
#include "main/document/DocumentRecordDefinition.h"
#include "main/document/FrameStoryOps.h"
#include "main/document/FrontDocumentSlug.h"
#include "main/document/SmallDocumentOps.h"
#include "main/foundation/Alerts.h"
#include "main/foundation/EngineGlobals.h"
#include "main/foundation/MergePrefs.h"
#include "main/foundation/MergeResultCodes.h"
#include "main/foundation/TextAndPathHelpers.h"
#include "main/merge/AttrRecords.h"
#include "main/merge/ControlBoxLookup.h"
#include "main/merge/DataTagDisplay.h"
#include "main/merge/ProofPasses.h"
#include "main/merge/LinkAccess.h"
#include "main/jobs/JobRun.h"
#include "main/jobs/MergeLayers.h"
#include "main/jobs/MergeJobQueue.h"
#include "main/merge/VariableItemChecks.h"
#include "main/suites/SequencePageItems.h"
#include "main/plugin/MergeBatch.h"
#include "main/ui/NumberingUtilityExport.h"
#include "main/plugin/PricingRequests.h"

namespace {

constexpr const char* kVarTableNoTableSelectedKey = "0x1B9E00kORVSErrorVarTableEditAttrNoTableSelectedKey";
constexpr const char* kActionFrameNoFrameSelectedKey = "0x1B9E00kORVSErrorActionFrameEditAttrNoFrameSelectedKey";
constexpr const char* kActionFrameMustBeVariableKey = "0x1B9D00kORVSErrorActionFrameMustBeVariableMsgKey";
constexpr const char* kCreateVarTableSequenceKey = "0x1B9E00kORVSCreateVarTableAttrRecSequenceStringKey";
constexpr const char* kEditVarTableSequenceKey = "0x1B9E00kORVSEditVarTableAttrRecSequenceStringKey";
constexpr const char* kRemoveVarTableSequenceKey = "0x1B9E00kORVSRemoveVarTableAttrRecSequenceStringKey";
constexpr const char* kCreateActionFrameSequenceKey = "0x1B9E00kORVSCreateActionFrameAttrRecSequenceStringKey";
constexpr const char* kEditActionFrameSequenceKey = "0x1B9E00kORVSEditActionFrameAttrRecSequenceStringKey";
constexpr const char* kRemoveActionFrameSequenceKey = "0x1B9E00kORVSRemoveActionFrameAttrRecSequenceStringKey";

InterfacePtr<ISelectionManager> Selection()
{
    return InterfacePtr<ISelectionManager>(GetExecutionContextSession(), IID_ISELECTIONMANAGER);
}

// The selected page items; with none, the first text frame of the selected text's story (when there is one).
UIDList TargetItems()
{
    InterfacePtr<ISelectionManager> selection = Selection();
    if (!selection) return UIDList();
    UIDList items = selection->GetLayoutSelection();
    if (!items.IsEmpty()) return items;
    UIDRef story;
    int32_t start = 0, length = 0;
    if (!selection->GetTextSelection(story, start, length)) return UIDList();
    UIDRef frame;
    GetFirstTextFrameOfStory(frame, story);
    return frame.IsValid() ? UIDList(frame) : UIDList();
}

bool IsTextFrame(const UIDRef& item)
{
    InterfacePtr<IGraphicFrameData> frame(item, IID_IGRAPHICFRAMEDATA);
    return frame && frame->IsTextFrame();
}

// The table of the selected cells; invalid without a cell selection.
UIDRef SelectedTable()
{
    InterfacePtr<ISelectionManager> selection = Selection();
    UIDRef table;
    int32_t row = 0, column = 0, rows = 0, columns = 0;
    if (!selection || !selection->GetTableSelection(table, row, column, rows, columns)) return UIDRef();
    return table;
}

// One undoable step named by the (translated) key; the sequence ends whatever happened inside.
template <typename Steps>
void InNamedSequence(const char* nameKey, Steps steps)
{
    PMString name(nameKey);
    name.Translate();
    ICommandSequence* sequence = BeginStepCommandSequence(name, 1);
    steps();
    EndCommandSequenceIfAny(sequence);
}

void EditControlBox()
{
    const UIDList target = TargetItems();
    if (target.Length() != 1 || !IsTextFrame(target.GetRef(0))) {
        ShowErrorAlertByKey(kControlBoxNoFrameSelectedKey);
        return;
    }
    const UIDRef frame = target.GetRef(0);
    DialogGlobals& globals = GetDialogGlobals();
    int32_t kind = 0;
    globals.controlBoxHadKind = GetNumberingFrameKind(frame, &kind) == 1;
    globals.controlBoxKind = kind;
    globals.controlBoxCancelled = false;
    if (!RunLumenfieldDialog(kControlBoxTypeDialogRsrc) || globals.controlBoxCancelled) return;
    InNamedSequence(globals.controlBoxHadKind ? kEditControlBoxSequenceKey : kCreateControlBoxSequenceKey,
                    [&] { SetControlBoxKind(frame, globals.controlBoxKind); });
}

void RemoveSelectedControlBox()
{
    const UIDList target = TargetItems();
    // A frame that is no control box keeps its look: removal would take its fill and stroke.
    if (target.IsEmpty() || GetNumberingFrameKind(target.GetRef(0), nullptr) != 1) return;
    InNamedSequence(kRemoveControlBoxSequenceKey, [&] { RemoveControlBox(target.GetRef(0)); });
}

void RunNumberingUtility()
{
    DialogGlobals& globals = GetDialogGlobals();
    globals.numberingCancelled = false;
    if (!RunLumenfieldDialog(kNumberingUtilityDialogRsrc) || globals.numberingCancelled) return;
    (void)ExportNumberingUtilityFile();
}

// The front document's linked page items numbered in the order the dialog sets (it stores its settings in the
// preferences); Cancel numbers nothing.
void RunSequencePageItems()
{
    DialogGlobals& globals = GetDialogGlobals();
    globals.sequenceOpenerFlag = nullptr;
    globals.sequenceCancelled = false;
    if (!RunLumenfieldDialog(kSequencePageItemsDialogRsrc) || globals.sequenceCancelled) return;
    const UIDRef document = GetFrontDocumentRef();
    if (!document.IsValid()) return;
    (void)SequencePageItems(document, Selection().get());
}

// A line test of all records of the front document, started at once as the menu's run (its phases then go on on
// the idle task). A document naming a
// definition that is not installed (and brings none) stops it here; a definition it installs refreshes the panel.
void StartLineTest(MergeResult type)
{
    if (EnsureFrontDocumentRecordDefinition(&GetDialogGlobals().varLinkPanelRefreshFlag) != 0) return;
    (void)Start(LineTestJobSpec{.longest = type == MergeResult::kLongestLineTest, .interactive = true});
}

// The proof-links run of the front document, prepared at once as the menu's run; its proof follows on the idle
// task, one undoable step. Its result goes to the engine's status, which the idle task shows.
void StartProofLinksRun()
{
    if (EnsureFrontDocumentRecordDefinition(&GetDialogGlobals().varLinkPanelRefreshFlag) != 0) return;
    (void)StartMergeJob(MergeResult::kProofLinks, -1, nullptr, nullptr);
}

// Opens the rule dialog over the record: a record whose read found nothing valid makes a new rule. Answers
// whether the user confirmed, with the edited lists in the record.
bool EditRule(int32_t rsrcNumber, EditAttrExchange& exchange, AttrRec& record, bool& created)
{
    created = record.status != 0;
    exchange.criteria = record.criteria;
    exchange.actions = record.actions;
    exchange.createFlag = created ? 1 : 0;
    exchange.cancelled = 0;
    if (!RunLumenfieldDialog(rsrcNumber) || exchange.cancelled) return false;
    record.criteria = exchange.criteria;
    record.actions = exchange.actions;
    return true;
}

void EditVarTableRule()
{
    const UIDRef table = SelectedTable();
    if (!table.IsValid()) {
        ShowErrorAlertByKey(kVarTableNoTableSelectedKey);
        return;
    }
    VarTableAttrRec record;
    if (ReadVarTableAttrRec(table, &record) != 0) return;
    bool created = false;
    if (!EditRule(kVarTableEditAttrDialogRsrc, GetDialogGlobals().varTableAttr, record, created)) return;
    InNamedSequence(created ? kCreateVarTableSequenceKey : kEditVarTableSequenceKey, [&] {
        KeepUserActionFailure(static_cast<int16_t>(WriteVarTableAttrRec(table, &record)));
    });
}

void RemoveVarTableRule()
{
    const UIDRef table = SelectedTable();
    if (!table.IsValid()) {
        ShowErrorAlertByKey(kVarTableNoTableSelectedKey);
        return;
    }
    InNamedSequence(kRemoveVarTableSequenceKey,
                    [&] { KeepUserActionFailure(static_cast<int16_t>(RemoveVarTableAttrRec(table))); });
}

// Whether the item holds variable content, or is a group one of whose direct children does.
bool IsVariableTarget(const UIDRef& item)
{
    uint8_t variable = 0;
    if (IsVariablePageItem(item, &variable, nullptr) == 0 && variable != 0) return true;
    variable = 0;
    return GroupHasVariableItem(item, &variable) == 0 && variable != 0;
}

void EditActionFrameRule()
{
    InterfacePtr<ISelectionManager> selection = Selection();
    const UIDList items = selection ? selection->GetLayoutSelection() : UIDList();
    if (items.IsEmpty()) {
        ShowErrorAlertByKey(kActionFrameNoFrameSelectedKey);
        return;
    }
    bool anyVariable = false;
    for (int32_t i = 0; i < items.Length() && !anyVariable; ++i) anyVariable = IsVariableTarget(items.GetRef(i));
    if (!anyVariable) {
        ShowErrorAlertByKey(kActionFrameMustBeVariableKey);
        return;
    }
    ActionFrameAttrRec record;
    if (ReadActionFrameAttrRec(items.GetRef(0), &record) != 0) return;
    bool created = false;
    if (!EditRule(kActionFrameEditAttrDialogRsrc, GetDialogGlobals().actionFrameAttr, record, created)) return;
    InNamedSequence(created ? kCreateActionFrameSequenceKey : kEditActionFrameSequenceKey, [&] {
        int32_t status = 0;
        for (int32_t i = 0; i < items.Length() && status == 0; ++i) {
            ActionFrameAttrRec copy = record;
            status = WriteActionFrameAttrRec(items.GetRef(i), &copy);
        }
        KeepUserActionFailure(static_cast<int16_t>(status));
    });
}

void RemoveActionFrameRules()
{
    InterfacePtr<ISelectionManager> selection = Selection();
    const UIDList items = selection ? selection->GetLayoutSelection() : UIDList();
    if (items.IsEmpty()) {
        ShowErrorAlertByKey(kActionFrameNoFrameSelectedKey);
        return;
    }
    InNamedSequence(kRemoveActionFrameSequenceKey, [&] {
        for (int32_t i = 0; i < items.Length(); ++i) {
            if (RemoveActionFrameAttrRec(items.GetRef(i)) == 0)
                (void)LayoutCmdUtils::RemoveAdornment(UIDList(items.GetRef(i)), kActionFrameAdornmentBoss);
        }
    });
}

// The change keys dialog over the selection as it stands; what it changes tells the variable-link panel to
// reload.
void RunChangeKeys()
{
    DialogGlobals& globals = GetDialogGlobals();
    globals.changeKeysOpenerFlag = &globals.varLinkPanelRefreshFlag;
    (void)RunLumenfieldDialog(kChangeKeysDialogRsrc);
}

// Whether the selection holds links whose keys can change, by the first suite it offers: selected text (a caret
// only inside a data tag), selected cells, or at least one selected page item. Without a yes the action's state
// stays as the host gave it.
bool SelectionHasKeysToChange()
{
    InterfacePtr<ISelectionManager> selection = Selection();
    switch (GetLinkSelectionKind(selection.get())) {
    case kLinkSelectionText: {
        int32_t start = -1, length = -1;
        UIDRef story;
        (void)GetSelectedTextRange(selection.get(), start, length, story, 0);
        if (start < 0) return false;
        if (length != 0) return true;
        InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
        VariableLinkInfo link;
        link.status = -1;
        return GetTextLinkInfo(model.get(), start, 0, &link, nullptr, nullptr, 0) == 0 && link.status == 0;
    }
    case kLinkSelectionCells: {
        CellArea area = kNoCellArea;
        (void)GetSelectedCellArea(selection.get(), area, 0);
        return !(area == kNoCellArea);
    }
    case kLinkSelectionItems: {
        UIDList items;
        (void)GetSelectedFrames(selection.get(), items, 1, 0);
        return !items.IsEmpty();
    }
    default:
        return false;
    }
}

// The one selected page item that is not a text frame (the frame a PDF page is placed in); invalid otherwise.
UIDRef SinglePlacingFrame()
{
    InterfacePtr<ISelectionManager> selection = Selection();
    UIDList items;
    (void)GetSelectedFrames(selection.get(), items, 1, 0);
    if (items.Length() != 1 || IsTextFrame(items.GetRef(0))) return UIDRef();
    return items.GetRef(0);
}

// Data tags drawn or not: the preference switches, is saved, and every open document's views show it at once.
void ToggleDataTagDisplay()
{
    uint8_t& shown = GetMergePrefs().display.dataTags;
    shown = shown != 0 ? 0 : 1;
    SaveMergePrefs();
    RefreshAllDocumentViews();
}

// Whether the application has no document open (with a window or without).
bool NoDocumentOpen()
{
    ISession* session = GetExecutionContextSession();
    InterfacePtr<IApplication> application(session ? session->QueryApplication() : nullptr);
    InterfacePtr<IDocumentList> documents(application, IID_IDOCUMENTLIST);
    return !documents || documents->GetDocCount() == 0;
}

// Whether the session's batch processor runs this plug-in's batches.
bool BatchProcessorIsOurs()
{
    InterfacePtr<IZOTBatchProcessor> batch = QuerySessionBatchProcessor();
    return batch && batch->IsBatchOwner(kMergeBatchOwner) != 0;
}

class ORVSActionComponent : public CActionComponent {
public:
    explicit ORVSActionComponent(IPMUnknown* boss) : CActionComponent(boss) {}

    void DoAction(ActionID actionID, IPMUnknown*) override
    {
        switch (actionID.Get()) {
        case kControlBoxCreateAction: EditControlBox(); break;
        case kControlBoxRemoveAction: RemoveSelectedControlBox(); break;
        case kNumberingUtilityAction: RunNumberingUtility(); break;
        case kSequencePageItemsAction: RunSequencePageItems(); break;
        case kShortestLineTestAction: StartLineTest(MergeResult::kShortestLineTest); break;
        case kLongestLineTestAction: StartLineTest(MergeResult::kLongestLineTest); break;
        case kPreflightReportAction: StartPreflightReport(); break;
        case kProofLinksAction: StartProofLinksRun(); break;
        case kTraceTagsAction: RunTraceStoryPass(); break;
        case kDisplaySequenceAction: ToggleDisplaySequence(); break;
        case kEditVarTableAttrAction: EditVarTableRule(); break;
        case kRemoveVarTableAttrAction: RemoveVarTableRule(); break;
        case kEditActionFrameAttrAction: EditActionFrameRule(); break;
        case kRemoveActionFrameAttrAction: RemoveActionFrameRules(); break;
        case kBatchProcessAction: (void)RunBatchProcessDialog(); break;
        case kChangeKeysAction:
        case kChangeSequenceNumberAction: RunChangeKeys(); break;
        case kSetPDFPageNumberAction:
            if (const UIDRef frame = SinglePlacingFrame(); frame.IsValid()) (void)OpenPDFPageNumberDialog(frame);
            break;
        case kDataTagDisplayAction: ToggleDataTagDisplay(); break;
        case kProcessDocumentAction: case kCatalogUpdateDocumentAction: case kCatalogReportAction: case kCatalogBatchAction: case kCatalogVariableLinkReportAction: (void)PerformPricingProcessAction(actionID.Get()); break;
        case kCreateLayersAction: CreateFixedAndVariableLayers(GetFrontDocumentRef()); break;
        default: break;
        }
    }

    // The numbering utility needs no document; the line tests a front document and no run in progress; Batch
    // Process no open document; Change Keys and Change Sequence Number a selection with keys to change, Set PDF
    // Page Number one selected frame that is no text frame (else the host's state); the other actions a front document (Sequence Page Items keeps the host's state without one). Display Sequence and Show Data Tags are checked while their display is on.
    void UpdateActionStates(std::vector<ActionState>& states, IPMUnknown*) override
    {
        const bool front = GetFrontDocumentRef().IsValid();
        for (ActionState& state : states) {
            switch (state.actionID.Get()) {
            case kNumberingUtilityAction: state.enabled = true; break;
            case kSequencePageItemsAction:
                if (front) state.enabled = true;
                break;
            case kShortestLineTestAction:
            case kPreflightReportAction:
            case kLongestLineTestAction:
            case kProofLinksAction: state.enabled = front && IsMergeIdle(); break;
            case kDisplaySequenceAction:
                // Checked while the front document shows the link names.
                state.enabled = front;
                state.checked = front && IsSequenceDisplayOn() != 0;
                break;
            case kTraceTagsAction:
            case kControlBoxCreateAction:
            case kControlBoxRemoveAction:
            case kEditVarTableAttrAction:
            case kRemoveVarTableAttrAction:
            case kEditActionFrameAttrAction:
            case kRemoveActionFrameAttrAction:
            case kCreateLayersAction: state.enabled = front; break;
            case kBatchProcessAction: state.enabled = NoDocumentOpen() && BatchProcessorIsOurs(); break;
            case kChangeKeysAction:
            case kChangeSequenceNumberAction:
                if (SelectionHasKeysToChange()) state.enabled = true;
                break;
            case kSetPDFPageNumberAction:
                if (front && SinglePlacingFrame().IsValid()) state.enabled = true;
                break;
            case kDataTagDisplayAction:
                state.enabled = true;
                state.checked = GetMergePrefs().display.dataTags != 0;
                break;
            case kProcessDocumentAction: case kCatalogUpdateDocumentAction: case kCatalogReportAction: case kCatalogBatchAction: case kCatalogVariableLinkReportAction: state.enabled = IsPricingProcessActionEnabled(state.actionID.Get()); break;
            default: break;
            }
        }
    }
};
CREATE_PMINTERFACE(ORVSActionComponent, kORVSActionComponentImpl.Get())

}  // namespace
