// Lumenfield's action component class (the class every action of the modes' menus is registered with), the
// rule actions of action frames and variable tables (performed from the layout, not from a mode's menu), and
// the texts of the control-box and rule actions.
#include "host/om/HostIDs.h"
#include "host/om/shell/PlugInShell.h"
#include "main/plugin/ActionComponent.h"
#include "main/plugin/LumenfieldPlugIn.h"
#include "main/ui/ModeMenus.h"

namespace {

// The tables below build on each other: this interface list gives the component class its
// implementation, the class table declares the class, the action table ties the action IDs to it,
// and the string table holds the menu texts the actions name by key. The fragment at the end
// gathers them and is registered under the name ActionComponent.
constexpr InterfaceEntry kActionComponentInterfaces[] = {{IID_IACTIONCOMPONENT, kORVSActionComponentImpl}};

// ClassID() in the second place means the class has no parent to inherit interfaces from, so the
// interface list is all it has.
constexpr ClassDeclaration kClasses[] = {
    {kORVSActionComponentBoss, ClassID(), kActionComponentInterfaces},
};

// An action is its ID, the class that performs it, and the key of its menu text. The key must
// match a string table entry letter for letter, number prefix included. Five of the texts are in
// kStrings below; the one for kBatchProcessAction stands with the batch process dialog's texts.
constexpr ActionDefinition kActions[] = {
    {ActionID(kEditVarTableAttrAction), kORVSActionComponentBoss, "0x1B9E00kORVSEditVarTableAttrMenuKey"},
    {ActionID(kRemoveVarTableAttrAction), kORVSActionComponentBoss, "0x1B9E00kORVSRemoveVarTableAttrMenuKey"},
    {ActionID(kEditActionFrameAttrAction), kORVSActionComponentBoss, "0x1B9E00kORVSEditActionFrameAttrMenuKey"},
    {ActionID(kRemoveActionFrameAttrAction), kORVSActionComponentBoss, "0x1B9E00kORVSRemoveActionFrameAttrMenuKey"},
    {ActionID(kBatchProcessAction), kORVSActionComponentBoss, "0x1B9B00kORVSBatchProcessMenuKey"},
    {ActionID(kDataTagDisplayAction), kORVSActionComponentBoss, "0x1B9B00kORVSShowDataTagsMenuKey"},
};

// Besides the menu texts, the table holds the names of the undoable steps and the messages for a
// wrong selection. Where a constant stands for the key, other code shares that constant; a literal
// key has to be kept equal by hand wherever it is used. Long texts are adjacent literals that the
// language joins, so the blank before a break belongs to the text.
constexpr StringTableEntry kStrings[] = {
    {"enUS", "0x1B9D00kORVSControlBoxCreateMenuKey", "Create or Edit Control Box..."},
    {"enUS", "0x1B9D00kORVSControlBoxRemoveMenuKey", "Remove Control Box"},
    {"enUS", "0x1B9B00kORVSNumberingUtilityMenuKey", "Numbering Utility..."},
    {"enUS", "0x1B9B00kORVSShowDataTagsMenuKey", "Show Data Tags"},
    {"enUS", kControlBoxNoFrameSelectedKey, "Select one text frame to make it a control box."},
    {"enUS", kCreateControlBoxSequenceKey, "Create Control Box"},
    {"enUS", kEditControlBoxSequenceKey, "Edit Control Box"},
    {"enUS", kRemoveControlBoxSequenceKey, "Remove Control Box"},
    {"enUS", "0x1B9B00kORVSMsgStr117Key",
     "The document has a control box of this kind already. Take its place? (The other frame stops being a "
     "control box.)"},
    {"enUS", "0x1B9E00kORVSEditVarTableAttrMenuKey", "Variable Table Rule..."},
    {"enUS", "0x1B9E00kORVSRemoveVarTableAttrMenuKey", "Remove Variable Table Rule"},
    {"enUS", "0x1B9E00kORVSEditActionFrameAttrMenuKey", "Action Frame Rule..."},
    {"enUS", "0x1B9E00kORVSRemoveActionFrameAttrMenuKey", "Remove Action Frame Rule"},
    {"enUS", "0x1B9E00kORVSErrorVarTableEditAttrNoTableSelectedKey", "Select cells of the table the rule is for."},
    {"enUS", "0x1B9E00kORVSErrorActionFrameEditAttrNoFrameSelectedKey", "Select the frames the rule is for."},
    {"enUS", "0x1B9D00kORVSErrorActionFrameMustBeVariableMsgKey",
     "An action frame must hold variable content: select at least one frame with a variable link."},
    {"enUS", "0x1B9E00kORVSCreateVarTableAttrRecSequenceStringKey", "New Variable Table Rule"},
    {"enUS", "0x1B9E00kORVSEditVarTableAttrRecSequenceStringKey", "Edit Variable Table Rule"},
    {"enUS", "0x1B9E00kORVSRemoveVarTableAttrRecSequenceStringKey", "Remove Variable Table Rule"},
    {"enUS", "0x1B9E00kORVSCreateActionFrameAttrRecSequenceStringKey", "New Action Frame Rule"},
    {"enUS", "0x1B9E00kORVSEditActionFrameAttrRecSequenceStringKey", "Edit Action Frame Rule"},
    {"enUS", "0x1B9E00kORVSRemoveActionFrameAttrRecSequenceStringKey", "Remove Action Frame Rule"},
};

// Designated initializers must follow the order in which the members are declared, so a new table
// goes in at its member's place.
const PlugInResources kActionComponentResources{.pluginID = kLumenfieldPluginID, .classes = kClasses,
                                                .strings = kStrings, .actions = kActions};

}  // namespace

// Tables of the same names, such as kStrings, occur in other resource files; the unnamed namespace
// keeps them apart, while the fragment's name has to be its own.
REGISTER_RESOURCE_FRAGMENT(ActionComponent, kActionComponentResources)
