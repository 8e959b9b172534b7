#include "main/suites/LinkSelectionSuites.h"

#include <memory>
#include <set>
#include <string>

#include "host/base/StringTables.h"
#include "host/doc/CmdUtils.h"
#include "host/doc/ErrorUtils.h"
#include "host/doc/ICommandProcessor.h"
#include "host/doc/IHierarchy.h"
#include "host/doc/ISelectionManager.h"
#include "host/om/CPMUnknown.h"
#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"
#include "host/om/shell/PlugInShell.h"
#include "host/text/ITableModel.h"
#include "host/text/ITextModel.h"
#include "main/document/MainFrameTagData.h"
#include "main/document/PageItemCollections.h"
#include "common/pageitems/VisitorCallbacks.h"
#include "main/foundation/Alerts.h"
#include "main/foundation/EngineGlobals.h"
#include "main/foundation/MergePrefs.h"
#include "main/foundation/ProductModes.h"
#include "main/foundation/TextAndPathHelpers.h"
#include "main/merge/DataTagManager.h"
#include "main/merge/ItemVisitorCommands.h"
#include "main/merge/KeyChangeVisitors.h"
#include "main/merge/LinkAccess.h"
#include "main/merge/LinkSuites.h"
#include "main/merge/PageItemLinkOps.h"
#include "main/merge/ProofPasses.h"
#include "main/merge/ProofVisitors.h"
#include "main/merge/TableCellSequences.h"
#include "main/merge/TarrowChartTags.h"
#include "main/merge/VariableLinkInfo.h"

namespace {


InterfacePtr<ISelectionManager> Selection()
{
    return InterfacePtr<ISelectionManager>(GetExecutionContextSession(), IID_ISELECTIONMANAGER);
}

bool HasDataTagManager()
{
    return InterfacePtr<IORVSDataTagManager>(GetExecutionContextSession(), IID_IORVSDATATAGMANAGER).get() != nullptr;
}

const char* KeyChangeSequenceName()
{
    return GetMergePrefsState().productMode == ProductMode::kPricing ? kChangeKeysSequenceKey : kChangeSeqNumSequenceKey;
}

// The undo step's name of the table-cell sequences, translated.
std::string AssignSequenceName() { return TranslateKey(kAssignVariableLinksSequenceKey).GetUTF8String(); }

// Runs the operation inside one command sequence: its failing status becomes the host's global error code when
// the sequence ends, which rolls back what it did. Answers the operation's status.
template <typename Operation>
int16_t RunInSequence(const char* name, Operation&& operation)
{
    ICommandSequence* sequence = BeginNamedCommandSequence(name);
    const int16_t status = operation();
    if (sequence && status != 0) ErrorUtils::PMSetGlobalErrorCode(status);
    EndCommandSequenceIfAny(sequence);
    if (sequence && status != 0) ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    return status;
}

int32_t StoryLength(const UIDRef& story)
{
    InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
    return model ? model->TotalLength() : -1;
}

// A story visitor's pass over the range the data-tag manager hands over.
class StoryVisit : public IDataTagRangeEdit {
public:
    explicit StoryVisit(IStoryCallback& visitor) : fVisitor(visitor) {}
    ErrorCode Edit(const UIDRef& story, int32_t& start, int32_t& length) override
    {
        fVisitor.VisitStory(story, start, length, UIDRef(), nullptr);
        return kSuccess;
    }

private:
    IStoryCallback& fVisitor;
};

// ---- Text

class ORVSSuiteTextCSB : public CPMUnknown<IORVSSuiteText> {
public:
    explicit ORVSSuiteTextCSB(IPMUnknown* boss) : CPMUnknown(boss) {}

    int16_t GetTextSelection(int32_t& start, int32_t& length, UIDRef& story, int16_t status) override
    {
        InterfacePtr<ITextTarget> target(this, IID_ITEXTTARGET);
        if (!target || !target->GetStory().IsValid()) return status;
        start = target->GetStart();
        length = target->GetLength();
        story = target->GetStory();
        return status;
    }

    // The links of the range (length 0: of the tag at the position) get the key; the range is selected when
    // asked. 0, or the first failure the change met (a link that does not decode or encode).
    int16_t ChangeKeysInRange(int32_t start, int32_t length, int16_t flag, const ChangeKeysParams* params,
                              int16_t status, const PMString*) override
    {
        if (status != 0) return status;
        if (!params) return 0;
        const UIDRef story = FocusedStory();
        if (!story.IsValid()) return 0;
        if (length == 0 && !WidenToTagAt(story, start, length)) return 0;

        ORVSChangeKeysTextCallback visitor(GetMergePrefsState().productMode, 0, length, nullptr, params->changed);
        if (visitor.GetResult() != 0) return visitor.WalkStatus();
        visitor.SetReplacementKey(params->key);
        InterfacePtr<IORVSDataTagManager> manager(GetExecutionContextSession(), IID_IORVSDATATAGMANAGER);
        if (!manager) return 0;
        // The manager widens the range to whole links and names the step.
        StoryVisit visit(visitor);
        manager->MergeIntoDataTag(story, visit, KeyChangeSequenceName(), start, length);
        if (flag != 0) {
            if (const InterfacePtr<ISelectionManager> selection = Selection()) selection->SelectText(story, start, length);
        }
        return visitor.WalkStatus();
    }

    // The links of the range (widened to whole links) show their names, in one undo step; with the flag the
    // proofed range is selected. 0, or the first failure the proof met.
    int16_t ProofRange(int32_t start, int32_t length, int16_t flag, int16_t status) override
    {
        if (status != 0) return status;
        const UIDRef story = FocusedStory();
        if (!story.IsValid()) return 0;
        if (length == 0 && !WidenToTagAt(story, start, length)) return 0;
        const MergePassState state = MakeMergePassState(GetMergeRunContext());
        ORVSProofStoryCallback visitor(state, 0, length, nullptr);
        if (visitor.GetResult() != 0) return static_cast<int16_t>(visitor.GetResult());
        InterfacePtr<IORVSDataTagManager> manager(GetExecutionContextSession(), IID_IORVSDATATAGMANAGER);
        if (!manager) return 0;
        StoryVisit visit(visitor);
        manager->MergeIntoDataTag(story, visit, kProofLinksStepKey, start, length);
        if (flag != 0) {
            if (const InterfacePtr<ISelectionManager> selection = Selection()) selection->SelectText(story, start, length);
        }
        return visitor.WalkStatus();
    }

    // The tab-separated text of the range becomes a cell list (rows at line ends, cells at tabs) and the
    // operation runs on it in one undo step; a failing operation is rolled back. The range is selected when the
    // low 16 bits of select are set. Answers the operation's status.
    int16_t RunCellSequence(int32_t start, int32_t length, int32_t select, const VariableLinkInfo* link,
                            int32_t operation, int32_t firstColumn, int32_t secondColumn, int16_t status) override
    {
        if (status != 0) return status;
        if (!link) return 0;
        const UIDRef story = FocusedStory();
        if (!story.IsValid()) return 0;
        TableCellList* list = nullptr;
        if (BuildTextCellList(story, start, length, &list, 0) != 0 || !list) return 0;
        const int16_t result = RunInSequence(AssignSequenceName().c_str(), [&]() -> int16_t {
            return RunTableCellSequenceOperation(GetMergePrefsState().productMode, GetMergePrefs(), list, link, operation,
                                                 firstColumn, secondColumn, 0);
        });
        FreeTableCellList(&list);
        if ((select & 0xFFFF) != 0) {
            if (const InterfacePtr<ISelectionManager> selection = Selection()) selection->SelectText(story, start, length);
        }
        return result;
    }

    // Not served yet (see the header): the incoming status, nothing done.
    int16_t TrimAndSelectRange(int32_t&, int32_t&, int16_t, int16_t status) override { return status; }
    int16_t ApplySequence(int32_t, int32_t, const VariableLinkInfo*, int16_t status) override { return status; }
    int16_t InsertSequence(int32_t, int32_t, int16_t, const VariableLinkInfo*, int32_t*, const PMString*, int16_t,
                           int16_t status) override
    {
        return status;
    }
    int16_t ReadLinkAt(int32_t, int32_t, int16_t, VariableLinkInfo*, int32_t*, int32_t*, int16_t status) override
    {
        return status;
    }
    int16_t ReadNextLink(int32_t, int32_t, int16_t, VariableLinkInfo*, int32_t*, int32_t*, int16_t status) override
    {
        return status;
    }
    int16_t ReadPreviousLink(int32_t, int32_t, int16_t, VariableLinkInfo*, int32_t*, int32_t*, int16_t status) override
    {
        return status;
    }
    int16_t SelectTagAt(int32_t, int32_t, int16_t, int16_t status) override { return status; }
    int16_t UpdateRangeWithData(int32_t, int32_t, int16_t, int16_t status) override { return status; }
    int16_t TagAndSelectRange(int32_t, int32_t, int16_t, int16_t status) override { return status; }

private:
    // The story of the text focus; none shows the no-focus alert.
    UIDRef FocusedStory() const
    {
        InterfacePtr<ITextTarget> target(this, IID_ITEXTTARGET);
        if (!target || !target->GetStory().IsValid()) {
            if (target) ShowErrorAlertByKey("0x1B9B00kORVSErrorNoTextFocus");
            return UIDRef();
        }
        return target->GetStory();
    }
    // The run of the current mode's tag at the position; false when there is none or it carries no data.
    static bool WidenToTagAt(const UIDRef& story, int32_t& start, int32_t& length)
    {
        InterfacePtr<IORVSDataTagManager> manager(GetExecutionContextSession(), IID_IORVSDATATAGMANAGER);
        if (!manager) return false;
        DataTagFound found;
        Ptr blob = nullptr;
        int32_t at = start;
        int32_t count = 0;
        manager->GetDataTagAt(story, at, count, &found, &blob);
        const bool ours = blob != nullptr && found.start >= 0 &&
                          found.label.table.GetUTF8String() == std::string(GetProductModeName());
        MemDisposePtr(blob);
        if (!ours) return false;
        start = found.start;
        length = found.length;
        return true;
    }
};
CREATE_PMINTERFACE(ORVSSuiteTextCSB, kORVSSuiteTextCSBImpl.Get())

// ---- Table cells

class ORVSSuiteTableCSB : public CPMUnknown<IORVSSuiteTable> {
public:
    explicit ORVSSuiteTableCSB(IPMUnknown* boss) : CPMUnknown(boss) {}

    int16_t GetCellSelection(CellArea& area, int16_t status) override
    {
        InterfacePtr<ITableTarget> target(this, IID_ITABLETARGET);
        if (!target || !target->GetTable().IsValid()) return status;
        target->GetCells(area.row, area.column, area.rows, area.columns);
        return status;
    }

    // The links of every cell of the area get the key, each cell (a merged one once) in one pass over its text.
    int16_t ChangeKeysInCellRange(CellArea area, int16_t flag, const ChangeKeysParams* params, int16_t status,
                                  const PMString*) override
    {
        if (status != 0) return status;
        if (!params) return 0;
        InterfacePtr<ITableModel> model;
        const UIDRef table = TargetTable(model);
        if (!table.IsValid()) return 0;
        const std::vector<UIDRef> cells = CellStories(table, *model, area);
        int32_t total = 0;
        for (const UIDRef& story : cells) total += std::max(0, StoryLength(story) - 1);

        ORVSChangeKeysTextCallback visitor(GetMergePrefsState().productMode, total >= kTableProgressThreshold ? 1 : 0,
                                           total, kProcessingTableSelectionKey, params->changed);
        if (visitor.GetResult() != 0) return visitor.WalkStatus();
        visitor.SetReplacementKey(params->key);
        InterfacePtr<IORVSDataTagManager> manager(GetExecutionContextSession(), IID_IORVSDATATAGMANAGER);
        if (!manager) return 0;
        StoryVisit visit(visitor);
        for (const UIDRef& story : cells) {
            int32_t start = 0;
            int32_t length = StoryLength(story) - 1;
            if (length <= 0) continue;
            manager->MergeIntoDataTag(story, visit, KeyChangeSequenceName(), start, length);
        }
        if (flag != 0) SelectArea(table, area);
        return visitor.WalkStatus();
    }

    // The cells of the area become a cell list (each cell's text is its own story) and the operation runs on it
    // in one undo step; a failing operation is rolled back. A column is an offset from the area's left column,
    // -1 its last; a column outside the table answers 0 with nothing done. Answers the operation's status.
    int16_t RunCellSequence(CellArea area, int16_t select, const VariableLinkInfo* link, int32_t operation,
                            int32_t firstColumn, int32_t secondColumn, int16_t status) override
    {
        if (status != 0) return status;
        if (!link) return 0;
        InterfacePtr<ITableModel> model;
        const UIDRef table = TargetTable(model);
        if (!table.IsValid()) return 0;
        if (firstColumn == -1) firstColumn = area.columns - 1;
        if (secondColumn == -1) secondColumn = area.columns - 1;
        const auto isColumn = [&](int32_t column) {
            return column >= 0 && area.column + column < model->GetColumnCount();
        };
        if (!isColumn(firstColumn) || !isColumn(secondColumn)) return 0;
        TableCellList* list = nullptr;
        if (BuildTableCellList(table, area, &list, 0) != 0 || !list) return 0;
        const int16_t result = RunInSequence(AssignSequenceName().c_str(), [&]() -> int16_t {
            return RunTableCellSequenceOperation(GetMergePrefsState().productMode, GetMergePrefs(), list, link, operation,
                                                 firstColumn, secondColumn, 0);
        });
        FreeTableCellList(&list);
        if (select != 0) SelectArea(table, area);
        return result;
    }

    // The proofing passes are not part of this build: nothing is proofed.
    int16_t ProofCells(CellArea, int16_t, int16_t status) override { return status; }

    // Not served yet (see the header): the incoming status, nothing done.
    int16_t ApplySequence(CellArea, const VariableLinkInfo*, int16_t status) override { return status; }
    int16_t InsertSequence(CellArea, int16_t, const VariableLinkInfo*, int32_t*, const PMString*, int16_t,
                           int16_t status) override
    {
        return status;
    }
    int16_t ReadLinkAt(const UIDRef&, int16_t, VariableLinkInfo*, int32_t*, int32_t*, int16_t status) override
    {
        return status;
    }
    int16_t SelectTagIn(CellArea, int16_t, int16_t status) override { return status; }
    int16_t UpdateCellRangeWithData(CellArea, int16_t, int16_t status) override { return status; }

private:
    // The selected table, its model in model; invalid without a table target, and with the alert when the table
    // has no model.
    UIDRef TargetTable(InterfacePtr<ITableModel>& model) const
    {
        InterfacePtr<ITableTarget> target(this, IID_ITABLETARGET);
        if (!target || !target->GetTable().IsValid()) return UIDRef();
        const UIDRef table = target->GetTable();
        model = InterfacePtr<ITableModel>(table, IID_ITABLEMODEL);
        if (!model) {
            ShowErrorAlertByKey("0x1B9B00kORVSErrorInsertSequenceFailed");
            return UIDRef();
        }
        return table;
    }
    static void SelectArea(const UIDRef& table, const CellArea& area)
    {
        if (const InterfacePtr<ISelectionManager> selection = Selection())
            selection->SelectCells(table, area.row, area.column, area.rows, area.columns);
    }
    // The text of each cell that the area touches, a cell spanning several slots once, in the table's order.
    static std::vector<UIDRef> CellStories(const UIDRef& table, const ITableModel& model, const CellArea& area)
    {
        std::vector<UIDRef> stories;
        std::set<UID> seen;
        for (const TableCell& cell : model.GetGrid().cells) {
            const bool inside = cell.row < area.row + area.rows && cell.row + cell.rowSpan > area.row &&
                                cell.column < area.column + area.columns && cell.column + cell.columnSpan > area.column;
            if (!inside || cell.story == kInvalidUID || !seen.insert(cell.story).second) continue;
            stories.emplace_back(table.GetDataBase(), cell.story);
        }
        return stories;
    }
};
CREATE_PMINTERFACE(ORVSSuiteTableCSB, kORVSSuiteTableCSBImpl.Get())

// ---- Page items of the layout selection

class ORVSSuiteFrameLayoutCSB : public CPMUnknown<IORVSSuiteFrame> {
public:
    explicit ORVSSuiteFrameLayoutCSB(IPMUnknown* boss) : CPMUnknown(boss) {}

    // The selected items, each replaced by the frame that owns it (groups kept with the flag).
    int16_t GetSelectedItems(UIDList& items, int16_t flag, int16_t) override
    {
        InterfacePtr<ILayoutTarget> target(this, IID_ILAYOUTTARGET);
        items = target ? target->GetUIDList() : UIDList();
        ReplaceItemsWithOwningFrames(items, flag);
        return 0;
    }

    // Every item gets the link as its entry; an item that cannot take it shows the alert and the others go on.
    int16_t ApplySequence(const UIDList& items, const VariableLinkInfo* link, int16_t status) override
    {
        if (status != 0) return status;
        if (!link || !HasDataTagManager()) return 0;
        return RunInSequence(nullptr, [&]() -> int16_t {
            for (int32_t i = 0; i < items.Length(); ++i) {
                const int16_t stored = SetFrameLinkInfo(items.GetRef(i), link);
                if (stored != 0) ShowErrorAlertByKey(kApplySequenceFailedKey);
            }
            return 0;
        });
    }

    // The link of the first item that has one (the link's status 0); -1 when none has.
    int16_t ReadLink(const UIDList& items, int16_t flag, VariableLinkInfo* link, int16_t status) override
    {
        if (status != 0) return status;
        if (!link || !HasDataTagManager()) return 0;
        link->status = -1;
        for (int32_t i = 0; i < items.Length(); ++i) {
            const int16_t read = GetFrameLinkInfo(items.GetRef(i), link);
            if (read != 0) return read;
            if (link->status == 0) break;
        }
        Reselect(items, flag);
        return 0;
    }

    int16_t RemoveLinks(const UIDList& items, int16_t flag, int16_t status) override
    {
        if (status != 0) return status;
        if (!HasDataTagManager()) return 0;
        RunInSequence(nullptr, [&]() -> int16_t {
            for (int32_t i = 0; i < items.Length(); ++i)
                SetFrameTagDataEntry(items.GetRef(i), kMainPageItemKind, FrameTagKey("AQMp"), nullptr, 0,
                                     GetMergePrefsState().productMode);
            return 0;
        });
        Reselect(items, flag);
        return 0;
    }

    // Every item and everything below it gets the key; a story shared by several items is changed once. The
    // first failure when an item's change fails (the whole change is then rolled back).
    int16_t ChangeKeysInItems(const UIDList& items, int16_t flag, const ChangeKeysParams* params, int16_t status,
                              const PMString*) override
    {
        if (status != 0) return status;
        if (!params || !HasDataTagManager()) return 0;
        const ProductMode mode = GetMergePrefsState().productMode;
        const int16_t result = RunInSequence(nullptr, [&]() -> int16_t {
            std::set<UID> visitedStories;
            for (int32_t i = 0; i < items.Length(); ++i) {
                const UIDRef item = items.GetRef(i);
                if (!InterfacePtr<IHierarchy>(item, IID_IHIERARCHY)) break;
                const int32_t failed =
                    ChangeKeysInPageItem(mode, item, params->key, kChangeKeysAllLinks, params->changed, &visitedStories);
                if (failed != 0) return static_cast<int16_t>(failed);
            }
            return 0;
        });
        if (result != 0) return result;
        Reselect(items, flag);
        return 0;
    }

    // Every item of the list and its members show their links' names (ProofPageItem), in one undo step; with the
    // flag the items are selected again. 0, or the first item's failure.
    int16_t ProofItems(const UIDList& items, int16_t flag, int16_t status) override
    {
        if (status != 0) return status;
        const int16_t result = RunInSequence(kProofLinksStepKey, [&]() -> int16_t {
            for (int32_t i = 0; i < items.Length(); ++i) {
                if (const int32_t failed = ProofPageItem(items.GetRef(i)); failed != 0) return static_cast<int16_t>(failed);
            }
            return 0;
        });
        if (result != 0) return result;
        Reselect(items, flag);
        return 0;
    }

    // Each item and what it holds is merged with the current record; the first failure ends the merge and rolls
    // it back.
    int16_t UpdateItemsWithData(const UIDList& items, int16_t flag, int16_t status) override
    {
        if (status != 0) return status;
        const int16_t result = RunInSequence(nullptr, [&]() -> int16_t {
            for (int32_t i = 0; i < items.Length(); ++i)
                if (const int32_t failed = MergePageItem(items.GetRef(i)); failed != 0)
                    return static_cast<int16_t>(failed);
            return 0;
        });
        if (result != 0) return result;
        Reselect(items, flag);
        return 0;
    }

    // Every item gets a copy of the record as its chart tag; an item that cannot take it shows the alert and the
    // others go on. A copy that cannot be made ends the loop with its status.
    int16_t ApplyChartTag(const UIDList& items, int16_t flag, const ChartTagRecord* record, int16_t status) override
    {
        if (status != 0) return status;
        if (!record) return 0;
        InterfacePtr<IORVSDataTagManager> manager = DataTagManager();
        int16_t result = 0;
        if (manager) {
            result = RunInSequence(nullptr, [&]() -> int16_t {
                for (int32_t i = 0; i < items.Length(); ++i) {
                    Ptr copy = nullptr;
                    if (const int16_t copied = CopyChartTagRecord(*record, &copy, 0); copied != 0) return copied;
                    if (manager->SetItemChartTagData(items.GetRef(i), copy) != 0) ShowErrorAlertByKey(kApplySequenceFailedKey);
                }
                return 0;
            });
        }
        Reselect(items, flag);
        return result;
    }

    int16_t ReadChartTag(const UIDList& items, int16_t flag, ChartTagRecord* record, int16_t status) override
    {
        if (status != 0) return status;
        if (!record) return 0;
        record->presence = -1;
        if (InterfacePtr<IORVSDataTagManager> manager = DataTagManager()) {
            for (int32_t i = 0; i < items.Length(); ++i) {
                Ptr copy = nullptr;
                (void)manager->GetItemChartTagData(items.GetRef(i), &copy);
                if (!copy) continue;
                if (const int16_t taken = TakeChartTagRecord(copy, 1, record, 0); taken != 0) return taken;
                record->presence = 0;
                break;
            }
        }
        Reselect(items, flag);
        return 0;
    }

    int16_t ReadNextChartTag(const UIDList& items, int16_t flag, ChartTagRecord* record, int16_t status) override
    {
        if (status != 0) return status;
        if (record) record->presence = -1;
        Reselect(items, flag);
        return 0;
    }

    int16_t ReadPreviousChartTag(const UIDList& items, int16_t flag, ChartTagRecord* record, int16_t status) override
    {
        return ReadNextChartTag(items, flag, record, status);
    }

    int16_t RemoveChartTags(const UIDList& items, int16_t flag, int16_t status) override
    {
        if (status != 0) return status;
        if (InterfacePtr<IORVSDataTagManager> manager = DataTagManager()) {
            RunInSequence(nullptr, [&]() -> int16_t {
                for (int32_t i = 0; i < items.Length(); ++i) (void)manager->RemoveItemChartTagData(items.GetRef(i));
                return 0;
            });
        }
        Reselect(items, flag);
        return 0;
    }

private:
    static InterfacePtr<IORVSDataTagManager> DataTagManager()
    {
        return InterfacePtr<IORVSDataTagManager>(GetExecutionContextSession(), IID_IORVSDATATAGMANAGER);
    }
    static void Reselect(const UIDList& items, int16_t flag)
    {
        if (flag == 0 || items.IsEmpty()) return;
        if (const InterfacePtr<ISelectionManager> selection = Selection()) selection->SelectItems(items);
    }
};
CREATE_PMINTERFACE(ORVSSuiteFrameLayoutCSB, kORVSSuiteFrameLayoutCSBImpl.Get())

}  // namespace
