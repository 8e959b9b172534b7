// The shell's resources, registered as their own table: the start-up boss, the idle task and the session
// preferences on the session, and the texts of the driver's numbered messages, paper sizes, elapsed-time units
// and the main merge plug-in's product name as the driver's alerts name it.
#include "driver/DriverShell.h"

#include "driver/DriverBuild.h"
#include "driver/QuorrelPlugIn.h"
#include "host/om/HostIDs.h"

namespace {

// Describes the driver's standing parts to the host: two objects on the session, a boss called at
// start-up and shutdown, and the table from which driver code gets its texts by key. The arrays
// are gathered in kShellResources and registered at the end; no logic runs here. VSPD_DRIVER_BUILD
// picks the wording of some messages while their keys stay the same. For a few numbers the role
// changes too: message 33 is a progress text in build 0 and an error otherwise, and 60 and 61 turn
// from the fragments "Job " and " of " into whole error sentences.
constexpr InterfaceEntry kSessionAddIns[] = {
    {IID_IVSPDIDLETASK, kVSPDIdleTaskImpl},
    {IID_IVSPDSESSIONPREFS, kVSPDSessionPrefsImpl},
};
// The session boss belongs to the host, so it is extended here and not declared. The run's table
// extends the same boss with IID_IVSPDMODULE, which means that the interface IDs of both tables
// meet on one object and have to stay distinct. Because both entries hang on the session, code
// that asks the session for the idle task or the preferences reaches the session's own object and
// does not need to create or pass one around.
constexpr AddInDeclaration kAddIns[] = {{kSessionBoss, kSessionAddIns}};

// The two interfaces work as a pair. The service provider tells the host which kind of service
// this boss offers, here start-up and shutdown, and the second interface holds the driver's own
// code for those two moments. Without the provider entry the host would have no sign that the boss
// wants these calls, and the driver's start-up code would stay unused although it is declared. The
// provider implementation carries no driver prefix, unlike the one below it.
constexpr InterfaceEntry kStartupInterfaces[] = {
    {IID_IK2SERVICEPROVIDER, kStartupShutdownProviderImpl},
    {IID_ISTARTUPSHUTDOWN, kVSPDStartupShutdownImpl},
};
// The default ClassID stands where the progress dialog's declaration names kDialogBoss, so this
// boss names no parent and has nothing to inherit. What it can do comes from kStartupInterfaces
// alone: an interface that a parent would otherwise bring along has to be added to that array. The
// boss is separate from the session, so its start-up code has to go through the session to reach
// the two objects added above.
constexpr ClassDeclaration kClasses[] = {{kVSPDStartupShutdownBoss, ClassID(), kStartupInterfaces}};

// Keys are contracts with the callers: the unit words use VSPD_KEY_PREFIX2, the rest
// VSPD_KEY_PREFIX, and entry 8 of both the messages and the sizes ends in "Keyy". Paper n takes
// sizes 2n-1 and 2n, so paper 2 is 612 by 1008 points, kept as text that must be converted before
// calculating. Spaces at the ends of fragments matter: messages 15 and 16 join around numbers.
// Message 41 uses ^0, which SubstituteMessageParams drops, while the other placeholders start at
// ^1. Both branches of an #if must define the same key.
constexpr StringTableEntry kStrings[] = {
    {"enUS", VSPD_KEY_PREFIX "kVSPDMergeProductNameKey", "Lumenfield"},
    {"enUS", VSPD_KEY_PREFIX2 "kVSPDHourStringKey", "hour"},
    {"enUS", VSPD_KEY_PREFIX2 "kVSPDHoursStringKey", "hours"},
    {"enUS", VSPD_KEY_PREFIX2 "kVSPDMinuteStringKey", "minute"},
    {"enUS", VSPD_KEY_PREFIX2 "kVSPDMinutesStringKey", "minutes"},
    {"enUS", VSPD_KEY_PREFIX2 "kVSPDSecondStringKey", "second"},
    {"enUS", VSPD_KEY_PREFIX2 "kVSPDSecondsStringKey", "seconds"},
    // The numbered driver messages; message 8's key ends in "Keyy". The PPML build gives the messages of its job
    // files their own texts.
    {"enUS", VSPD_KEY_PREFIX "kVSPDMsgStr1Key", VSPD_PLUGIN_NAME " could not start the output run."},
    {"enUS", VSPD_KEY_PREFIX "kVSPDMsgStr2Key", "The output run was cancelled."},
    {"enUS", VSPD_KEY_PREFIX "kVSPDMsgStr3Key", "The output run is complete."},
    {"enUS", VSPD_KEY_PREFIX "kVSPDMsgStr4Key", "The document could not be prepared for PDF export."},
#if VSPD_DRIVER_BUILD == 0
    {"enUS", VSPD_KEY_PREFIX "kVSPDMsgStr5Key", "The job file could not be finished (split, rename, job information or imposition failed). It was kept and not delivered."},
#else
    {"enUS", VSPD_KEY_PREFIX "kVSPDMsgStr5Key", "The PPML job file could not be created."},
#endif
    {"enUS", VSPD_KEY_PREFIX "kVSPDMsgStr6Key", "The output folder could not be created."},
#if VSPD_DRIVER_BUILD == 0
    {"enUS", VSPD_KEY_PREFIX "kVSPDMsgStr7Key", "The temporary job file could not be created."},
#else
    {"enUS", VSPD_KEY_PREFIX "kVSPDMsgStr7Key", "The PPML job file could not be opened."},
#endif
    {"enUS", VSPD_KEY_PREFIX "kVSPDMsgStr8Keyy", "The job file could not be moved to the output folder."},
#if VSPD_DRIVER_BUILD == 0
    {"enUS", VSPD_KEY_PREFIX "kVSPDMsgStr9Key", "The job file could not be sent to the printer."},
#else
    {"enUS", VSPD_KEY_PREFIX "kVSPDMsgStr9Key", "The PPML job could not be sent to the printer."},
#endif
#if VSPD_DRIVER_BUILD == 0
    {"enUS", VSPD_KEY_PREFIX "kVSPDMsgStr10Key", "The ZIP archive of the job could not be written."},
#else
    {"enUS", VSPD_KEY_PREFIX "kVSPDMsgStr10Key", "The ZIP container of the PPML job could not be made; the job file was kept and delivered as it is."},
#endif
    {"enUS", VSPD_KEY_PREFIX "kVSPDMsgStr11Key", "Preparing the output run..."},
#if VSPD_DRIVER_BUILD == 0
    {"enUS", VSPD_KEY_PREFIX "kVSPDMsgStr12Key", "Writing job file "},
#else
    {"enUS", VSPD_KEY_PREFIX "kVSPDMsgStr12Key", "Writing PPML job file "},
#endif
    {"enUS", VSPD_KEY_PREFIX "kVSPDMsgStr13Key", "Enter a whole number of page sets per job greater than 0."},
    {"enUS", VSPD_KEY_PREFIX "kVSPDMsgStr14Key", "Page set "},
    {"enUS", VSPD_KEY_PREFIX "kVSPDMsgStr15Key", "Outputting records "},
    {"enUS", VSPD_KEY_PREFIX "kVSPDMsgStr16Key", " to "},
    {"enUS", VSPD_KEY_PREFIX "kVSPDMsgStr17Key", "Merging records..."},
    {"enUS", VSPD_KEY_PREFIX "kVSPDMsgStr18Key", "Finishing the job..."},
    {"enUS", VSPD_KEY_PREFIX "kVSPDMsgStr19Key", "Saving the working copy of the document..."},
    {"enUS", VSPD_KEY_PREFIX "kVSPDMsgStr20Key", "The job name contains the character \"^1\", which cannot be used in a file name."},
    {"enUS", VSPD_KEY_PREFIX "kVSPDMsgStr21Key", "Default"},
    {"enUS", VSPD_KEY_PREFIX "kVSPDMsgStr22Key", "Default with Bleed"},
    {"enUS", VSPD_KEY_PREFIX "kVSPDMsgStr23Key", "Letter"},
    {"enUS", VSPD_KEY_PREFIX "kVSPDMsgStr24Key", "Letter with Bleed"},
    {"enUS", VSPD_KEY_PREFIX "kVSPDMsgStr25Key", "Tray Break"},
    {"enUS", VSPD_KEY_PREFIX "kVSPDMsgStr26Key", "The name is too short."},
    {"enUS", VSPD_KEY_PREFIX "kVSPDMsgStr27Key", "The name is too long."},
    {"enUS", VSPD_KEY_PREFIX "kVSPDMsgStr28Key", "A preset named \"^1\" already exists. Choose another name."},
    {"enUS", VSPD_KEY_PREFIX "kVSPDMsgStr29Key", "All 50 presets are in use. Delete a preset before saving a new one."},
#if VSPD_DRIVER_BUILD == 0
    {"enUS", VSPD_KEY_PREFIX "kVSPDMsgStr30Key", "Creating the ZIP archive..."},
#else
    {"enUS", VSPD_KEY_PREFIX "kVSPDMsgStr30Key", "Building the ZIP container..."},
#endif
#if VSPD_DRIVER_BUILD == 0
    {"enUS", VSPD_KEY_PREFIX "kVSPDMsgStr31Key", "Sending the job to the printer..."},
#else
    {"enUS", VSPD_KEY_PREFIX "kVSPDMsgStr31Key", "Sending the PPML job to the printer..."},
#endif
#if VSPD_DRIVER_BUILD == 0
    {"enUS", VSPD_KEY_PREFIX "kVSPDMsgStr32Key", "Copying the job to the destination folder..."},
#else
    {"enUS", VSPD_KEY_PREFIX "kVSPDMsgStr32Key", "Copying the PPML job to the destination folder..."},
#endif
#if VSPD_DRIVER_BUILD == 0
    {"enUS", VSPD_KEY_PREFIX "kVSPDMsgStr33Key", "Deleting the temporary files..."},
#else
    {"enUS", VSPD_KEY_PREFIX "kVSPDMsgStr33Key", "The ZIP container could not be copied to the destination folder."},
#endif
#if VSPD_DRIVER_BUILD == 0
    {"enUS", VSPD_KEY_PREFIX "kVSPDMsgStr34Key", "Page omitted by a page rule: "},
#else
    {"enUS", VSPD_KEY_PREFIX "kVSPDMsgStr34Key", "Outputting pages as PPML objects..."},
#endif
    {"enUS", VSPD_KEY_PREFIX "kVSPDMsgStr35Key", "The output file name would be too long: the job name may have at most ^1 characters."},
    {"enUS", VSPD_KEY_PREFIX "kVSPDMsgStr36Key", "Page set skipped: "},
    {"enUS", VSPD_KEY_PREFIX "kVSPDMsgStr37Key", "The destination folder does not exist. Choose an existing folder."},
    {"enUS", VSPD_KEY_PREFIX "kVSPDMsgStr38Key", "Delete the preset \"^1\"?"},
    {"enUS", VSPD_KEY_PREFIX "kVSPDMsgStr39Key", "The paper is smaller than the document page with its bleed. Use this paper anyway?"},
    {"enUS", VSPD_KEY_PREFIX "kVSPDMsgStr40Key", "The paper is smaller than the document page. Use this paper anyway?"},
    {"enUS", VSPD_KEY_PREFIX "kVSPDMsgStr41Key", "The file name \"^0\" is too long. Choose a shorter name."},
    {"enUS", VSPD_KEY_PREFIX "kVSPDMsgStr42Key", "The preferences file of ^1 belonged to another version or was damaged and has been replaced by the default settings."},
    {"enUS", VSPD_KEY_PREFIX "kVSPDMsgStr43Key", "Output with external data sent to a folder or a printer needs a ZIP archive. Turn on the ZIP archive or choose another destination."},
    {"enUS", VSPD_KEY_PREFIX "kVSPDMsgStr44Key", "The imposition template could not be found."},
    {"enUS", VSPD_KEY_PREFIX "kVSPDMsgStr45Key", "The imposition script reported an error."},
#if VSPD_DRIVER_BUILD == 0
    {"enUS", VSPD_KEY_PREFIX "kVSPDMsgStr46Key", "The job file could not be copied to the destination folder."},
#else
    {"enUS", VSPD_KEY_PREFIX "kVSPDMsgStr46Key", "The PPML job file could not be copied to the destination folder."},
#endif
    {"enUS", VSPD_KEY_PREFIX "kVSPDMsgStr47Key", "A step of the output run failed. The run is cancelled."},
    {"enUS", VSPD_KEY_PREFIX "kVSPDMsgStr48Key", "The output report could not be saved."},
    {"enUS", VSPD_KEY_PREFIX "kVSPDMsgStr49Key", "Saving the source document..."},
    {"enUS", VSPD_KEY_PREFIX "kVSPDMsgStr50Key", "Reopening the source document..."},
    {"enUS", VSPD_KEY_PREFIX "kVSPDMsgStr51Key", "Enter a job name."},
    {"enUS", VSPD_KEY_PREFIX "kVSPDMsgStr52Key", "Default, External Data"},
    {"enUS", VSPD_KEY_PREFIX "kVSPDMsgStr53Key", "Letter, External Data"},
    {"enUS", VSPD_KEY_PREFIX "kVSPDMsgStr54Key", "Default, No Archive"},
    {"enUS", VSPD_KEY_PREFIX "kVSPDMsgStr55Key", "Letter, No Archive"},
    {"enUS", VSPD_KEY_PREFIX "kVSPDMsgStr56Key", "Closing the working copy..."},
    {"enUS", VSPD_KEY_PREFIX "kVSPDMsgStr57Key", "Cancelling the output run..."},
    {"enUS", VSPD_KEY_PREFIX "kVSPDMsgStr58Key", "Exporting pages..."},
    {"enUS", VSPD_KEY_PREFIX "kVSPDMsgStr59Key", "The folder for reusable objects does not exist. Choose an existing folder."},
#if VSPD_DRIVER_BUILD == 0
    {"enUS", VSPD_KEY_PREFIX "kVSPDMsgStr60Key", "Job "},
#else
    {"enUS", VSPD_KEY_PREFIX "kVSPDMsgStr60Key", "An object file could not be copied into the image objects folder."},
#endif
#if VSPD_DRIVER_BUILD == 0
    {"enUS", VSPD_KEY_PREFIX "kVSPDMsgStr61Key", " of "},
#else
    {"enUS", VSPD_KEY_PREFIX "kVSPDMsgStr61Key", "An object file could not be copied into the backup folder \"Image Objects\"."},
#endif
    {"enUS", VSPD_KEY_PREFIX "kVSPDMsgStr62Key", "The output folder \"^1\" cannot be written to (error ^2)."},
#if VSPD_DRIVER_BUILD == 0
    {"enUS", VSPD_KEY_PREFIX "kVSPDMsgStr63Key", "The job status could not be posted to the status URL."},
#else
    {"enUS", VSPD_KEY_PREFIX "kVSPDMsgStr63Key", "The PPML job file could not be written; it was deleted."},
#endif
    {"enUS", VSPD_KEY_PREFIX "kVSPDMsgStr64Key", "PDF/VT-1"},
    {"enUS", VSPD_KEY_PREFIX "kVSPDMsgStr65Key", "PDF/VT-1 with Document Parts"},
    {"enUS", VSPD_KEY_PREFIX "kVSPDMsgStr66Key", "Print-Optimized PDF"},
    {"enUS", VSPD_KEY_PREFIX "kVSPDMsgStr67Key", "Standard PDF"},
    {"enUS", VSPD_KEY_PREFIX "kVSPDMsgStr68Key", "The output run ended with errors. See the report for details."},
    // Paper sizes in points, in pairs: width, then height.
    {"enUS", VSPD_KEY_PREFIX "kVSPDSizeStr1Key", "612"},
    {"enUS", VSPD_KEY_PREFIX "kVSPDSizeStr2Key", "792"},
    {"enUS", VSPD_KEY_PREFIX "kVSPDSizeStr3Key", "612"},
    {"enUS", VSPD_KEY_PREFIX "kVSPDSizeStr4Key", "1008"},
    {"enUS", VSPD_KEY_PREFIX "kVSPDSizeStr5Key", "792"},
    {"enUS", VSPD_KEY_PREFIX "kVSPDSizeStr6Key", "1224"},
    {"enUS", VSPD_KEY_PREFIX "kVSPDSizeStr7Key", "1224"},
    {"enUS", VSPD_KEY_PREFIX "kVSPDSizeStr8Keyy", "792"},
    {"enUS", VSPD_KEY_PREFIX "kVSPDSizeStr9Key", "842"},
    {"enUS", VSPD_KEY_PREFIX "kVSPDSizeStr10Key", "1191"},
    {"enUS", VSPD_KEY_PREFIX "kVSPDSizeStr11Key", "595"},
    {"enUS", VSPD_KEY_PREFIX "kVSPDSizeStr12Key", "842"},
    {"enUS", VSPD_KEY_PREFIX "kVSPDSizeStr13Key", "420"},
    {"enUS", VSPD_KEY_PREFIX "kVSPDSizeStr14Key", "595"},
    {"enUS", VSPD_KEY_PREFIX "kVSPDSizeStr15Key", "709"},
    {"enUS", VSPD_KEY_PREFIX "kVSPDSizeStr16Key", "1001"},
    {"enUS", VSPD_KEY_PREFIX "kVSPDSizeStr17Key", "499"},
    {"enUS", VSPD_KEY_PREFIX "kVSPDSizeStr18Key", "709"},
    {"enUS", VSPD_KEY_PREFIX "kVSPDSizeStr19Key", "522"},
    {"enUS", VSPD_KEY_PREFIX "kVSPDSizeStr20Key", "756"},
    {"enUS", VSPD_KEY_PREFIX "kVSPDSizeStr21Key", "396"},
    {"enUS", VSPD_KEY_PREFIX "kVSPDSizeStr22Key", "612"},
    {"enUS", VSPD_KEY_PREFIX "kVSPDSizeStr23Key", "907"},
    {"enUS", VSPD_KEY_PREFIX "kVSPDSizeStr24Key", "1276"},
    {"enUS", VSPD_KEY_PREFIX "kVSPDSizeStr25Key", "864"},
    {"enUS", VSPD_KEY_PREFIX "kVSPDSizeStr26Key", "1296"},
    {"enUS", VSPD_KEY_PREFIX "kVSPDSizeStr27Key", "936"},
    {"enUS", VSPD_KEY_PREFIX "kVSPDSizeStr28Key", "1368"},
    {"enUS", VSPD_KEY_PREFIX "kVSPDSizeStr29Key", "298"},
    {"enUS", VSPD_KEY_PREFIX "kVSPDSizeStr30Key", "420"},
    {"enUS", VSPD_KEY_PREFIX "kVSPDSizeStr31Key", "1191"},
    {"enUS", VSPD_KEY_PREFIX "kVSPDSizeStr32Key", "1684"},
};

// Brings the arrays together under the driver's plug-in ID. Name and version are left out because
// kQuorrelResources states them, and there are no views because the shell has no dialogs of its
// own. The arrays have static storage, so they last as long as the program even if the table only
// refers to them. The unnamed namespace lets this file and the run's file both use names such as
// kStrings and kClasses without a clash. A new array has no effect until it is named here.
const PlugInResources kShellResources{.pluginID = kQuorrelPluginID, .classes = kClasses, .addIns = kAddIns,
                                      .strings = kStrings};

}  // namespace

// This is the one use of kShellResources, which cannot be seen from other files, so the
// registration has to stay in this file; without it the session objects, the start-up boss and the
// texts would be unknown to the host. The fragment name differs from the run's QuorrelRun,
// although both tables carry the same plug-in ID.
REGISTER_RESOURCE_FRAGMENT(QuorrelShell, kShellResources)
