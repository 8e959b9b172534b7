// Dravel's resources: the module object, the idle task and the preferences data added to the session, the
// preferences data on the session workspace, the fit tag on page items, the facade on the utilities boss, the
// start-up boss, the set-tag and set-preferences commands, the fit-tag adornment and the English texts of the
// plug-in's string keys.
#include "host/om/HostIDs.h"
#include "host/script/ScriptProvider.h"
#include "textfit/DravelPlugIn.h"

namespace {

constexpr InterfaceEntry kSessionAddIns[] = {
    {IID_IDRAVELMODULEAPI, kDravelModuleAPIImpl},
    {IID_IDRAVELIDLETASK, kDravelIdleTaskImpl},
    {IID_IDRAVELSESSIONPREFS, kDravelPrefsDataImpl},
};
constexpr InterfaceEntry kWorkspaceAddIns[] = {
    {IID_IDRAVELPREFSDATA, kDravelPrefsDataPersistImpl},
    {IID_IDRAVELACTIONFILTERDATA, kDravelActionFilterDataPersistImpl},
};
constexpr InterfaceEntry kPageItemAddIns[] = {{IID_IDRAVELFRAMETAGDATA, kDravelFrameTagDataPersistImpl}};
constexpr InterfaceEntry kUtilsAddIns[] = {
    {IID_IDRAVELFACADE, kDravelFacadeImpl},
    {IID_IDRAVELFACADE2, kDravelFacade2Impl},
};
// The selection suite: concrete on the three selection kinds, abstract on the integrator.
constexpr InterfaceEntry kLayoutSuiteAddIns[] = {{IID_IDRAVELSUITE, kDravelSuiteLayoutCSBImpl}};
constexpr InterfaceEntry kTextSuiteAddIns[] = {{IID_IDRAVELSUITE, kDravelSuiteTextCSBImpl}};
constexpr InterfaceEntry kTableSuiteAddIns[] = {{IID_IDRAVELSUITE, kDravelSuiteTableCSBImpl}};
constexpr InterfaceEntry kIntegratorSuiteAddIns[] = {{IID_IDRAVELSUITE, kDravelSuiteASBImpl}};
constexpr AddInDeclaration kAddIns[] = {
    {kLayoutSuiteBoss, kLayoutSuiteAddIns},
    {kTextSuiteBoss, kTextSuiteAddIns},
    {kTableSuiteBoss, kTableSuiteAddIns},
    {kIntegratorSuiteBoss, kIntegratorSuiteAddIns},
    {kSessionBoss, kSessionAddIns},
    {kWorkspaceBoss, kWorkspaceAddIns},
    {kPageItemBoss, kPageItemAddIns},
    {kUtilsBoss, kUtilsAddIns},
};

constexpr InterfaceEntry kStartupInterfaces[] = {
    {IID_IK2SERVICEPROVIDER, kStartupShutdownProviderImpl},
    {IID_ISTARTUPSHUTDOWN, kDravelStartupShutdownImpl},
};
constexpr InterfaceEntry kSetTagCommandInterfaces[] = {
    {IID_ICOMMAND, kDravelSetFrameTagDataCmdImpl},
    {IID_IDRAVELFRAMETAGDATA, kDravelFrameTagDataImpl},
};
constexpr InterfaceEntry kSetPrefsCommandInterfaces[] = {
    {IID_ICOMMAND, kDravelSetPrefsCmdImpl},
    {IID_IDRAVELPREFSDATA, kDravelPrefsDataImpl},
};
constexpr InterfaceEntry kAdornmentInterfaces[] = {{IID_IADORNMENTSHAPE, kDravelFrameTagAdornmentImpl}};
// The filter of the host actions and the component they are routed to.
constexpr InterfaceEntry kActionFilterInterfaces[] = {
    {IID_IK2SERVICEPROVIDER, kDravelActionFilterServiceProviderImpl},
    {IID_IACTIONFILTER, kDravelActionFilterImpl},
};
constexpr InterfaceEntry kActionComponentInterfaces[] = {{IID_IACTIONCOMPONENT, kDravelActionComponentImpl}};
constexpr InterfaceEntry kSelectionExtInterfaces[] = {
    {IID_IK2SERVICEPROVIDER, kDravelSelectionExtServiceProviderImpl},
    {IID_ISELECTIONEXTENSION, kDravelSuiteLayoutSelectionExtImpl},
};
// The script property 'DRsd' of page items.
constexpr InterfaceEntry kScriptProviderInterfaces[] = {
    {IID_IK2SERVICEPROVIDER, kDravelScriptServiceProviderImpl},
    {IID_ISCRIPTPROVIDER, kDravelFrameSlugScriptProviderImpl},
};
constexpr ClassDeclaration kClasses[] = {
    {kDravelStartupShutdownBoss, ClassID(), kStartupInterfaces},
    {kDravelSetFrameTagDataCmdBoss, ClassID(), kSetTagCommandInterfaces},
    {kDravelSetPrefsCmdBoss, ClassID(), kSetPrefsCommandInterfaces},
    {kDravelFrameTagAdornmentBoss, ClassID(), kAdornmentInterfaces},
    {kDravelScriptProviderBoss, ClassID(), kScriptProviderInterfaces},
    {kDravelActionFilterBoss, ClassID(), kActionFilterInterfaces},
    {kDravelActionComponentBoss, ClassID(), kActionComponentInterfaces},
    {kDravelSelectionExtBoss, ClassID(), kSelectionExtInterfaces},
};

constexpr ActionDefinition kActions[] = {
    {kDravelAboutActionID, kDravelActionComponentBoss, "F4BAboutMenuKey"},
};

// Every undo name of a fit translates to the text of "F4BUndoTrig", by which the last step is known as a fit.
constexpr StringTableEntry kStrings[] = {
    {"enUS", "F4BkDravelIdleTaskKey", "Dravel"},
    {"enUS", "F4BkDravelSetBaseNameString", "Copy Fit Set"},
    {"enUS", "F4BPrfsResetAlrt",
     "The Dravel preferences file belongs to another version or is damaged and has been replaced by the default "
     "settings."},
    {"enUS", "F4BUndoTrig", "Copy Fit"},
    {"enUS", "F4BCmdFtSt", "Copy Fit"},
    {"enUS", "F4BCmdFtBxs", "Copy Fit"},
    {"enUS", "F4BCmdFtPgs", "Copy Fit"},
    {"enUS", "F4BCmdFtSpr", "Copy Fit"},
    {"enUS", "F4BCmdFtLyr", "Copy Fit"},
    {"enUS", "F4BCmdFtDoc", "Copy Fit"},
    {"enUS", "F4BCmdFtTgd", "Copy Fit"},
    {"enUS", "F4BCmdSetTag", "Set Copy Fit Tag"},
    {"enUS", "F4BCmdClrTag", "Clear Copy Fit Tag"},
    {"enUS", "F4BCmdSetPrf", "Set Copy Fit Preferences"},
    {"enUS", "F4BPBT", "Copy Fitting"},
    {"enUS", "F4BPBFitAll", "Fitting all frames"},
    {"enUS", "F4BPBFitTgd", "Fitting tagged frames"},
    {"enUS", "F4BPBGather", "Collecting text frames..."},
    {"enUS", "F4BPBPrcess", "Fitting text..."},
    {"enUS", "F4BDfltsAlrt", "The text could not be fitted with these settings. Undo the copy fit?"},
    {"enUS", "F4BAbTxt", "Dravel 1.0: copy fitting of overset text."},
    {"enUS", "F4BAboutMenuKey", "About Dravel..."},
    {"enUS", "F4BDHOBAlrt", "The document holds overset text. Go to the first overset frame instead?"},
    // The texts of the plug-in's status codes.
    {"enUS", "F4BErrF4B00", "There is no text to fit in the selection."},
    {"enUS", "F4BErrF4B01", "Copy fitting was cancelled."},
    {"enUS", "F4BErrF4B02", "No text was fitted."},
    {"enUS", "F4BErrF4B03", "The copy fit settings vary no attribute: enable at least one."},
    {"enUS", "F4BErrF4B04", "An attribute reached its limit."},
    {"enUS", "F4BErrF4B08", "Leading cannot be stepped while it is automatic."},
    {"enUS", "F4BErrF4B09",
     "The copy fit settings are not valid: every order must be below 7, every step above 0 and every minimum not "
     "above its maximum."},
    {"enUS", "F4BErrF4B0A", "The text is still overset."},
};

}  // namespace

const PlugInResources kDravelResources{.pluginID = kDravelPluginID, .name = kDravelPlugInName, .version = "1.0",
                                       .classes = kClasses, .addIns = kAddIns, .strings = kStrings, .actions = kActions};
