// The host's widgets: the implementations that the widget classes serve, and their registration.

#include "host/ui/DVControlView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "host/base/IPMStream.h"
#include "host/base/UIDriver.h"
#include "host/om/InterfacePtr.h"
#include "host/om/ObjectModel.h"
#include "host/om/HostImplementation.h"
#include "host/ui/IBooleanControlData.h"
#include "host/ui/IDialog.h"
#include "host/ui/IDropDownListController.h"
#include "host/ui/IEditBoxAttributes.h"
#include "host/ui/IEventHandler.h"
#include "host/ui/IIntData.h"
#include "host/ui/IListBoxAttributes.h"
#include "host/ui/IListBoxController.h"
#include "host/ui/IListControlData.h"
#include "host/ui/IObserver.h"
#include "host/ui/IPanelControlData.h"
#include "host/ui/IPictureResourceData.h"
#include "host/ui/IProgressBarControlData.h"
#include "host/ui/IRealNumberData.h"
#include "host/ui/IStringListControlData.h"
#include "host/ui/ISubject.h"
#include "host/ui/ITextControlData.h"
#include "host/ui/ITextValue.h"
#include "host/ui/ITip.h"
#include "host/ui/ITreeViewController.h"
#include "host/ui/ITriStateControlData.h"
#include "host/ui/IWidgetParent.h"
#include "host/ui/IWindow.h"
#include "host/ui/RecordingGraphicsPort.h"
#include "host/ui/UIRegistration.h"
#include "host/ui/WidgetTree.h"

namespace {

void Notify(const IPMUnknown* self, ClassID message, InterfaceID protocol)
{
    InterfacePtr<ISubject> subject(self, IID_ISUBJECT);
    if (subject) subject->Change(message, protocol, nullptr);
}

void InvalidateWidget(const IPMUnknown* self)
{
    InterfacePtr<IControlView> view(self, IID_ICONTROLVIEW);
    if (view) view->Invalidate();
}

}  // namespace

// ---- Control view

void DVControlView::Enable(bool enable, bool invalidate)
{
    fEnabled = enable;
    if (invalidate) Invalidate();
}

void DVControlView::Show(bool show)
{
    if (fVisible != show) Invalidate();
    fVisible = show;
}

void DVControlView::SetFrame(const PMRect& frame, bool invalidate)
{
    fFrame = frame;
    if (invalidate) Invalidate();
}

void DVControlView::SetRsrcID(RsrcID rsrcID)
{
    fRsrcID = rsrcID;
}

void DVControlView::ReadWrite(IPMStream* stream, ImplementationID)
{
    uint32_t id = fWidgetID.Get();
    stream->XferUInt32(id);
    stream->XferReal(fFrame.left);
    stream->XferReal(fFrame.top);
    stream->XferReal(fFrame.right);
    stream->XferReal(fFrame.bottom);
    stream->XferUInt32(fBinding);
    stream->XferInt32(fRsrcID);
    stream->XferBool(fEnabled);
    stream->XferBool(fVisible);
    if (stream->IsReading()) fWidgetID = WidgetID(id);
}

namespace {

// ---- Panels and parents

class PanelControlData : public CPMUnknown<IPanelControlData> {
public:
    explicit PanelControlData(IPMUnknown* boss) : CPMUnknown(boss) {}
    ~PanelControlData() override { ReleaseAll(); }

    int32_t Length() const override { return static_cast<int32_t>(fChildren.size()); }
    IControlView* GetWidget(int32_t index) const override
    {
        return index >= 0 && index < Length() ? fChildren[static_cast<size_t>(index)] : nullptr;
    }
    int32_t GetIndex(const IControlView* widget) const override
    {
        const auto found = std::find(fChildren.begin(), fChildren.end(), widget);
        return found == fChildren.end() ? -1 : static_cast<int32_t>(found - fChildren.begin());
    }
    IControlView* FindWidget(WidgetID widgetID, int32_t depth) const override
    {
        if (depth < 1) return nullptr;
        for (IControlView* child : fChildren) {
            if (child->GetWidgetID() == widgetID) return child;
            InterfacePtr<IPanelControlData> panel(child, IID_IPANELCONTROLDATA);
            if (panel)
                if (IControlView* found = panel->FindWidget(widgetID, depth - 1)) return found;
        }
        return nullptr;
    }
    void AddWidget(IControlView* widget, int32_t at) override
    {
        if (!widget) return;
        widget->AddRef();
        if (at < 0 || at >= Length()) fChildren.push_back(widget);
        else fChildren.insert(fChildren.begin() + at, widget);
        InterfacePtr<IWidgetParent> parent(widget, IID_IWIDGETPARENT);
        if (parent) parent->SetParent(Boss());
    }
    void RemoveWidget(int32_t index) override
    {
        if (index < 0 || index >= Length()) return;
        IControlView* widget = fChildren[static_cast<size_t>(index)];
        fChildren.erase(fChildren.begin() + index);
        InterfacePtr<IWidgetParent> parent(widget, IID_IWIDGETPARENT);
        if (parent) parent->SetParent(nullptr);
        widget->Release();
    }
    void RemoveWidget(IControlView* widget) override { RemoveWidget(GetIndex(widget)); }
    void ReleaseAll() override
    {
        while (!fChildren.empty()) RemoveWidget(Length() - 1);
    }

private:
    std::vector<IControlView*> fChildren;
};

class WidgetParent : public CPMUnknown<IWidgetParent> {
public:
    explicit WidgetParent(IPMUnknown* boss) : CPMUnknown(boss) {}
    IPMUnknown* GetParent() const override { return fParent; }
    void SetParent(IPMUnknown* parent) override { fParent = parent; }
    IPMUnknown* QueryParentFor(InterfaceID interfaceID) const override
    {
        // The depth guard stops a cycle of parents.
        IPMUnknown* current = fParent;
        for (int depth = 0; current && depth < 256; ++depth) {
            if (IPMUnknown* answer = current->QueryInterface(interfaceID)) return answer;
            InterfacePtr<IWidgetParent> up(current, IID_IWIDGETPARENT);
            current = up ? up->GetParent() : nullptr;
        }
        return nullptr;
    }

private:
    IPMUnknown* fParent = nullptr;
};

// ---- Subject

class Subject : public CPMUnknown<ISubject> {
public:
    explicit Subject(IPMUnknown* boss) : CPMUnknown(boss) {}
    void AttachObserver(IObserver* observer, InterfaceID protocol) override
    {
        if (!observer || IsAttached(observer, protocol)) return;
        fEntries.push_back({observer, protocol});
    }
    void DetachObserver(IObserver* observer, InterfaceID protocol) override
    {
        std::erase_if(fEntries, [&](const Entry& e) { return e.observer == observer && e.protocol == protocol; });
    }
    bool IsAttached(const IObserver* observer, InterfaceID protocol) const override
    {
        return std::any_of(fEntries.begin(), fEntries.end(),
                           [&](const Entry& e) { return e.observer == observer && e.protocol == protocol; });
    }
    int32_t CountObservers() const override { return static_cast<int32_t>(fEntries.size()); }
    void Change(ClassID message, InterfaceID protocol, void* changedBy) override
    {
        if (fFlag) return;
        // The subject's boss stays alive while its observers run, whatever they release.
        InterfacePtr<IPMUnknown> keep(Boss(), IID_IUNKNOWN);
        const std::vector<Entry> entries = fEntries;
        for (const Entry& entry : entries) {
            if (entry.protocol != protocol || !IsAttached(entry.observer, protocol)) continue;
            // So does the observer's: a dialog's observer that closes its dialog (which may release the last
            // reference to it) still runs to its end.
            InterfacePtr<IPMUnknown> keepObserver(entry.observer, IID_IUNKNOWN);
            entry.observer->Update(message, this, protocol, changedBy);
        }
    }
    void SetSubjectFlag(bool flag) override { fFlag = flag; }
    bool GetSubjectFlag() const override { return fFlag; }

private:
    struct Entry {
        IObserver* observer;
        InterfaceID protocol;
    };
    std::vector<Entry> fEntries;
    bool fFlag = false;
};

// ---- Texts

class TextControlData : public CPMUnknown<ITextControlData> {
public:
    explicit TextControlData(IPMUnknown* boss) : CPMUnknown(boss) {}
    void SetString(const PMString& text, bool invalidate, bool notify) override
    {
        fText = text;
        if (fText.IsTranslatable()) fText.Translate();
        fText.SetTranslatable(false);
        // A shorter text leaves the selection within it.
        InterfacePtr<IEditBoxAttributes> edit(this, IID_IEDITBOXATTRIBUTES);
        if (edit) {
            int32_t start = 0, end = 0;
            edit->GetSelection(start, end);
            edit->SetSelection(start, end);
        }
        if (invalidate) InvalidateWidget(this);
        if (notify) Notify(this, kTextChangedMessage, IID_ITEXTCONTROLDATA);
    }
    PMString GetString() const override { return fText; }

private:
    PMString fText;
};

class EditBoxAttributes : public CPMUnknown<IEditBoxAttributes> {
public:
    explicit EditBoxAttributes(IPMUnknown* boss) : CPMUnknown(boss) {}
    int32_t GetMaxNumChars() const override { return fMaximum; }
    void SetMaxNumChars(int32_t maximum) override { fMaximum = std::max(0, maximum); }
    void SetSelection(int32_t start, int32_t end) override
    {
        InterfacePtr<ITextControlData> text(this, IID_ITEXTCONTROLDATA);
        const int32_t length = text ? text->GetString().CharCount() : 0;
        fStart = std::clamp(start, 0, length);
        fEnd = std::clamp(end, fStart, length);
    }
    void GetSelection(int32_t& start, int32_t& end) const override
    {
        start = fStart;
        end = fEnd;
    }

private:
    int32_t fMaximum = 0;
    int32_t fStart = 0;
    int32_t fEnd = 0;
};

// Numeric edit boxes of the three kinds.
template <ITextValue::Kind kKind>
class TextValue : public CPMUnknown<ITextValue> {
public:
    explicit TextValue(IPMUnknown* boss) : CPMUnknown(boss) {}
    Kind GetKind() const override { return kKind; }
    double GetTextAsValue(bool* ok) const override
    {
        InterfacePtr<ITextControlData> text(this, IID_ITEXTCONTROLDATA);
        std::string s = text ? text->GetString().GetUTF8String() : std::string();
        double factor = 1;
        if constexpr (kKind == Kind::kMeasurement) {
            // A unit after the number: points (the default), inches or millimetres.
            while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.pop_back();
            struct Unit { const char* name; double points; };
            static constexpr Unit kUnits[] = {{"pt", 1}, {"in", 72}, {"mm", 72 / 25.4}};
            for (const Unit& unit : kUnits) {
                const std::string name = unit.name;
                if (s.size() > name.size() && s.compare(s.size() - name.size(), name.size(), name) == 0) {
                    s.resize(s.size() - name.size());
                    factor = unit.points;
                    break;
                }
            }
        }
        bool good = false;
        const double value = PMString(s).GetAsDouble(&good);
        // "inf" and "nan" read as numbers but are none that a user means; a not-a-number would slip through
        // every range check of a controller.
        if (!std::isfinite(value)) good = false;
        if (ok) *ok = good;
        return good ? value * factor : 0.0;
    }
    void SetTextFromValue(double value, bool invalidate, bool notify) override
    {
        InterfacePtr<ITextControlData> text(this, IID_ITEXTCONTROLDATA);
        if (!text) return;
        std::string s;
        if constexpr (kKind == Kind::kInteger) {
            PMString number;
            number.AppendNumber(std::llround(value));
            s = number.GetUTF8String();
        } else {
            char buffer[64];
            std::snprintf(buffer, sizeof buffer, "%.4f", value);
            s = buffer;
            while (s.back() == '0') s.pop_back();
            if (s.back() == '.') s.pop_back();
            if (s == "-0") s = "0";
            if constexpr (kKind == Kind::kMeasurement) s += " pt";
        }
        PMString shown(s);
        shown.SetTranslatable(false);
        text->SetString(shown, invalidate, notify);
    }
};

// ---- Check boxes and buttons

class TriStateControlData : public CPMUnknown<ITriStateControlData> {
public:
    explicit TriStateControlData(IPMUnknown* boss) : CPMUnknown(boss) {}
    TriState GetState() const override { return fState; }
    void SetState(TriState state, bool invalidate, bool notify) override
    {
        if (state != kUnselected && state != kUnknown && state != kSelected) return;
        fState = state;
        if (invalidate) InvalidateWidget(this);
        if (notify)
            Notify(this, state == kSelected ? kTrueStateMessage : state == kUnknown ? kMixedStateMessage : kFalseStateMessage,
                   IID_ITRISTATECONTROLDATA);
    }

private:
    TriState fState = kUnselected;
};

class BooleanControlData : public CPMUnknown<IBooleanControlData> {
public:
    explicit BooleanControlData(IPMUnknown* boss) : CPMUnknown(boss) {}
    bool IsSelected() const override { return fSelected; }
    void Select(bool invalidate, bool notify) override { Set(true, invalidate, notify); }
    void Deselect(bool invalidate, bool notify) override { Set(false, invalidate, notify); }

protected:
    virtual void Set(bool selected, bool invalidate, bool notify)
    {
        fSelected = selected;
        if (invalidate) InvalidateWidget(this);
        if (notify) Notify(this, selected ? kTrueStateMessage : kFalseStateMessage, IID_IBOOLEANCONTROLDATA);
    }
    bool fSelected = false;
};

// A push button: selecting it presses it, and it stays unselected.
class ButtonControlData : public BooleanControlData {
public:
    explicit ButtonControlData(IPMUnknown* boss) : BooleanControlData(boss) {}

protected:
    void Set(bool selected, bool invalidate, bool notify) override
    {
        BooleanControlData::Set(selected, invalidate, notify);
        fSelected = false;
    }
};

class RadioButtonControlData : public BooleanControlData {
public:
    explicit RadioButtonControlData(IPMUnknown* boss) : BooleanControlData(boss) {}

protected:
    void Set(bool selected, bool invalidate, bool notify) override
    {
        if (selected) {
            // The other radio buttons of the same panel go off.
            InterfacePtr<IWidgetParent> parent(this, IID_IWIDGETPARENT);
            InterfacePtr<IPanelControlData> panel(parent ? parent->GetParent() : nullptr, IID_IPANELCONTROLDATA);
            for (int32_t i = 0; panel && i < panel->Length(); ++i) {
                InterfacePtr<IBooleanControlData> other(panel->GetWidget(i), IID_IBOOLEANCONTROLDATA);
                auto* radio = dynamic_cast<RadioButtonControlData*>(other.get());
                if (radio && radio != this && radio->IsSelected()) radio->Deselect(invalidate, notify);
            }
        }
        BooleanControlData::Set(selected, invalidate, notify);
    }
};

// ---- Drop-down lists

class DropDownListController;

class StringListControlData : public CPMUnknown<IStringListControlData> {
public:
    explicit StringListControlData(IPMUnknown* boss) : CPMUnknown(boss) {}
    void AddString(const PMString& item, int32_t index, bool invalidate, bool notify) override;
    void RemoveString(int32_t index, bool invalidate, bool notify) override;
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
        PMString shown = GetString(index);
        if (shown.IsTranslatable()) shown.Translate();
        return shown;
    }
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
        if (index < -1 || index >= length) return;
        const bool changed = index != fSelected;
        fSelected = index;
        if (invalidate) InvalidateWidget(this);
        if (notify && changed) Notify(this, kPopupChangeStateMessage, IID_ISTRINGLISTCONTROLDATA);
    }
    void Deselect(bool invalidate, bool notify) override { Select(-1, invalidate, notify); }
    int32_t GetSelected() const override { return fSelected; }
    void EnableItem(int32_t index, bool enable, bool notify) override
    {
        if (index < 0 || index >= static_cast<int32_t>(fDisabled.size())) return;
        fDisabled[static_cast<size_t>(index)] = !enable;
        InvalidateWidget(this);
        if (notify) Notify(this, kPopupChangeStateMessage, IID_ISTRINGLISTCONTROLDATA);
    }
    bool IsItemEnabled(int32_t index) const override
    {
        return index >= 0 && index < static_cast<int32_t>(fDisabled.size()) && !fDisabled[static_cast<size_t>(index)];
    }

    // Keeps the selection and the disabled items on their items as the list changes.
    void ItemInserted(int32_t index)
    {
        fDisabled.insert(fDisabled.begin() + index, false);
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
        if (fSelected > index) --fSelected;
        return false;
    }

private:
    int32_t fSelected = -1;
    std::vector<bool> fDisabled;
};

DropDownListController* StringListControlData::Controller() const
{
    InterfacePtr<IDropDownListController> controller(this, IID_IDROPDOWNLISTCONTROLLER);
    return dynamic_cast<DropDownListController*>(controller.get());
}

void StringListControlData::AddString(const PMString& item, int32_t index, bool invalidate, bool)
{
    if (index < 0 || index > Length()) index = Length();
    fItems.insert(fItems.begin() + index, item);
    if (auto* controller = Controller()) controller->ItemInserted(index);
    if (invalidate) InvalidateWidget(this);
}

void StringListControlData::RemoveString(int32_t index, bool invalidate, bool notify)
{
    if (index < 0 || index >= Length()) return;
    fItems.erase(fItems.begin() + index);
    const bool selectionGone = Controller() && Controller()->ItemRemoved(index);
    if (invalidate) InvalidateWidget(this);
    if (notify && selectionGone) Notify(this, kPopupChangeStateMessage, IID_ISTRINGLISTCONTROLDATA);
}

// ---- List boxes

class ListBoxController;

class ListBoxAttributes : public CPMUnknown<IListBoxAttributes> {
public:
    explicit ListBoxAttributes(IPMUnknown* boss) : CPMUnknown(boss) {}
    RsrcID GetRowRsrcID() const override { return fRowRsrcID; }
    void SetRowRsrcID(RsrcID rsrcID) override { fRowRsrcID = rsrcID; }
    int32_t GetColumnCount() const override { return fColumns; }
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

class ListControlData : public CPMUnknown<IListControlData> {
public:
    explicit ListControlData(IPMUnknown* boss) : CPMUnknown(boss) {}
    ~ListControlData() override
    {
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
        if (parent) parent->SetParent(nullptr);
        row->Release();
    }
    std::vector<IControlView*> fRows;
    int32_t fRefreshes = 0;
};

void ListBoxAttributes::SetUpdates(bool on)
{
    const bool resumed = on && !fUpdates;
    fUpdates = on;
    if (resumed) {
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
        const bool multiple = extend && attributes && attributes->IsMultipleSelection();
        std::vector<int32_t> selection = multiple ? fSelected : std::vector<int32_t>{};
        if (std::find(selection.begin(), selection.end(), index) == selection.end()) selection.push_back(index);
        std::sort(selection.begin(), selection.end());
        SetSelection(std::move(selection), invalidate, notify);
    }
    void Deselect(int32_t index, bool invalidate, bool notify) override
    {
        std::vector<int32_t> selection = fSelected;
        std::erase(selection, index);
        SetSelection(std::move(selection), invalidate, notify);
    }
    void DeselectAll(bool invalidate, bool notify) override { SetSelection({}, invalidate, notify); }
    int32_t GetSelected() const override { return fSelected.empty() ? -1 : fSelected.front(); }
    std::vector<int32_t> GetSelectedItems() const override { return fSelected; }
    bool IsSelected(int32_t index) const override
    {
        return std::find(fSelected.begin(), fSelected.end(), index) != fSelected.end();
    }

    void RowInserted(int32_t index)
    {
        for (int32_t& row : fSelected)
            if (row >= index) ++row;
    }
    void RowRemoved(int32_t index)
    {
        std::erase(fSelected, index);
        for (int32_t& row : fSelected)
            if (row > index) --row;
    }

private:
    void SetSelection(std::vector<int32_t> selection, bool invalidate, bool notify)
    {
        const bool changed = selection != fSelected;
        fSelected = std::move(selection);
        if (invalidate) InvalidateWidget(this);
        if (notify && changed) Notify(this, kListSelectionChangedMessage, IID_ILISTCONTROLDATA);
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
    row->AddRef();
    fRows.insert(fRows.begin() + index, row);
    InterfacePtr<IWidgetParent> parent(row, IID_IWIDGETPARENT);
    if (parent) parent->SetParent(Boss());
    if (auto* controller = Controller()) controller->RowInserted(index);
    if (invalidate) Refresh();
}

void ListControlData::Remove(int32_t index, bool invalidate)
{
    if (index < 0 || index >= Length()) return;
    IControlView* row = fRows[static_cast<size_t>(index)];
    fRows.erase(fRows.begin() + index);
    if (auto* controller = Controller()) controller->RowRemoved(index);
    Drop(row);
    if (invalidate) Refresh();
}

// ---- Tree views

class TreeViewController : public CPMUnknown<ITreeViewController> {
public:
    explicit TreeViewController(IPMUnknown* boss) : CPMUnknown(boss) {}
    void AddNode(const NodePath& path) override
    {
        std::vector<Node>* level = &fTop;
        for (const PMString& name : path) {
            auto found = std::find_if(level->begin(), level->end(), [&](const Node& n) { return n.name == name; });
            if (found == level->end()) {
                level->push_back({name, false, {}});
                found = level->end() - 1;
            }
            level = &found->children;
        }
    }
    void Clear() override
    {
        fTop.clear();
        fSelected.clear();
    }
    bool HasNode(const NodePath& path) const override { return !path.empty() && Find(path); }
    std::vector<PMString> GetChildren(const NodePath& path) const override
    {
        const std::vector<Node>* level = &fTop;
        if (!path.empty()) {
            const Node* node = Find(path);
            if (!node) return {};
            level = &node->children;
        }
        std::vector<PMString> names;
        for (const Node& child : *level) names.push_back(child.name);
        return names;
    }
    bool Expand(const NodePath& path, bool expand) override
    {
        Node* node = path.empty() ? nullptr : const_cast<Node*>(Find(path));
        if (!node) return false;
        node->expanded = expand;
        InvalidateWidget(this);
        return true;
    }
    bool IsExpanded(const NodePath& path) const override
    {
        const Node* node = path.empty() ? nullptr : Find(path);
        return node && node->expanded;
    }
    bool Select(const NodePath& path, bool notify) override
    {
        if (!HasNode(path)) return false;
        const bool changed = path != fSelected;
        fSelected = path;
        InvalidateWidget(this);
        if (notify && changed) Notify(this, kListSelectionChangedMessage, IID_ITREEVIEWCONTROLLER);
        return true;
    }
    NodePath GetSelected() const override { return fSelected; }

private:
    struct Node {
        PMString name;
        bool expanded;
        std::vector<Node> children;
    };
    const Node* Find(const NodePath& path) const
    {
        const std::vector<Node>* level = &fTop;
        const Node* node = nullptr;
        for (const PMString& name : path) {
            const auto found = std::find_if(level->begin(), level->end(), [&](const Node& n) { return n.name == name; });
            if (found == level->end()) return nullptr;
            node = &*found;
            level = &found->children;
        }
        return node;
    }
    std::vector<Node> fTop;
    NodePath fSelected;
};

// ---- Small data

class IntData : public CPMUnknown<IIntData> {
public:
    explicit IntData(IPMUnknown* boss) : CPMUnknown(boss) {}
    int32_t Get() const override { return fValue; }
    void Set(int32_t value) override { fValue = value; }

private:
    int32_t fValue = 0;
};

class RealNumberData : public CPMUnknown<IRealNumberData> {
public:
    explicit RealNumberData(IPMUnknown* boss) : CPMUnknown(boss) {}
    double GetRealNumber() const override { return fValue; }
    void SetRealNumber(double value) override { fValue = value; }

private:
    double fValue = 0;
};

class PictureResourceData : public CPMUnknown<IPictureResourceData> {
public:
    explicit PictureResourceData(IPMUnknown* boss) : CPMUnknown(boss) {}
    RsrcID GetRsrcID() const override { return fNormal; }
    void SetRsrcID(RsrcID rsrcID) override { fNormal = rsrcID; }
    RsrcID GetSelectedRsrcID() const override { return fSelected; }
    void SetSelectedRsrcID(RsrcID rsrcID) override { fSelected = rsrcID; }

private:
    RsrcID fNormal = 0;
    RsrcID fSelected = 0;
};

// ---- Progress bars

void CollectStaticTexts(IPanelControlData* panel, std::vector<PMString>& texts)
{
    for (int32_t i = 0; panel && i < panel->Length(); ++i) {
        IControlView* widget = panel->GetWidget(i);
        if (!widget->IsVisible()) continue;
        InterfacePtr<ITextControlData> text(widget, IID_ITEXTCONTROLDATA);
        InterfacePtr<IEditBoxAttributes> edit(widget, IID_IEDITBOXATTRIBUTES);
        InterfacePtr<IBooleanControlData> button(widget, IID_IBOOLEANCONTROLDATA);
        InterfacePtr<ITriStateControlData> box(widget, IID_ITRISTATECONTROLDATA);
        if (text && !edit && !button && !box && !text->GetString().IsEmpty()) texts.push_back(text->GetString());
        InterfacePtr<IPanelControlData> inner(widget, IID_IPANELCONTROLDATA);
        if (inner) CollectStaticTexts(inner, texts);
    }
}

class ProgressBarControlData : public CPMUnknown<IProgressBarControlData> {
public:
    explicit ProgressBarControlData(IPMUnknown* boss) : CPMUnknown(boss) {}
    void SetRange(int32_t minimum, int32_t maximum) override
    {
        fMinimum = minimum;
        fMaximum = std::max(minimum, maximum);
        fValue = std::clamp(fValue, fMinimum, fMaximum);
    }
    int32_t GetMinimum() const override { return fMinimum; }
    int32_t GetMaximum() const override { return fMaximum; }
    void SetValue(int32_t value, bool invalidate, bool notify) override
    {
        fValue = std::clamp(value, fMinimum, fMaximum);
        if (invalidate) InvalidateWidget(this);
        if (!notify) return;
        Notify(this, kProgressChangedMessage, IID_IPROGRESSBARCONTROLDATA);
        InterfacePtr<IWidgetParent> parent(this, IID_IWIDGETPARENT);
        InterfacePtr<IDialog> dialog(parent ? static_cast<IDialog*>(parent->QueryParentFor(IID_IDIALOG)) : nullptr);
        if (!dialog || !dialog->IsOpen()) return;
        ProgressReport report;
        InterfacePtr<IWindow> window(dialog, IID_IWINDOW);
        if (window) report.title = window->GetTitle();
        report.texts = GetStaticTexts(dialog->GetDialogPanel());
        report.value = fValue;
        report.minimum = fMinimum;
        report.maximum = fMaximum;
        GetUIDriver().ShowProgress(report);
    }
    int32_t GetValue() const override { return fValue; }

private:
    int32_t fMinimum = 0;
    int32_t fMaximum = 100;
    int32_t fValue = 0;
};

}  // namespace

// ---- Clicks, tips and texts

std::vector<PMString> GetStaticTexts(IPanelControlData* panel)
{
    std::vector<PMString> texts;
    CollectStaticTexts(panel, texts);
    return texts;
}

bool DVControlEventHandler::LButtonUp(const UIEvent&)
{
    InterfacePtr<ITriStateControlData> box(this, IID_ITRISTATECONTROLDATA);
    if (box) {
        box->SetState(box->IsSelected() ? ITriStateControlData::kUnselected : ITriStateControlData::kSelected);
        return true;
    }
    InterfacePtr<IBooleanControlData> button(this, IID_IBOOLEANCONTROLDATA);
    if (!button) return false;
    // A picture button toggles; push and radio buttons select (a push button is pressed).
    InterfacePtr<IPictureResourceData> pictures(this, IID_IPICTURERSRCDATA);
    if (pictures && button->IsSelected()) button->Deselect();
    else button->Select();
    return true;
}

bool ClickWidget(IControlView* widget)
{
    if (!widget || !widget->IsEnabled() || !widget->IsVisible()) return false;
    InterfacePtr<IEventHandler> handler(widget, IID_IEVENTHANDLER);
    if (!handler) return false;
    const PMRect frame = widget->GetFrame();
    const UIEvent event{{frame.Width() / 2, frame.Height() / 2}, 1};
    const bool down = handler->LButtonDn(event);
    const bool up = handler->LButtonUp(event);
    return down || up;
}

PMString GetTipText(IControlView* widget)
{
    InterfacePtr<ITip> tip(widget, IID_ITIP);
    if (!tip) return PMString();
    const PMRect frame = widget->GetFrame();
    return tip->GetTipText({frame.Width() / 2, frame.Height() / 2});
}

// ---- Classes

namespace {

constexpr InterfaceEntry kWidgetInterfaces[] = {
    {IID_ICONTROLVIEW, kControlViewImpl},
    {IID_IWIDGETPARENT, kWidgetParentImpl},
    {IID_ISUBJECT, kSubjectImpl},
    {IID_IEVENTHANDLER, kControlEventHandlerImpl},
};
constexpr InterfaceEntry kPanelInterfaces[] = {{IID_IPANELCONTROLDATA, kPanelControlDataImpl}};
constexpr InterfaceEntry kTextInterfaces[] = {{IID_ITEXTCONTROLDATA, kTextControlDataImpl}};
constexpr InterfaceEntry kEditInterfaces[] = {
    {IID_ITEXTCONTROLDATA, kTextControlDataImpl}, {IID_IEDITBOXATTRIBUTES, kEditBoxAttributesImpl}};
constexpr InterfaceEntry kIntEditInterfaces[] = {{IID_ITEXTVALUE, kIntTextValueImpl}};
constexpr InterfaceEntry kRealEditInterfaces[] = {{IID_ITEXTVALUE, kRealTextValueImpl}};
constexpr InterfaceEntry kMeasureEditInterfaces[] = {{IID_ITEXTVALUE, kMeasureTextValueImpl}};
constexpr InterfaceEntry kCheckBoxInterfaces[] = {
    {IID_ITRISTATECONTROLDATA, kTriStateControlDataImpl}, {IID_ITEXTCONTROLDATA, kTextControlDataImpl}};
constexpr InterfaceEntry kRadioInterfaces[] = {
    {IID_IBOOLEANCONTROLDATA, kRadioButtonControlDataImpl}, {IID_ITEXTCONTROLDATA, kTextControlDataImpl}};
constexpr InterfaceEntry kButtonInterfaces[] = {
    {IID_IBOOLEANCONTROLDATA, kButtonControlDataImpl}, {IID_ITEXTCONTROLDATA, kTextControlDataImpl}};
constexpr InterfaceEntry kPictureButtonInterfaces[] = {
    {IID_IBOOLEANCONTROLDATA, kBooleanControlDataImpl}, {IID_IPICTURERSRCDATA, kPictureResourceDataImpl}};
constexpr InterfaceEntry kDropDownInterfaces[] = {
    {IID_ISTRINGLISTCONTROLDATA, kStringListControlDataImpl}, {IID_IDROPDOWNLISTCONTROLLER, kDropDownListControllerImpl}};
constexpr InterfaceEntry kListBoxInterfaces[] = {
    {IID_ILISTCONTROLDATA, kListControlDataImpl},
    {IID_ILISTBOXCONTROLLER, kListBoxControllerImpl},
    {IID_ILISTBOXATTRIBUTES, kListBoxAttributesImpl},
};
constexpr InterfaceEntry kRowInterfaces[] = {{IID_IINTDATA, kIntDataImpl}};
constexpr InterfaceEntry kTreeInterfaces[] = {{IID_ITREEVIEWCONTROLLER, kTreeViewControllerImpl}};
constexpr InterfaceEntry kProgressInterfaces[] = {{IID_IPROGRESSBARCONTROLDATA, kProgressBarControlDataImpl}};
constexpr InterfaceEntry kColorSampleInterfaces[] = {
    {IID_ITEXTCONTROLDATA, kTextControlDataImpl}, {IID_IREALNUMBERDATA, kRealNumberDataImpl}};

}  // namespace

void RegisterWidgetImplementations(ObjectModel& model)
{
    RegisterHostImplementation<DVControlView>(model, kControlViewImpl);
    RegisterHostImplementation<PanelControlData>(model, kPanelControlDataImpl);
    RegisterHostImplementation<WidgetParent>(model, kWidgetParentImpl);
    RegisterHostImplementation<Subject>(model, kSubjectImpl);
    RegisterHostImplementation<TextControlData>(model, kTextControlDataImpl);
    RegisterHostImplementation<EditBoxAttributes>(model, kEditBoxAttributesImpl);
    RegisterHostImplementation<TextValue<ITextValue::Kind::kInteger>>(model, kIntTextValueImpl);
    RegisterHostImplementation<TextValue<ITextValue::Kind::kReal>>(model, kRealTextValueImpl);
    RegisterHostImplementation<TextValue<ITextValue::Kind::kMeasurement>>(model, kMeasureTextValueImpl);
    RegisterHostImplementation<TriStateControlData>(model, kTriStateControlDataImpl);
    RegisterHostImplementation<ButtonControlData>(model, kButtonControlDataImpl);
    RegisterHostImplementation<RadioButtonControlData>(model, kRadioButtonControlDataImpl);
    RegisterHostImplementation<BooleanControlData>(model, kBooleanControlDataImpl);
    RegisterHostImplementation<StringListControlData>(model, kStringListControlDataImpl);
    RegisterHostImplementation<DropDownListController>(model, kDropDownListControllerImpl);
    RegisterHostImplementation<ListControlData>(model, kListControlDataImpl);
    RegisterHostImplementation<ListBoxController>(model, kListBoxControllerImpl);
    RegisterHostImplementation<ListBoxAttributes>(model, kListBoxAttributesImpl);
    RegisterHostImplementation<TreeViewController>(model, kTreeViewControllerImpl);
    RegisterHostImplementation<IntData>(model, kIntDataImpl);
    RegisterHostImplementation<RealNumberData>(model, kRealNumberDataImpl);
    RegisterHostImplementation<ProgressBarControlData>(model, kProgressBarControlDataImpl);
    RegisterHostImplementation<PictureResourceData>(model, kPictureResourceDataImpl);
    RegisterHostImplementation<DVControlEventHandler>(model, kControlEventHandlerImpl);

    const PluginID host = kHostPluginID;
    model.AddClass(host, kBaseWidgetBoss, ClassID(), kWidgetInterfaces);
    model.AddClass(host, kGenericPanelWidgetBoss, kBaseWidgetBoss, kPanelInterfaces);
    model.AddClass(host, kStaticTextWidgetBoss, kBaseWidgetBoss, kTextInterfaces);
    model.AddClass(host, kTextEditBoxWidgetBoss, kBaseWidgetBoss, kEditInterfaces);
    model.AddClass(host, kIntEditBoxWidgetBoss, kTextEditBoxWidgetBoss, kIntEditInterfaces);
    model.AddClass(host, kRealEditBoxWidgetBoss, kTextEditBoxWidgetBoss, kRealEditInterfaces);
    model.AddClass(host, kMeasureEditBoxWidgetBoss, kTextEditBoxWidgetBoss, kMeasureEditInterfaces);
    model.AddClass(host, kCheckBoxWidgetBoss, kBaseWidgetBoss, kCheckBoxInterfaces);
    model.AddClass(host, kRadioButtonWidgetBoss, kBaseWidgetBoss, kRadioInterfaces);
    model.AddClass(host, kButtonWidgetBoss, kBaseWidgetBoss, kButtonInterfaces);
    model.AddClass(host, kPictureButtonWidgetBoss, kBaseWidgetBoss, kPictureButtonInterfaces);
    model.AddClass(host, kIconWidgetBoss, kBaseWidgetBoss, {});
    model.AddClass(host, kDropDownListWidgetBoss, kBaseWidgetBoss, kDropDownInterfaces);
    model.AddClass(host, kListBoxWidgetBoss, kBaseWidgetBoss, kListBoxInterfaces);
    model.AddClass(host, kListRowWidgetBoss, kGenericPanelWidgetBoss, kRowInterfaces);
    model.AddClass(host, kTreeViewWidgetBoss, kBaseWidgetBoss, kTreeInterfaces);
    model.AddClass(host, kProgressBarWidgetBoss, kBaseWidgetBoss, kProgressInterfaces);
    model.AddClass(host, kColorSampleWidgetBoss, kBaseWidgetBoss, kColorSampleInterfaces);
}
