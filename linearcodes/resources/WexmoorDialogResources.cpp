// Wexmoor's resources for its dialogs and menu actions: the preferences dialog (250), the bar-code utility
// dialog (251), their boss classes, the action component with its two actions, and the English texts of the
// dialogs, the menus and the type descriptions.
#include "host/om/HostIDs.h"
#include "host/om/shell/PlugInShell.h"
#include "linearcodes/WXMActionComponent.h"
#include "linearcodes/WXMPrefsDialog.h"
#include "linearcodes/WXMUtilityDialog.h"
#include "linearcodes/WexmoorPlugIn.h"

namespace {

// Each entry pairs an interface ID with the implementation that answers it. The two replace the
// controller and observer that the dialog would otherwise inherit from kDialogBoss, its parent in
// kClasses; whatever is not listed here still comes from that parent.
constexpr InterfaceEntry kPrefsDialogInterfaces[] = {{IID_IDIALOGCONTROLLER, kWXMPrefsDialogControllerImpl},
                                                     {IID_IOBSERVER, kWXMPrefsDialogObserverImpl}};
// Overrides the same two interfaces as the preferences dialog, but with the utility dialog's own
// implementations, so the two dialogs share no controller or observer code through these tables.
// The controller's implementation ID has the same number as the dialog's boss, 0x122103. That is
// no clash, because ClassID and ImplementationID are separate types; a new ID has to be unique
// among those of its own type.
constexpr InterfaceEntry kUtilityDialogInterfaces[] = {{IID_IDIALOGCONTROLLER, kWXMUtilityDialogControllerImpl},
                                                       {IID_IOBSERVER, kWXMUtilityDialogObserverImpl}};
// One interface is enough for the menu actions: the host hands a chosen action to the action
// component of the boss that kActions names for it.
constexpr InterfaceEntry kActionComponentInterfaces[] = {{IID_IACTIONCOMPONENT, kWXMActionComponentImpl}};

// Each entry gives the boss, its parent and the interfaces it adds or overrides. The dialogs
// derive from kDialogBoss and so must keep that parent to behave as dialogs; the action component
// has the empty ClassID() as parent and therefore has just the interface listed for it. The two
// dialog bosses are named again as the root widgetClass in kViews, which is what ties a view to
// its controller and observer. A boss renamed or dropped here has to be changed there as well.
constexpr ClassDeclaration kClasses[] = {
    {kWXMPrefsDialogBoss, kDialogBoss, kPrefsDialogInterfaces},
    {kWXMUtilityDialogBoss, kDialogBoss, kUtilityDialogInterfaces},
    {kWXMActionComponentBoss, ClassID(), kActionComponentInterfaces},
};

// Both actions name the same boss, so one component receives both and has to tell them apart by
// action ID. The third field is a string key, not the menu text itself: the preferences action,
// for example, shows "Wexmoor Preferences..." through its entry in kStrings. An action added here
// needs such an entry and a case in the component.
constexpr ActionDefinition kActions[] = {
    {kWXMPrefsDialogActionID, kWXMActionComponentBoss, "0x122100kWXMPrefsMenuKey"},
    {kWXMUtilityDialogActionID, kWXMActionComponentBoss, "0x122100kWXMUtilityMenuKey"},
};

// ---- The preferences dialog

constexpr const char* kCode39CheckItems[] = {"0x122100kWXMPrefsCheckNoneKey", "0x122100kWXMPrefsCheckModulo10Key",
                                             "0x122100kWXMPrefsCheckModulo43Key"};
// Serves both the first and the second MSI check popup, so a change of order affects both. The
// positions run None 0, Modulo 10 1, Modulo 11 2. The Code 39 list agrees on 0 and 1 but has
// Modulo 43 at 2, so a selected index has a meaning only together with the popup it came from.
constexpr const char* kMSICheckItems[] = {"0x122100kWXMPrefsCheckNoneKey", "0x122100kWXMPrefsCheckModulo10Key",
                                          "0x122100kWXMPrefsCheckModulo11Key"};

// Frames read left, top, right, bottom, inside the 420 by 245 root of view 250. The first check
// box, {10, 10, 410, 30}, is thus 400 wide and 20 high and leaves a margin of 10 on both sides;
// the buttons end at 235, which leaves 10 below. Captions end at 230 and their popups start at 240
// on the same row. Text and items are string keys that need an entry in kStrings. The table sets
// no tick and no selected item, so the starting values have to be put in by code when the dialog
// opens.
constexpr ViewWidget kPrefsWidgets[] = {
    {.widgetClass = kCheckBoxWidgetBoss, .widgetID = kWXMShowEncodeErrorsWidgetID, .frame = {10, 10, 410, 30},
     .text = "0x122100kWXMPrefsShowEncodeErrorsKey"},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kWXMCode39CheckModeLabelWidgetID, .frame = {10, 45, 230, 65},
     .text = "0x122100kWXMPrefsCode39CheckLabelKey"},
    {.widgetClass = kDropDownListWidgetBoss, .widgetID = kWXMCode39CheckModeWidgetID, .frame = {240, 45, 410, 65},
     .items = kCode39CheckItems},
    {.widgetClass = kCheckBoxWidgetBoss, .widgetID = kWXMCode39UseAsteriskWidgetID, .frame = {10, 75, 410, 95},
     .text = "0x122100kWXMPrefsCode39AsteriskKey"},
    {.widgetClass = kCheckBoxWidgetBoss, .widgetID = kWXMI2of5CheckDigitWidgetID, .frame = {10, 110, 410, 130},
     .text = "0x122100kWXMPrefsI2of5CheckKey"},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kWXMMSIFirstCheckLabelWidgetID, .frame = {10, 145, 230, 165},
     .text = "0x122100kWXMPrefsMSIFirstCheckLabelKey"},
    {.widgetClass = kDropDownListWidgetBoss, .widgetID = kWXMMSIFirstCheckWidgetID, .frame = {240, 145, 410, 165},
     .items = kMSICheckItems},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kWXMMSISecondCheckLabelWidgetID, .frame = {10, 175, 230, 195},
     .text = "0x122100kWXMPrefsMSISecondCheckLabelKey"},
    {.widgetClass = kDropDownListWidgetBoss, .widgetID = kWXMMSISecondCheckWidgetID, .frame = {240, 175, 410, 195},
     .items = kMSICheckItems},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kOKButtonWidgetID, .frame = {330, 215, 410, 235},
     .text = "0x122100kWXMOKButtonKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kCancelButton_WidgetID, .frame = {240, 215, 320, 235},
     .text = "0x122100kWXMCancelButtonKey"},
};

// ---- The bar-code utility dialog

// Every type of the type table, in the table's order.
constexpr const char* kTypeItems[] = {
    "0x122100kWXMUtilityTypePopupItemPostNetLegacyKey",   "0x122100kWXMUtilityTypePopupItem2Key",
    "0x122100kWXMUtilityTypePopupItemCodabarLegacyKey",   "0x122100kWXMUtilityTypePopupItemCode128ALegacyKey",
    "0x122100kWXMUtilityTypePopupItemCode128BLegacyKey",  "0x122100kWXMUtilityTypePopupItemCode128CLegacyKey",
    "0x122100kWXMUtilityTypePopupItemCode39LegacyKey",    "0x122100kWXMUtilityTypePopupItemCode39ASCIILegacyKey",
    "0x122100kWXMUtilityTypePopupItemEAN13LegacyKey",     "0x122100kWXMUtilityTypePopupItemI2OF5LegacyKey",
    "0x122100kWXMUtilityTypePopupItemI2OF5TextLegacyKey", "0x122100kWXMUtilityTypePopupItemJAN13LegacyKey",
    "0x122100kWXMUtilityTypePopupItemMSILegacyKey",       "0x122100kWXMUtilityTypePopupItemUPCALegacyKey",
    "0x122100kWXMUtilityTypePopupItemUPCELegacyKey",      "0x122100kWXMUtilityTypePopupItem3Key",
    "0x122100kWXMUtilityTypePopupItem7Key",               "0x122100kWXMUtilityTypePopupItemCode128Key",
    "0x122100kWXMUtilityTypePopupItem23Key",              "0x122100kWXMUtilityTypePopupItem9Key",
    "0x122100kWXMUtilityTypePopupItem11Key",              "0x122100kWXMUtilityTypePopupItem10Key",
    "0x122100kWXMUtilityTypePopupItem12Key",              "0x122100kWXMUtilityTypePopupItem13Key",
    "0x122100kWXMUtilityTypePopupItem14Key",              "0x122100kWXMUtilityTypePopupItem15Key",
    "0x122100kWXMUtilityTypePopupItem1Key",
};
// These are the texts as shown, not string keys, which is why the ratio popup is marked as not
// translatable. The order counts: ShowUtilityTypeOptions selects the first item, so 2.0 is the
// ratio a newly chosen type starts with, and a ratio put in front of it would become the new
// default.
constexpr const char* kRatioItems[] = {"2.0", "2.5", "3.0"};

// The description, sample and result are not translatable because their text is data put in at run
// time or typed by the user, and a sample such as 40156 must not be looked up as a key. The
// description's frame is 120 high, from 40 to 160, to hold four labelled parts that each start a
// new line. The type popup is translated: its items are keys, and the chosen type is later found
// by the translated text. The buttons captioned Encode and Close carry the standard OK and cancel
// IDs, so code must go by the ID and not by the caption.
constexpr ViewWidget kUtilityWidgets[] = {
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kWXMUtilityTypeLabelWidgetID, .frame = {10, 10, 130, 30},
     .text = "0x122100kWXMUtilityTypeLabelKey"},
    {.widgetClass = kDropDownListWidgetBoss, .widgetID = kWXMUtilityTypePopupWidgetID, .frame = {140, 10, 470, 30},
     .items = kTypeItems},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kWXMUtilityDescriptionWidgetID, .frame = {10, 40, 470, 160},
     .translatable = false},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kWXMUtilitySampleLabelWidgetID, .frame = {10, 170, 130, 190},
     .text = "0x122100kWXMUtilitySampleLabelKey"},
    {.widgetClass = kTextEditBoxWidgetBoss, .widgetID = kWXMUtilitySampleWidgetID, .frame = {140, 170, 470, 190},
     .translatable = false},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kWXMUtilityResultLabelWidgetID, .frame = {10, 200, 130, 220},
     .text = "0x122100kWXMUtilityResultLabelKey"},
    {.widgetClass = kTextEditBoxWidgetBoss, .widgetID = kWXMUtilityResultWidgetID, .frame = {140, 200, 470, 220},
     .translatable = false},
    {.widgetClass = kCheckBoxWidgetBoss, .widgetID = kWXMUtilityCheckOptionWidgetID, .frame = {10, 230, 230, 250},
     .text = "0x122100kWXMUtilityCheckOptionKey"},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kWXMUtilityRatioLabelWidgetID, .frame = {240, 230, 380, 250},
     .text = "0x122100kWXMUtilityRatioLabelKey"},
    {.widgetClass = kDropDownListWidgetBoss, .widgetID = kWXMUtilityRatioPopupWidgetID, .frame = {390, 230, 470, 250},
     .translatable = false, .items = kRatioItems},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kWXMUtilityPrefsButtonWidgetID, .frame = {10, 265, 130, 285},
     .text = "0x122100kWXMUtilityPrefsButtonKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kWXMUtilityInfoButtonWidgetID, .frame = {140, 265, 220, 285},
     .text = "0x122100kWXMUtilityInfoButtonKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kOKButtonWidgetID, .frame = {390, 265, 470, 285},
     .text = "0x122100kWXMUtilityEncodeButtonKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kCancelButton_WidgetID, .frame = {300, 265, 380, 285},
     .text = "0x122100kWXMUtilityCloseButtonKey"},
};

// The number is what a caller opens a view by, and the root's widgetClass picks the boss from
// kClasses whose controller and observer run it. Root sizes follow from the children plus a margin
// of 10: the utility dialog's widgets reach 470 and 285, which gives 480 by 295, so a widget moved
// further out needs a larger root. Both views are of kind kDialog; that the utility dialog is
// modeless is not recorded here but in kWXMUtilityDialogKind.
constexpr ViewResource kViews[] = {
    {.number = kWXMPrefsDialogRsrc, .kind = ViewKind::kDialog,
     .root = {.widgetClass = kWXMPrefsDialogBoss, .widgetID = kWXMPrefsDialogWidgetID, .frame = {0, 0, 420, 245},
              .text = "0x122100kWXMPrefsDialogTitleKey", .children = kPrefsWidgets}},
    // OK encodes and keeps the dialog open; the cancel button closes it.
    {.number = kWXMUtilityDialogRsrc, .kind = ViewKind::kDialog,
     .root = {.widgetClass = kWXMUtilityDialogBoss, .widgetID = kWXMUtilityDialogWidgetID, .frame = {0, 0, 480, 295},
              .text = "0x122100kWXMUtilityDialogTitleKey", .children = kUtilityWidgets}},
};

// Keys are matched exactly as spelled, so renaming one means changing its users too. The
// description labels carry their own spacing because the parts are joined with nothing between
// them: "Usage: ", a text, "\nData: ", a text. Without the leading line break or trailing space
// the parts would run together. Samples have to satisfy the data rules beside them: the
// Intelligent Mail sample has 31 digits, 20 of tracking code and 11 of routing code, and its
// second digit is 1, within 0 to 4. The type popup's own texts are in WexmoorResources.cpp.
constexpr StringTableEntry kStrings[] = {
    // Menus.
    {"enUS", "0x122100kWXMPrefsMenuKey", "Wexmoor Preferences..."},
    {"enUS", "0x122100kWXMUtilityMenuKey", "Bar-Code Utility..."},

    // The preferences dialog.
    {"enUS", "0x122100kWXMPrefsDialogTitleKey", "Wexmoor Preferences"},
    {"enUS", "0x122100kWXMPrefsShowEncodeErrorsKey", "Show an alert when bar-code data cannot be encoded"},
    {"enUS", "0x122100kWXMPrefsCode39CheckLabelKey", "Code 39 check character (legacy font):"},
    {"enUS", "0x122100kWXMPrefsCode39AsteriskKey", "Code 39 starts and stops with * (otherwise #) (legacy font)"},
    {"enUS", "0x122100kWXMPrefsI2of5CheckKey", "Interleaved 2 of 5 check digit (legacy font)"},
    {"enUS", "0x122100kWXMPrefsMSIFirstCheckLabelKey", "MSI Plessey first check digit (legacy font):"},
    {"enUS", "0x122100kWXMPrefsMSISecondCheckLabelKey", "MSI Plessey second check digit (legacy font):"},
    {"enUS", "0x122100kWXMPrefsCheckNoneKey", "None"},
    {"enUS", "0x122100kWXMPrefsCheckModulo10Key", "Modulo 10"},
    {"enUS", "0x122100kWXMPrefsCheckModulo11Key", "Modulo 11"},
    {"enUS", "0x122100kWXMPrefsCheckModulo43Key", "Modulo 43"},
    {"enUS", "0x122100kWXMOKButtonKey", "OK"},
    {"enUS", "0x122100kWXMCancelButtonKey", "Cancel"},

    // The utility dialog.
    {"enUS", "0x122100kWXMUtilityDialogTitleKey", "Bar-Code Utility"},
    {"enUS", "0x122100kWXMUtilityTypeLabelKey", "Bar-code type:"},
    {"enUS", "0x122100kWXMUtilitySampleLabelKey", "Sample data:"},
    {"enUS", "0x122100kWXMUtilityResultLabelKey", "Bar-code font text:"},
    {"enUS", "0x122100kWXMUtilityCheckOptionKey", "Add the check character"},
    {"enUS", "0x122100kWXMUtilityRatioLabelKey", "Wide-to-narrow ratio:"},
    {"enUS", "0x122100kWXMUtilityPrefsButtonKey", "Preferences..."},
    {"enUS", "0x122100kWXMUtilityInfoButtonKey", "Help"},
    {"enUS", "0x122100kWXMUtilityEncodeButtonKey", "Encode"},
    {"enUS", "0x122100kWXMUtilityCloseButtonKey", "Close"},

    // The description of a type: each label is followed at once by the type's own text.
    {"enUS", "0x122100kWXMUtilityDialogUsageLabelKey", "Usage: "},
    {"enUS", "0x122100kWXMUtilityDialogDataLabelKey", "\nData: "},
    {"enUS", "0x122100kWXMUtilityDialogSampleLabelKey", "\nSample: "},
    {"enUS", "0x122100kWXMUtilityDialogNotesLabelKey", "\nNotes: "},

    // What each type is for.
    {"enUS", "0x122100kWXMUtilityDialogPostnetUsageKey", "The ZIP code on United States mail."},
    {"enUS", "0x122100kWXMUtilityDialogUSPSIMUsageKey", "The tracking and routing codes on United States mail."},
    {"enUS", "0x122100kWXMUtilityDialogCodabarUsageKey", "Libraries, blood banks and parcel services."},
    {"enUS", "0x122100kWXMUtilityDialogGeneralPurposeUsageKey", "General purpose: labels, inventory and documents."},
    {"enUS", "0x122100kWXMUtilityDialogEAN8UsageKey", "Small retail products outside North America."},
    {"enUS", "0x122100kWXMUtilityDialogEAN13UsageKey", "Retail products outside North America."},
    {"enUS", "0x122100kWXMUtilityDialogJAN13UsageKey", "Retail products in Japan."},
    {"enUS", "0x122100kWXMUtilityDialogMSIPlesseyUsageKey", "Shelf labels and stock in warehouses and shops."},
    {"enUS", "0x122100kWXMUtilityDialogUPCAUsageKey", "Retail products in North America."},
    {"enUS", "0x122100kWXMUtilityDialogUPCEUsageKey", "Small retail packages in North America."},

    // What data each type takes.
    {"enUS", "0x122100kWXMUtilityDialogNumericOnlyDataKey", "Digits 0 to 9 only."},
    {"enUS", "0x122100kWXMUtilityDialogUSPSIMDataKey",
     "A tracking code of 20 digits followed by a routing code of 0, 5, 9 or 11 digits."},
    {"enUS", "0x122100kWXMUtilityDialogCodabarDataKey", "Digits and the signs - $ : / . +"},
    {"enUS", "0x122100kWXMUtilityDialogAlphaNoLowerDataKey",
     "Capital letters, digits, punctuation and control characters; no lower-case letters."},
    {"enUS", "0x122100kWXMUtilityDialogCode128BDataStringKey",
     "Capital and lower-case letters, digits and punctuation."},
    {"enUS", "0x122100kWXMUtilityDialogCode39DataKey", "Capital letters, digits, spaces and the signs - . $ / + %"},
    {"enUS", "0x122100kWXMUtilityDialogCode39ASCIIDataKey", "Any ASCII character, lower-case letters included."},
    {"enUS", "0x122100kWXMUtilityDialogEAN8DataKey", "7 digits, or 8 with the check digit."},
    {"enUS", "0x122100kWXMUtilityDialogEAN13DataKey", "12 digits, or 13 with the check digit."},
    {"enUS", "0x122100kWXMUtilityDialogJAN13DataKey",
     "12 digits (Japanese numbers begin with 45 or 49), or 13 with the check digit."},
    {"enUS", "0x122100kWXMUtilityDialogUPCADataKey",
     "11 digits, or 12 with the check digit, optionally followed by a 2- or 5-digit add-on."},
    {"enUS", "0x122100kWXMUtilityDialogUPCEDataKey",
     "7 digits beginning with 0 (the number system and the six digits), or the 11 digits of the UPC-A number."},

    // A sample of each.
    {"enUS", "0x122100kWXMUtilityDialogPostnetSampleKey", "12345-6789"},
    {"enUS", "0x122100kWXMUtilityDialogUSPSIMSampleKey", "0123456709498765432101234567891"},
    {"enUS", "0x122100kWXMUtilityDialogCodabarSampleKey", "40156"},
    {"enUS", "0x122100kWXMUtilityDialogABC123SampleKey", "ABC123"},
    {"enUS", "0x122100kWXMUtilityDialogABCabc123SampleKey", "ABCabc123"},
    {"enUS", "0x122100kWXMUtilityDialogZeroThruNineSampleKey", "0123456789"},
    {"enUS", "0x122100kWXMUtilityDialogSevenDigitSampleKey", "1234567"},
    {"enUS", "0x122100kWXMUtilityDialogTwelveDigitSampleKey", "400638133393"},
    {"enUS", "0x122100kWXMUtilityDialogMSIPlesseySampleKey", "1234"},
    {"enUS", "0x122100kWXMUtilityDialogElevenDigitSampleKey", "01234567890"},

    // Notes.
    {"enUS", "0x122100kWXMUtilityDialogPostnetNotesKey",
     "The check digit is added. The legacy font takes 5, 9 or 11 digits; other characters are ignored."},
    {"enUS", "0x122100kWXMUtilityDialogUSPSIMNotesKey", "The second digit of the tracking code must be 0 to 4."},
    {"enUS", "0x122100kWXMUtilityDialogCodabarNotesKey",
     "The legacy font starts with A and stops with D unless the preferences file names other letters."},
    {"enUS", "0x122100kWXMUtilityDialogCode128ANotesKey",
     "Set A carries capital letters, digits, punctuation and control characters."},
    {"enUS", "0x122100kWXMUtilityDialogCode128BNotesKey",
     "Set B carries the printable ASCII characters. The check character is always added."},
    {"enUS", "0x122100kWXMUtilityDialogCode128CNotesKey",
     "Set C carries pairs of digits, which keeps long numbers short."},
    {"enUS", "0x122100kWXMUtilityDialogCode39NotesKey",
     "The check character is optional; the legacy font's choice is made in the preferences."},
    {"enUS", "0x122100kWXMUtilityDialogCode29ASCIINotesKey",
     "Characters outside the Code 39 set are written as pairs of Code 39 characters."},
    {"enUS", "0x122100kWXMUtilityDialogEAN8NotesKey", "The check digit is computed and added."},
    {"enUS", "0x122100kWXMUtilityDialogEAN13NotesKey",
     "The check digit is computed and added; a check digit in the data is replaced by the computed one."},
    {"enUS", "0x122100kWXMUtilityDialogI2OF5NotesKey",
     "Digits are written in pairs: an odd count gets a leading zero."},
    {"enUS", "0x122100kWXMUtilityDialogI2OF5TEXTNotesKey",
     "The digits for the line of text under an Interleaved 2 of 5 bar code."},
    {"enUS", "0x122100kWXMUtilityDialogJAN13NotesKey", "The check digit is computed and added."},
    {"enUS", "0x122100kWXMUtilityDialogMSIPlesseyNotesKey",
     "The legacy font's check digits are chosen in the preferences."},
    {"enUS", "0x122100kWXMUtilityDialogUPCANotesKey", "The check digit is computed and added."},
    {"enUS", "0x122100kWXMUtilityDialogUPCENotesKey",
     "The number is written in its six-digit zero-suppressed form with the check digit."},
};

// Carries the same plug-in ID as kWexmoorResources, which is what makes these tables part of
// Wexmoor and not a plug-in of their own. Name, version and add-ins are left out here because the
// main resources give them. Designated initializers must follow the order in which the members are
// declared, so a table added here has to go in its proper place. kClasses and kStrings also exist
// in WexmoorResources.cpp; the unnamed namespaces keep the two pairs apart.
const PlugInResources kWexmoorDialogResources{.pluginID = kWexmoorPluginID, .classes = kClasses, .strings = kStrings,
                                              .views = kViews, .actions = kActions};

}  // namespace

// The resources object has internal linkage, so no other file can name it; this registration is
// its way out. Without it the dialogs, their bosses, the menu actions and their texts would be
// defined but never reach the plug-in.
REGISTER_RESOURCE_FRAGMENT(WexmoorDialogs, kWexmoorDialogResources)
