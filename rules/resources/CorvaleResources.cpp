// Corvale's resources: the module object and the idle task added to the session, the application-preferences
// text added to the session workspace, the start-up boss, the responders to the host's document and spread
// signals with their observers, the action component and its menu actions, and the English texts of the
// plug-in's string keys.
// Rule sentences, operator and action names are literals of the code (RuleNames.cpp), not keys.
#include "host/om/HostIDs.h"
#include "rules/CorvalePlugIn.h"
#include "rules/CorvaleShell.h"
#include "rules/RuleTagData.h"

namespace {

constexpr InterfaceEntry kSessionAddIns[] = {
    {IID_IORVSCORVALE, kORVSCorvaleImpl},
    {IID_IORVSIDLETASK, kORVSIdleTaskImpl},
    {IID_IORVSDATATAGMANAGER, kORVSDataTagManagerImpl},
};
constexpr InterfaceEntry kWorkspaceAddIns[] = {
    {IID_IORVSRULESAPPPREFS, kORVSRulesAppPrefsImpl},
};
// The rule tags' holders: page items, pages, and the document's workspace.
constexpr InterfaceEntry kPageItemAddIns[] = {{IID_IORVSFRAMETAGDATA, kORVSFrameTagDataPersistImpl}};
constexpr InterfaceEntry kPageAddIns[] = {{IID_IORVSPAGETAGDATA, kORVSPageTagDataPersistImpl}};
constexpr InterfaceEntry kDocWorkspaceAddIns[] = {{IID_IORVSDOCPREFS, kORVSDocPrefsImpl}};
constexpr AddInDeclaration kAddIns[] = {
    {kSessionBoss, kSessionAddIns},         {kWorkspaceBoss, kWorkspaceAddIns}, {kPageItemBoss, kPageItemAddIns},
    {kPageBoss, kPageAddIns},               {kDocWorkspaceBoss, kDocWorkspaceAddIns},
};

constexpr InterfaceEntry kStartupInterfaces[] = {
    {IID_IK2SERVICEPROVIDER, kStartupShutdownProviderImpl},
    {IID_ISTARTUPSHUTDOWN, kORVSStartupShutdownImpl},
};
constexpr InterfaceEntry kFrameTagCommandInterfaces[] = {{IID_ICOMMAND, kORVSFrameTagSetDataCmdImpl},
                                                          {IID_IORVSFRAMETAGDATA, kORVSFrameTagDataImpl}};
constexpr InterfaceEntry kPageTagCommandInterfaces[] = {{IID_ICOMMAND, kORVSPageTagSetDataCmdImpl},
                                                         {IID_IORVSPAGETAGDATA, kORVSPageTagDataImpl}};
constexpr InterfaceEntry kDocWatchInterfaces[] = {{IID_IK2SERVICEPROVIDER, kORVSDocWatchServiceProviderImpl},
                                                  {IID_IRESPONDER, kORVSDocWatchResponderImpl},
                                                  {IID_IORVSDOCWATCHOBSERVER, kORVSDocWatchObserverImpl}};
constexpr InterfaceEntry kDupSpreadInterfaces[] = {{IID_IK2SERVICEPROVIDER, kORVSRulesDupSpreadServiceProviderImpl},
                                                   {IID_IRESPONDER, kORVSRulesDupSpreadResponderImpl}};
constexpr InterfaceEntry kPageObserverInterfaces[] = {{IID_IORVSRULESPAGEOBSERVER, kORVSRulesPageObserverImpl}};
constexpr InterfaceEntry kActionComponentInterfaces[] = {{IID_IACTIONCOMPONENT, kORVSRulesActionComponentImpl}};
constexpr ClassDeclaration kClasses[] = {
    {kORVSStartupShutdownBoss, ClassID(), kStartupInterfaces},
    {kORVSDocWatchBoss, ClassID(), kDocWatchInterfaces},
    {kORVSRulesDupSpreadResponderBoss, ClassID(), kDupSpreadInterfaces},
    {kORVSRulesPageObserverBoss, ClassID(), kPageObserverInterfaces},
    {kORVSRulesActionComponentBoss, ClassID(), kActionComponentInterfaces},
    {kORVSFrameTagSetDataCmdBoss, ClassID(), kFrameTagCommandInterfaces},
    {kORVSPageTagSetDataCmdBoss, ClassID(), kPageTagCommandInterfaces},
};

// The menu actions. The palette's Window menu entry (0xE6301) is the host's own.
constexpr ActionDefinition kActions[] = {
    {kORVSRulesAboutActionID, kORVSRulesActionComponentBoss, "0xE6300kORVSRulesAboutMenuKey"},
    {kORVSRulesFillBlackActionID, kORVSRulesActionComponentBoss, "0xE6300kORVSRulesFillBlackMenuKey"},
    {kORVSRulesStrokeMagentaActionID, kORVSRulesActionComponentBoss, "0xE6300kORVSRulesStrokeMagentaMenuKey"},
    {kORVSRulesStrokeWeightActionID, kORVSRulesActionComponentBoss, "0xE6300kORVSRulesStrokeWeightMenuKey"},
    {kORVSRulesDeleteFrameActionID, kORVSRulesActionComponentBoss, "0xE6300kORVSRulesDeleteFrameMenuKey"},
    {kORVSRulesFillTintActionID, kORVSRulesActionComponentBoss, "0xE6300kORVSRulesFillTintMenuKey"},
    {kORVSRulesStrokeTintActionID, kORVSRulesActionComponentBoss, "0xE6300kORVSRulesStrokeTintMenuKey"},
    {kORVSRulesApplyTestParentActionID, kORVSRulesActionComponentBoss, "0xE6300kORVSRulesApplyTestParentMenuKey"},
};

// In the user interface a rule set is called a rule, and a rule collection a set.
constexpr StringTableEntry kStrings[] = {
    {"enUS", "0xE6300kORVSRulesIdleTaskKey", "Corvale"},
    {"enUS", "0xE6300kORVSRulesAboutBoxStringKey",
     "Corvale 1.0: rules that change text, frames and pages for each record of a merge."},
    {"enUS", "0xE6300kORVSRulesAboutMenuKey", "About Corvale..."},
    {"enUS", "0xE6300kORVSRulesFillBlackMenuKey", "Fill Frame with Black"},
    {"enUS", "0xE6300kORVSRulesStrokeMagentaMenuKey", "Stroke Frame with Magenta"},
    {"enUS", "0xE6300kORVSRulesStrokeWeightMenuKey", "Stroke Weight 5 pt"},
    {"enUS", "0xE6300kORVSRulesDeleteFrameMenuKey", "Delete Frame"},
    {"enUS", "0xE6300kORVSRulesFillTintMenuKey", "Fill Tint 50%"},
    {"enUS", "0xE6300kORVSRulesStrokeTintMenuKey", "Stroke Tint 50%"},
    {"enUS", "0xE6300kORVSRulesApplyTestParentMenuKey", "Apply Parent B-Test"},
    {"enUS", "0xE6300kORVSRulesDefaultRuleNameKey", "Untitled Rule"},
    {"enUS", "0xE6300kORVSRulesPrefsResetWarningKey",
     "The Corvale preferences file belongs to another version and has been replaced by the default settings."},

    // Rule kinds.
    {"enUS", "0xE6300kORVSRuleTypeLinkStringKey", "Link"},
    {"enUS", "0xE6300kORVSRuleTypeBoxStringKey", "Frame"},
    {"enUS", "0xE6300kORVSRuleTypePageStringKey", "Page"},
    {"enUS", "0xE6300kORVSRuleTypeUnknownStringKey", "Unknown"},

    // Action errors: ^0 the rule, ^1 the action, ^2 its text.
    {"enUS", "0xE6300kORVSRulesErrorLaunchingExternalScript", "Error launching the external script "},
    {"enUS", "0xE6300kORVSRulesErrorFileNotFound", "file not found in the Scripts folder"},
    {"enUS", "0xE6300kORVSRulesActionRefersToUndefinedItemErrorKey",
     "In the rule \"^0\", the action \"^1\" refers to \"^2\", which is not defined. Continue?"},
    {"enUS", "0xE6300kORVSRulesErrorURLServiceNotInstalled",
     "\"Get Data from URL:\" cannot fetch \"^0\": the URL transfer service is not installed. Continue?"},
    {"enUS", "0xE6300kORVSRulesErrorURLNotFetched",
     "\"Get Data from URL:\" fetches only http and https addresses, not \"^0\". Continue?"},
    // A criterion whose link data could not be read: ^0 the rule, ^1 the link, ^2 the record.
    {"enUS", "0xE6300kORVSRulesCriterionLinkNotReadKey",
     "The rule \"^0\" tests the variable link \"^1\", whose data could not be read for record ^2. The criterion "
     "does not match. Continue?"},

    // Rule tags.
    {"enUS", "0xE6300kORVSErrorApplySequenceFailed", "The rule tag could not be stored."},
    {"enUS", "0xE6300kORVSFrameTagSetDataCmdKey", "Set Frame Rule"},
    {"enUS", "0xE6300kORVSPageTagSetDataCmdKey", "Set Page Rule"},
    {"enUS", "0xE6300kORVSRuleStatusOkStringKey", "OK"},
    {"enUS", "0xE6300kORVSRuleStatusSetsNotDefinedStringKey", "No rules are loaded"},
    {"enUS", "0xE6300kORVSRuleStatusSetNotDefinedStringKey", "The set is not defined"},
    {"enUS", "0xE6300kORVSRuleStatusRuleNotDefinedStringKey", "The rule is not defined"},
    {"enUS", "0xE6300kORVSRuleStatusUnknownStringKey", "Unknown status"},
};

}  // namespace

const PlugInResources kCorvaleResources{.pluginID = kCorvalePluginID, .name = kCorvalePlugInName, .version = "1.0",
                                        .classes = kClasses, .addIns = kAddIns, .strings = kStrings, .actions = kActions};
