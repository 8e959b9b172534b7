// Tindrel's resources: the module service added to the session, the start-up boss and the English texts of the
// string keys that the encoding, the alerts and the preferences use.
#include "matrixcodes/TindrelPlugIn.h"

#include "host/om/HostIDs.h"
#include "matrixcodes/SymbolFrameData.h"
#include "matrixcodes/TNDRAppPrefs.h"
#include "matrixcodes/TNDRFrameSlugScriptProvider.h"
#include "matrixcodes/TNDRFrameTagAdornment.h"
#include "matrixcodes/TNDRTildeModeWarning.h"
#include "matrixcodes/TNDRSuites.h"

namespace {

constexpr InterfaceEntry kSessionAddIns[] = {
    {IID_ITNDRMODULE, kTNDRModuleImpl},
};
// Symbol frames keep their record in the frame-tag data of page items; documents carry the plug-in's store.
constexpr InterfaceEntry kPageItemAddIns[] = {{IID_ITNDRFRAMETAGDATA, kTNDRFrameTagDataPersistImpl}};
constexpr InterfaceEntry kDocWorkspaceAddIns[] = {{IID_ITNDRDOCPREFS, kTNDRDocPrefsImpl}};
// The warnings switched off and the plug-in's block of bytes, kept with the session's workspace.
constexpr InterfaceEntry kWorkspaceAddIns[] = {{IID_ITNDRWARNINGSETTINGS, kTNDRWarningSettingsImpl},
                                               {IID_ITNDRAPPPREFS, kTNDRAppPrefsImpl}};
// The selection suites: the concrete sides on the host's suite bosses of each kind of selection, the abstract
// sides on its integrator boss.
constexpr InterfaceEntry kLayoutSuiteAddIns[] = {{IID_ITNDRSUITEFRAME, kTNDRSuiteFrameLayoutCSBImpl}};
constexpr InterfaceEntry kTextSuiteAddIns[] = {{IID_ITNDRSUITETEXT, kTNDRSuiteTextCSBImpl}};
constexpr InterfaceEntry kTableSuiteAddIns[] = {{IID_ITNDRSUITETABLE, kTNDRSuiteTableCSBImpl}};
constexpr InterfaceEntry kIntegratorSuiteAddIns[] = {{IID_ITNDRSUITEFRAME, kTNDRSuiteFrameASBImpl},
                                                     {IID_ITNDRSUITETEXT, kTNDRSuiteTextASBImpl},
                                                     {IID_ITNDRSUITETABLE, kTNDRSuiteTableASBImpl}};
constexpr AddInDeclaration kAddIns[] = {
    {kSessionBoss, kSessionAddIns},
    {kLayoutSuiteBoss, kLayoutSuiteAddIns},
    {kTextSuiteBoss, kTextSuiteAddIns},
    {kTableSuiteBoss, kTableSuiteAddIns},
    {kIntegratorSuiteBoss, kIntegratorSuiteAddIns},
    {kPageItemBoss, kPageItemAddIns},
    {kDocWorkspaceBoss, kDocWorkspaceAddIns},
    {kWorkspaceBoss, kWorkspaceAddIns},
};

constexpr InterfaceEntry kStartupInterfaces[] = {
    {IID_IK2SERVICEPROVIDER, kStartupShutdownProviderImpl},
    {IID_ISTARTUPSHUTDOWN, kTNDRStartupShutdownImpl},
};
constexpr InterfaceEntry kFrameTagCommandInterfaces[] = {{IID_ICOMMAND, kTNDRFrameTagSetDataCmdImpl},
                                                          {IID_ITNDRFRAMETAGDATA, kTNDRFrameTagDataImpl}};
// The script property of page items.
constexpr InterfaceEntry kScriptProviderInterfaces[] = {
    {IID_IK2SERVICEPROVIDER, kTNDRScriptServiceProviderImpl},
    {IID_ISCRIPTPROVIDER, kTNDRFrameSlugScriptProviderImpl},
};
// The mark of symbol frames in the layout view.
constexpr InterfaceEntry kSymbolAdornmentInterfaces[] = {{IID_IADORNMENTSHAPE, kTNDRFrameTagAdornmentImpl}};
// The frame suite's selection extension.
constexpr InterfaceEntry kSelectionExtInterfaces[] = {
    {IID_IK2SERVICEPROVIDER, kTNDRSelectionExtServiceImpl},
    {IID_ISELECTIONEXTENSION, kTNDRSuiteFrameSelectionExtImpl},
};
constexpr ClassDeclaration kClasses[] = {
    {kTNDRStartupShutdownBoss, ClassID(), kStartupInterfaces},
    {kTNDRSuiteFrameSelectionExtBoss, ClassID(), kSelectionExtInterfaces},
    {kTNDRSymbolAdornmentBoss, ClassID(), kSymbolAdornmentInterfaces},
    {kTNDRScriptProviderBoss, ClassID(), kScriptProviderInterfaces},
    {kTNDRFrameTagSetDataCmdBoss, ClassID(), kFrameTagCommandInterfaces},
};

constexpr StringTableEntry kStrings[] = {
    // Encoding: ^0 the data text.
    {"enUS", "0x169b00kTNDREncodingErrorStringKey", "No symbol can be made of the data \"^0\"."},
    {"enUS", "0x169b00kTNDRErrorDataMatrixOddNumberOfCharacters",
     "The hexadecimal data \"^0\" has an odd number of characters."},
    {"enUS", "0x169b00kTNDRErrorDataMatrixInvalidHexCharacter",
     "The hexadecimal data \"^0\" holds a character that is not a hexadecimal digit."},
    {"enUS", "0x169b00kTNDRErrorCantGetSizeToMatch",
     "The size of the previous symbol cannot be matched: the frame's text has no line end."},

    // Command sequences.
    {"enUS", "0x169b00kTNDRCreateEditTindrelCmdSeqNameKey", "Symbol"},
    {"enUS", "0x169b00kTNDRRemoveTindrelCmdSeqNameKey", "Remove Symbol"},
    {"enUS", "0x169b00kTNDRFrameTagSetDataCmdKey", "Set Symbol Data"},

    // Preferences.
    {"enUS", "0x169b00kTNDRPrefsResetMessageKey",
     "The Tindrel preferences file belongs to another version and has been replaced by the default settings."},
};

}  // namespace

const PlugInResources kTindrelResources{kTindrelPluginID, kTindrelPlugInName, "1.0", kClasses, kAddIns, kStrings};
