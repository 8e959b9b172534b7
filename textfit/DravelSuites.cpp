/*
 * Answers the panel's and actions' questions about the selection and carries out their fits and
 * tag changes. A caller gets the abstract suite from QueryDravelSuite, and that suite passes each
 * call to the concrete suite of the moment. The concrete suites keep no data: each call reads the
 * target anew, turns it into frames, a story or cells, and hands these to DravelFit or the fit
 * engine. The extension classes work the other way round: they receive a change and add the
 * suite's ID to the changed list when it concerns the selection. For this they must find tag
 * holders as the suites do.
 */
#include "textfit/DravelSuites.h"

#include <algorithm>
#include <set>
#include <vector>

#include "host/doc/CmdUtils.h"
#include "host/doc/Command.h"
#include "host/doc/IDataBase.h"
#include "host/doc/IGraphicFrameData.h"
#include "host/doc/IHierarchy.h"
#include "host/doc/ISelectionManager.h"
#include "host/om/CPMUnknown.h"
#include "host/om/IServices.h"
#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"
#include "host/om/shell/PlugInShell.h"
#include "host/text/ITableModel.h"
#include "host/text/TextUtils.h"
#include "textfit/DravelFacade.h"
#include "textfit/DravelFrameTag.h"
#include "textfit/DravelState.h"
#include "textfit/FitEngine.h"

namespace {

// Read from the shared record at each call, so a changed preference counts from the next question
// or fit on.
bool WhiteSpaceFlag() { return GetDravelState().prefs.whiteSpace != 0; }

InterfacePtr<ISelectionManager> SelectionManager()
{
    return InterfacePtr<ISelectionManager>(GetExecutionContextSession(), IID_ISELECTIONMANAGER);
}

// Selects the overset frame after or before the start and brings it into view; false when there is none.
bool GoToOverset(const UIDRef& start, bool next)
{
    if (!start.IsValid()) return false;
    const UIDRef found = next ? DravelFit::FindNextOversetFrame(start, WhiteSpaceFlag())
                              : DravelFit::FindPreviousOversetFrame(start, WhiteSpaceFlag());
    if (!found.IsValid()) return false;
    // The frame is brought into view even when selecting it fails; the result reports the
    // selecting alone.
    const bool selected = DravelFit::SelectFitItem(found);
    DravelFit::ShowFitItem(found);
    return selected;
}

// The text frames of the selected items: a text frame itself, the members of a group.
void CollectTextFrames(IDataBase* db, UID uid, UIDList& out)
{
    // A graphic frame ends the descent whether or not it holds text. A text frame placed inside a
    // picture frame is therefore not collected.
    if (InterfacePtr<IGraphicFrameData> frame(db, uid, IID_IGRAPHICFRAMEDATA); frame) {
        if (frame->IsTextFrame()) out.Append(uid);
        return;
    }
    InterfacePtr<IHierarchy> hierarchy(db, uid, IID_IHIERARCHY);
    // An item with fewer than two children is not taken for a group, so its single child is not
    // looked at.
    if (!hierarchy || hierarchy->GetChildCount() < 2) return;
    // The recursion opens nested groups in child order: a group of text frame A and an inner group
    // of B and C adds A, B, C.
    for (const UID child : hierarchy->GetChildren()) CollectTextFrames(db, child, out);
}

// Each method builds its list of text frames anew through Frames(), so an earlier "can" answer
// does not bind the action that follows. The actions therefore check the list again for
// themselves.
class DravelSuiteLayoutCSB : public CPMUnknown<IDravelSuite> {
public:
    explicit DravelSuiteLayoutCSB(IPMUnknown* boss) : CPMUnknown(boss) {}

    // The parameter set plays no part here: one text frame is enough, even if its text already
    // fits. The text and table suites do look at the text and the mode.
    bool CanFitSelection(const prm&) override { return !Frames().IsEmpty(); }
    int32_t FitSelection(const prm& parameters, FitStatus& status) override
    {
        const UIDList frames = Frames();
        // The outcome travels in status alone, since the return value is 0 in both cases. An empty
        // list must not reach FitBoxes unnoticed, so it gets its own status.
        status = frames.IsEmpty() ? kNoFitTarget : DravelFit::FitBoxes(frames, &parameters, WhiteSpaceFlag());
        return 0;
    }
    // The search needs one definite starting frame. What counts is the collected text frames, not
    // the selected items: a group of one text frame and one picture frame gives a length of 1 and
    // qualifies, while two text frames do not.
    bool CanGoToNextOversetFrame() override { return Frames().Length() == 1; }
    bool GoToNextOversetFrame() override { return Frames().Length() == 1 && GoToOverset(Frames().GetRef(0), true); }
    bool CanGoToPreviousOversetFrame() override { return Frames().Length() == 1; }
    bool GoToPreviousOversetFrame() override { return Frames().Length() == 1 && GoToOverset(Frames().GetRef(0), false); }
    // The null argument asks only whether a tag is there; GetSelectionTag makes the same call with
    // a record to fill.
    bool IsSelectionTagged() override { return Frames().Length() == 1 && DravelFit::ReadItemTag(Frames().GetRef(0), nullptr); }
    bool GetSelectionTag(dravelslug& out) override
    {
        return Frames().Length() == 1 && DravelFit::ReadItemTag(Frames().GetRef(0), &out);
    }
    bool CanTagSelection() override { return !Frames().IsEmpty(); }
    FitStatus TagSelection(const dravelslug& slug) override
    {
        const UIDList frames = Frames();
        return frames.IsEmpty() ? kNoFitTarget : DravelFit::WriteTags(frames, &slug);
    }
    bool IsAnySelectionTagged() override
    {
        const UIDList frames = Frames();
        // The first tagged frame settles the answer, so the direction of the loop does not affect
        // the result.
        for (int32_t i = frames.Length() - 1; i >= 0; --i)
            if (DravelFit::ReadItemTag(frames.GetRef(i), nullptr)) return true;
        return false;
    }
    FitStatus UntagSelection() override
    {
        const UIDList frames = Frames();
        // WriteTags serves both directions: a slug pointer sets the tag, and null takes it away.
        return frames.IsEmpty() ? kNoFitTarget : DravelFit::WriteTags(frames, nullptr);
    }
    bool IsSelectionOverset(bool whiteSpace) override
    {
        const UIDList frames = Frames();
        for (int32_t i = frames.Length() - 1; i >= 0; --i) {
            // The question goes to the frame's whole story, not to the frame alone. With a text
            // threaded through three frames, selecting the first one answers true when the text
            // does not fit the thread. A frame without a story is passed over.
            const UID story = TextUtils::StoryOfFrame(frames.GetDataBase(), frames[i]);
            if (story != kInvalidUID && IsThreadOverset(UIDRef(frames.GetDataBase(), story), whiteSpace)) return true;
        }
        return false;
    }

private:
    UIDList Frames()
    {
        InterfacePtr<ILayoutTarget> target(this, IID_ILAYOUTTARGET);
        // Without a layout target the list is empty, which the methods above turn into false or
        // kNoFitTarget.
        const UIDList selected = target ? target->GetUIDList() : UIDList();
        UIDList frames(selected.GetDataBase());
        for (const UID uid : selected) CollectTextFrames(selected.GetDataBase(), uid, frames);
        return frames;
    }
};

// Works on a single story. Story() serves the fits, tags and overset question, while Holder()
// gives the frame from which the search for overset frames starts.
class DravelSuiteTextCSB : public CPMUnknown<IDravelSuite> {
public:
    explicit DravelSuiteTextCSB(IPMUnknown* boss) : CPMUnknown(boss) {}

    bool CanFitSelection(const prm& parameters) override
    {
        const UIDRef story = Story();
        // The engine compares the text's state with the mode: overset text with kFitGrow gives
        // false, as does text that fits with kFitShrink. A story of length 1 or less never needs
        // fitting.
        return story.IsValid() && NeedsFitting(story, parameters, WhiteSpaceFlag());
    }
    int32_t FitSelection(const prm& parameters, FitStatus& status) override
    {
        const UIDRef story = Story();
        if (!story.IsValid()) {
            status = kNoFitTarget;
            return 0;
        }
        // The engine's boolean result is dropped because status already tells the caller how the
        // fit ended. An invalid story has to be caught before this call: the engine would take its
        // missing text for an empty one and report success.
        RunFitSequence(story, parameters, WhiteSpaceFlag(), status);
        return 0;
    }
    bool CanGoToNextOversetFrame() override { return Holder().IsValid(); }
    bool GoToNextOversetFrame() override { return GoToOverset(Holder(), true); }
    bool CanGoToPreviousOversetFrame() override { return Holder().IsValid(); }
    bool GoToPreviousOversetFrame() override { return GoToOverset(Holder(), false); }
    bool IsSelectionTagged() override { return Story().IsValid() && DravelFit::ReadTextTag(Story(), nullptr); }
    bool GetSelectionTag(dravelslug& out) override { return Story().IsValid() && DravelFit::ReadTextTag(Story(), &out); }
    bool CanTagSelection() override { return true; }
    FitStatus TagSelection(const dravelslug& slug) override { return DravelFit::WriteTextTag(Story(), &slug); }
    // There is only one story, so "any" and "the selection" mean the same here.
    bool IsAnySelectionTagged() override { return IsSelectionTagged(); }
    FitStatus UntagSelection() override { return DravelFit::WriteTextTag(Story(), nullptr); }
    bool IsSelectionOverset(bool whiteSpace) override
    {
        return Story().IsValid() && IsThreadOverset(Story(), whiteSpace);
    }

private:
    UIDRef Story()
    {
        InterfacePtr<ITextTarget> target(this, IID_ITEXTTARGET);
        return target ? target->GetStory() : UIDRef();
    }
    // With no text target, Story() returns an empty reference, which is passed on to the holder
    // lookup; the methods above test the result for validity before use.
    UIDRef Holder() { return TagHolderOfStory(Story()); }
};

// Treats every selected cell's text as a thread of its own. Navigation, by contrast, starts from
// one frame found through the table, whichever cells are selected.
class DravelSuiteTableCSB : public CPMUnknown<IDravelSuite> {
public:
    explicit DravelSuiteTableCSB(IPMUnknown* boss) : CPMUnknown(boss) {}

    bool CanFitSelection(const prm& parameters) override
    {
        // One cell that needs fitting is enough, and the cells after it are not examined.
        for (const UIDRef& cell : CellStories())
            if (NeedsFitting(cell, parameters, WhiteSpaceFlag())) return true;
        return false;
    }
    int32_t FitSelection(const prm& parameters, FitStatus& status) override
    {
        const std::vector<int32_t> cells = Cells();
        // The fit receives positions in the grid's cell array together with the table, not story
        // references as the questions use.
        status = cells.empty() ? kNoFitTarget : DravelFit::FitTableCells(Table(), cells, &parameters, WhiteSpaceFlag());
        return 0;
    }
    bool CanGoToNextOversetFrame() override { return Holder().IsValid(); }
    bool GoToNextOversetFrame() override { return GoToOverset(Holder(), true); }
    bool CanGoToPreviousOversetFrame() override { return Holder().IsValid(); }
    bool GoToPreviousOversetFrame() override { return GoToOverset(Holder(), false); }
    // Cells take no tag through this suite: the tag questions all answer false, and both tag
    // writes return 1 without touching the document.
    bool IsSelectionTagged() override { return false; }
    bool GetSelectionTag(dravelslug&) override { return false; }
    bool CanTagSelection() override { return false; }
    FitStatus TagSelection(const dravelslug&) override { return 1; }
    bool IsAnySelectionTagged() override { return false; }
    FitStatus UntagSelection() override { return 1; }
    bool IsSelectionOverset(bool whiteSpace) override
    {
        for (const UIDRef& cell : CellStories())
            if (IsThreadOverset(cell, whiteSpace)) return true;
        return false;
    }

private:
    UIDRef Table()
    {
        InterfacePtr<ITableTarget> target(this, IID_ITABLETARGET);
        return target ? target->GetTable() : UIDRef();
    }
    // The cells the selected slots cover, each once, in the table's cell order.
    std::vector<int32_t> Cells()
    {
        std::vector<int32_t> cells;
        InterfacePtr<ITableTarget> target(this, IID_ITABLETARGET);
        InterfacePtr<ITableModel> model(Table(), IID_ITABLEMODEL);
        if (!target || !model) return cells;
        int32_t row = 0, column = 0, rows = 0, columns = 0;
        target->GetCells(row, column, rows, columns);
        // The set both removes duplicates and sorts. A merged cell is met once for each slot it
        // covers: slots that give cells 3, 3 and 1 leave 1, 3.
        std::set<int32_t> covered;
        // The end bounds are exclusive: a first row of 2 with 3 rows visits rows 2, 3 and 4. If
        // GetCells reports no rows or no columns, nothing is collected.
        for (int32_t r = row; r < row + rows; ++r)
            for (int32_t c = column; c < column + columns; ++c) {
                const int32_t cell = TableGrids::CellAt(model->GetGrid(), r, c);
                // A negative answer means that no cell was found for the slot. It must be dropped
                // here because CellStories uses these numbers as array positions.
                if (cell >= 0) covered.insert(cell);
            }
        cells.assign(covered.begin(), covered.end());
        return cells;
    }
    std::vector<UIDRef> CellStories()
    {
        std::vector<UIDRef> stories;
        InterfacePtr<ITableModel> model(Table(), IID_ITABLEMODEL);
        if (!model) return stories;
        // The positions come from this same table's grid and are never negative, so the cast to an
        // unsigned index cannot wrap.
        for (const int32_t cell : Cells())
            stories.emplace_back(Table().GetDataBase(), model->GetGrid().cells[static_cast<size_t>(cell)].story);
        return stories;
    }
    // The frame that shows the table's anchor.
    UIDRef Holder()
    {
        InterfacePtr<ITableModel> model(Table(), IID_ITABLEMODEL);
        // The empty test has to come before front(), which is undefined on an empty vector.
        if (!model || model->GetGrid().cells.empty()) return UIDRef();
        // The first cell of the whole grid is used, not the first selected one, so selecting other
        // cells of the table leaves the starting frame unchanged.
        return TagHolderOfStory(UIDRef(Table().GetDataBase(), model->GetGrid().cells.front().story));
    }
};

// The abstract suite: the selection has one concrete suite at a time, which answers.
class DravelSuiteASB : public CPMUnknown<IDravelSuite> {
public:
    explicit DravelSuiteASB(IPMUnknown* boss) : CPMUnknown(boss) {}

    bool CanFitSelection(const prm& parameters) override
    {
        // The concrete suite is looked up for every call, so a selection that has changed kind
        // since the last call is answered by the right suite.
        auto suite = Concrete();
        return suite && suite->CanFitSelection(parameters);
    }
    int32_t FitSelection(const prm& parameters, FitStatus& status) override
    {
        auto suite = Concrete();
        if (!suite) {
            // Set here because no concrete suite will do it; otherwise the caller would read
            // whatever its variable held before.
            status = kNoFitTarget;
            return 0;
        }
        return suite->FitSelection(parameters, status);
    }
    // Questions that take no argument and answer a bool share Ask(). The others need bodies of
    // their own to pass arguments or return a status.
    bool CanGoToNextOversetFrame() override { return Ask(&IDravelSuite::CanGoToNextOversetFrame); }
    bool GoToNextOversetFrame() override { return Ask(&IDravelSuite::GoToNextOversetFrame); }
    bool CanGoToPreviousOversetFrame() override { return Ask(&IDravelSuite::CanGoToPreviousOversetFrame); }
    bool GoToPreviousOversetFrame() override { return Ask(&IDravelSuite::GoToPreviousOversetFrame); }
    bool IsSelectionTagged() override { return Ask(&IDravelSuite::IsSelectionTagged); }
    bool GetSelectionTag(dravelslug& out) override
    {
        auto suite = Concrete();
        return suite && suite->GetSelectionTag(out);
    }
    bool CanTagSelection() override { return Ask(&IDravelSuite::CanTagSelection); }
    FitStatus TagSelection(const dravelslug& slug) override
    {
        auto suite = Concrete();
        return suite ? suite->TagSelection(slug) : kNoFitTarget;
    }
    bool IsAnySelectionTagged() override { return Ask(&IDravelSuite::IsAnySelectionTagged); }
    FitStatus UntagSelection() override
    {
        auto suite = Concrete();
        return suite ? suite->UntagSelection() : kNoFitTarget;
    }
    bool IsSelectionOverset(bool whiteSpace) override
    {
        auto suite = Concrete();
        return suite && suite->IsSelectionOverset(whiteSpace);
    }

private:
    InterfacePtr<IDravelSuite> Concrete()
    {
        auto selection = SelectionManager();
        return InterfacePtr<IDravelSuite>(selection ? static_cast<IDravelSuite*>(selection->QueryConcreteSuite(IID_IDRAVELSUITE))
                                                    : nullptr);
    }
    bool Ask(bool (IDravelSuite::*question)())
    {
        auto suite = Concrete();
        // The call through the member pointer is still virtual, so it reaches the concrete suite's
        // override. A missing suite counts as false.
        return suite && (suite.get()->*question)();
    }
};

// Whether the change is a set-tag command, done, on items of the selection's database one of which has the tag
// holder the test names.
template <typename HolderTest>
bool TagChangedFor(const UIDList& selection, const SelectionChange& change, HolderTest isSelectionsHolder)
{
    // A change notice on the tag protocol is not enough: without a command, or with one in any
    // state but done, the change is ignored.
    if (change.protocol != IID_IDRAVELFRAMETAGDATA || !change.command ||
        change.command->GetState() != ICommand::State::kDone)
        return false;
    const UIDList* items = change.command->GetItemList();
    // A UID means something only within its own database, so equal numbers from another document
    // must not count as a match.
    if (!items || items->GetDataBase() != selection.GetDataBase()) return false;
    for (const UID item : *items) {
        // The comparison is made between tag holders, not between the items themselves, because a
        // frame's tag may sit on another frame. Items without a valid holder are skipped, so an
        // invalid holder on the caller's side can never match.
        const UIDRef holder = TagHolderOfItem(UIDRef(items->GetDataBase(), item));
        if (holder.IsValid() && isSelectionsHolder(holder)) return true;
    }
    return false;
}

// The layout suite's extension: the suite changed when a set-tag command changed the tag of a selected frame's
// tag holder.
class DravelSuiteSelectionExt : public CPMUnknown<ISelectionExtension> {
public:
    explicit DravelSuiteSelectionExt(IPMUnknown* boss) : CPMUnknown(boss) {}
    std::vector<InterfaceID> GetObservedProtocols() const override { return {IID_IDRAVELFRAMETAGDATA}; }
    void SelectionAttributeChanged(std::vector<InterfaceID>& changedSuites, const UIDList& selection,
                                   const SelectionChange& change) override
    {
        if (change.kind != ISelectionManager::Kind::kLayout) return;
        UIDList frames(selection.GetDataBase());
        // Groups are opened just as the suite opens them; otherwise a tag change on a group member
        // would go unnoticed while the group is selected.
        for (const UID uid : selection) CollectTextFrames(selection.GetDataBase(), uid, frames);
        // The lambda holds frames by reference, which is sound because it is used only within this
        // call. A selected frame B whose tag sits on frame A matches when A's tag changes.
        const auto selected = [&](const UIDRef& holder) {
            for (const UID frame : frames)
                if (TagHolderOfItem(UIDRef(frames.GetDataBase(), frame)) == holder) return true;
            return false;
        };
        if (TagChangedFor(selection, change, selected)) AddChangedSuite(changedSuites, IID_IDRAVELSUITE);
    }
};

// The text and table suites' extensions: the suite changed when the selected text (or a selected table's text)
// changed, or when a set-tag command changed the tag of the frame that holds the selection's tag. The selection
// handed over is the story, or the table.
class DravelSuiteTextSelectionExt : public CPMUnknown<ISelectionExtension> {
public:
    explicit DravelSuiteTextSelectionExt(IPMUnknown* boss) : CPMUnknown(boss) {}
    // Text changes are observed as well because CanFitSelection depends on the text here; the
    // layout suite's answer depends only on which frames are selected.
    std::vector<InterfaceID> GetObservedProtocols() const override { return {IID_IDRAVELFRAMETAGDATA, IID_ITEXTMODEL}; }
    void SelectionAttributeChanged(std::vector<InterfaceID>& changedSuites, const UIDList& selection,
                                   const SelectionChange& change) override
    {
        // The empty test also protects GetRef(0) below, which needs a first item.
        if (change.kind != Kind() || selection.IsEmpty()) return;
        const UIDRef holder = HolderOf(selection.GetRef(0));
        // A text change is accepted at once, without looking at a command. Only a tag change goes
        // on to the holder comparison.
        if (change.protocol == IID_ITEXTMODEL ||
            TagChangedFor(selection, change, [&](const UIDRef& changed) { return changed == holder; }))
            AddChangedSuite(changedSuites, IID_IDRAVELSUITE);
    }

protected:
    // These two functions are all that the table version replaces; the change test above is
    // shared, so an edit there affects both kinds.
    virtual ISelectionManager::Kind Kind() const { return ISelectionManager::Kind::kText; }
    virtual UIDRef HolderOf(const UIDRef& story) const { return TagHolderOfStory(story); }
};

class DravelSuiteTableSelectionExt : public DravelSuiteTextSelectionExt {
public:
    explicit DravelSuiteTableSelectionExt(IPMUnknown* boss) : DravelSuiteTextSelectionExt(boss) {}

protected:
    ISelectionManager::Kind Kind() const override { return ISelectionManager::Kind::kTable; }
    // The frame that shows the table's anchor, as the table suite finds it.
    UIDRef HolderOf(const UIDRef& table) const override
    {
        InterfacePtr<ITableModel> model(table, IID_ITABLEMODEL);
        if (!model || model->GetGrid().cells.empty()) return UIDRef();
        return TagHolderOfStory(UIDRef(table.GetDataBase(), model->GetGrid().cells.front().story));
    }
};

class DravelSelectionExtServiceProvider : public CServiceProvider {
public:
    explicit DravelSelectionExtServiceProvider(IPMUnknown* boss) : CServiceProvider(boss, kSelectionExtensionService) {}
};

}  // namespace

IDravelSuite* QueryDravelSuite()
{
    auto selection = SelectionManager();
    // Callers must allow for null. A suite that is returned may still have no concrete suite
    // behind it, in which case its questions answer false.
    return selection ? static_cast<IDravelSuite*>(selection->QueryAbstractSuite(IID_IDRAVELSUITE)) : nullptr;
}

CREATE_PMINTERFACE(DravelSuiteASB, kDravelSuiteASBImpl.Get())
CREATE_PMINTERFACE(DravelSuiteLayoutCSB, kDravelSuiteLayoutCSBImpl.Get())
CREATE_PMINTERFACE(DravelSuiteTextCSB, kDravelSuiteTextCSBImpl.Get())
CREATE_PMINTERFACE(DravelSuiteTableCSB, kDravelSuiteTableCSBImpl.Get())
CREATE_PMINTERFACE(DravelSuiteSelectionExt, kDravelSuiteLayoutSelectionExtImpl.Get())
CREATE_PMINTERFACE(DravelSuiteTextSelectionExt, kDravelSuiteTextSelectionExtImpl.Get())
CREATE_PMINTERFACE(DravelSuiteTableSelectionExt, kDravelSuiteTableSelectionExtImpl.Get())
CREATE_PMINTERFACE(DravelSelectionExtServiceProvider, kDravelSelectionExtServiceProviderImpl.Get())
