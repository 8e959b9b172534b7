/*
 * Implements a plug-in that exists for the UI tests: dialogs, panels, a palette, a drawing view, a
 * tip and actions, together with the resource tables that declare them. The tables at the end tie
 * it together: a view resource names a widget class, the class table maps that class to
 * implementation IDs, and CREATE_PMINTERFACE binds those IDs to the C++ classes. Tests put the
 * settings dialog's input into State(), run the UI, and read back from State() what the
 * controllers, observers and actions recorded. PlugIn() hands the finished plug-in to the fixture.
 */
#include "host/ui/tests/UITestPlugIn.h"

#include <cstdio>
#include <sstream>

#include "host/base/IPMStream.h"
#include "host/om/IServices.h"
#include "host/om/InterfacePtr.h"
#include "host/om/shell/PlugInShell.h"
#include "host/ui/CDialogObserver.h"
#include "host/ui/DVControlView.h"
#include "host/ui/IActionComponent.h"
#include "host/ui/IBooleanControlData.h"
#include "host/ui/IDialog.h"
#include "host/ui/IDialogController.h"
#include "host/ui/IDropDownListController.h"
#include "host/ui/IGraphicsPort.h"
#include "host/ui/IIntData.h"
#include "host/ui/IListControlData.h"
#include "host/ui/IPanelControlData.h"
#include "host/ui/IRealNumberData.h"
#include "host/ui/ISelectableDialog.h"
#include "host/ui/IStringListControlData.h"
#include "host/ui/ITextControlData.h"
#include "host/ui/ITip.h"
#include "host/ui/RsrcSpec.h"

namespace uitest {

namespace {
// One instance for the whole process, written by the controllers, observers and action component
// below. Its contents outlive a dialog, which lets a test inspect them after closing, and would
// carry over into the next test if UIFixture did not reset them.
TestState gState;
}  // namespace

TestState& State() { return gState; }

// Gives the readable names used in the event log. An ID missing from the table comes out in
// hexadecimal, for instance 0x7B0999, so a new widget still shows up in the log, but tests that
// expect a word need an entry here.
std::string NameOf(WidgetID widgetID)
{
    struct Named { WidgetID id; const char* name; };
    static constexpr Named kNames[] = {
        {kNameEdit, "name"},         {kCountEdit, "count"},   {kShowCheck, "show"},
        {kColourList, "colour"},     {kRowList, "rows"},      {kAddRowButton, "add"},
        {kRadioA, "radioA"},         {kRadioB, "radioB"},     {kPaletteCheck, "paletteCheck"},
        {kFirstPanelEdit, "panelEdit"}, {kSecondPanelCheck, "panelCheck"}, {kSwitcher, "switcher"},
    };
    for (const Named& named : kNames)
        if (named.id == widgetID) return named.name;
    // Large enough for "0x", eight hexadecimal digits and the terminating null, 11 characters in
    // all.
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "0x%X", widgetID.Get());
    return buffer;
}

namespace {

constexpr ClassID kSettingsDialogBoss{kPrefix + 0x01};
constexpr ClassID kFirstPanelBoss{kPrefix + 0x02};
constexpr ClassID kSecondPanelBoss{kPrefix + 0x03};
constexpr ClassID kPaletteBoss{kPrefix + 0x04};
constexpr ClassID kFirstPanelCreatorBoss{kPrefix + 0x06};
constexpr ClassID kSecondPanelCreatorBoss{kPrefix + 0x07};
constexpr ClassID kSampleViewBoss{kPrefix + 0x08};
constexpr ClassID kTipTextBoss{kPrefix + 0x09};
constexpr ClassID kActionComponentBoss{kPrefix + 0x0A};

// Each implementation ID is used twice: in the CREATE_PMINTERFACE line after its class and in one
// of the interface tables below. Both places must agree, or the boss class would refer to an
// implementation that is not the intended one.
constexpr ImplementationID kSettingsControllerImpl{kPrefix + 0x80};
constexpr ImplementationID kSettingsObserverImpl{kPrefix + 0x81};
constexpr ImplementationID kFirstPanelControllerImpl{kPrefix + 0x82};
constexpr ImplementationID kSecondPanelControllerImpl{kPrefix + 0x83};
constexpr ImplementationID kPaletteObserverImpl{kPrefix + 0x84};
constexpr ImplementationID kDialogCreatorImpl{kPrefix + 0x85};
constexpr ImplementationID kFirstPanelCreatorImpl{kPrefix + 0x86};
constexpr ImplementationID kSecondPanelCreatorImpl{kPrefix + 0x87};
constexpr ImplementationID kSampleViewImpl{kPrefix + 0x88};
constexpr ImplementationID kTipImpl{kPrefix + 0x89};
constexpr ImplementationID kActionComponentImpl{kPrefix + 0x8A};
constexpr ImplementationID kPaletteSettingImpl{kPrefix + 0x8B};

// Joins a change and a widget with one blank, such as "on show" or "text name"; tests compare
// these strings, so the format is part of the contract.
std::string Event(const char* what, WidgetID widgetID)
{
    return std::string(what) + " " + NameOf(widgetID);
}

// ---- Settings dialog

class SettingsController : public CDialogController {
public:
    explicit SettingsController(IPMUnknown* boss) : CDialogController(boss) {}
    // Copies State().input into the widgets, so a test has to fill the input before the dialog is
    // initialized. Later changes to the input do not reach the fields through this method.
    void InitializeDialogFields(IPMUnknown*) override
    {
        const Settings& in = State().input;
        PMString name(in.name);
        // The name is user data, not a string key. Without this a name that happens to equal a
        // key, such as kRed, could be shown as its translation.
        name.SetTranslatable(false);
        SetTextControlData(kNameEdit, name);
        SetTextValue(kCountEdit, in.count);
        SetTextValue(kWidthEdit, in.width);
        // The cast does not check the number: in.show has to hold one of the TriState values.
        SetTriStateControlData(kShowCheck, static_cast<ITriStateControlData::TriState>(in.show));
        InterfacePtr<IDropDownListController> colours(FindWidget(kColourList), IID_IDROPDOWNLISTCONTROLLER);
        if (colours) colours->Select(in.colour, true, false);
    }
    // Returns the first widget with invalid content, or an empty WidgetID when the fields are
    // acceptable. The name is checked before the count, so with both wrong the name is reported.
    // The width is not checked at all.
    WidgetID ValidateDialogFields(IPMUnknown*) override
    {
        if (GetTextControlData(kNameEdit).IsEmpty()) return kNameEdit;
        bool ok = false;
        const double count = GetTextValue(kCountEdit, &ok);
        // Accepts 1 to 99 inclusive: 99 passes, 0 and 100 are refused. ok is tested first, because
        // the number means nothing when the text could not be read as one.
        if (!ok || count < 1 || count > 99) {
            SelectDialogWidget(kCountEdit);
            return kCountEdit;
        }
        return WidgetID();
    }
    void ApplyDialogFields(IPMUnknown*, WidgetID) override
    {
        // Reads the widgets back into State().result, a structure separate from the input, so a
        // test can compare what went in with what came out.
        Settings& out = State().result;
        out.name = GetTextControlData(kNameEdit).GetUTF8String();
        // The cast cuts off a fraction instead of rounding it.
        out.count = static_cast<int>(GetTextValue(kCountEdit));
        out.width = GetTextValue(kWidthEdit);
        out.show = GetTriStateControlData(kShowCheck);
        InterfacePtr<IDropDownListController> colours(FindWidget(kColourList), IID_IDROPDOWNLISTCONTROLLER);
        // -2 marks a missing list controller and stays distinct from -1, the value with which the
        // resource starts the list.
        out.colour = colours ? colours->GetSelected() : -2;
        InterfacePtr<IBooleanControlData> radioB(FindWidget(kRadioB), IID_IBOOLEANCONTROLDATA);
        out.radioB = radioB && radioB->IsSelected();
        // Set after the fields have been copied; ClosingDialog takes a snapshot of this flag to
        // show whether applying came before closing.
        out.applied = true;
    }
    void UserCancelled() override { State().result.cancelled = true; }
    void ClosingDialog() override
    {
        // The controller asks its own boss for the dialog, which works because both interfaces sit
        // on kSettingsDialogBoss. Without a dialog, -1 is recorded, so each call still adds
        // exactly one entry to closings.
        InterfacePtr<IDialog> dialog(this, IID_IDIALOG);
        State().closings.push_back(dialog ? dialog->GetOutcome() : -1);
        State().appliedBeforeClosing = State().result.applied;
    }
};
CREATE_PMINTERFACE(SettingsController, kSettingsControllerImpl.Get())

class SettingsObserver : public CDialogObserver {
public:
    explicit SettingsObserver(IPMUnknown* boss) : CDialogObserver(boss) {}
    // Attaches to each widget under the protocol through which that widget reports its changes;
    // the wrong interface ID would leave Update without the expected messages. The base class
    // attaches first, and "attach" is logged only after the last attachment.
    void AutoAttach() override
    {
        CDialogObserver::AutoAttach();
        AttachToWidget(kShowCheck, IID_ITRISTATECONTROLDATA);
        AttachToWidget(kColourList, IID_ISTRINGLISTCONTROLDATA);
        AttachToWidget(kRowList, IID_ILISTCONTROLDATA);
        AttachToWidget(kAddRowButton, IID_IBOOLEANCONTROLDATA);
        AttachToWidget(kNameEdit, IID_ITEXTCONTROLDATA);
        AttachToWidget(kRadioA, IID_IBOOLEANCONTROLDATA);
        AttachToWidget(kRadioB, IID_IBOOLEANCONTROLDATA);
        State().events.push_back("attach");
    }
    // Mirrors AutoAttach with the same pairs of widget and protocol. A widget added to one list
    // belongs in the other too, otherwise an attachment stays behind.
    void AutoDetach() override
    {
        CDialogObserver::AutoDetach();
        DetachFromWidget(kShowCheck, IID_ITRISTATECONTROLDATA);
        DetachFromWidget(kColourList, IID_ISTRINGLISTCONTROLDATA);
        DetachFromWidget(kRowList, IID_ILISTCONTROLDATA);
        DetachFromWidget(kAddRowButton, IID_IBOOLEANCONTROLDATA);
        DetachFromWidget(kNameEdit, IID_ITEXTCONTROLDATA);
        DetachFromWidget(kRadioA, IID_IBOOLEANCONTROLDATA);
        DetachFromWidget(kRadioB, IID_IBOOLEANCONTROLDATA);
        State().events.push_back("detach");
    }
    void Update(ClassID theChange, ISubject* theSubject, InterfaceID protocol, void* changedBy) override
    {
        // The base class sees each change first, including those of OK and Cancel, which the
        // return below keeps out of the event log.
        CDialogObserver::Update(theChange, theSubject, protocol, changedBy);
        const WidgetID widget = WidgetOf(theSubject);
        if (widget == kOKButtonWidgetID || widget == kCancelButton_WidgetID) return;
        // Messages outside this chain leave no entry, so an unexpected kind of change is dropped
        // silently rather than logged under a wrong name.
        if (theChange == kTrueStateMessage) State().events.push_back(Event("on", widget));
        else if (theChange == kFalseStateMessage) State().events.push_back(Event("off", widget));
        else if (theChange == kMixedStateMessage) State().events.push_back(Event("mixed", widget));
        else if (theChange == kPopupChangeStateMessage) State().events.push_back(Event("popup", widget));
        else if (theChange == kListSelectionChangedMessage) State().events.push_back(Event("rows", widget));
        else if (theChange == kTextChangedMessage) State().events.push_back(Event("text", widget));
        // Runs after the logging, so "on add" stands in the log ahead of anything the new row
        // causes. Only the change to true counts; the button's return to false adds no second row.
        if (widget == kAddRowButton && theChange == kTrueStateMessage) AddRow();
    }

private:
    // A row from the list's row resource, named after the name field.
    void AddRow()
    {
        // The panel can be null, which the lookup of the list allows for. The later
        // panel->FindWidget for the name is reached only when the list was found, and therefore
        // only with a panel.
        IPanelControlData* panel = GetPanel();
        InterfacePtr<IListControlData> rows(panel ? panel->FindWidget(kRowList) : nullptr, IID_ILISTCONTROLDATA);
        if (!rows) return;
        // CreateObject returns an untyped pointer for the requested interface, so the cast and
        // IID_ICONTROLVIEW have to name the same interface. The row comes from the same resource,
        // kRowRsrc, that the list box names in its rsrcID.
        InterfacePtr<IControlView> row(static_cast<IControlView*>(
            CreateObject(RsrcSpec{WLocaleSetting::GetLocale(), kPluginID, kViewRsrcType, kRowRsrc}, IID_ICONTROLVIEW)));
        InterfacePtr<IPanelControlData> cells(row, IID_IPANELCONTROLDATA);
        InterfacePtr<ITextControlData> cell(cells ? cells->FindWidget(kCellName) : nullptr, IID_ITEXTCONTROLDATA);
        InterfacePtr<ITextControlData> name(panel->FindWidget(kNameEdit), IID_ITEXTCONTROLDATA);
        if (!cell || !name) return;
        // The cell is filled before the row joins the list, so whoever is notified by Add already
        // finds the name in it. The value cell is left as the resource made it.
        cell->SetString(name->GetString());
        rows->Add(row);
    }
};
CREATE_PMINTERFACE(SettingsObserver, kSettingsObserverImpl.Get())

// ---- Selectable dialog: two panels, each with its own controller

class FirstPanelController : public CDialogController {
public:
    explicit FirstPanelController(IPMUnknown* boss) : CDialogController(boss) {}
    // An empty field makes the panel invalid, and the returned ID tells the dialog where to put
    // the focus. SecondPanelController has no such override and leaves validation to its base
    // class.
    WidgetID ValidateDialogFields(IPMUnknown*) override
    {
        return GetTextControlData(kFirstPanelEdit).IsEmpty() ? kFirstPanelEdit : WidgetID();
    }
    void ApplyDialogFields(IPMUnknown*, WidgetID) override
    {
        // A counter rather than a flag, so tests can tell a single application from a repeated
        // one.
        ++State().firstPanelApplied;
        State().firstPanelText = GetTextControlData(kFirstPanelEdit).GetUTF8String();
    }
};
CREATE_PMINTERFACE(FirstPanelController, kFirstPanelControllerImpl.Get())

class SecondPanelController : public CDialogController {
public:
    explicit SecondPanelController(IPMUnknown* boss) : CDialogController(boss) {}
    void ApplyDialogFields(IPMUnknown*, WidgetID) override
    {
        ++State().secondPanelApplied;
        State().secondPanelCheck = GetTriStateControlData(kSecondPanelCheck);
    }
};
CREATE_PMINTERFACE(SecondPanelController, kSecondPanelControllerImpl.Get())

class TestDialogCreator : public CDialogCreator {
public:
    // Only names the resource; building the dialog is left to the base class. The dialog's root is
    // a plain kDialogBoss, so the validation written here comes from the panels and not from the
    // dialog itself.
    explicit TestDialogCreator(IPMUnknown* boss) : CDialogCreator(boss, kPluginID, kSelectableDialogRsrc) {}
};
CREATE_PMINTERFACE(TestDialogCreator, kDialogCreatorImpl.Get())

class FirstPanelCreator : public CPanelCreator {
public:
    // Both panel creators pass kSelectableKey, which is how one SetUp call of the switcher finds
    // the two of them. They differ only in the resource they build from.
    explicit FirstPanelCreator(IPMUnknown* boss) : CPanelCreator(boss, kSelectableKey, kPluginID, kFirstPanelRsrc) {}
};
CREATE_PMINTERFACE(FirstPanelCreator, kFirstPanelCreatorImpl.Get())

class SecondPanelCreator : public CPanelCreator {
public:
    explicit SecondPanelCreator(IPMUnknown* boss) : CPanelCreator(boss, kSelectableKey, kPluginID, kSecondPanelRsrc) {}
};
CREATE_PMINTERFACE(SecondPanelCreator, kSecondPanelCreatorImpl.Get())

// ---- Palette panel

class PaletteObserver : public CDialogObserver {
public:
    explicit PaletteObserver(IPMUnknown* boss) : CDialogObserver(boss) {}
    // Unlike SettingsObserver, this does not call the base class: the palette has no OK or Cancel
    // button to watch, only its check box.
    void AutoAttach() override
    {
        AttachToWidget(kPaletteCheck, IID_ITRISTATECONTROLDATA);
        State().events.push_back("palette attach");
    }
    void AutoDetach() override
    {
        DetachFromWidget(kPaletteCheck, IID_ITRISTATECONTROLDATA);
        State().events.push_back("palette detach");
    }
    // Anything other than the true state is logged as "off", a mixed state included. The base
    // class is not called here either.
    void Update(ClassID theChange, ISubject* theSubject, InterfaceID, void*) override
    {
        State().events.push_back(Event(theChange == kTrueStateMessage ? "on" : "off", WidgetOf(theSubject)));
    }
};
CREATE_PMINTERFACE(PaletteObserver, kPaletteObserverImpl.Get())

// A number kept with the palette panel (persistent on the panel's boss), as a plug-in keeps a panel's state.
class PaletteSetting : public CPMUnknown<IIntData> {
public:
    explicit PaletteSetting(IPMUnknown* boss) : CPMUnknown(boss) {}
    int32_t Get() const override { return fValue; }
    void Set(int32_t value) override { fValue = value; }
    // One method serves both directions: the stream decides whether XferInt32 writes fValue or
    // replaces it. A further field must be transferred in a fixed order, since data is read back
    // in the order it was written.
    void ReadWrite(IPMStream* stream, ImplementationID) { stream->XferInt32(fValue); }

private:
    // The value a new palette has until Set is called or a stored one is read.
    int32_t fValue = 0;
};
// The persistent variant of the macro goes with ReadWrite; the other classes here keep nothing and
// use the plain one.
CREATE_PERSIST_PMINTERFACE(PaletteSetting, kPaletteSettingImpl.Get())

// ---- A view that draws: a colour sample whose text holds "red,green,blue" (0 to 1) and whose real number
// is the width of a black outline drawn one point inside its frame.

class SampleView : public DVControlView {
public:
    explicit SampleView(IPMUnknown* boss) : DVControlView(boss) {}
    void Draw(IGraphicsPort* port) override
    {
        if (!port) return;
        // Saves the graphics state so that the colour and line width set below do not leak into
        // whatever is drawn next. The matching grestore is reached on each path from here, also
        // when the text is empty and nothing is painted.
        port->gsave();
        InterfacePtr<ITextControlData> text(this, IID_ITEXTCONTROLDATA);
        const std::string colour = text ? text->GetString().GetUTF8String() : std::string();
        if (!colour.empty()) {
            // Parts that are absent stay 0 and parts after the third are ignored: "1,0.5" gives 1,
            // 0.5, 0. The values go to the port as read, without being limited to the range 0 to
            // 1.
            double rgb[3] = {0, 0, 0};
            std::stringstream items(colour);
            std::string item;
            for (int i = 0; i < 3 && std::getline(items, item, ','); ++i) rgb[i] = PMString(item).GetAsDouble();
            PMRect frame = GetFrame();
            // Keeps the size but drops the position, since drawing is relative to the view's own
            // corner. The sample in the settings dialog, {310, 10, 350, 30}, is painted as {0, 0,
            // 40, 20}.
            frame.MoveTo({0, 0});
            port->setrgbcolor(rgb[0], rgb[1], rgb[2]);
            port->fillrect(frame);
            InterfacePtr<IRealNumberData> outline(this, IID_IREALNUMBERDATA);
            const double width = outline ? outline->GetRealNumber() : 0;
            // Treats a width of zero, a negative one and tiny rounding remainders as no outline.
            if (width > 1e-8) {
                // Turns {0, 0, 40, 20} into {1, 1, 39, 19}. A stroke is centred on its path, so a
                // width of 1 covers 0.5 to 1.5 from the edge, and widths up to 2 stay within the
                // filled area.
                frame.Inset(1, 1);
                // The fill colour is still current at this point and would otherwise be used for
                // the outline.
                port->setrgbcolor(0, 0, 0);
                port->setlinewidth(width);
                port->strokerect(frame);
            }
        }
        port->grestore();
    }
};
CREATE_PMINTERFACE(SampleView, kSampleViewImpl.Get())

class NameTip : public AbstractTip {
public:
    explicit NameTip(IPMUnknown* boss) : AbstractTip(boss) {}
    PMString GetTipText(const PMPoint&) override
    {
        InterfacePtr<ITextControlData> text(this, IID_ITEXTCONTROLDATA);
        PMString tip("kTipFormat");
        // Translation has to come first: the key holds no placeholder, only its translation "Name:
        // ^0" does. For the widget with the text "Tipped" the result is "Name: Tipped".
        tip.Translate();
        tip.SetReplaceStrings(text ? text->GetString() : PMString());
        return tip;
    }
};
CREATE_PMINTERFACE(NameTip, kTipImpl.Get())

// ---- Actions: one enabled, one disabled, one enabled and checked.

class TestActionComponent : public CActionComponent {
public:
    explicit TestActionComponent(IPMUnknown* boss) : CActionComponent(boss) {}
    // Does nothing but record the ID in hexadecimal, in order of execution, so tests can see which
    // actions arrived and how often.
    void DoAction(ActionID actionID, IPMUnknown*) override
    {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "0x%X", actionID.Get());
        State().actions.push_back(buffer);
    }
    void UpdateActionStates(std::vector<ActionState>& states, IPMUnknown*) override
    {
        // Assigns both flags for each state, so nothing is left over from the caller.
        // kCheckedAction is not kDisabledAction and therefore ends up both checked and enabled.
        for (ActionState& state : states) {
            state.enabled = state.actionID != kDisabledAction;
            state.checked = state.actionID == kCheckedAction;
        }
    }
};
CREATE_PMINTERFACE(TestActionComponent, kActionComponentImpl.Get())

// ---- Resources

constexpr InterfaceEntry kSettingsDialogInterfaces[] = {
    {IID_IDIALOGCONTROLLER, kSettingsControllerImpl}, {IID_IOBSERVER, kSettingsObserverImpl}};
constexpr InterfaceEntry kFirstPanelInterfaces[] = {{IID_IDIALOGCONTROLLER, kFirstPanelControllerImpl}};
constexpr InterfaceEntry kSecondPanelInterfaces[] = {{IID_IDIALOGCONTROLLER, kSecondPanelControllerImpl}};
constexpr InterfaceEntry kPaletteInterfaces[] = {{IID_IOBSERVER, kPaletteObserverImpl}, {IID_IINTDATA, kPaletteSettingImpl}};
// A creator needs both entries: the service provider makes its class discoverable as a service,
// and the creator interface does the work once it is found.
constexpr InterfaceEntry kDialogCreatorInterfaces[] = {
    {IID_IK2SERVICEPROVIDER, kDialogServiceProviderImpl}, {IID_IDIALOGCREATOR, kDialogCreatorImpl}};
constexpr InterfaceEntry kFirstPanelCreatorInterfaces[] = {
    {IID_IK2SERVICEPROVIDER, kPanelCreatorServiceProviderImpl}, {IID_IPANELCREATOR, kFirstPanelCreatorImpl}};
constexpr InterfaceEntry kSecondPanelCreatorInterfaces[] = {
    {IID_IK2SERVICEPROVIDER, kPanelCreatorServiceProviderImpl}, {IID_IPANELCREATOR, kSecondPanelCreatorImpl}};
// Replaces the control view of the parent class, kColorSampleWidgetBoss. The text and the real
// number that Draw asks for are not listed here and have to come from that parent.
constexpr InterfaceEntry kSampleViewInterfaces[] = {{IID_ICONTROLVIEW, kSampleViewImpl}};
constexpr InterfaceEntry kTipTextInterfaces[] = {{IID_ITIP, kTipImpl}};
constexpr InterfaceEntry kActionComponentInterfaces[] = {{IID_IACTIONCOMPONENT, kActionComponentImpl}};

// Each entry gives a class, its parent and the interfaces it adds or replaces. An empty ClassID()
// means that there is no parent, as for the creators and the action component, which need nothing
// from a widget.
constexpr ClassDeclaration kClasses[] = {
    {kSettingsDialogBoss, kDialogBoss, kSettingsDialogInterfaces},
    {kFirstPanelBoss, kGenericPanelWidgetBoss, kFirstPanelInterfaces},
    {kSecondPanelBoss, kGenericPanelWidgetBoss, kSecondPanelInterfaces},
    {kPaletteBoss, kPalettePanelWidgetBoss, kPaletteInterfaces},
    {kSelectableDialogCreatorBoss, ClassID(), kDialogCreatorInterfaces},
    {kFirstPanelCreatorBoss, ClassID(), kFirstPanelCreatorInterfaces},
    {kSecondPanelCreatorBoss, ClassID(), kSecondPanelCreatorInterfaces},
    {kSampleViewBoss, kColorSampleWidgetBoss, kSampleViewInterfaces},
    {kTipTextBoss, kStaticTextWidgetBoss, kTipTextInterfaces},
    {kActionComponentBoss, ClassID(), kActionComponentInterfaces},
};

// Translations for the one locale used here. Widget texts without an entry, such as "Show" or
// "Add", are written directly in the resources.
constexpr StringTableEntry kStrings[] = {
    {"enUS", "kSettingsTitle", "Settings"},
    {"enUS", "kProgressTitle", "Working"},
    {"enUS", "kMessage", "Choose the settings"},
    {"enUS", "kRed", "Red"},
    {"enUS", "kGreen", "Green"},
    {"enUS", "kBlue", "Blue"},
    {"enUS", "kOK", "OK"},
    {"enUS", "kCancel", "Cancel"},
    {"enUS", "kPaletteLabel", "Test Palette"},
    {"enUS", "kTipFormat", "Name: ^0"},
    {"enUS", "kEnabledAction", "Run"},
};

// The order matters: the colour index in the settings input and result refers to the position in
// this list.
constexpr const char* kColourItems[] = {"kRed", "kGreen", "kBlue"};

// Button A starts selected through its value of 1, B does not. They share kGroupPanel as their
// parent, and frames are relative to that panel.
constexpr ViewWidget kRadioWidgets[] = {
    {.widgetClass = kRadioButtonWidgetBoss, .widgetID = kRadioA, .frame = {0, 0, 60, 20}, .text = "A", .value = 1},
    {.widgetClass = kRadioButtonWidgetBoss, .widgetID = kRadioB, .frame = {70, 0, 130, 20}, .text = "B"},
};

// The controller and observer find these widgets by ID, so removing or renumbering one affects
// their lookups as well. The colour list starts at -1, without a choice, until
// InitializeDialogFields selects one.
constexpr ViewWidget kSettingsWidgets[] = {
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kMessageText, .frame = {10, 10, 300, 30}, .text = "kMessage"},
    {.widgetClass = kTextEditBoxWidgetBoss, .widgetID = kNameEdit, .frame = {10, 40, 200, 60}, .maximum = 8},
    {.widgetClass = kIntEditBoxWidgetBoss, .widgetID = kCountEdit, .frame = {10, 70, 80, 90}},
    {.widgetClass = kMeasureEditBoxWidgetBoss, .widgetID = kWidthEdit, .frame = {90, 70, 160, 90}},
    {.widgetClass = kCheckBoxWidgetBoss, .widgetID = kShowCheck, .frame = {10, 100, 200, 120}, .text = "Show"},
    {.widgetClass = kDropDownListWidgetBoss, .widgetID = kColourList, .frame = {10, 130, 200, 150}, .value = -1,
     .items = kColourItems},
    {.widgetClass = kListBoxWidgetBoss, .widgetID = kRowList, .frame = {10, 160, 300, 260}, .value = 1, .maximum = 3,
     .rsrcID = kRowRsrc},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kAddRowButton, .frame = {310, 160, 380, 180}, .text = "Add"},
    {.widgetClass = kProgressBarWidgetBoss, .widgetID = kProgressBar, .frame = {10, 270, 300, 280}},
    {.widgetClass = kGenericPanelWidgetBoss, .widgetID = kGroupPanel, .frame = {10, 290, 300, 310},
     .children = kRadioWidgets},
    {.widgetClass = kSampleViewBoss, .widgetID = kSampleView, .frame = {310, 10, 350, 30}},
    {.widgetClass = kTipTextBoss, .widgetID = kTipText, .frame = {310, 40, 380, 60}, .text = "Tipped",
     .translatable = false},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kOKButtonWidgetID, .frame = {220, 320, 300, 340}, .text = "kOK"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kCancelButton_WidgetID, .frame = {130, 320, 210, 340},
     .text = "kCancel"},
};

// The cells adjoin without gaps, 100 + 100 + 16 = 216, which is the width of the row's frame in
// kViews. AddRow looks up kCellName to enter the name.
constexpr ViewWidget kRowCells[] = {
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kCellName, .frame = {0, 0, 100, 16}},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kCellValue, .frame = {100, 0, 200, 16}},
    {.widgetClass = kIconWidgetBoss, .widgetID = kCellIcon, .frame = {200, 0, 216, 16}, .rsrcID = 300},
};

// Reuses widget IDs of the settings dialog, such as kProgressBar. That works because a widget is
// looked up from the panel of one particular dialog.
constexpr ViewWidget kProgressWidgets[] = {
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kMessageText, .frame = {10, 10, 300, 30}},
    {.widgetClass = kProgressBarWidgetBoss, .widgetID = kProgressBar, .frame = {10, 40, 300, 50}},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kCancelButton_WidgetID, .frame = {220, 60, 300, 80},
     .text = "kCancel"},
};

// The switcher has no children here; its panels arrive at run time through SetUp. Its frame of 400
// by 300 has the same size as the root frames of both panels, so keep the three in step.
constexpr ViewWidget kSelectableWidgets[] = {
    {.widgetClass = kSelectableDialogSwitcherWidgetBoss, .widgetID = kSwitcher, .frame = {0, 0, 400, 300}},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kOKButtonWidgetID, .frame = {300, 310, 380, 330}, .text = "kOK"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kCancelButton_WidgetID, .frame = {210, 310, 290, 330},
     .text = "kCancel"},
};
constexpr ViewWidget kFirstPanelWidgets[] = {
    {.widgetClass = kTextEditBoxWidgetBoss, .widgetID = kFirstPanelEdit, .frame = {10, 10, 200, 30}},
};
constexpr ViewWidget kSecondPanelWidgets[] = {
    {.widgetClass = kCheckBoxWidgetBoss, .widgetID = kSecondPanelCheck, .frame = {10, 10, 200, 30}, .text = "Keep"},
};
constexpr ViewWidget kPaletteWidgets[] = {
    {.widgetClass = kCheckBoxWidgetBoss, .widgetID = kPaletteCheck, .frame = {10, 10, 200, 30}, .text = "Live"},
};
// Uses kCellName, which kPlainPanelWidgets uses again one level below the root. The texts "deep"
// and "shallow" show which of the two a lookup returned.
constexpr ViewWidget kPlainPanelInner[] = {
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kCellName, .frame = {0, 0, 10, 10}, .text = "deep"},
};
constexpr ViewWidget kPlainPanelMiddle[] = {
    {.widgetClass = kGenericPanelWidgetBoss, .widgetID = kGroupPanel, .frame = {0, 0, 50, 50},
     .children = kPlainPanelInner},
};
// The nested branch is listed before the hidden "shallow" text. A depth-first search would meet
// "deep" first, a search level by level "shallow", so the order and nesting are part of the test
// case.
constexpr ViewWidget kPlainPanelWidgets[] = {
    {.widgetClass = kGenericPanelWidgetBoss, .widgetID = kFirstPanel, .frame = {0, 0, 100, 100},
     .children = kPlainPanelMiddle},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kCellName, .frame = {0, 0, 10, 10}, .text = "shallow",
     .visible = false},
};

// The group is 190 - 10 = 180 wide, so this button's right edge at 180 touches the edge it is
// bound to.
constexpr ViewWidget kLayoutGroupWidgets[] = {
    {.widgetClass = kButtonWidgetBoss, .widgetID = kLayoutGroupChild, .frame = {150, 0, 180, 20}, .text = "More",
     .translatable = false, .binding = kBindRight},
};
// Combines different bindings in one panel of 200 by 230: none for the label, all sides for the
// list, two for the button, three for the group. The button lies 10 from the right edge and 40
// from the bottom, the distances its binding refers to.
constexpr ViewWidget kLayoutWidgets[] = {
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kLayoutLabel, .frame = {10, 10, 100, 30}, .text = "Label",
     .translatable = false},
    {.widgetClass = kListBoxWidgetBoss, .widgetID = kLayoutList, .frame = {10, 40, 190, 160}, .rsrcID = kRowRsrc,
     .binding = kBindAll},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kLayoutButton, .frame = {120, 170, 190, 190}, .text = "Go",
     .translatable = false, .binding = kBindRight | kBindBottom},
    {.widgetClass = kGenericPanelWidgetBoss, .widgetID = kLayoutGroup, .frame = {10, 200, 190, 220},
     .children = kLayoutGroupWidgets, .binding = kBindLeft | kBindRight | kBindTop},
};

// Finds a view by number. The root's class decides which code runs: kSettingsDialogBoss brings
// SettingsController and SettingsObserver, whereas the progress and selectable dialogs use
// kDialogBoss as it is. The root widget IDs kFirstPanel and kSecondPanel are the ones passed to
// SelectPanel.
constexpr ViewResource kViews[] = {
    {.number = kSettingsDialogRsrc, .kind = ViewKind::kDialog,
     .root = {.widgetClass = kSettingsDialogBoss, .widgetID = WidgetID(kPrefix + 0x0F), .frame = {0, 0, 400, 350},
              .text = "kSettingsTitle", .children = kSettingsWidgets}},
    {.number = kRowRsrc, .kind = ViewKind::kRow,
     .root = {.widgetClass = kListRowWidgetBoss, .widgetID = WidgetID(kPrefix + 0x1F), .frame = {0, 0, 216, 16},
              .value = 7, .children = kRowCells}},
    {.number = kProgressDialogRsrc, .kind = ViewKind::kDialog,
     .root = {.widgetClass = kDialogBoss, .widgetID = WidgetID(kPrefix + 0x0E), .frame = {0, 0, 320, 90},
              .text = "kProgressTitle", .children = kProgressWidgets}},
    {.number = kSelectableDialogRsrc, .kind = ViewKind::kDialog,
     .root = {.widgetClass = kDialogBoss, .widgetID = WidgetID(kPrefix + 0x0D), .frame = {0, 0, 400, 340},
              .text = "Options", .translatable = false, .children = kSelectableWidgets}},
    {.number = kFirstPanelRsrc, .kind = ViewKind::kPanel,
     .root = {.widgetClass = kFirstPanelBoss, .widgetID = kFirstPanel, .frame = {0, 0, 400, 300},
              .children = kFirstPanelWidgets}},
    {.number = kSecondPanelRsrc, .kind = ViewKind::kPanel,
     .root = {.widgetClass = kSecondPanelBoss, .widgetID = kSecondPanel, .frame = {0, 0, 400, 300},
              .children = kSecondPanelWidgets}},
    {.number = kPaletteRsrc, .kind = ViewKind::kPalettePanel,
     .root = {.widgetClass = kPaletteBoss, .widgetID = kPalettePanel, .frame = {0, 0, 220, 120},
              .text = "kPaletteLabel", .children = kPaletteWidgets}},
    {.number = kPlainPanelRsrc, .kind = ViewKind::kPanel,
     .root = {.widgetClass = kGenericPanelWidgetBoss, .widgetID = WidgetID(kPrefix + 0x0C), .frame = {0, 0, 100, 100},
              .children = kPlainPanelWidgets}},
    {.number = kLayoutPanelRsrc, .kind = ViewKind::kPanel,
     .root = {.widgetClass = kGenericPanelWidgetBoss, .widgetID = kLayoutPanel, .frame = {0, 0, 200, 230},
              .children = kLayoutWidgets}},
};

// The three actions share one component class, so TestActionComponent tells them apart by ID
// alone. Only the first label is a key of the string table.
constexpr ActionDefinition kActions[] = {
    {kEnabledAction, kActionComponentBoss, "kEnabledAction"},
    {kDisabledAction, kActionComponentBoss, "Disabled"},
    {kCheckedAction, kActionComponentBoss, "Checked"},
};

const PlugInResources kResources{.pluginID = kPluginID, .name = "UITestPlugIn", .version = "1.0", .classes = kClasses,
                                 .strings = kStrings, .views = kViews, .actions = kActions};
// Must stay below kResources: objects at namespace scope in one file are initialized in the order
// of their definitions, and the shell is constructed from that table.
PlugInShell gPlugIn(kResources);

}  // namespace

// Returns the address of a static object, which the caller must not delete. The fixture links this
// same object for each test, so data that belongs to a single test goes into State(), which is
// reset.
IPlugIn* PlugIn()
{
    return &gPlugIn;
}

}  // namespace uitest
