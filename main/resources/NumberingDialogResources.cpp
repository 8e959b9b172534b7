// Lumenfield's resources for the numbering utility dialog and the consecutive numbering dialog: their boss
// classes (the host's dialog observer is all they need), their views and their English texts.
#include "host/om/HostIDs.h"
#include "host/om/shell/PlugInShell.h"
#include "host/ui/IControlView.h"
#include "main/dialogs/ConsecutiveNumberingDialog.h"
#include "main/dialogs/NumberingFields.h"
#include "main/dialogs/NumberingUtilityDialog.h"
#include "main/foundation/LumenfieldIDs.h"

namespace {

// Two dialogs are described purely as data and handed over as one fragment. A view's root names a
// boss class, that class names its controller implementation, and the root's children come from a
// widget table whose labels and buttons point by key to texts. Both layouts use the same widget
// IDs and label keys for the fields they share, so changing one of these affects both dialogs. The
// tables stand before the objects that refer to them, because C++ needs a name declared before its
// use.
constexpr InterfaceEntry kNumberingUtilityInterfaces[] = {
    {IID_IDIALOGCONTROLLER, kNumberingUtilityDialogControllerImpl}};
// The two dialogs have separate controllers although their widget IDs overlap, so the same field
// can be handled differently in each.
constexpr InterfaceEntry kConsecutiveNumberingInterfaces[] = {
    {IID_IDIALOGCONTROLLER, kConsecutiveNumberingDialogControllerImpl}};

// An entry holds the new class, its parent and the interfaces the class supplies itself; the rest
// comes from kDialogBoss. The class names have to agree with the widgetClass of the roots in
// kViews, which is how a view gets its controller.
constexpr ClassDeclaration kClasses[] = {
    {kNumberingUtilityDialogBoss, kDialogBoss, kNumberingUtilityInterfaces},
    {kConsecutiveNumberingDialogBoss, kDialogBoss, kConsecutiveNumberingInterfaces},
};

// Frames run left, top, right, bottom. Labels end at 130 and boxes start at 140, with rows 30
// apart, so a new row means moving the buttons and raising the root's height too. The boxes are
// marked as not translatable because they hold what the user types, not a string key. Digits and
// pad share one row: the pad box, 300 to 330, takes a maximum of 1, in line with the message that
// asks for a single character.
constexpr ViewWidget kUtilityWidgets[] = {
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kNumberingStartLabelWidgetID, .frame = {10, 10, 130, 30},
     .text = "0x1DB400kORVSNumberingStartLabelKey"},
    {.widgetClass = kTextEditBoxWidgetBoss, .widgetID = kNumberingStartWidgetID, .frame = {140, 10, 330, 30},
     .translatable = false, .maximum = 63},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kNumberingEndLabelWidgetID, .frame = {10, 40, 130, 60},
     .text = "0x1DB400kORVSNumberingEndLabelKey"},
    {.widgetClass = kTextEditBoxWidgetBoss, .widgetID = kNumberingEndWidgetID, .frame = {140, 40, 330, 60},
     .translatable = false, .maximum = 63},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kNumberingPrefixLabelWidgetID, .frame = {10, 70, 130, 90},
     .text = "0x1DB400kORVSNumberingPrefixLabelKey"},
    {.widgetClass = kTextEditBoxWidgetBoss, .widgetID = kNumberingPrefixWidgetID, .frame = {140, 70, 330, 90},
     .translatable = false, .maximum = 63},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kNumberingSuffixLabelWidgetID, .frame = {10, 100, 130, 120},
     .text = "0x1DB400kORVSNumberingSuffixLabelKey"},
    {.widgetClass = kTextEditBoxWidgetBoss, .widgetID = kNumberingSuffixWidgetID, .frame = {140, 100, 330, 120},
     .translatable = false, .maximum = 63},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kNumberingWidthLabelWidgetID, .frame = {10, 130, 130, 150},
     .text = "0x1DB400kORVSNumberingWidthLabelKey"},
    {.widgetClass = kTextEditBoxWidgetBoss, .widgetID = kNumberingWidthWidgetID, .frame = {140, 130, 200, 150},
     .translatable = false, .maximum = 10},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kNumberingPadLabelWidgetID, .frame = {210, 130, 290, 150},
     .text = "0x1DB400kORVSNumberingPadLabelKey"},
    {.widgetClass = kTextEditBoxWidgetBoss, .widgetID = kNumberingPadWidgetID, .frame = {300, 130, 330, 150},
     .translatable = false, .maximum = 1},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kOKButtonWidgetID, .frame = {250, 165, 330, 185},
     .text = "0x1B9B00kORVSOKButtonTitleKey", .binding = kBindRight | kBindBottom},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kCancelButton_WidgetID, .frame = {160, 165, 240, 185},
     .text = "0x1B9B00kORVSCancelButtonTitleKey", .binding = kBindRight | kBindBottom},
};

// This is the utility layout without the end number, so each later row sits 30 higher: the prefix
// moves from 70 to 40 and the buttons from 165 to 135. The confirming button keeps the host's OK
// widget ID and changes only its title, which reads "Merge"; the ID, not the title, is what marks
// it as the OK button.
constexpr ViewWidget kConsecutiveWidgets[] = {
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kNumberingStartLabelWidgetID, .frame = {10, 10, 130, 30},
     .text = "0x1DB400kORVSNumberingStartLabelKey"},
    {.widgetClass = kTextEditBoxWidgetBoss, .widgetID = kNumberingStartWidgetID, .frame = {140, 10, 330, 30},
     .translatable = false, .maximum = 63},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kNumberingPrefixLabelWidgetID, .frame = {10, 40, 130, 60},
     .text = "0x1DB400kORVSNumberingPrefixLabelKey"},
    {.widgetClass = kTextEditBoxWidgetBoss, .widgetID = kNumberingPrefixWidgetID, .frame = {140, 40, 330, 60},
     .translatable = false, .maximum = 63},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kNumberingSuffixLabelWidgetID, .frame = {10, 70, 130, 90},
     .text = "0x1DB400kORVSNumberingSuffixLabelKey"},
    {.widgetClass = kTextEditBoxWidgetBoss, .widgetID = kNumberingSuffixWidgetID, .frame = {140, 70, 330, 90},
     .translatable = false, .maximum = 63},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kNumberingWidthLabelWidgetID, .frame = {10, 100, 130, 120},
     .text = "0x1DB400kORVSNumberingWidthLabelKey"},
    {.widgetClass = kTextEditBoxWidgetBoss, .widgetID = kNumberingWidthWidgetID, .frame = {140, 100, 200, 120},
     .translatable = false, .maximum = 10},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kNumberingPadLabelWidgetID, .frame = {210, 100, 290, 120},
     .text = "0x1DB400kORVSNumberingPadLabelKey"},
    {.widgetClass = kTextEditBoxWidgetBoss, .widgetID = kNumberingPadWidgetID, .frame = {300, 100, 330, 120},
     .translatable = false, .maximum = 1},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kOKButtonWidgetID, .frame = {250, 135, 330, 155},
     .text = "0x1DB400kORVSConsecutiveNumberingStartButtonKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kCancelButton_WidgetID, .frame = {160, 135, 240, 155},
     .text = "0x1B9B00kORVSCancelButtonTitleKey"},
};

// The root frame is sized by hand to leave 10 units beyond the buttons: they end at 330 across in
// both dialogs, hence the width of 340, and at 185 or 155 down, hence the heights of 195 and 165.
// Nothing here computes these sizes, so they must be kept in step with the widget tables.
constexpr ViewResource kViews[] = {
    {.number = kNumberingUtilityDialogRsrc, .kind = ViewKind::kDialog,
     .root = {.widgetClass = kNumberingUtilityDialogBoss, .widgetID = kNumberingUtilityDialogWidgetID,
              .frame = {0, 0, 340, 195}, .text = "0x1DB400kORVSNumberingUtilityDialogTitleKey",
              .children = kUtilityWidgets}},
    {.number = kConsecutiveNumberingDialogRsrc, .kind = ViewKind::kDialog,
     .root = {.widgetClass = kConsecutiveNumberingDialogBoss, .widgetID = kConsecutiveNumberingDialogWidgetID,
              .frame = {0, 0, 340, 165}, .text = "0x1DB400kORVSConsecutiveNumberingDialogTitleKey",
              .children = kConsecutiveWidgets}},
};

// A key must match the text used in the widget tables letter for letter. The digits warning is one
// string made of two adjacent literals; a comma between them would turn the second into a further
// member of the entry. It concerns cases such as 2 digits for 95 to 105, where 95 to 99 fit but
// 100 to 105 are three wide. The pad message names 0 digits as the way to do without a pad
// character.
constexpr StringTableEntry kStrings[] = {
    {"enUS", "0x1DB400kORVSNumberingUtilityDialogTitleKey", "Numbering Utility"},
    {"enUS", "0x1DB400kORVSConsecutiveNumberingDialogTitleKey", "Consecutive Numbering"},
    {"enUS", "0x1DB400kORVSNumberingStartLabelKey", "Start number:"},
    {"enUS", "0x1DB400kORVSNumberingEndLabelKey", "End number:"},
    {"enUS", "0x1DB400kORVSNumberingPrefixLabelKey", "Prefix:"},
    {"enUS", "0x1DB400kORVSNumberingSuffixLabelKey", "Suffix:"},
    {"enUS", "0x1DB400kORVSNumberingWidthLabelKey", "Digits:"},
    {"enUS", "0x1DB400kORVSNumberingPadLabelKey", "Pad with:"},
    {"enUS", "0x1DB400kORVSConsecutiveNumberingStartButtonKey", "Merge"},
    {"enUS", "0x1B9B00kORVSMsgStr225Key",
     "The number of digits is smaller than the start or end number, so some numbers will be wider than the "
     "others. Continue?"},
    {"enUS", "0x1B9B00kORVSErrStr343Key", "Enter a character to pad the numbers with, or set the digits to 0."},
};

// Classes, strings and views travel together, so the boss classes that the views name are declared
// in the same fragment as the views.
const PlugInResources kNumberingDialogResources{.pluginID = kLumenfieldPluginID, .classes = kClasses,
                                                .strings = kStrings, .views = kViews};

}  // namespace

// The macro stands outside the unnamed namespace but can still name the object inside it, as both
// are in one translation unit. The unnamed namespace also lets other sources have their own
// kStrings and kViews without a clash.
REGISTER_RESOURCE_FRAGMENT(NumberingDialogs, kNumberingDialogResources)
