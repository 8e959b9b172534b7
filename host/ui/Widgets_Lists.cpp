// Lists and pop-ups: drop-down lists, and list boxes with their rows.

#include "host/ui/WidgetSupport.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "host/om/CPMUnknown.h"
#include "host/om/InterfacePtr.h"
#include "host/om/HostImplementation.h"
#include "host/ui/IControlView.h"
#include "host/ui/IDropDownListController.h"
#include "host/ui/IIntData.h"
#include "host/ui/IListBoxAttributes.h"
#include "host/ui/IListBoxController.h"
#include "host/ui/IListControlData.h"
#include "host/ui/IStringListControlData.h"
#include "host/ui/IWidgetParent.h"

namespace {

// ---- Drop-down lists

class DropDownListController;

// Holds the items, while the DropDownListController on the same boss holds the selection and the
// disabled flags by index. The two have to stay in step, so items are added and removed through
// AddString and RemoveString, which tell the controller; changing fItems directly would leave its
// indices on the wrong items.
class StringListControlData : public CPMUnknown<IStringListControlData> {
public:
    explicit StringListControlData(IPMUnknown* boss) : CPMUnknown(boss) {}
    void AddString(const PMString& item, int32_t index, bool invalidate, bool notify) override;
    void RemoveString(int32_t index, bool invalidate, bool notify) override;
    // Goes through RemoveString so that the controller follows, and from the end so that no item
    // shifts. Observers hear at most one message, when the selected item goes.
    void Clear(bool invalidate, bool notify) override
    {
        while (!fItems.empty()) RemoveString(Length() - 1, invalidate, notify);
    }
    int32_t Length() const override { return static_cast<int32_t>(fItems.size()); }
    PMString GetString(int32_t index) const override
    {
        return index >= 0 && index < Length() ? fItems[static_cast<size_t>(index)] : PMString();
    }
    PMString GetDisplayString(int32_t index) const override
    {
        // Translates a copy; the stored item keeps its original text, which is what GetIndex
        // compares with.
        PMString shown = GetString(index);
        if (shown.IsTranslatable()) shown.Translate();
        return shown;
    }
    // The first equal item wins when the list holds duplicates; -1 means there is none.
    int32_t GetIndex(const PMString& item) const override
    {
        const auto found = std::find(fItems.begin(), fItems.end(), item);
        return found == fItems.end() ? -1 : static_cast<int32_t>(found - fItems.begin());
    }

private:
    DropDownListController* Controller() const;
    std::vector<PMString> fItems;
};

class DropDownListController : public CPMUnknown<IDropDownListController> {
public:
    explicit DropDownListController(IPMUnknown* boss) : CPMUnknown(boss) {}
    void Select(int32_t index, bool invalidate, bool notify) override
    {
        InterfacePtr<IStringListControlData> list(this, IID_ISTRINGLISTCONTROLDATA);
        const int32_t length = list ? list->Length() : 0;
        // -1 is a valid choice and means no selection. Without a list the length is 0, so -1 is
        // then the one index accepted.
        if (index < -1 || index >= length) return;
        const bool changed = index != fSelected;
        fSelected = index;
        if (invalidate) InvalidateWidget(this);
        // Sent under the string list's protocol, not the controller's, so observers have to attach
        // with IID_ISTRINGLISTCONTROLDATA. Selecting the same index again sends nothing.
        if (notify && changed) NotifyWidgetObservers(this, kPopupChangeStateMessage, IID_ISTRINGLISTCONTROLDATA);
    }
    void Deselect(bool invalidate, bool notify) override { Select(-1, invalidate, notify); }
    int32_t GetSelected() const override { return fSelected; }
    // Disabling the selected item leaves it selected, and Select does not look at these flags.
    void EnableItem(int32_t index, bool enable, bool notify) override
    {
        if (index < 0 || index >= static_cast<int32_t>(fDisabled.size())) return;
        fDisabled[static_cast<size_t>(index)] = !enable;
        InvalidateWidget(this);
        if (notify) NotifyWidgetObservers(this, kPopupChangeStateMessage, IID_ISTRINGLISTCONTROLDATA);
    }
    bool IsItemEnabled(int32_t index) const override
    {
        // An index outside the list counts as not enabled.
        return index >= 0 && index < static_cast<int32_t>(fDisabled.size()) && !fDisabled[static_cast<size_t>(index)];
    }

    // Keeps the selection and the disabled items on their items as the list changes.
    void ItemInserted(int32_t index)
    {
        fDisabled.insert(fDisabled.begin() + index, false);
        // With item 2 selected, inserting at 1 or 2 moves the selection to 3, and inserting at 3
        // leaves it. No selection (-1) stays, as the index is 0 or more.
        if (fSelected >= index) ++fSelected;
    }
    // Answers whether the selected item went.
    bool ItemRemoved(int32_t index)
    {
        if (index < static_cast<int32_t>(fDisabled.size())) fDisabled.erase(fDisabled.begin() + index);
        if (fSelected == index) {
            fSelected = -1;
            return true;
        }
        // With item 3 selected, removing item 1 moves the selection to 2.
        if (fSelected > index) --fSelected;
        return false;
    }

private:
    int32_t fSelected = -1;
    // One flag per item, in the order of the list; its size also bounds the indices that
    // EnableItem accepts.
    std::vector<bool> fDisabled;
};

// ItemInserted and ItemRemoved are not in the interface, hence the cast to the class, which gives
// nullptr for another implementation. The plain pointer carries no reference and is meant for use
// at once.
DropDownListController* StringListControlData::Controller() const
{
    InterfacePtr<IDropDownListController> controller(this, IID_IDROPDOWNLISTCONTROLLER);
    return dynamic_cast<DropDownListController*>(controller.get());
}

void StringListControlData::AddString(const PMString& item, int32_t index, bool invalidate, bool)
{
    // Any index outside 0 to Length() appends, negative ones included.
    if (index < 0 || index > Length()) index = Length();
    fItems.insert(fItems.begin() + index, item);
    // Told after the item is in. The selected index may shift here, but the selected item is the
    // same, so no message is sent and the notify argument goes unused.
    if (auto* controller = Controller()) controller->ItemInserted(index);
    if (invalidate) InvalidateWidget(this);
}

void StringListControlData::RemoveString(int32_t index, bool invalidate, bool notify)
{
    if (index < 0 || index >= Length()) return;
    fItems.erase(fItems.begin() + index);
    // False without a controller. Losing the selected item is the one removal that observers hear
    // about, and the message goes out after both the items and the controller are up to date.
    const bool selectionGone = Controller() && Controller()->ItemRemoved(index);
    if (invalidate) InvalidateWidget(this);
    if (notify && selectionGone) NotifyWidgetObservers(this, kPopupChangeStateMessage, IID_ISTRINGLISTCONTROLDATA);
}

// ---- List boxes

class ListBoxController;

class ListBoxAttributes : public CPMUnknown<IListBoxAttributes> {
public:
    explicit ListBoxAttributes(IPMUnknown* boss) : CPMUnknown(boss) {}
    RsrcID GetRowRsrcID() const override { return fRowRsrcID; }
    void SetRowRsrcID(RsrcID rsrcID) override { fRowRsrcID = rsrcID; }
    int32_t GetColumnCount() const override { return fColumns; }
    // A table entry with a maximum of 0 reaches this through Fill and still gives one column.
    void SetColumnCount(int32_t columns) override { fColumns = std::max(1, columns); }
    bool IsMultipleSelection() const override { return fMultiple; }
    void SetMultipleSelection(bool multiple) override { fMultiple = multiple; }
    void SetUpdates(bool on) override;
    bool GetUpdates() const override { return fUpdates; }

private:
    RsrcID fRowRsrcID = 0;
    int32_t fColumns = 1;
    bool fMultiple = false;
    bool fUpdates = true;
};

// Holds the rows with one reference each, taken in Add and given back in Drop. The selection lives
// by index in the ListBoxController on the same boss, which is told of each insertion and removal.
class ListControlData : public CPMUnknown<IListControlData> {
public:
    explicit ListControlData(IPMUnknown* boss) : CPMUnknown(boss) {}
    ~ListControlData() override
    {
        // Gives the references back directly; Remove would also look up the controller on a boss
        // that is going away.
        for (IControlView* row : fRows) Drop(row);
    }
    void Add(IControlView* row, int32_t index, bool invalidate) override;
    void Remove(int32_t index, bool invalidate) override;
    void Clear(bool invalidate) override
    {
        while (!fRows.empty()) Remove(Length() - 1, false);
        if (invalidate) Refresh();
    }
    int32_t Length() const override { return static_cast<int32_t>(fRows.size()); }
    IControlView* GetRow(int32_t index) const override
    {
        return index >= 0 && index < Length() ? fRows[static_cast<size_t>(index)] : nullptr;
    }
    int32_t GetIndex(const IControlView* row) const override
    {
        const auto found = std::find(fRows.begin(), fRows.end(), row);
        return found == fRows.end() ? -1 : static_cast<int32_t>(found - fRows.begin());
    }
    void Refresh() override
    {
        InterfacePtr<IListBoxAttributes> attributes(this, IID_ILISTBOXATTRIBUTES);
        // While updates are off a refresh is neither counted nor drawn; SetUpdates makes up for it
        // with a single one.
        if (attributes && !attributes->GetUpdates()) return;
        ++fRefreshes;
        InvalidateWidget(this);
    }
    int32_t GetRefreshCount() const override { return fRefreshes; }

private:
    ListBoxController* Controller() const;
    static void Drop(IControlView* row)
    {
        InterfacePtr<IWidgetParent> parent(row, IID_IWIDGETPARENT);
        // Someone else may still hold the row after the release below, so its uncounted pointer to
        // the list's boss is cleared first.
        if (parent) parent->SetParent(nullptr);
        row->Release();
    }
    std::vector<IControlView*> fRows;
    int32_t fRefreshes = 0;
};

void ListBoxAttributes::SetUpdates(bool on)
{
    // Just the step from off to on refreshes. Calls do not nest: a single on ends any number of
    // offs.
    const bool resumed = on && !fUpdates;
    fUpdates = on;
    if (resumed) {
        // fUpdates has to be on already, as Refresh asks GetUpdates and would return without doing
        // anything.
        InterfacePtr<IListControlData> list(this, IID_ILISTCONTROLDATA);
        if (list) list->Refresh();
    }
}

class ListBoxController : public CPMUnknown<IListBoxController> {
public:
    explicit ListBoxController(IPMUnknown* boss) : CPMUnknown(boss) {}
    void Select(int32_t index, bool invalidate, bool notify, bool extend) override
    {
        InterfacePtr<IListControlData> list(this, IID_ILISTCONTROLDATA);
        if (!list || index < 0 || index >= list->Length()) return;
        InterfacePtr<IListBoxAttributes> attributes(this, IID_ILISTBOXATTRIBUTES);
        // Extending takes both the caller's wish and a list that allows several rows; otherwise
        // the new row replaces the selection.
        const bool multiple = extend && attributes && attributes->IsMultipleSelection();
        // With rows 1 and 4 selected, selecting 2 gives 1, 2, 4 when extending and 2 alone when
        // not. A row already selected is not added twice.
        std::vector<int32_t> selection = multiple ? fSelected : std::vector<int32_t>{};
        if (std::find(selection.begin(), selection.end(), index) == selection.end()) selection.push_back(index);
        std::sort(selection.begin(), selection.end());
        SetSelection(std::move(selection), invalidate, notify);
    }
    void Deselect(int32_t index, bool invalidate, bool notify) override
    {
        std::vector<int32_t> selection = fSelected;
        // A row that is not selected changes nothing and sends no message, though a redraw is
        // still made when asked for.
        std::erase(selection, index);
        SetSelection(std::move(selection), invalidate, notify);
    }
    void DeselectAll(bool invalidate, bool notify) override { SetSelection({}, invalidate, notify); }
    // The lowest selected row, not the one selected last; -1 when there is none.
    int32_t GetSelected() const override { return fSelected.empty() ? -1 : fSelected.front(); }
    std::vector<int32_t> GetSelectedItems() const override { return fSelected; }
    bool IsSelected(int32_t index) const override
    {
        return std::find(fSelected.begin(), fSelected.end(), index) != fSelected.end();
    }

    void RowInserted(int32_t index)
    {
        // Rows 1 and 4 selected, with a row inserted at 2, become 1 and 5. The order stays
        // ascending, as everything from the index on moves by one.
        for (int32_t& row : fSelected)
            if (row >= index) ++row;
    }
    void RowRemoved(int32_t index)
    {
        // Rows 1 and 4 selected, with row 1 removed, leave 3. This works on fSelected directly, so
        // observers get no selection message when a selected row is removed.
        std::erase(fSelected, index);
        for (int32_t& row : fSelected)
            if (row > index) --row;
    }

private:
    void SetSelection(std::vector<int32_t> selection, bool invalidate, bool notify)
    {
        // Comparing the vectors works as a test for the same selection because both are ascending
        // and free of duplicates; an unsorted one would look like a change.
        const bool changed = selection != fSelected;
        fSelected = std::move(selection);
        if (invalidate) InvalidateWidget(this);
        if (notify && changed) NotifyWidgetObservers(this, kListSelectionChangedMessage, IID_ILISTCONTROLDATA);
    }
    std::vector<int32_t> fSelected;  // ascending
};

ListBoxController* ListControlData::Controller() const
{
    InterfacePtr<IListBoxController> controller(this, IID_ILISTBOXCONTROLLER);
    return dynamic_cast<ListBoxController*>(controller.get());
}

void ListControlData::Add(IControlView* row, int32_t index, bool invalidate)
{
    if (!row) return;
    if (index < 0 || index > Length()) index = Length();
    // The list's own reference, given back by Drop; the caller keeps whatever reference it had.
    row->AddRef();
    fRows.insert(fRows.begin() + index, row);
    InterfacePtr<IWidgetParent> parent(row, IID_IWIDGETPARENT);
    // Lets widgets in the row climb through QueryParentFor to the list and the panels around it.
    if (parent) parent->SetParent(Boss());
    if (auto* controller = Controller()) controller->RowInserted(index);
    if (invalidate) Refresh();
}

void ListControlData::Remove(int32_t index, bool invalidate)
{
    if (index < 0 || index >= Length()) return;
    IControlView* row = fRows[static_cast<size_t>(index)];
    fRows.erase(fRows.begin() + index);
    // The row is already out of fRows here, so the controller's indices and the rows agree again
    // before the row is released, which may destroy it.
    if (auto* controller = Controller()) controller->RowRemoved(index);
    Drop(row);
    if (invalidate) Refresh();
}

// The number a list row carries.
class IntData : public CPMUnknown<IIntData> {
public:
    explicit IntData(IPMUnknown* boss) : CPMUnknown(boss) {}
    int32_t Get() const override { return fValue; }
    void Set(int32_t value) override { fValue = value; }

private:
    int32_t fValue = 0;
};

}  // namespace

void RegisterListWidgetImplementations(ObjectModel& model)
{
    RegisterHostImplementation<StringListControlData>(model, kStringListControlDataImpl);
    RegisterHostImplementation<DropDownListController>(model, kDropDownListControllerImpl);
    RegisterHostImplementation<ListControlData>(model, kListControlDataImpl);
    RegisterHostImplementation<ListBoxController>(model, kListBoxControllerImpl);
    RegisterHostImplementation<ListBoxAttributes>(model, kListBoxAttributesImpl);
    RegisterHostImplementation<IntData>(model, kIntDataImpl);
}
