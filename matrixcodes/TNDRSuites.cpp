/*
 * Reads the current selection as frames, as a text range or as table cells, and derives from it
 * the one text frame that a symbol goes into. Each suite has two halves: the ASB class looks up
 * the concrete suite of the selection and forwards the call, and the CSB class answers from the
 * target interface on its own boss. GetSelectedSymbolFrame sits on top and asks the abstract
 * suites in turn, frames first, then text, then cells. A separate selection extension reports when
 * frame-tag data of a selected item changes. Targets are read anew on each call; int32_t results
 * are 0 for success and 1 for failure, int16_t results are truth values.
 */
#include "matrixcodes/TNDRSuites.h"

#include <algorithm>

#include "common/frametag/IFrameTagData.h"
#include "host/doc/IDataBase.h"
#include "host/doc/IGraphicFrameData.h"
#include "host/doc/IHierarchy.h"
#include "host/doc/IMultiColumnTextFrame.h"
#include "host/doc/ISelectionManager.h"
#include "host/doc/LayoutUtils.h"
#include "host/om/CPMUnknown.h"
#include "host/doc/Command.h"
#include "host/om/IServices.h"
#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"
#include "host/om/shell/PlugInShell.h"
#include "host/text/ITextModel.h"
#include "host/text/TextUtils.h"
#include "matrixcodes/TindrelCommandSequence.h"

namespace {

constexpr const char* kNameFrameTagDataSequenceKey = "0x169b00kTNDRFrameTagSetDataCmdKey";

// Can be null, so the code using it tests the pointer before calling through it.
InterfacePtr<ISelectionManager> Selection()
{
    return InterfacePtr<ISelectionManager>(GetExecutionContextSession(), IID_ISELECTIONMANAGER);
}

// The concrete suite of the current selection that serves the interface; none when the selection has none.
template <typename Suite>
InterfacePtr<Suite> ConcreteSuite()
{
    InterfacePtr<ISelectionManager> selection = Selection();
    // The cast relies on the query being made with Suite's own kDefaultIID: the pointer that comes
    // back is then of that interface.
    return InterfacePtr<Suite>(selection ? static_cast<Suite*>(selection->QueryConcreteSuite(Suite::kDefaultIID)) : nullptr);
}

// The abstract suite that serves the interface.
template <typename Suite>
InterfacePtr<Suite> AbstractSuite()
{
    InterfacePtr<ISelectionManager> selection = Selection();
    return InterfacePtr<Suite>(selection ? static_cast<Suite*>(selection->QueryAbstractSuite(Suite::kDefaultIID)) : nullptr);
}

bool IsFrame(IDataBase* db, UID uid)
{
    InterfacePtr<IGraphicFrameData> frame(db, uid, IID_IGRAPHICFRAMEDATA);
    return frame != nullptr;
}

// Stricter than IsFrame, which accepts a frame with any content: here the frame must also say that
// it holds text.
bool IsTextFrame(const UIDRef& item)
{
    InterfacePtr<IGraphicFrameData> frame(item, IID_IGRAPHICFRAMEDATA);
    return frame && frame->IsTextFrame();
}

// The frame of an item that is no frame: a column holder's or a column's text frame, else the nearest ancestor
// that is a frame; kInvalidUID when there is none.
UID FrameOf(IDataBase* db, UID uid)
{
    // Text columns and their holder name their frame directly, so they are asked before the walk
    // up the hierarchy.
    if (InterfacePtr<IMultiColumnTextFrame> holder(db, uid, IID_IMULTICOLUMNTEXTFRAME); holder) return holder->GetFrameUID();
    if (InterfacePtr<ITextColumn> column(db, uid, IID_ITEXTCOLUMN); column) return column->GetFrameUID();
    constexpr int kMaxDepth = 64;
    InterfacePtr<IHierarchy> hierarchy(db, uid, IID_IHIERARCHY);
    UID parent = hierarchy ? hierarchy->GetParentUID() : kInvalidUID;
    // Starts at the parent, since the caller has already found that the item itself is no frame.
    // For a picture placed in a frame the first pass returns that frame. The depth limit ends the
    // walk after 64 ancestors, even if the parent links form a loop.
    for (int depth = 0; parent != kInvalidUID && depth < kMaxDepth; ++depth) {
        if (IsFrame(db, parent)) return parent;
        InterfacePtr<IHierarchy> up(db, parent, IID_IHIERARCHY);
        parent = up ? up->GetParentUID() : kInvalidUID;
    }
    return kInvalidUID;
}

// The plug-in's frame-tag data of an item when it holds a block.
InterfacePtr<IFrameTagData> CarriedFrameTagData(IDataBase* db, UID uid)
{
    InterfacePtr<IFrameTagData> data(db, uid, IID_ITNDRFRAMETAGDATA);
    // The interface can be present with nothing stored in it; a length of 0 counts as no data, so
    // such a frame is neither named nor listed.
    if (!data || data->GetDataLength() <= 0) return InterfacePtr<IFrameTagData>();
    return data;
}

// The first text frame of a story.
UIDRef FirstFrameOfStory(const UIDRef& story)
{
    InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
    if (!model) return UIDRef();
    const std::vector<UID> frames = model->GetFrames();
    if (frames.empty()) return UIDRef();
    IDataBase* db = story.GetDataBase();
    // The story may list a column holder in place of the frame, so the UID is resolved before it
    // is handed out; otherwise it is used as it is.
    InterfacePtr<IMultiColumnTextFrame> holder(db, frames.front(), IID_IMULTICOLUMNTEXTFRAME);
    return UIDRef(db, holder ? holder->GetFrameUID() : frames.front());
}

// The story a table stands in (where it is anchored); the invalid reference when it is anchored nowhere.
UIDRef StoryOfTable(const UIDRef& table)
{
    // FindAnchor returns a story and a position, of which only the story is needed here.
    UID story = kInvalidUID;
    int32_t position = 0;
    if (!table.GetDataBase() || !TextUtils::FindAnchor(table.GetDataBase(), table.GetUID(), &story, &position))
        return UIDRef();
    return UIDRef(table.GetDataBase(), story);
}

// ---- Frame suite

class TNDRSuiteFrameCSB : public CPMUnknown<ITNDRSuiteFrame> {
public:
    explicit TNDRSuiteFrameCSB(IPMUnknown* boss) : CPMUnknown(boss) {}

    // One frame with data is enough, matching SetFrameTagDataName, which passes over the frames
    // without any.
    int16_t HasFrameTagData() const override
    {
        const UIDList frames = FilteredFrames();
        for (const UID uid : frames)
            if (CarriedFrameTagData(frames.GetDataBase(), uid)) return 1;
        return 0;
    }
    int32_t SetFrameTagDataName(const PMString& name) override
    {
        const UIDList frames = FilteredFrames();
        int32_t named = 0;
        for (const UID uid : frames) {
            if (InterfacePtr<IFrameTagData> data = CarriedFrameTagData(frames.GetDataBase(), uid); data) {
                data->SetName(name);
                ++named;
            }
        }
        // Fails only when nothing was named: with three frames selected and two of them holding
        // data, those two get the name and the result is 0.
        return named > 0 ? 0 : 1;
    }
    int16_t CanSetFrameTagDataName() const override { return HasFrameTagData(); }
    void GetFrameTagDataNames(std::vector<PMString>& names) const override
    {
        // Appends to the caller's list without clearing it. A name already there, from the caller
        // or from an earlier frame, is not added again.
        const UIDList frames = FilteredFrames();
        for (const UID uid : frames) {
            InterfacePtr<IFrameTagData> data = CarriedFrameTagData(frames.GetDataBase(), uid);
            if (data && std::find(names.begin(), names.end(), data->GetName()) == names.end())
                names.push_back(data->GetName());
        }
    }
    int32_t GetSelectedFrames(UIDList& frames, int16_t keepPageItems) const override
    {
        const UIDList items = SelectedItems();
        IDataBase* db = items.GetDataBase();
        std::vector<UID> kept;
        // Runs from the last item to the first; the reverse below restores the order of the
        // selection.
        for (int32_t i = items.Length() - 1; i >= 0; --i) {
            const UID uid = items[i];
            UID frame = uid;
            // Frames stay as they are. With keepPageItems set, page items that are no frames stay
            // too; without it they are replaced by the frame around them. A line drawn straight on
            // the page is thus kept in the first case and dropped in the second, as FrameOf finds
            // nothing.
            if (!IsFrame(db, uid) && !(keepPageItems && LayoutUtils::IsPageItem(UIDRef(db, uid)))) frame = FrameOf(db, uid);
            if (frame != kInvalidUID) kept.push_back(frame);
        }
        std::reverse(kept.begin(), kept.end());
        frames = UIDList(db, std::move(kept));
        // Success even with an empty list. Failure comes only from the abstract side, when the
        // selection has no frame suite, and GetSelectedSymbolFrame relies on that difference.
        return 0;
    }

protected:
    // The only part that depends on the kind of selection; a subclass supplies the raw items and
    // inherits all filtering.
    virtual UIDList SelectedItems() const = 0;

private:
    // The selected items that are frames and page items.
    UIDList FilteredFrames() const
    {
        const UIDList items = SelectedItems();
        UIDList frames(items.GetDataBase());
        for (const UID uid : items)
            if (IsFrame(items.GetDataBase(), uid) && LayoutUtils::IsPageItem(UIDRef(items.GetDataBase(), uid))) frames.Append(uid);
        return frames;
    }
};

// The frame suite of the layout selection.
class TNDRSuiteFrameLayoutCSB : public TNDRSuiteFrameCSB {
public:
    explicit TNDRSuiteFrameLayoutCSB(IPMUnknown* boss) : TNDRSuiteFrameCSB(boss) {}

protected:
    UIDList SelectedItems() const override
    {
        InterfacePtr<ILayoutTarget> target(this, IID_ILAYOUTTARGET);
        // Without a target the list is empty and has no database, so the loops over it do nothing.
        return target ? target->GetUIDList() : UIDList();
    }
};
CREATE_PMINTERFACE(TNDRSuiteFrameLayoutCSB, kTNDRSuiteFrameLayoutCSBImpl.Get())

class TNDRSuiteFrameASB : public CPMUnknown<ITNDRSuiteFrame> {
public:
    explicit TNDRSuiteFrameASB(IPMUnknown* boss) : CPMUnknown(boss) {}

    int16_t HasFrameTagData() const override
    {
        InterfacePtr<ITNDRSuiteFrame> suite = ConcreteSuite<ITNDRSuiteFrame>();
        return suite ? suite->HasFrameTagData() : 0;
    }
    int32_t SetFrameTagDataName(const PMString& name) override
    {
        InterfacePtr<ITNDRSuiteFrame> suite = ConcreteSuite<ITNDRSuiteFrame>();
        if (!suite) return 1;
        // Lives until the function returns, so the naming of all the frames happens inside this
        // one sequence. It is created after the suite test, so a call that cannot do anything
        // opens none.
        NamedSequence sequence(kNameFrameTagDataSequenceKey);
        return suite->SetFrameTagDataName(name);
    }
    int16_t CanSetFrameTagDataName() const override
    {
        InterfacePtr<ITNDRSuiteFrame> suite = ConcreteSuite<ITNDRSuiteFrame>();
        return suite ? suite->CanSetFrameTagDataName() : 0;
    }
    void GetFrameTagDataNames(std::vector<PMString>& names) const override
    {
        if (InterfacePtr<ITNDRSuiteFrame> suite = ConcreteSuite<ITNDRSuiteFrame>(); suite) suite->GetFrameTagDataNames(names);
    }
    int32_t GetSelectedFrames(UIDList& frames, int16_t keepPageItems) const override
    {
        InterfacePtr<ITNDRSuiteFrame> suite = ConcreteSuite<ITNDRSuiteFrame>();
        if (!suite) {
            // Cleared so that a caller who reuses the list does not go on with frames from an
            // earlier call.
            frames = UIDList();
            return 1;
        }
        return suite->GetSelectedFrames(frames, keepPageItems);
    }
};
CREATE_PMINTERFACE(TNDRSuiteFrameASB, kTNDRSuiteFrameASBImpl.Get())

// The selection extension of the frame suite (the host's selection extension around the layout side): a change of
// the plug-in's frame-tag data that touches a selected item makes the frame suite a changed suite.
class TNDRSuiteFrameSelectionExt : public CPMUnknown<ISelectionExtension> {
public:
    explicit TNDRSuiteFrameSelectionExt(IPMUnknown* boss) : CPMUnknown(boss) {}

    std::vector<InterfaceID> GetObservedProtocols() const override { return {IID_ITNDRFRAMETAGDATA}; }
    void SelectionAttributeChanged(std::vector<InterfaceID>& changedSuites, const UIDList& selection,
                                   const SelectionChange& change) override
    {
        if (change.protocol != IID_ITNDRFRAMETAGDATA) return;
        // The items the command changed, else the item that told the change.
        const UIDList* commandItems = change.command ? change.command->GetItemList() : nullptr;
        const UIDList changed = commandItems && !commandItems->IsEmpty() ? *commandItems : UIDList(change.item);
        // What is reported is the suite, not the data interface that changed.
        if (SelectionContainsAny(selection, changed)) AddChangedSuite(changedSuites, IID_ITNDRSUITEFRAME);
    }

private:
    // True when the lists share a database and one of the changed items is selected.
    static bool SelectionContainsAny(const UIDList& selection, const UIDList& items)
    {
        // A UID means something only within its database: item 300 of one document is not item 300
        // of another. The null test also keeps two lists without a database from passing as a
        // match.
        if (!selection.GetDataBase() || selection.GetDataBase() != items.GetDataBase()) return false;
        for (const UID uid : items)
            if (selection.Contains(uid)) return true;
        return false;
    }
};
CREATE_PMINTERFACE(TNDRSuiteFrameSelectionExt, kTNDRSuiteFrameSelectionExtImpl.Get())

class TNDRSelectionExtServiceProvider : public CServiceProvider {
public:
    // The service ID makes the boss known as a selection extension, which is how the host finds
    // the class above.
    explicit TNDRSelectionExtServiceProvider(IPMUnknown* boss) : CServiceProvider(boss, kSelectionExtensionService) {}
};
CREATE_PMINTERFACE(TNDRSelectionExtServiceProvider, kTNDRSelectionExtServiceImpl.Get())

// ---- Text suite

class TNDRSuiteTextCSB : public CPMUnknown<ITNDRSuiteText> {
public:
    explicit TNDRSuiteTextCSB(IPMUnknown* boss) : CPMUnknown(boss) {}

    int16_t HasTextFocus() const override
    {
        InterfacePtr<ITextTarget> target(this, IID_ITEXTTARGET);
        // The length is not looked at, so a bare insertion point counts as focus too.
        return target && target->GetStory().IsValid() ? 1 : 0;
    }
    int32_t GetTextRange(int32_t& start, int32_t& end, UIDRef& story) const override
    {
        InterfacePtr<ITextTarget> target(this, IID_ITEXTTARGET);
        if (!target || !target->GetStory().IsValid()) {
            story = UIDRef();
            return 1;
        }
        story = target->GetStory();
        start = target->GetStart();
        // The target keeps a length, the caller gets an end just past the last character: start 10
        // and length 5 give 10 and 15. On failure start and end are left untouched and only the
        // story is reset.
        end = target->GetStart() + target->GetLength();
        return 0;
    }
    // Selects within the story that has the focus already; it cannot move to another one. The last
    // argument is ignored.
    int32_t SelectTextRange(int32_t start, int32_t length, int16_t) override
    {
        InterfacePtr<ITextTarget> target(this, IID_ITEXTTARGET);
        if (!target || !target->GetStory().IsValid()) return 1;
        InterfacePtr<ITextModel> model(target->GetStory(), IID_ITEXTMODEL);
        // The range may end exactly at the story's total length: of 100 characters, start 95 with
        // length 5 is accepted, with length 6 refused. A length of 0 is allowed.
        if (!model || start < 0 || length < 0 || start + length > model->TotalLength()) return 1;
        InterfacePtr<ISelectionManager> selection = Selection();
        if (!selection) return 1;
        selection->SelectText(target->GetStory(), start, length);
        return 0;
    }
};
CREATE_PMINTERFACE(TNDRSuiteTextCSB, kTNDRSuiteTextCSBImpl.Get())

class TNDRSuiteTextASB : public CPMUnknown<ITNDRSuiteText> {
public:
    explicit TNDRSuiteTextASB(IPMUnknown* boss) : CPMUnknown(boss) {}

    int16_t HasTextFocus() const override
    {
        InterfacePtr<ITNDRSuiteText> suite = ConcreteSuite<ITNDRSuiteText>();
        return suite ? suite->HasTextFocus() : 0;
    }
    int32_t GetTextRange(int32_t& start, int32_t& end, UIDRef& story) const override
    {
        InterfacePtr<ITNDRSuiteText> suite = ConcreteSuite<ITNDRSuiteText>();
        if (!suite) {
            story = UIDRef();
            return 1;
        }
        return suite->GetTextRange(start, end, story);
    }
    int32_t SelectTextRange(int32_t start, int32_t length, int16_t flag) override
    {
        InterfacePtr<ITNDRSuiteText> suite = ConcreteSuite<ITNDRSuiteText>();
        return suite ? suite->SelectTextRange(start, length, flag) : 1;
    }
};
CREATE_PMINTERFACE(TNDRSuiteTextASB, kTNDRSuiteTextASBImpl.Get())

// ---- Table suite

class TNDRSuiteTableCSB : public CPMUnknown<ITNDRSuiteTable> {
public:
    explicit TNDRSuiteTableCSB(IPMUnknown* boss) : CPMUnknown(boss) {}

    // The answer lies in this suite being found at all; for a selection without it the abstract
    // suite returns 0.
    int16_t IsTableSelection() const override { return 1; }
    int32_t GetCellArea(TNDRCellArea& area) const override
    {
        InterfacePtr<ITableTarget> target(this, IID_ITABLETARGET);
        if (!target || !target->GetTable().IsValid()) return 1;
        area.table = target->GetTable();
        // GetCells fills the four numbers in place. When the call fails, area keeps whatever the
        // caller had in it.
        target->GetCells(area.row, area.column, area.rows, area.columns);
        return 0;
    }
};
CREATE_PMINTERFACE(TNDRSuiteTableCSB, kTNDRSuiteTableCSBImpl.Get())

class TNDRSuiteTableASB : public CPMUnknown<ITNDRSuiteTable> {
public:
    explicit TNDRSuiteTableASB(IPMUnknown* boss) : CPMUnknown(boss) {}

    int16_t IsTableSelection() const override
    {
        InterfacePtr<ITNDRSuiteTable> suite = ConcreteSuite<ITNDRSuiteTable>();
        return suite ? suite->IsTableSelection() : 0;
    }
    int32_t GetCellArea(TNDRCellArea& area) const override
    {
        InterfacePtr<ITNDRSuiteTable> suite = ConcreteSuite<ITNDRSuiteTable>();
        return suite ? suite->GetCellArea(area) : 1;
    }
};
CREATE_PMINTERFACE(TNDRSuiteTableASB, kTNDRSuiteTableASBImpl.Get())

}  // namespace

// Both results are reset first, so target is invalid whenever the function returns false. inTable
// can still be true then, for instance when the selected table is anchored nowhere.
bool GetSelectedSymbolFrame(UIDRef& target, bool* inTable)
{
    target = UIDRef();
    if (inTable) *inTable = false;
    UIDList candidates;
    InterfacePtr<ITNDRSuiteFrame> frames = AbstractSuite<ITNDRSuiteFrame>();
    // The 0 asks for frames only, so an item inside a frame counts as that frame. The fallback
    // runs on a failure result, not on an empty list: a layout selection that yields no frame goes
    // straight to the final test and returns false.
    if (frames && frames->GetSelectedFrames(candidates, 0) != 0) {
        // No layout selection: the frame of the text focus, or of the selected cells.
        candidates = UIDList();
        UIDRef story;
        bool tableSelected = false;
        int32_t start = 0;
        int32_t end = 0;
        InterfacePtr<ITNDRSuiteText> text = AbstractSuite<ITNDRSuiteText>();
        InterfacePtr<ITNDRSuiteTable> cells = AbstractSuite<ITNDRSuiteTable>();
        TNDRCellArea area;
        if (text && text->GetTextRange(start, end, story) == 0 && story.IsValid()) {
            // Text in a cell: the cell's story is a story of its own, inside the story the table stands in.
            const UID table = TextUtils::TableOfCellStory(story.GetDataBase(), story.GetUID());
            if (table != kInvalidUID) {
                tableSelected = true;
                // From here on story is the one around the table, because it is that story's frame
                // which is wanted, not the cell's.
                story = StoryOfTable(UIDRef(story.GetDataBase(), table));
            }
        } else if (cells && cells->IsTableSelection() && cells->GetCellArea(area) == 0) {
            tableSelected = true;
            story = StoryOfTable(area.table);
        }
        if (inTable) *inTable = tableSelected;
        // In a story threaded through several frames this is the first of them, wherever the
        // cursor stands.
        const UIDRef frame = story.IsValid() ? FirstFrameOfStory(story) : UIDRef();
        if (frame.IsValid()) candidates = UIDList(frame);
    }
    // Exactly one candidate is accepted; two selected frames give false, not a pick between them.
    // The length is tested first because GetRef(0) needs an entry to return.
    if (candidates.Length() != 1 || !IsTextFrame(candidates.GetRef(0))) return false;
    target = candidates.GetRef(0);
    return true;
}
