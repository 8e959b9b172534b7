// Lumenfield's resources for the main preferences dialog (251): its boss class, its view (the frames are those
// of the merge face; the dialog moves what the pricing face places elsewhere) and its English texts.
#include <array>

#include "host/om/HostIDs.h"
#include "host/om/shell/PlugInShell.h"
#include "host/ui/IControlView.h"
#include "main/dialogs/MainPrefsDialog.h"
#include "main/foundation/LumenfieldIDs.h"

namespace {

// Describes the main preferences dialog as constant data, put together while compiling.
// MakeWidgets joins the hand-placed widgets with one check box per entry of kMainPrefsSwitches,
// Children wraps the joined array for the view in kViews, and the resource object at the end
// gathers classes, texts and views for registration. Widgets carry string keys instead of texts,
// and kStrings gives the English for them. Widgets of the merge face and of the pricing face share
// the same area, so the dialog has to show one face at a time. Each table must stand above the one
// that refers to it.
constexpr InterfaceEntry kInterfaces[] = {{IID_IDIALOGCONTROLLER, kMainPrefsDialogControllerImpl},
                                          {IID_IOBSERVER, kMainPrefsDialogObserverImpl}};
// Built on kDialogBoss, so the general dialog behaviour comes from there and kInterfaces names
// just the controller and the observer that belong to this dialog. The same class ID is the
// widgetClass of the root in kViews; change one without the other and the view no longer opens
// with these two implementations.
constexpr ClassDeclaration kClasses[] = {{kMainPrefsDialogBoss, kDialogBoss, kInterfaces}};

// Rows of the "Texts for:" list in display order: row 0 reads "Text", row 1 "Pictures". Code that
// goes by the position of the chosen row depends on this order, so a new row belongs at the end.
constexpr const char* kTextSetItems[] = {"0x1DB400kORVSMainPrefsTextSetKey", "0x1DB400kORVSMainPrefsPictureSetKey"};
// Rows of the product mode list: row 0 reads "Data merge", row 1 "Pricing". As in kTextSetItems,
// swapping the rows would change what a stored or compared row number means.
constexpr const char* kModeItems[] = {"0x1DB400kORVSMainPrefsMergeModeKey", "0x1DB400kORVSMainPrefsPricingModeKey"};
// The two rows read "Setting 1" and "Setting 2". These are string keys, so a new row also needs
// its entry in kStrings.
constexpr const char* kMainPrefsDropDownItems[] = {"0x1DB400kORVSMainPrefs3148Item1Key", "0x1DB400kORVSMainPrefs3148Item2Key"};

// For widgets that keep their distance from the lower edge when the two faces give the dialog
// different heights. If the dialog grows by 40, a button at top 290 moves to 330 and keeps its
// size. Without the binding it would stay at 290, among the switches.
constexpr uint32_t kBottom = kBindBottom;
// Both flags are set, so OK and Cancel follow the lower right corner and keep the gap of 10
// between them (Cancel ends at 570, OK starts at 580).
constexpr uint32_t kCorner = kBindRight | kBindBottom;

// The frames count from the corner of the group panel, not of the dialog. The panel lies at 250,
// 315, so the second button at left 135 appears at 385 in the dialog, and the last one ends at
// 410, exactly the panel's width (660 - 250). Moving or hiding the panel moves or hides the three
// together. A wider button needs a wider panel.
constexpr ViewWidget kContentWidgets[] = {
    {.widgetClass = kRadioButtonWidgetBoss, .widgetID = kContentTextAndPicturesWidgetID, .frame = {0, 0, 130, 18},
     .text = "0x1DB400kORVSMainPrefsContentAllKey"},
    {.widgetClass = kRadioButtonWidgetBoss, .widgetID = kContentTextOnlyWidgetID, .frame = {135, 0, 270, 18},
     .text = "0x1DB400kORVSMainPrefsContentTextKey"},
    {.widgetClass = kRadioButtonWidgetBoss, .widgetID = kContentPicturesOnlyWidgetID, .frame = {275, 0, 410, 18},
     .text = "0x1DB400kORVSMainPrefsContentPicturesKey"},
};

// Frames are left, top, right, bottom. The texts fill the column from 10 to 240, and the right
// column runs from 250 to 660. Rows are 42 apart: the merge face starts them at 30, 72, 114 and
// 156, the pricing face at 56, 98 and 140 with a box 18 below the flag. The pricing row at 56 has
// no box of its own, since the no-data box is shared and rests at its merge place, top 48. Edit
// boxes are not translatable because they hold what the user typed, which must not be looked up as
// a string key.
constexpr ViewWidget kFixedWidgets[] = {
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kSubstituteGroupTitleWidgetID, .frame = {10, 8, 240, 26},
     .text = "0x1B9B00kORVSMainPrefsErrorStringsTitleKey"},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kLinkGroupTitleWidgetID, .frame = {250, 8, 660, 26},
     .text = "0x1B9B00kORVSMainPrefsVarLinksTitleKey"},
    // Pricing face: the text set and the four texts with flags.
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kTextSetLabelWidgetID, .frame = {10, 30, 90, 48},
     .text = "0x1DB400kORVSMainPrefsTextSetLabelKey"},
    {.widgetClass = kDropDownListWidgetBoss, .widgetID = kTextSetWidgetID, .frame = {95, 30, 240, 48},
     .items = kTextSetItems},
    {.widgetClass = kCheckBoxWidgetBoss, .widgetID = kNoDataFlagWidgetID, .frame = {10, 56, 240, 72},
     .text = "0x1DB400kORVSMainPrefsNoDataKey"},
    {.widgetClass = kCheckBoxWidgetBoss, .widgetID = kNoMatchFlagWidgetID, .frame = {10, 98, 240, 114},
     .text = "0x1DB400kORVSMainPrefsNoMatchKey"},
    {.widgetClass = kTextEditBoxWidgetBoss, .widgetID = kNoMatchTextWidgetID, .frame = {20, 116, 240, 134},
     .translatable = false, .maximum = 255},
    {.widgetClass = kCheckBoxWidgetBoss, .widgetID = kBadTagFlagWidgetID, .frame = {10, 140, 240, 156},
     .text = "0x1DB400kORVSMainPrefsBadTagKey"},
    {.widgetClass = kTextEditBoxWidgetBoss, .widgetID = kBadTagTextWidgetID, .frame = {20, 158, 240, 176},
     .translatable = false, .maximum = 255},
    // Both faces (the dialog places them per face) and the merge face's labels and texts.
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kNoDataLabelWidgetID, .frame = {10, 30, 240, 46},
     .text = "0x1DB400kORVSMainPrefsNoDataKey"},
    {.widgetClass = kTextEditBoxWidgetBoss, .widgetID = kNoDataTextWidgetID, .frame = {20, 48, 240, 66},
     .translatable = false, .maximum = 255},
    {.widgetClass = kCheckBoxWidgetBoss, .widgetID = kMissingItemFlagWidgetID, .frame = {10, 72, 240, 88},
     .text = "0x1DB400kORVSMainPrefsMissingItemKey"},
    {.widgetClass = kTextEditBoxWidgetBoss, .widgetID = kMissingItemTextWidgetID, .frame = {20, 90, 240, 108},
     .translatable = false, .maximum = 255},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kEndOfFileLabelWidgetID, .frame = {10, 114, 240, 130},
     .text = "0x1DB400kORVSMainPrefsEndOfFileKey"},
    {.widgetClass = kTextEditBoxWidgetBoss, .widgetID = kEndOfFileTextWidgetID, .frame = {20, 132, 240, 150},
     .translatable = false, .maximum = 255},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kStackPadLabelWidgetID, .frame = {10, 156, 240, 172},
     .text = "0x1DB400kORVSMainPrefsStackPadKey"},
    {.widgetClass = kTextEditBoxWidgetBoss, .widgetID = kStackPadTextWidgetID, .frame = {20, 174, 240, 192},
     .translatable = false, .maximum = 255},
    // Below the switches, following the dialog's bottom.
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kNotesFieldCountLabelWidgetID, .frame = {250, 290, 400, 308},
     .text = "0x1DB400kORVSMainPrefsNotesCountKey", .binding = kBottom},
    {.widgetClass = kTextEditBoxWidgetBoss, .widgetID = kNotesFieldCountWidgetID, .frame = {405, 290, 445, 308},
     .translatable = false, .maximum = 6, .binding = kBottom},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kMainPrefsDropDownLabelWidgetID, .frame = {460, 290, 560, 308},
     .text = "0x1DB400kORVSMainPrefs3148Key", .binding = kBottom},
    {.widgetClass = kDropDownListWidgetBoss, .widgetID = kMainPrefsDropDownWidgetID, .frame = {565, 290, 660, 308},
     .items = kMainPrefsDropDownItems, .binding = kBottom},
    {.widgetClass = kGenericPanelWidgetBoss, .widgetID = kContentGroupWidgetID, .frame = {250, 315, 660, 333},
     .children = kContentWidgets, .binding = kBottom},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kProductModeLabelWidgetID, .frame = {250, 340, 380, 358},
     .text = "0x1DB400kORVSMainPrefsProductModeKey", .binding = kBottom},
    {.widgetClass = kDropDownListWidgetBoss, .widgetID = kProductModeWidgetID, .frame = {385, 340, 560, 358},
     .items = kModeItems, .binding = kBottom},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kAboutButtonWidgetID, .frame = {10, 290, 120, 310},
     .text = "0x1DB400kORVSMainPrefsAboutKey", .binding = kBottom},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kKeyTextButtonWidgetID, .frame = {125, 290, 240, 310},
     .text = "0x1DB400kORVSMainPrefsKeyTextKey", .binding = kBottom},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kReportExportButtonWidgetID, .frame = {10, 315, 120, 335},
     .text = "0x1DB400kORVSMainPrefsReportExportKey", .binding = kBottom},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kSearchPathsButtonWidgetID, .frame = {125, 315, 240, 335},
     .text = "0x1DB400kORVSMainPrefsSearchPathsKey", .binding = kBottom},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kErrorHandlingButtonWidgetID, .frame = {10, 340, 120, 360},
     .text = "0x1DB400kORVSMainPrefsErrorHandlingKey", .binding = kBottom},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kOutputButtonWidgetID, .frame = {125, 340, 240, 360},
     .text = "0x1DB400kORVSMainPrefsOutputKey", .binding = kBottom},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kPDFPlacingButtonWidgetID, .frame = {10, 365, 120, 385},
     .text = "0x1DB400kORVSMainPrefsPDFPlacingKey", .binding = kBottom},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kRestoreDefaultsButtonWidgetID, .frame = {125, 365, 240, 385},
     .text = "0x1DB400kORVSMainPrefsRestoreDefaultsKey", .binding = kBottom},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kOKButtonWidgetID, .frame = {580, 405, 660, 425},
     .text = "0x1B9B00kORVSOKButtonTitleKey", .binding = kCorner},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kCancelButton_WidgetID, .frame = {490, 405, 570, 425},
     .text = "0x1B9B00kORVSCancelButtonTitleKey", .binding = kCorner},
};

// Counted by the compiler, so a widget added to the table needs no number changed here. The three
// radio buttons are children of their panel and do not count; the table itself has 34 entries.
constexpr size_t kFixedCount = std::size(kFixedWidgets);
// The exact length of the joined list. MakeWidgets writes every slot from 0 to kWidgetCount - 1,
// so a larger number would leave empty widgets at the end, and a smaller one would make it write
// past the array, which the compiler rejects in a constant expression.
constexpr size_t kWidgetCount = kFixedCount + kMainPrefsSwitchCount;

// The fixed widgets, then one check box per switch at its place in the face that the resource shows (the merge
// face, or the pricing face for a pricing-only switch).
constexpr std::array<ViewWidget, kWidgetCount> MakeWidgets()
{
    // The empty braces give every slot its default values first. The check boxes below rely on
    // this: the loop sets four fields for them and leaves items, children, binding and the rest at
    // their defaults.
    std::array<ViewWidget, kWidgetCount> widgets{};
    // The hand-placed widgets keep their order and take slots 0 to 33. The copy of the group panel
    // still refers to kContentWidgets, so its children need no slots here.
    for (size_t i = 0; i < kFixedCount; ++i) widgets[i] = kFixedWidgets[i];
    for (int i = 0; i < kMainPrefsSwitchCount; ++i) {
        // The faces field is a bit mask. A switch whose merge bit is set gets its merge place,
        // even when other bits are set as well; one without that bit gets its pricing place. The
        // resource shows the merge face first, so a switch found on both faces must start at its
        // merge position.
        const int face = (kMainPrefsSwitches[i].faces & kMergeFaceOnly) ? kMergeFace : kPricingFace;
        // The position comes from the same helper for each switch, by index and face, so no switch
        // frame is typed in by hand. The helper has to stay constexpr, since kWidgets is computed
        // while compiling.
        const MainPrefsFrame f = MainPrefsSwitchFrame(i, face);
        // Switches follow the fixed widgets: with 34 of those, switch 0 goes to slot 34 and switch
        // 5 to slot 39. The cast is lossless because i starts at 0 and counts up. The name w is a
        // reference, so the lines below write into the array and not into a copy.
        ViewWidget& w = widgets[kFixedCount + static_cast<size_t>(i)];
        w.widgetClass = kCheckBoxWidgetBoss;
        // The ID is worked out from the index, so the order of kMainPrefsSwitches decides which ID
        // a switch has. Code that looks for a check box has to use the same function; reordering
        // the table moves the IDs with it.
        w.widgetID = MainPrefsSwitchWidgetID(i);
        w.frame = {f.left, f.top, f.right, f.bottom};
        // A string key like the texts of the fixed widgets, so a new switch also needs a text
        // under its label key.
        w.text = kMainPrefsSwitches[i].labelKey;
    }
    return widgets;
}
// Must be a named object with static storage: Children hands out a pointer into it. A pointer into
// the result of a direct call to MakeWidgets would refer to a temporary that is gone after the
// statement. Being constexpr also turns a bad index or a helper that cannot run at compile time
// into a build error.
constexpr std::array<ViewWidget, kWidgetCount> kWidgets = MakeWidgets();

// Wraps kWidgets as pointer and length, because the joined list is a std::array; plain arrays such
// as kContentWidgets are assigned to a children field directly. The list owns nothing and copies
// no widget, so it is valid as long as kWidgets is, which is the whole run.
constexpr ViewWidgetList Children()
{
    ViewWidgetList list;
    list.data = kWidgets.data();
    list.size = kWidgets.size();
    return list;
}

// The root takes the height of the merge face, and the frames of the bottom-bound widgets in
// kFixedWidgets are measured for that height. If kMainPrefsMergeHeight changes, those frames have
// to change by the same amount, or their distance to the lower edge is no longer the intended one.
constexpr ViewResource kViews[] = {
    {.number = kMainPrefsDialogRsrc, .kind = ViewKind::kDialog,
     .root = {.widgetClass = kMainPrefsDialogBoss, .widgetID = kMainPrefsDialogWidgetID,
              .frame = {0, 0, kMainPrefsWidth, kMainPrefsMergeHeight}, .text = "0x1DB400kORVSMainPrefsDialogTitleKey",
              .children = Children()}},
};

// A key must match the one on its widget letter for letter. Go by the text and not by the key's
// name: the key with MissingItem reads "Missing file:". One key may serve several widgets: the
// no-data key labels the pricing check box as well as the merge label, so changing its text
// changes both faces.
constexpr StringTableEntry kStrings[] = {
    {"enUS", "0x1DB400kORVSMainPrefsDialogTitleKey", "Lumenfield Preferences"},
    {"enUS", "0x1B9B00kORVSMainPrefsErrorStringsTitleKey", "Texts in place of data"},
    {"enUS", "0x1B9B00kORVSMainPrefsErrorFlagsTitleKey", "Placeholder errors"},
    {"enUS", "0x1B9B00kORVSMainPrefsVarLinksTitleKey", "Variable links"},
    {"enUS", "0x1B9B00kORVSMainPrefsPlaceholdersFrameTitleKey", "Placeholders"},
    {"enUS", "0x1DB400kORVSMainPrefsTextSetLabelKey", "Texts for:"},
    {"enUS", "0x1DB400kORVSMainPrefsTextSetKey", "Text"},
    {"enUS", "0x1DB400kORVSMainPrefsPictureSetKey", "Pictures"},
    {"enUS", "0x1DB400kORVSMainPrefsNoDataKey", "No data:"},
    {"enUS", "0x1DB400kORVSMainPrefsNoMatchKey", "No match:"},
    {"enUS", "0x1DB400kORVSMainPrefsBadTagKey", "Bad tag:"},
    {"enUS", "0x1DB400kORVSMainPrefsMissingItemKey", "Missing file:"},
    {"enUS", "0x1DB400kORVSMainPrefsEndOfFileKey", "End of data:"},
    {"enUS", "0x1DB400kORVSMainPrefsStackPadKey", "Stack padding:"},
    {"enUS", "0x1DB400kORVSMainPrefsNotesCountKey", "Notes fields (1 to 3):"},
    {"enUS", "0x1DB400kORVSMainPrefs3148Key", "Kept setting:"},
    {"enUS", "0x1DB400kORVSMainPrefs3148Item1Key", "Setting 1"},
    {"enUS", "0x1DB400kORVSMainPrefs3148Item2Key", "Setting 2"},
    {"enUS", "0x1DB400kORVSMainPrefsContentAllKey", "Text and pictures"},
    {"enUS", "0x1DB400kORVSMainPrefsContentTextKey", "Text only"},
    {"enUS", "0x1DB400kORVSMainPrefsContentPicturesKey", "Pictures only"},
    {"enUS", "0x1DB400kORVSMainPrefsProductModeKey", "Product mode:"},
    {"enUS", "0x1DB400kORVSMainPrefsMergeModeKey", "Data merge"},
    {"enUS", "0x1DB400kORVSMainPrefsPricingModeKey", "Pricing"},
    {"enUS", "0x1DB400kORVSMainPrefsAboutKey", "About..."},
    {"enUS", "0x1DB400kORVSMainPrefsKeyTextKey", "Key Text..."},
    {"enUS", "0x1DB400kORVSMainPrefsReportExportKey", "Report Export..."},
    {"enUS", "0x1DB400kORVSMainPrefsSearchPathsKey", "Search Folders..."},
    {"enUS", "0x1DB400kORVSMainPrefsErrorHandlingKey", "Errors..."},
    {"enUS", "0x1DB400kORVSMainPrefsOutputKey", "Output..."},
    {"enUS", "0x1DB400kORVSMainPrefsPDFPlacingKey", "PDF Placing..."},
    {"enUS", "0x1DB400kORVSMainPrefsRestoreDefaultsKey", "Defaults"},
    {"enUS", "0x1B9C00kORVSMainPrefsConfirmRestoreDefaultsKey",
     "Set every preference back to its default now? Cancelling this dialog afterwards will not undo it."},
    {"enUS", "0x1B9B00kORVSAboutBoxStringKey", "Lumenfield, the variable-data merge of Veldspinner."},
    {"enUS", "0x1B9B00kORVSErrStr349Key", "The text for missing data cannot be empty."},
    {"enUS", "0x1DB400kORVSMainPrefs3124Key", "Warn when a picture file is missing"},
    {"enUS", "0x1DB400kORVSMainPrefs3128Key", "Report a missing record definition"},
    {"enUS", "0x1DB400kORVSMainPrefs3129Key", "Always use the document's record definition"},
    {"enUS", "0x1DB400kORVSMainPrefs3131Key", "Confirm before making a variable link"},
    {"enUS", "0x1DB400kORVSMainPrefs3132Key", "Kept option"},
    {"enUS", "0x1DB400kORVSMainPrefs3133Key", "Trim white space from key texts"},
    {"enUS", "0x1DB400kORVSMainPrefs3140Key", "Highlight data tags and links"},
    {"enUS", "0x1DB400kORVSMainPrefs3141Key", "Prefix and suffix with the style record"},
    {"enUS", "0x1DB400kORVSMainPrefs3142Key", "Show progress during long passes"},
    {"enUS", "0x1DB400kORVSMainPrefs3144Key", "Frames first"},
    {"enUS", "0x1DB400kORVSMainPrefs3147Key", "Kept option"},
    {"enUS", "0x1DB400kORVSMainPrefs3150Key", "Ask once per run what to do with a missing file"},
    {"enUS", "0x1DB400kORVSMainPrefs3151Key", "Assign links on a click in the list"},
    {"enUS", "0x1DB400kORVSMainPrefs3152Key", "Kept option"},
    {"enUS", "0x1DB400kORVSMainPrefs3156Key", "Walk every item of the document"},
    {"enUS", "0x1DB400kORVSMainPrefs3158Key", "Text merge option"},
    {"enUS", "0x1DB400kORVSMainPrefs3159Key", "Underline tags while drawing"},
    {"enUS", "0x1DB400kORVSMainPrefs9425Key", "Verify the data file before a merge"},
    {"enUS", "0x1DB400kORVSMainPrefs9426Key", "Kept option"},
    {"enUS", "0x1DB400kORVSMainPrefs9431Key", "Assign on a click in the list"},
    {"enUS", "0x1DB400kORVSMainPrefs9434Key", "Number the page sets"},
    {"enUS", "0x1DB400kORVSMainPrefs19856Key", "Script preference option"},
    {"enUS", "0x1DB400kORVSMainPrefs19857Key", "Blank records get the no-data text"},
    {"enUS", "0x1DB400kORVSMainPrefs19880Key", "Kept switch"},
    {"enUS", "0x1DB400kORVSMainPrefs19881Key", "Also walk placed items"},
    {"enUS", "0x1DB400kORVSMainPrefs19882Key", "Grouped-picture import option"},
    {"enUS", "0x1DB400kORVSMainPrefs19883Key", "Merge grouped-picture links"},
    {"enUS", "0x1DB400kORVSMainPrefs19884Key", "Preview tag-file text before it is placed"},
    {"enUS", "0x1DB400kORVSMainPrefs19885Key", "Print simulation in the data preview"},
    {"enUS", "0x1DB400kORVSMainPrefs20428Key", "Report overset text"},
    {"enUS", "0x1DB400kORVSMainPrefs20437Key", "Compact button row in the variable-link panel"},
    {"enUS", "0x1DB400kORVSMainPrefs20448Key", "Remove spaces around field values"},
    {"enUS", "0x1DB400kORVSMainPrefs20451Key", "Order field lists by field number"},
    {"enUS", "0x1DB400kORVSMainPrefs20474Key", "Merge run option"},
    {"enUS", "0x1DB400kORVSMainPrefs20546Key", "Walk option"},
    {"enUS", "0x1DB400kORVSMainPrefs23360Key", "Ask for a search key in the rules palette"},
    {"enUS", "0x1DB400kORVSMainPrefs27440Key", "Duplicate records before a merge"},
};

// The fields are named, so name, version and add-ins can be left out and keep their defaults. The
// names must stay in the order in which the struct declares them, as C++ requires of such
// initializers.
const PlugInResources kMainPrefsDialogResources{.pluginID = kLumenfieldPluginID, .classes = kClasses,
                                                .strings = kStrings, .views = kViews};

}  // namespace

// The object has internal linkage, so no other source file can name it; this line is how it gets
// out. It therefore has to stay in the same file, below the object.
REGISTER_RESOURCE_FRAGMENT(MainPrefsDialog, kMainPrefsDialogResources)
