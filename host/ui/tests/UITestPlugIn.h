// A small plug-in linked into the UI tests: a settings dialog (text edit with a maximum length, integer and
// measurement fields, check box, radio buttons, drop-down list with translatable items, a list box whose rows
// hold two text cells and an icon, a progress bar, OK and cancel) with its controller and observer; a
// selectable dialog with two panels; a palette panel; an action component; a colour-sample view that draws
// and a widget with a tip.
#pragma once

#include <string>
#include <vector>

#include "host/om/IPlugIn.h"
#include "host/ui/IControlView.h"

namespace uitest {

constexpr uint32_t kPrefix = 0x7B0000;
constexpr PluginID kPluginID{kPrefix};

// Views.
constexpr int32_t kSettingsDialogRsrc = 1;
constexpr int32_t kRowRsrc = 2;
constexpr int32_t kProgressDialogRsrc = 3;
constexpr int32_t kSelectableDialogRsrc = 4;
constexpr int32_t kFirstPanelRsrc = 5;
constexpr int32_t kSecondPanelRsrc = 6;
constexpr int32_t kPaletteRsrc = 7;
constexpr int32_t kPlainPanelRsrc = 8;
constexpr int32_t kLayoutPanelRsrc = 9;

// Widgets of the settings dialog.
constexpr WidgetID kNameEdit{kPrefix + 0x10};       // at most 8 characters
constexpr WidgetID kCountEdit{kPrefix + 0x11};      // whole number, valid from 1 to 99
constexpr WidgetID kWidthEdit{kPrefix + 0x12};      // measurement
constexpr WidgetID kShowCheck{kPrefix + 0x13};
constexpr WidgetID kColourList{kPrefix + 0x14};     // "kRed", "kGreen", "kBlue"
constexpr WidgetID kRowList{kPrefix + 0x15};        // rows of kRowRsrc; multiple selection
constexpr WidgetID kAddRowButton{kPrefix + 0x16};   // the observer adds a row named after the name edit
constexpr WidgetID kProgressBar{kPrefix + 0x17};
constexpr WidgetID kMessageText{kPrefix + 0x18};
constexpr WidgetID kRadioA{kPrefix + 0x19};
constexpr WidgetID kRadioB{kPrefix + 0x1A};
constexpr WidgetID kGroupPanel{kPrefix + 0x1B};     // holds the two radio buttons
constexpr WidgetID kSampleView{kPrefix + 0x1C};     // colour sample (draws)
constexpr WidgetID kTipText{kPrefix + 0x1D};        // static text with a tip
// Cells of a row.
constexpr WidgetID kCellName{kPrefix + 0x20};
constexpr WidgetID kCellValue{kPrefix + 0x21};
constexpr WidgetID kCellIcon{kPrefix + 0x22};
// Selectable dialog.
constexpr WidgetID kSwitcher{kPrefix + 0x30};
constexpr WidgetID kFirstPanel{kPrefix + 0x31};
constexpr WidgetID kSecondPanel{kPrefix + 0x32};
constexpr WidgetID kFirstPanelEdit{kPrefix + 0x33};
constexpr WidgetID kSecondPanelCheck{kPrefix + 0x34};
constexpr uint32_t kSelectableKey = kPrefix + 0x01;
// Palette.
constexpr WidgetID kPalettePanel{kPrefix + 0x40};
constexpr WidgetID kPaletteCheck{kPrefix + 0x41};

// Layout panel (200 x 230): widgets with frame bindings.
constexpr WidgetID kLayoutPanel{kPrefix + 0x50};
constexpr WidgetID kLayoutLabel{kPrefix + 0x51};       // no binding
constexpr WidgetID kLayoutList{kPrefix + 0x52};        // bound on every side: stretches
constexpr WidgetID kLayoutButton{kPrefix + 0x53};      // bound right and bottom: moves with that corner
constexpr WidgetID kLayoutGroup{kPrefix + 0x54};       // a panel bound left, right and top: widens
constexpr WidgetID kLayoutGroupChild{kPrefix + 0x55};  // in the group, bound right

constexpr ClassID kSelectableDialogCreatorBoss{kPrefix + 0x05};
constexpr ActionID kEnabledAction{kPrefix + 0x60};
constexpr ActionID kDisabledAction{kPrefix + 0x61};
constexpr ActionID kCheckedAction{kPrefix + 0x62};

// The settings dialog exchanges its fields through these, as dialogs of the plug-ins do.
struct Settings {
    std::string name;
    int count = 1;
    double width = 0;
    int show = 0;         // tri-state
    int colour = -1;      // item index
    bool radioB = false;
    bool applied = false;
    bool cancelled = false;
};
struct TestState {
    Settings input;
    Settings result;
    std::vector<std::string> events;   // what the observers heard, one line each
    std::vector<std::string> actions;  // actions performed
    std::vector<int> closings;         // the settings dialog's outcome each time its controller heard it close
    bool appliedBeforeClosing = false; // whether the result was applied when the controller heard the close
    int firstPanelApplied = 0;
    int secondPanelApplied = 0;
    std::string firstPanelText;
    int secondPanelCheck = -1;
    void Reset() { *this = TestState(); }
};
TestState& State();

IPlugIn* PlugIn();

// The widget's name in the events ("name", "count", ... or the hex ID).
std::string NameOf(WidgetID widgetID);

}  // namespace uitest
