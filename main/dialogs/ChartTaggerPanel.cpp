/*
 * Lets the user put a chart tag on the selected frames, replace it or take it off, and keeps the
 * panel's fields in step with the selection. Selection and widget messages arrive in Update. A
 * selection message goes to SelectionChanged, which works out the kind of selection, reads the
 * frames and their tag into the members and redraws the controls. The two buttons act on those
 * members inside a named command sequence, then read the tag again. The tag functions at the end
 * do the work through the selection's frame suite, so they need a selection that offers it.
 */
#include "main/dialogs/ChartTaggerPanel.h"

#include <string>

#include "common/foundation/SystemServices.h"
#include "common/foundation/TimeUtils.h"
#include "common/foundation/WidgetAccessors.h"
#include "host/doc/CmdUtils.h"
#include "host/doc/ErrorUtils.h"
#include "host/doc/ICommandProcessor.h"
#include "host/doc/ISelectionManager.h"
#include "host/doc/LayoutCmdUtils.h"
#include "host/doc/LayoutUtils.h"
#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"
#include "host/om/shell/PlugInShell.h"
#include "host/ui/CDialogObserver.h"
#include "host/ui/IControlView.h"
#include "main/document/DocumentMarks.h"
#include "main/document/DocumentWalk.h"
#include "main/document/FrontDocumentSlug.h"
#include "main/document/PageInfo.h"
#include "main/foundation/TextAndPathHelpers.h"
#include "main/merge/LinkSuites.h"
#include "main/merge/TarrowChartTags.h"
#include "main/suites/ChartTagAdornments.h"
#include "main/ui/PopupHelpers.h"

namespace {

// AddChartTag and RemoveChartTag both walk this one list, so a change here affects putting on and
// taking off alike.
constexpr ClassID kChartTagAdornments[] = {kTarrowChartTagAdornmentBoss, kTarrowChartTagTextAdornmentBoss};

// The manager is asked for anew on each use and can be null; every caller tests it before use.
InterfacePtr<ISelectionManager> ChartTaggerSelection()
{
    return InterfacePtr<ISelectionManager>(GetExecutionContextSession(), IID_ISELECTIONMANAGER);
}

bool HasSuite(ISelectionManager& selection, InterfaceID suite)
{
    // The queried reference is handed to a temporary InterfacePtr, which releases it when the test
    // is done, so asking leaves nothing held.
    return InterfacePtr<IPMUnknown>(static_cast<IPMUnknown*>(selection.QueryConcreteSuite(suite))).get() != nullptr;
}

InterfacePtr<IORVSSuiteFrame> FrameSuite()
{
    InterfacePtr<ISelectionManager> selection = ChartTaggerSelection();
    // An empty pointer stands both for no selection manager and for a selection without the suite.
    // The tag functions turn it into status 1.
    if (!selection) return InterfacePtr<IORVSSuiteFrame>();
    return InterfacePtr<IORVSSuiteFrame>(static_cast<IORVSSuiteFrame*>(selection->QueryConcreteSuite(IID_IORVSSUITEFRAME)));
}

// This gate is used twice: SelectionChanged collects frames only for these kinds, and the buttons
// do nothing but run an empty sequence for the others.
bool AllowsTagging(int16_t kind) { return kind == 4 || kind == kChartSelectionFrames; }

// Runs the step inside one command sequence named by the translated key (the undo list shows that name); a
// failure rolls the sequence back.
template <typename Step>
int16_t InNamedSequence(const char* key, Step&& step)
{
    // The step runs even when no sequence could be begun; its changes are then not grouped under
    // one name.
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    if (sequence) {
        PMString name(key);
        name.Translate();
        sequence->SetName(name);
    }
    const int16_t status = step();
    // The error code has to be set before the sequence ends, because the end of the sequence
    // decides from it whether the changes are kept or rolled back.
    if (sequence && status != 0) ErrorUtils::PMSetGlobalErrorCode(status);
    EndCommandSequenceIfAny(sequence);
    return status;
}

class ORVSTarrowChartTaggerPanelObserver : public CDialogObserver {
public:
    explicit ORVSTarrowChartTaggerPanelObserver(IPMUnknown* boss) : CDialogObserver(boss) {}

    void AutoAttach() override
    {
        // The base class attaches first here and detaches last in AutoDetach, so the panel's own
        // attachments lie within the base's.
        CDialogObserver::AutoAttach();
        AttachToWidget(kChartTaggerRemoveWidgetID, IID_IBOOLEANCONTROLDATA);
        AttachToWidget(kChartTaggerAssignWidgetID, IID_IBOOLEANCONTROLDATA);
        // The display switch is a check box and reports through the tri-state protocol, unlike the
        // two buttons. AutoDetach must name the same protocol for each widget.
        AttachToWidget(kChartTaggerDisplayWidgetID, IID_ITRISTATECONTROLDATA);
        if (InterfacePtr<ISelectionManager> selection = ChartTaggerSelection()) {
            selection->AttachSelectionObserver(this);
            selection->AttachActiveSelectionObserver(this);
        }
        // The members may still describe the selection of an earlier showing, so they are reset
        // and the selection is read in full before the user sees the controls.
        fKind = kChartSelectionNothing;
        fRecord = ChartTagRecord();
        SelectionChanged(true);
    }
    void AutoDetach() override
    {
        DetachFromWidget(kChartTaggerRemoveWidgetID, IID_IBOOLEANCONTROLDATA);
        DetachFromWidget(kChartTaggerAssignWidgetID, IID_IBOOLEANCONTROLDATA);
        DetachFromWidget(kChartTaggerDisplayWidgetID, IID_ITRISTATECONTROLDATA);
        if (InterfacePtr<ISelectionManager> selection = ChartTaggerSelection()) {
            selection->DetachSelectionObserver(this);
            selection->DetachActiveSelectionObserver(this);
        }
        CDialogObserver::AutoDetach();
    }
    void Update(ClassID change, ISubject* subject, InterfaceID protocol, void* changedBy) override
    {
        // Selection messages are told apart by protocol before the subject is looked at, since
        // they do not come from a widget. They end here and are not passed to the base class.
        if (protocol == IID_ISELECTIONMANAGER) {
            if (change == kSelectionChangedMessage) {
                SelectionChanged(true);
            } else if (change == kSelectionAttributeChangedMessage) {
                // The message carries the list of suites whose data changed. Without the frame
                // suite in it the tag cannot have changed for this panel, so nothing is read
                // again. With it, the kind of selection stays and only the frames and their tag
                // are read.
                const auto* suites = static_cast<const std::vector<InterfaceID>*>(changedBy);
                if (suites && std::find(suites->begin(), suites->end(), IID_IORVSSUITEFRAME) != suites->end())
                    SelectionChanged(false);
            }
            return;
        }
        const WidgetID widget = WidgetOf(subject);
        if (widget == kChartTaggerDisplayWidgetID && (change == kTrueStateMessage || change == kFalseStateMessage)) {
            // The panel showing the switch sets the box too: only a new state switches.
            const int16_t on = change == kTrueStateMessage ? 1 : 0;
            // ShowControls sets this box from the same state, which can send a message back here.
            // Comparing first stops that echo from switching the display again.
            if (on != AreChartTagsDisplayed()) (void)SetChartTagDisplay(on);
            return;
        }
        // Both buttons act on the true state alone; other messages are left to the base class.
        if (change != kTrueStateMessage) {
            CDialogObserver::Update(change, subject, protocol, changedBy);
            return;
        }
        if (widget == kChartTaggerAssignWidgetID) Assign();
        if (widget == kChartTaggerRemoveWidgetID) Remove();
    }

private:
    void Assign()
    {
        IPanelControlData* panel = GetPanel();
        // Builds the record from the fields before anything is changed. Presence 0 marks the
        // record as a tag; ShowControls tests for the same value.
        ChartTagRecord record;
        record.kind = 1;
        record.presence = 0;
        PMString name;
        GetWidgetText(panel, kChartTaggerNameWidgetID, name);
        const std::string bytes = name.GetPlatformString();
        // The name is stored with its length in the first byte, so it holds at most 255 bytes. A
        // text of 300 bytes gives length 255 and loses its last 45 bytes; the limit counts bytes,
        // not characters.
        const size_t length = bytes.size() > 255 ? 255 : bytes.size();
        record.name[0] = static_cast<uint8_t>(length);
        std::copy(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length), record.name + 1);
        const int32_t position = GetSelectedListIndex(panel, kChartTaggerPositionWidgetID);
        // A popup without a selection answers a negative index, which becomes position 0, as does
        // an index above 3.
        record.position = position >= 0 && position <= 3 ? position : 0;
        if (length == 0) {
            // The hint stands in the field for half a second, then the field is empty again.
            SetWidgetTextTranslatable(panel, kChartTaggerNameWidgetID, PMString(kChartTaggerSelectANameKey), true);
            // Selecting the whole text lets the next typing replace it, here for the hint and
            // below for the emptied field.
            SelectWidgetText(panel, kChartTaggerNameWidgetID, 0, -1);
            Beep();
            DelayTicks(kChartTaggerHintTicks, nullptr);
            SetWidgetText(panel, kChartTaggerNameWidgetID, PMString());
            SelectWidgetText(panel, kChartTaggerNameWidgetID, 0, -1);
            return;
        }
        (void)InNamedSequence(kAssignTarrowTagSequenceKey, [&]() -> int16_t {
            // Replacing also serves frames that have no tag yet: the old tag is taken off and the
            // new one put on as one undo step. A kind that does not allow tagging answers 0, so
            // the sequence ends without an error.
            return AllowsTagging(fKind) ? ReplaceChartTag(fFrames, record) : 0;
        });
        // The tag is read back from the frames instead of being taken from the fields, so after a
        // failure the panel shows what the frames really carry.
        SelectionChanged(false);
    }

    void Remove()
    {
        (void)InNamedSequence(kRemoveTarrowTagSequenceKey,
                              [&]() -> int16_t { return AllowsTagging(fKind) ? RemoveChartTag(fFrames) : 0; });
        // Reading again turns the Replace title back to Assign and disables Remove once the tag is
        // gone.
        SelectionChanged(false);
    }

    // What the selection is, the tag of its frames, then the controls. A change of the frames' data keeps the
    // kind.
    void SelectionChanged(bool findKind)
    {
        InterfacePtr<ISelectionManager> selection = ChartTaggerSelection();
        if (findKind) {
            fPreviousKind = fKind;
            fKind = kChartSelectionNothing;
            if (selection) {
                // The suites are tried in a fixed order and the first one found wins, so a
                // selection that offers both the text and the frame suite counts as text and
                // cannot be tagged.
                if (HasSuite(*selection, IID_IORVSSUITETEXT))
                    fKind = kChartSelectionText;
                else if (HasSuite(*selection, IID_IORVSSUITETABLE))
                    fKind = kChartSelectionTable;
                else if (HasSuite(*selection, IID_IORVSSUITEFRAME))
                    fKind = kChartSelectionFrames;
            }
        }
        // Record and frames are cleared before the kind is tested. A selection that cannot be
        // tagged thus leaves no frames of the previous one behind for the buttons to act on.
        fRecord = ChartTagRecord();
        fFrames = UIDList();
        if (AllowsTagging(fKind)) {
            InterfacePtr<IORVSSuiteFrame> suite = FrameSuite();
            if (suite) {
                (void)suite->GetSelectedItems(fFrames, 1, 0);
                if (!fFrames.IsEmpty()) (void)suite->ReadChartTag(fFrames, 0, &fRecord, 0);
            }
            // A frame suite that yields no frames counts as nothing selected, which makes
            // ShowControls disable the tagging controls.
            if (fFrames.IsEmpty()) fKind = kChartSelectionNothing;
        }
        ShowControls();
    }

    void ShowControls()
    {
        IPanelControlData* panel = GetPanel();
        if (!panel) return;
        const bool tagged = fRecord.presence == 0;
        const bool taggable = AllowsTagging(fKind);
        // The box takes tri-state values: 2 is on and 0 is off.
        SetCheckBoxState(panel, kChartTaggerDisplayWidgetID, AreChartTagsDisplayed() != 0 ? 2 : 0);
        // Without a tag the name and position fields keep what they hold, so a name typed once can
        // be assigned to one selection after another.
        if (tagged) {
            SelectListIndex(panel, kChartTaggerPositionWidgetID, fRecord.position >= 0 && fRecord.position <= 3 ? fRecord.position : 0);
            PMString name;
            // The first byte gives the length and the text starts at the second: the bytes 3, 'a',
            // 'b', 'c' show as "abc".
            name.SetPlatformString(std::string(reinterpret_cast<const char*>(fRecord.name + 1), fRecord.name[0]));
            SetWidgetText(panel, kChartTaggerNameWidgetID, name);
        }
        SetWidgetTextTranslatable(panel, kChartTaggerAssignWidgetID,
                                  PMString(tagged ? kChartTaggerReplaceTitleKey : kChartTaggerAssignTitleKey), true);
        EnableWidget(panel, kChartTaggerPositionWidgetID, taggable ? 1 : 0);
        EnableWidget(panel, kChartTaggerAssignWidgetID, taggable ? 1 : 0);
        EnableWidget(panel, kChartTaggerNameWidgetID, taggable ? 1 : 0);
        EnableWidget(panel, kChartTaggerRemoveWidgetID, tagged && taggable ? 1 : 0);
        // Displaying labels concerns the document, so this switch depends on a front document and
        // not on the selection.
        EnableWidget(panel, kChartTaggerDisplayWidgetID, GetFrontDocumentRef().GetDataBase() ? 1 : 0);
        ShowWidget(panel, kChartTaggerPageCountWidgetID, taggable ? 1 : 0);
        if (taggable) SetWidgetText(panel, kChartTaggerPageCountWidgetID, PageAndCount(tagged));
        SetWidgetResourceID(panel, kChartTaggerIconWidgetID,
                            RsrcID(tagged && taggable ? kChartTagIconRsrcID : kNoChartTagIconRsrcID));
    }

    // "Page: n, Count: c": the first selected frame's page (from 1) and the frames of that page that carry the
    // panel's tag name (0 without a tag).
    PMString PageAndCount(bool tagged) const
    {
        // Page indexes count from 0 and -1 means no page. Index 2 is shown as "Page: 3", while an
        // item without a page shows as "Page: 0, Count: 0".
        int32_t page = -1;
        int32_t count = 0;
        if (!fFrames.IsEmpty()) {
            UIDRef first = fFrames.GetRef(0);
            PageInfoOut out;
            out.pageIndex = &page;
            GetPageInfoOfItem(first, out);
            if (tagged && page >= 0) {
                const UIDRef document = LayoutUtils::GetDocumentRef(first.GetDataBase());
                // The same index is passed as first and last page, which limits the search to the
                // page of the first selected frame.
                count = FindTarrowChartTagFrames(document, fRecord.name, page, page, kWalkDocumentPages);
            }
        }
        PMString text("Page: ", PMString::kDontTranslateDuringCall);
        text.AppendNumber(page + 1);
        text.Append(std::string_view(", Count: "));
        text.AppendNumber(count);
        return text;
    }

    // The frames last read from the selection. Assign and Remove work on this list, so it must be
    // refreshed whenever the selection changes.
    UIDList fFrames;
    ChartTagRecord fRecord;
    int16_t fKind = kChartSelectionNothing;
    int16_t fPreviousKind = kChartSelectionNothing;
};
CREATE_PMINTERFACE(ORVSTarrowChartTaggerPanelObserver, kORVSTarrowChartTaggerPanelObserverImpl.Get())

}  // namespace

int16_t AddChartTag(const UIDList& frames, const ChartTagRecord& record)
{
    InterfacePtr<IORVSSuiteFrame> suite = FrameSuite();
    if (!suite) return 1;
    // The record is set before the adornments are attached, and the first failure ends the
    // function with the earlier steps still in place. Undoing them is up to the caller's command
    // sequence.
    if (const int16_t status = suite->ApplyChartTag(frames, 0, &record, 0); status != 0) return status;
    for (const ClassID adornment : kChartTagAdornments)
        if (const ErrorCode error = LayoutCmdUtils::AddAdornment(frames, adornment); error != kSuccess)
            return static_cast<int16_t>(error);
    return 0;
}

int16_t RemoveChartTag(const UIDList& frames)
{
    InterfacePtr<IORVSSuiteFrame> suite = FrameSuite();
    if (!suite) return 1;
    // Works in the reverse order of AddChartTag: the adornments come off while the frames still
    // have their records, and the records go last.
    for (const ClassID adornment : kChartTagAdornments)
        if (const ErrorCode error = LayoutCmdUtils::RemoveAdornment(frames, adornment); error != kSuccess)
            return static_cast<int16_t>(error);
    return suite->RemoveChartTags(frames, 0, 0);
}

int16_t ReplaceChartTag(const UIDList& frames, const ChartTagRecord& record)
{
    // A failed removal ends the replacement, so no new tag is put on top of a half-removed one.
    if (const int16_t status = RemoveChartTag(frames); status != 0) return status;
    return AddChartTag(frames, record);
}
