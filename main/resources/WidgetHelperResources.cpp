// Resources of Lumenfield's list-box helper, popup helpers, colour names and small widgets: the widget classes
// that dialogs and panels name, the generic list row, and their string texts.
#include "host/om/HostIDs.h"
#include "main/plugin/LumenfieldPlugIn.h"
#include "main/ui/SmallWidgets.h"
#include "common/widgets/ZOTListBoxHelper.h"

namespace {

// Supplies the control view, the part that draws the widget; event handling stays with the parent
// class.
constexpr InterfaceEntry kColorSampleInterfaces[] = {{IID_ICONTROLVIEW, kQVRRGBColorSampleImpl}};
// Here the event handler is supplied instead, so the drawing stays with the host's picture button.
constexpr InterfaceEntry kPictureButtonInterfaces[] = {{IID_IEVENTHANDLER, kPicIcoPictureWidgetEHImpl}};
constexpr InterfaceEntry kSelectableBorderInterfaces[] = {{IID_ICONTROLVIEW, kSelectableBorderWidgetCVImpl}};
// Adds a tip to a static text and leaves its drawing and events as they are.
constexpr InterfaceEntry kStaticTextTipInterfaces[] = {{IID_ITIP, kORVSStaticTextWidgetTipImpl}};
// With an event handler of its own, a static text can react to the mouse as a list's column
// header.
constexpr InterfaceEntry kColumnHeaderInterfaces[] = {{IID_IEVENTHANDLER, kORVSListColumnHeaderEHImpl}};

// Each class names a host widget class as its parent and lists the single interface in which it
// differs. A dialog or panel gets the changed behaviour by naming the new class; widgets of the
// parent class are unaffected.
constexpr ClassDeclaration kClasses[] = {
    {kQVRRGBColorSampleWidgetBoss, kColorSampleWidgetBoss, kColorSampleInterfaces},
    {kPicIcoPictureWidgetBoss, kPictureButtonWidgetBoss, kPictureButtonInterfaces},
    {kSelectableBorderWidgetBoss, kBaseWidgetBoss, kSelectableBorderInterfaces},
    {kORVSStaticTextWithTipWidgetBoss, kStaticTextWidgetBoss, kStaticTextTipInterfaces},
    {kORVSListColumnHeaderWidgetBoss, kStaticTextWidgetBoss, kColumnHeaderInterfaces},
};

// In the first text ^0 is the field and ^1 the limit: with "Name" and 31 it ends "It can be at
// most 31 characters." The key of Light Gray ends in Key while the other colour keys do not, so a
// key cannot be built from the English colour name alone.
constexpr StringTableEntry kStrings[] = {
    {"enUS", "0x1B9B00kORVSDialogFieldTextTooLongMessageKey",
     "The text of \"^0\" is too long. It can be at most ^1 characters."},
    {"enUS", "0x1B9C00kQVRRGBColorNameDefault", "Default"},
    {"enUS", "0x1B9C00kQVRRGBColorNameRed", "Red"},
    {"enUS", "0x1B9C00kQVRRGBColorNameGreen", "Green"},
    {"enUS", "0x1B9C00kQVRRGBColorNameBlue", "Blue"},
    {"enUS", "0x1B9C00kQVRRGBColorNameLightRed", "Light Red"},
    {"enUS", "0x1B9C00kQVRRGBColorNameDarkBlue", "Dark Blue"},
    {"enUS", "0x1B9C00kQVRRGBColorNameDarkPurple", "Dark Purple"},
    {"enUS", "0x1B9C00kQVRRGBColorNameLightGreen", "Light Green"},
    {"enUS", "0x1B9C00kQVRRGBColorNameDarkGreen", "Dark Green"},
    {"enUS", "0x1B9C00kQVRRGBColorNameLimeGreen", "Lime Green"},
    {"enUS", "0x1B9C00kQVRRGBColorNameOrange", "Orange"},
    {"enUS", "0x1B9C00kQVRRGBColorNameLightOrange", "Light Orange"},
    {"enUS", "0x1B9C00kQVRRGBColorNameGrayBlue", "Gray Blue"},
    {"enUS", "0x1B9C00kQVRRGBColorNameAqua", "Aqua"},
    {"enUS", "0x1B9C00kQVRRGBColorNameBlack", "Black"},
    {"enUS", "0x1B9C00kQVRRGBColorNameLightGrayKey", "Light Gray"},
    {"enUS", "0x1B9C00kQVRRGBColorNameDarkGray", "Dark Gray"},
    {"enUS", "0x1B9C00kQVRRGBColorNameSalmon", "Salmon"},
    {"enUS", "0x1B9C00kQVRRGBColorNameHarvestRed", "Harvest Red"},
    {"enUS", "0x1B9C00kQVRRGBColorNameSmokeRed", "Smoke Red"},
    {"enUS", "0x1B9C00kQVRRGBColorNameDarkBrown", "Dark Brown"},
    {"enUS", "0x1B9C00kQVRRGBColorNameMustard", "Mustard"},
    {"enUS", "0x1B9C00kQVRRGBColorNameSeaFoam", "Sea Foam"},
    {"enUS", "0x1B9C00kQVRRGBColorNameLightPurple", "Light Purple"},
    {"enUS", "0x1B9C00kQVRRGBColorNamePink", "Pink"},
};

// The generic list row: name and value texts, then an icon. Its data index -1 means "no value yet".
constexpr ViewWidget kRowCells[] = {
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kListRowNameCellWidgetID, .frame = {0, 0, 160, 16},
     .translatable = false},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kListRowValueCellWidgetID, .frame = {160, 0, 300, 16},
     .translatable = false},
    {.widgetClass = kIconWidgetBoss, .widgetID = kListRowIconCellWidgetID, .frame = {300, 0, 316, 16}},
};

// The row is as wide as its cells laid side by side: 160 for the name, 140 for the value and 16
// for the icon make 316. A cell that changes width moves the left edge of the next one and the
// right edge of the row.
constexpr ViewResource kViews[] = {
    {.number = kNameValueIconRowRsrc, .kind = ViewKind::kRow,
     .root = {.widgetClass = kListRowWidgetBoss, .widgetID = kListRowWidgetID, .frame = {0, 0, 316, 16}, .value = -1,
              .children = kRowCells}},
};

// Along with its resources this fragment states the plug-in's name; the plug-in ID ties it to the
// other fragments.
const PlugInResources kWidgetHelperResources{.pluginID = kLumenfieldPluginID, .name = "Lumenfield", .version = "",
                                             .classes = kClasses, .strings = kStrings, .views = kViews};

}  // namespace

REGISTER_RESOURCE_FRAGMENT(WidgetHelperResources, kWidgetHelperResources)
