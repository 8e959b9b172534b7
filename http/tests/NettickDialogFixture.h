// Nettick's fixture with what the dialog tests read of an open dialog: widget texts, states, pop-up items and
// list rows.
#pragma once

#include <string>
#include <vector>

#include "common/foundation/WidgetAccessors.h"
#include "host/om/InterfacePtr.h"
#include "host/ui/IControlView.h"
#include "host/ui/IDialog.h"
#include "host/ui/IListControlData.h"
#include "host/ui/IPanelControlData.h"
#include "host/ui/IStringListControlData.h"
#include "host/ui/ITextControlData.h"
#include "http/tests/NettickFixture.h"

// Lets a dialog test read widgets by their ID and compare plain C++ values. The helpers start from
// the dialog's panel, find the widget and ask its view for the interface that holds the wanted
// data, so they keep no state and always show the dialog as it is at the call. Where a helper
// looks up the view itself, a missing widget gives a harmless value such as false, an empty text
// or -1 instead of a crash. AllTexts starts from a panel instead, so that it can call itself for
// rows and children.
class NettickDialogFixture : public NettickFixture {
protected:
    static std::string Text(IDialog& dialog, WidgetID widget)
    {
        PMString text;
        GetWidgetText(dialog.GetDialogPanel(), widget, text);
        return text.GetUTF8String();
    }
    // Only a return value of 1 counts as enabled; whatever else IsWidgetEnabled answers reads as
    // false.
    static bool Enabled(IDialog& dialog, WidgetID widget) { return IsWidgetEnabled(dialog.GetDialogPanel(), widget) == 1; }
    static bool Visible(IDialog& dialog, WidgetID widget)
    {
        IControlView* view = FindPanelWidgetByID(dialog.GetDialogPanel(), widget);
        // A widget that is not found counts as not visible, so a false here does not prove that
        // the widget exists.
        return view && view->IsVisible();
    }
    static int32_t Selected(IDialog& dialog, WidgetID widget)
    {
        return GetSelectedListIndex(dialog.GetDialogPanel(), widget);
    }
    static int16_t CheckBox(IDialog& dialog, WidgetID widget) { return GetCheckBoxState(dialog.GetDialogPanel(), widget); }
    // The pop-up's items as the user reads them.
    static std::vector<std::string> Items(IDialog& dialog, WidgetID widget)
    {
        InterfacePtr<IStringListControlData> list(FindPanelWidgetByID(dialog.GetDialogPanel(), widget),
                                                  IID_ISTRINGLISTCONTROLDATA);
        std::vector<std::string> items;
        // The list is tested in the loop condition, so a widget that is missing or is no string
        // list gives no items.
        for (int32_t i = 0; list && i < list->Length(); ++i) items.push_back(list->GetDisplayString(i).GetUTF8String());
        return items;
    }
    static std::string SelectedItem(IDialog& dialog, WidgetID widget)
    {
        const std::vector<std::string> items = Items(dialog, widget);
        const int32_t index = Selected(dialog, widget);
        // An index outside the items gives "(none)": with three items that is -1 or 3, for
        // instance.
        return index >= 0 && static_cast<size_t>(index) < items.size() ? items[static_cast<size_t>(index)] : "(none)";
    }
    static int32_t RowCount(IDialog& dialog, WidgetID list)
    {
        InterfacePtr<IListControlData> rows(FindPanelWidgetByID(dialog.GetDialogPanel(), list), IID_ILISTCONTROLDATA);
        // -1 means that there is no such list, 0 that the list is empty.
        return rows ? rows->Length() : -1;
    }
    static std::string Cell(IDialog& dialog, WidgetID list, int32_t row, WidgetID column)
    {
        InterfacePtr<IListControlData> rows(FindPanelWidgetByID(dialog.GetDialogPanel(), list), IID_ILISTCONTROLDATA);
        IControlView* rowView = rows ? rows->GetRow(row) : nullptr;
        InterfacePtr<IPanelControlData> cells(rowView, IID_IPANELCONTROLDATA);
        // Each step is tested before the next one uses it, so a missing list, row or column gives
        // an empty text, just as an empty cell does. Check RowCount first where the difference
        // matters.
        InterfacePtr<ITextControlData> cell(cells ? cells->FindWidget(column, IPanelControlData::kAnyDepth) : nullptr,
                                            IID_ITEXTCONTROLDATA);
        return cell ? cell->GetString().GetUTF8String() : std::string();
    }
    // Every text any widget of the dialog shows, at any depth (list rows too).
    static std::vector<std::string> AllTexts(IPanelControlData* panel)
    {
        std::vector<std::string> texts;
        // A null panel ends the recursion: a widget without children and a row without cells
        // simply add nothing.
        for (int32_t i = 0; panel && i < panel->Length(); ++i) {
            IControlView* widget = panel->GetWidget(i);
            InterfacePtr<ITextControlData> text(widget, IID_ITEXTCONTROLDATA);
            if (text) texts.push_back(text->GetString().GetUTF8String());
            // Rows are fetched through the list's own interface and searched like panels of their
            // own. A widget that is both a list and a panel is searched both ways, so look for
            // whether a text is present, not how often.
            InterfacePtr<IListControlData> rows(widget, IID_ILISTCONTROLDATA);
            for (int32_t r = 0; rows && r < rows->Length(); ++r) {
                InterfacePtr<IPanelControlData> cells(rows->GetRow(r), IID_IPANELCONTROLDATA);
                for (const std::string& t : AllTexts(cells)) texts.push_back(t);
            }
            InterfacePtr<IPanelControlData> children(widget, IID_IPANELCONTROLDATA);
            for (const std::string& t : AllTexts(children)) texts.push_back(t);
        }
        return texts;
    }
};
