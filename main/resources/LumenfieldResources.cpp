// Lumenfield's resources: its boss classes, add-ins and string tables. Classes and keys are added here as
// the implementations that serve them arrive.
#include "main/plugin/IdleTask.h"
#include "main/plugin/LumenfieldPlugIn.h"
#include "main/plugin/StartupShutdown.h"

namespace {

// The start-up boss: the host's start-up service provider beside the plug-in's start-up and shutdown.
constexpr InterfaceEntry kStartupShutdownInterfaces[] = {
    {IID_IK2SERVICEPROVIDER, kStartupShutdownProviderImpl},
    {IID_ISTARTUPSHUTDOWN, kORVSStartupShutdownImpl},
};
// The boss that carries this table, kORVSIdleTaskBoss, stands alone in kLumenfieldClasses and is
// not an add-in to a host object, so the idle task is reached through a boss of its own. The array
// has static storage, so a class declaration that refers to it stays valid for the whole run. It
// has to stand above kLumenfieldClasses, which names it.
constexpr InterfaceEntry kIdleTaskInterfaces[] = {
    {IID_IIDLETASK, kORVSIdleTaskImpl},
};
// Ties class IDs to the interface tables above. The middle field is the class that a boss is built
// on: ClassID() names none, so both bosses here offer just what their own tables list, while the
// dialogs of this plug-in pass kDialogBoss in that place. A new implementation needs both steps:
// an entry in an interface table, and a boss in this list that uses the table. With the first step
// alone, kLumenfieldResources would not carry it.
constexpr ClassDeclaration kLumenfieldClasses[] = {
    {kORVSStartupShutdownBoss, ClassID(), kStartupShutdownInterfaces},
    {kORVSIdleTaskBoss, ClassID(), kIdleTaskInterfaces},
};

// The application preferences (ORVSAppPrefs) are added to the session workspace by the library's own
// resources (LumenfieldLibraryResources.cpp).

constexpr StringTableEntry kLumenfieldStrings[] = {
    // Working folders.
    {"enUS", "0x1DB400kORVSUnableToWriteTestFileToFolderKey", "Lumenfield cannot write a test file to the folder \""},
    {"enUS", "0x1DB400kQVRSupportContactMessageKey",
     "Check that the folder exists and that you may write to it, or contact your support. "},
    // Preferences.
    {"enUS", "0x1B9B00kORVSErrStr201Key",
     "The preferences file \"Lumenfield.prf\" belongs to another plug-in or another version. Default preferences "
     "are used and the file is written anew."},
    {"enUS", "0x1B9B00kORVSPrefsValueOutOfRangeKey",
     "The preferences file \"Lumenfield.prf\" holds ^1 as the ^0, which is out of range. The default, ^2, is used "
     "and the file is written anew."},
    {"enUS", "0x1B9E00kORVSDefaultNoDataString", "<no data>"},
    {"enUS", "0x1B9E00kORVSDefaultNoMatchString", "<no match>"},
    {"enUS", "0x1B9E00kORVSDefaultBadTagString", "<bad tag>"},
    {"enUS", "0x1B9E00kORVSDefaultMissingArticleString", "<missing article>"},
    {"enUS", "0x1B9E00kORVSDefaultMissingPictureString", "<missing picture>"},
    {"enUS", "0x1B9E00kORVSDefaultEOFString", "<end of data>"},
    {"enUS", "0x1B9E00kORVSDefaultStackPadString", "<stack pad>"},
    {"enUS", "0x1B9E00kORVSDefaultNoneString", "<none>"},
    // Start-up, the engine globals and the rules companion.
    {"enUS", "0x1B9D00kORVSVeldspinnerPSDriverNotInstalledKey", "PostScript\xC2\xAE Driver Not Installed"},
    {"enUS", "0x1B9E00kORVSErrorReplaceableParamErrorStringMemory",
     "There is not enough memory for the text of error messages. Errors are shown without their details."},
    {"enUS", "0x1B9E00kORVSCorvaleVersionError",
     "The rules of this record definition were made by a newer version of Corvale and cannot be loaded."},
    {"enUS", "0x1B9E00kORVSCorvaleMemoryError", "There is not enough memory to load the rules of this record definition."},
    {"enUS", "0x1B9E00kORVSCorvaleError", "Corvale could not load the rules of this record definition (error ^0)."},
    // What a merge run produces, as the merge dialog's popup and the run's step names.
    {"enUS", "0x1B9D00kORVSVeldspinnerMergeResultsFileBuildDocKey", "Build Document"},
    {"enUS", "0x1B9D00kORVSVeldspinnerMergeResultsMergeCurrentDocumentKey", "Merge into Current Document"},
    {"enUS", "0x1B9D00kORVSVeldspinnerMergeResultsPreviewPopupItemKey", "Preview"},
    {"enUS", "0x1B9D00kORVSVeldspinnerMergeResultsProofLinksKey", "Proof Links"},
    {"enUS", "0x1B9D00kORVSVeldspinnerMergeResultsLinkReportKey", "Link Report"},
    {"enUS", "0x1B9D00kORVSVeldspinnerMergeResultsShortestLineTestKey", "Shortest Line Test"},
    {"enUS", "0x1B9D00kORVSVeldspinnerMergeResultsLongestLineTestKey", "Longest Line Test"},
    {"enUS", "0x1B9D00kORVSVeldspinnerMergeResultsPreflightReportKey", "Preflight Report"},
    {"enUS", "0x1B9D00kORVSVeldspinnerMergeResultsTestPopupItem8Key", "Test Merge"},
    {"enUS", "0x1B9D00kORVSVeldspinnerMergeResultsOversetTextReportKey", "Overset Text Report"},
    {"enUS", "0x1B9E00kORVSMonthJanuary", "January"},
    {"enUS", "0x1B9E00kORVSMonthFebruary", "February"},
    {"enUS", "0x1B9E00kORVSMonthMarch", "March"},
    {"enUS", "0x1B9E00kORVSMonthApril", "April"},
    {"enUS", "0x1B9E00kORVSMonthMay", "May"},
    {"enUS", "0x1B9E00kORVSMonthJune", "June"},
    {"enUS", "0x1B9E00kORVSMonthJuly", "July"},
    {"enUS", "0x1B9E00kORVSMonthAugust", "August"},
    {"enUS", "0x1B9E00kORVSMonthSeptember", "September"},
    {"enUS", "0x1B9E00kORVSMonthOctober", "October"},
    {"enUS", "0x1B9E00kORVSMonthNovember", "November"},
    {"enUS", "0x1B9E00kORVSMonthDecember", "December"},
    {"enUS", "0x1B9B00kORVSIdleTaskKey", "Lumenfield"},
    // Record-definition sets.
    {"enUS", "0x1B9B00kORVSMsgStr15Key", "Open Record Definitions"},
    {"enUS", "0x1B9B00kORVSMsgStr18Key", "Default"},
    {"enUS", "0x1B9B00kORVSMsgStr19Key", "Default Criteria"},
    {"enUS", "0x1B9B00kORVSMsgStr20Key", "Default Link"},
    {"enUS", "0x1B9B00kORVSMsgStr32Key", "Default Style"},
    {"enUS", "0x1B9B00kORVSMsgStr37Key", "Export Record Definitions"},
    {"enUS", "0x1B9B00kORVSMsgStr38Key", "Record Definitions.ddf"},
    // Engine errors that the record definitions and the data-source engine report.
    {"enUS", "0x1B9B00kORVSErrStr38Key", "There is not enough memory for a set of record definitions."},
    {"enUS", "0x1B9B00kORVSErrStr39Key", "A record definitions file could not be read."},
    {"enUS", "0x1B9B00kORVSErrStr41Key", "There is not enough memory for a record definition."},
    {"enUS", "0x1B9B00kORVSErrStr43Key", "There is not enough memory for a search criteria."},
    {"enUS", "0x1B9B00kORVSErrStr44Key", "There is not enough memory for a variable link."},
    {"enUS", "0x1B9B00kORVSErrStr45Key", "A record definitions file could not be opened."},
    {"enUS", "0x1B9B00kORVSErrStr46Key", "The temporary file \"rds.tmp\" could not be created."},
    {"enUS", "0x1B9B00kORVSErrStr47Key", "A record definitions file could not be written."},
    {"enUS", "0x1B9B00kORVSErrStr48Key", "The existing file could not be replaced."},
    {"enUS", "0x1B9B00kORVSErrStr49Key", "The file could not be created."},
    {"enUS", "0x1B9B00kORVSErrStr54Key", "The file \"Record Definitions\" could not be created."},
    {"enUS", "0x1B9B00kORVSErrStr64Key", "The record definition \"^1\" is not in the set of record definitions."},
    {"enUS", "0x1B9B00kORVSErrStr98Key", "There is not enough memory for a style record."},
    {"enUS", "0x1B9B00kORVSErrStr106Key", "The new record definitions could not replace the old file."},
    {"enUS", "0x1B9B00kORVSErrStr108Key", "The file is not a record definitions (DDF) file: it has no signature."},
    {"enUS", "0x1B9B00kORVSErrStr110Key", "There is not enough memory for the data-source engine."},
    {"enUS", "0x1B9B00kORVSErrStr134Key", "There is not enough memory to copy a record definition."},
    {"enUS", "0x1B9B00kORVSErrStr316Key", "There is not enough memory to copy the rules of a record definition."},
    {"enUS", "0x1B9B00kORVSErrStr317Key", "There is not enough memory for the rules of a record definition."},
};

}  // namespace

// The fields go by position: plug-in ID, name, version, classes, add-ins, strings. The empty
// braces keep the place of the add-ins; without them the string table would land there. In the
// texts, ^0, ^1 and ^2 mark places for values: with "width", 900 and 10, the out-of-range text
// says that the file holds 900 as the width and that the default, 10, is used. The bytes C2 AE in
// the driver text are the registered sign in UTF-8, and the space after them ends the hex escape,
// which would otherwise take in the D of "Driver".
const PlugInResources kLumenfieldResources{kLumenfieldPluginID, "Lumenfield", "5.12", kLumenfieldClasses, {},
                                           kLumenfieldStrings};

// The plug-in object lives beside its resources: the plug-in's code below them never names them.
PlugInShell& LumenfieldPlugIn()
{
    // A static inside the function is built on the first call and not at load time, and C++
    // guarantees that this happens once even when several threads call at the same moment. Later
    // calls skip the construction, so the resources are handed to the shell a single time. A plain
    // local or a shell returned by value would give callers separate objects, and what one of them
    // did to its shell would be lost to the others.
    static PlugInShell plugIn(kLumenfieldResources);
    // The reference stays valid until the statics are destroyed at the end of the program. Callers
    // share the object and do not own it, so they must neither delete it nor use it from code that
    // runs after that point.
    return plugIn;
}
