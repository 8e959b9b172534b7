// The widget-helper test dialog and palette of WidgetHelperTestDialog.h: its controller and observer, and its
// resources, registered into Lumenfield's tables of each test binary that links this file (the widget-helper tests
// and the variable-link panel's layout test).
#include "main/foundation/tests/WidgetHelperTestDialog.h"

#include <functional>
#include <string>
#include <vector>

#include "common/widgets/ZOTListBoxHelper.h"
#include "host/om/HostIDs.h"
#include "host/om/InterfacePtr.h"
#include "host/om/shell/PlugInShell.h"
#include "host/testing/TestUIDriver.h"
#include "host/ui/CDialogObserver.h"
#include "host/ui/IDialogController.h"
#include "host/ui/IIntData.h"
#include "host/ui/IListBoxAttributes.h"
#include "host/ui/IListBoxController.h"
#include "host/ui/IListControlData.h"
#include "host/ui/IPanelControlData.h"
#include "main/ui/SmallWidgets.h"
#include "main/ui/PopupHelpers.h"

// ---- The test dialog, its controller and observer, and its resources (shared with the other widget-helper
// tests through WidgetHelperTestDialog.h).

namespace whtest {
namespace {

// Class and implementation IDs are offsets from the header's kPrefix. The offsets 0x01, 0x80 and
// 0x81 stay clear of the widget offsets 0x0F to 0x19 and 0x7F.
constexpr ClassID kTestDialogBoss{kPrefix + 0x01};
constexpr ImplementationID kTestControllerImpl{kPrefix + 0x80};
constexpr ImplementationID kTestObserverImpl{kPrefix + 0x81};

// Carries the test's data into the list box and back out of it. The helper is kept in State() and
// not in the controller, because the observer sorts through the same helper and it has to outlast
// a single call.
class TestController : public CDialogController {
public:
    explicit TestController(IPMUnknown* boss) : CDialogController(boss) {}
    void InitializeDialogFields(IPMUnknown*) override
    {
        // emplace destroys a helper left from an earlier opening and builds one for this dialog's
        // boss.
        State().list.emplace(Boss(), kLumenfieldPluginID, kList, WidgetID());
        ZOTListBoxHelper& list = *State().list;
        list.SuspendListUpdates(true);
        list.RemoveAllRows();
        for (const RowInput& row : State().rows) {
            list.AddRow(PMString(row.name), kListRowNameCellWidgetID, -1);
            // The new row is taken to be the last one, so its index is read back from the count:
            // after the third AddRow the count is 3 and the value, note and icon go to row 2.
            const int32_t at = list.GetRowCount() - 1;
            list.SetRowData(row.value, at);
            list.SetCellText(PMString(row.note), kListRowValueCellWidgetID, at, false);
            list.SetCellIcon(row.icon, kListRowIconCellWidgetID, at);
        }
        list.SuspendListUpdates(false);
        // Runs after the filling, since a name can only be found among rows that are already
        // there.
        if (!State().selectName.empty())
            list.SelectRowsByText(kListRowNameCellWidgetID, PMString(State().selectName), false);
    }
    // Reads the list back into State() by row index, so names[i] and values[i] belong to the same
    // row, in the order a header sort has left.
    void ApplyDialogFields(IPMUnknown*, WidgetID) override
    {
        DialogState& state = State();
        // Without a helper the list was never filled; applied and the earlier results then stay as
        // they were.
        if (!state.list) return;
        const ZOTListBoxHelper& list = *state.list;
        // Cleared first, so that applying twice does not append the rows a second time.
        state.names.clear();
        state.values.clear();
        for (int32_t i = 0; i < list.GetRowCount(); ++i) {
            state.names.push_back(list.GetCellText(kListRowNameCellWidgetID, i).GetUTF8String());
            state.values.push_back(list.GetRowData(i));
        }
        state.selected = list.GetSelectedRow();
        // Set last, when the names, values and selected row are all in place.
        state.applied = true;
    }
};
// Ties the class to the implementation ID that kTestDialogInterfaces lists for the dialog's boss.
CREATE_PMINTERFACE(TestController, kTestControllerImpl.Get())

class TestObserver : public CDialogObserver {
public:
    explicit TestObserver(IPMUnknown* boss) : CDialogObserver(boss) {}
    // Adds the list box to what the base class attaches. AutoDetach has to name the same widget
    // and protocol, so a change to one needs the same change in the other.
    void AutoAttach() override
    {
        CDialogObserver::AutoAttach();
        AttachToWidget(kList, IID_ILISTCONTROLDATA);
    }
    void AutoDetach() override
    {
        CDialogObserver::AutoDetach();
        DetachFromWidget(kList, IID_ILISTCONTROLDATA);
    }
    // The base class handles the change first. A header click has to match widget, message and
    // protocol, while a selection change in the list is known by widget and message alone; other
    // changes leave no event.
    void Update(ClassID theChange, ISubject* theSubject, InterfaceID protocol, void* changedBy) override
    {
        CDialogObserver::Update(theChange, theSubject, protocol, changedBy);
        const WidgetID widget = WidgetOf(theSubject);
        if (widget == kNameHeader && theChange == kTrueStateMessage && protocol == IID_IBOOLEANCONTROLDATA) {
            State().events.push_back("header");
            // Ascending on the first click, then descending, then ascending again.
            const bool ascending = State().headerClicks++ % 2 == 0;
            // The click count lives in State(), so the direction goes on alternating when the
            // dialog is opened again, until Reset(). The count moves on even when there is no
            // helper to sort with.
            if (State().list) State().list->SortRowsByText(kListRowNameCellWidgetID, ascending);
        } else if (widget == kList && theChange == kListSelectionChangedMessage) {
            State().events.push_back("rows");
        }
    }
};
CREATE_PMINTERFACE(TestObserver, kTestObserverImpl.Get())

constexpr InterfaceEntry kTestDialogInterfaces[] = {
    {IID_IDIALOGCONTROLLER, kTestControllerImpl}, {IID_IOBSERVER, kTestObserverImpl}};
// Declares the dialog's boss on top of kDialogBoss, with the controller and observer above as its
// own interfaces.
constexpr ClassDeclaration kClasses[] = {{kTestDialogBoss, kDialogBoss, kTestDialogInterfaces}};

// Three plain texts and one string key, so that the popup helpers meet both kinds of item.
constexpr const char* kPopupItems[] = {"Alpha", "Beta", "Gamma", kRedKey};

// Frames are left, top, right, bottom: the colour sample's {210, 210, 250, 230} is 40 x 20 and the
// highlight box's {10, 270, 110, 300} is 100 x 30, the sizes the header states. What an entry does
// not name keeps its default; that is how kBareList goes without a row resource and
// kPictureNoSecond without a second picture.
constexpr ViewWidget kTestDialogWidgets[] = {
    {.widgetClass = kORVSListColumnHeaderWidgetBoss, .widgetID = kNameHeader, .frame = {10, 10, 170, 26},
     .text = "Name", .translatable = false},
    {.widgetClass = kListBoxWidgetBoss, .widgetID = kList, .frame = {10, 26, 330, 200}, .value = 1, .maximum = 3,
     .rsrcID = kNameValueIconRowRsrc},
    {.widgetClass = kListBoxWidgetBoss, .widgetID = kBareList, .frame = {340, 26, 400, 200}},
    {.widgetClass = kDropDownListWidgetBoss, .widgetID = kPopup, .frame = {10, 210, 200, 230}, .value = -1,
     .items = kPopupItems},
    {.widgetClass = kTextEditBoxWidgetBoss, .widgetID = kNamesField, .frame = {10, 240, 330, 260}},
    {.widgetClass = kQVRRGBColorSampleWidgetBoss, .widgetID = kSample, .frame = {210, 210, 250, 230}},
    {.widgetClass = kPicIcoPictureWidgetBoss, .widgetID = kPicture, .frame = {260, 210, 276, 226}, .rsrcID = 400,
     .rsrcID2 = 401},
    {.widgetClass = kPicIcoPictureWidgetBoss, .widgetID = kPictureNoSecond, .frame = {280, 210, 296, 226},
     .rsrcID = 410},
    {.widgetClass = kSelectableBorderWidgetBoss, .widgetID = kBorder, .frame = {10, 270, 110, 300}},
    {.widgetClass = kORVSStaticTextWithTipWidgetBoss, .widgetID = kSourceText, .frame = {120, 270, 330, 290},
     .text = "Data source", .translatable = false},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kOKButtonWidgetID, .frame = {330, 310, 400, 330}, .text = "OK",
     .translatable = false},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kCancelButton_WidgetID, .frame = {250, 310, 320, 330},
     .text = "Cancel", .translatable = false},
};

// Six of the seven bottom-row widgets of the variable-link panel; the lock icon is left out.
constexpr ViewWidget kVarLinkPanelWidgets[] = {
    {.widgetClass = kButtonWidgetBoss, .widgetID = kVarLinkAssignButtonWidgetID, .frame = {0, 0, 1, 1}},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kVarLinkRemoveButtonWidgetID, .frame = {0, 0, 1, 1}},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kVarLinkPreviousLinkButtonWidgetID, .frame = {0, 0, 1, 1}},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kVarLinkNextLinkButtonWidgetID, .frame = {0, 0, 1, 1}},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kVarLinkPullButtonWidgetID, .frame = {0, 0, 1, 1}},
    {.widgetClass = kPicIcoPictureWidgetBoss, .widgetID = kVarLinkLockCheckBoxWidgetID, .frame = {0, 0, 1, 1}},
};

// The dialog and the palette panel, told apart by resource number; MakeDialog asks for
// kTestDialogRsrc. The children refer to the arrays above, which therefore need static storage.
constexpr ViewResource kViews[] = {
    {.number = kTestDialogRsrc, .kind = ViewKind::kDialog,
     .root = {.widgetClass = kTestDialogBoss, .widgetID = WidgetID(kPrefix + 0x0F), .frame = {0, 0, 410, 340},
              .text = "Widget helpers", .translatable = false, .children = kTestDialogWidgets}},
    {.number = kVarLinkPaletteRsrc, .kind = ViewKind::kPalettePanel,
     .root = {.widgetClass = kPalettePanelWidgetBoss, .widgetID = kVarLinkPanelWidgetID, .frame = {0, 0, 360, 190},
              .text = "Links", .translatable = false, .children = kVarLinkPanelWidgets}},
};

// Carries Lumenfield's own plug-in ID, because MakeDialog names that ID in its resource request.
const PlugInResources kTestResources{.pluginID = kLumenfieldPluginID, .name = "Lumenfield", .version = "",
                                     .classes = kClasses, .views = kViews};

}  // namespace
}  // namespace whtest

// Stands outside whtest, hence the qualified name.
REGISTER_RESOURCE_FRAGMENT(WidgetHelperTestResources, whtest::kTestResources)
