// The shell's resources, registered as their own table: the start-up boss, the idle task and the session
// preferences on the session, and the texts of the driver's numbered messages, paper sizes, elapsed-time units
// and the main merge plug-in's product name as the driver's alerts name it.
#include "driver/DriverShell.h"
#include "driver/QuorrelPlugIn.h"
#include "host/om/HostIDs.h"

namespace {

constexpr InterfaceEntry kSessionAddIns[] = {
    {IID_IVSPDIDLETASK, kVSPDIdleTaskImpl},
    {IID_IVSPDSESSIONPREFS, kVSPDSessionPrefsImpl},
};
constexpr AddInDeclaration kAddIns[] = {{kSessionBoss, kSessionAddIns}};

constexpr InterfaceEntry kStartupInterfaces[] = {
    {IID_IK2SERVICEPROVIDER, kStartupShutdownProviderImpl},
    {IID_ISTARTUPSHUTDOWN, kVSPDStartupShutdownImpl},
};
constexpr ClassDeclaration kClasses[] = {{kVSPDStartupShutdownBoss, ClassID(), kStartupInterfaces}};

constexpr StringTableEntry kStrings[] = {
    {"enUS", "0x178C00kVSPDMergeProductNameKey", "Lumenfield"},
    {"enUS", "0x178D00kVSPDHourStringKey", "hour"},
    {"enUS", "0x178D00kVSPDHoursStringKey", "hours"},
    {"enUS", "0x178D00kVSPDMinuteStringKey", "minute"},
    {"enUS", "0x178D00kVSPDMinutesStringKey", "minutes"},
    {"enUS", "0x178D00kVSPDSecondStringKey", "second"},
    {"enUS", "0x178D00kVSPDSecondsStringKey", "seconds"},
    // The numbered driver messages; message 8's key ends in "Keyy".
    {"enUS", "0x178C00kVSPDMsgStr1Key", "Quorrel could not start the output run."},
    {"enUS", "0x178C00kVSPDMsgStr2Key", "The output run was cancelled."},
    {"enUS", "0x178C00kVSPDMsgStr3Key", "The output run is complete."},
    {"enUS", "0x178C00kVSPDMsgStr4Key", "The document could not be prepared for PDF export."},
    {"enUS", "0x178C00kVSPDMsgStr5Key", "The job file could not be finished (split, rename, job information or imposition failed). It was kept and not delivered."},
    {"enUS", "0x178C00kVSPDMsgStr6Key", "The output folder could not be created."},
    {"enUS", "0x178C00kVSPDMsgStr7Key", "The temporary job file could not be created."},
    {"enUS", "0x178C00kVSPDMsgStr8Keyy", "The job file could not be moved to the output folder."},
    {"enUS", "0x178C00kVSPDMsgStr9Key", "The job file could not be sent to the printer."},
    {"enUS", "0x178C00kVSPDMsgStr10Key", "The ZIP archive of the job could not be written."},
    {"enUS", "0x178C00kVSPDMsgStr11Key", "Preparing the output run..."},
    {"enUS", "0x178C00kVSPDMsgStr12Key", "Writing job file "},
    {"enUS", "0x178C00kVSPDMsgStr13Key", "Enter a whole number of page sets per job greater than 0."},
    {"enUS", "0x178C00kVSPDMsgStr14Key", "Page set "},
    {"enUS", "0x178C00kVSPDMsgStr15Key", "Outputting records "},
    {"enUS", "0x178C00kVSPDMsgStr16Key", " to "},
    {"enUS", "0x178C00kVSPDMsgStr17Key", "Merging records..."},
    {"enUS", "0x178C00kVSPDMsgStr18Key", "Finishing the job..."},
    {"enUS", "0x178C00kVSPDMsgStr19Key", "Saving the working copy of the document..."},
    {"enUS", "0x178C00kVSPDMsgStr20Key", "The job name contains the character \"^1\", which cannot be used in a file name."},
    {"enUS", "0x178C00kVSPDMsgStr21Key", "Default"},
    {"enUS", "0x178C00kVSPDMsgStr22Key", "Default with Bleed"},
    {"enUS", "0x178C00kVSPDMsgStr23Key", "Letter"},
    {"enUS", "0x178C00kVSPDMsgStr24Key", "Letter with Bleed"},
    {"enUS", "0x178C00kVSPDMsgStr25Key", "Tray Break"},
    {"enUS", "0x178C00kVSPDMsgStr26Key", "The name is too short."},
    {"enUS", "0x178C00kVSPDMsgStr27Key", "The name is too long."},
    {"enUS", "0x178C00kVSPDMsgStr28Key", "A preset named \"^1\" already exists. Choose another name."},
    {"enUS", "0x178C00kVSPDMsgStr29Key", "All 50 presets are in use. Delete a preset before saving a new one."},
    {"enUS", "0x178C00kVSPDMsgStr30Key", "Creating the ZIP archive..."},
    {"enUS", "0x178C00kVSPDMsgStr31Key", "Sending the job to the printer..."},
    {"enUS", "0x178C00kVSPDMsgStr32Key", "Copying the job to the destination folder..."},
    {"enUS", "0x178C00kVSPDMsgStr33Key", "Deleting the temporary files..."},
    {"enUS", "0x178C00kVSPDMsgStr34Key", "Page omitted by a page rule: "},
    {"enUS", "0x178C00kVSPDMsgStr35Key", "The output file name would be too long: the job name may have at most ^1 characters."},
    {"enUS", "0x178C00kVSPDMsgStr36Key", "Page set skipped: "},
    {"enUS", "0x178C00kVSPDMsgStr37Key", "The destination folder does not exist. Choose an existing folder."},
    {"enUS", "0x178C00kVSPDMsgStr38Key", "Delete the preset \"^1\"?"},
    {"enUS", "0x178C00kVSPDMsgStr39Key", "The paper is smaller than the document page with its bleed. Use this paper anyway?"},
    {"enUS", "0x178C00kVSPDMsgStr40Key", "The paper is smaller than the document page. Use this paper anyway?"},
    {"enUS", "0x178C00kVSPDMsgStr41Key", "The file name \"^0\" is too long. Choose a shorter name."},
    {"enUS", "0x178C00kVSPDMsgStr42Key", "The preferences file of ^1 belonged to another version or was damaged and has been replaced by the default settings."},
    {"enUS", "0x178C00kVSPDMsgStr43Key", "Output with external data sent to a folder or a printer needs a ZIP archive. Turn on the ZIP archive or choose another destination."},
    {"enUS", "0x178C00kVSPDMsgStr44Key", "The imposition template could not be found."},
    {"enUS", "0x178C00kVSPDMsgStr45Key", "The imposition script reported an error."},
    {"enUS", "0x178C00kVSPDMsgStr46Key", "The job file could not be copied to the destination folder."},
    {"enUS", "0x178C00kVSPDMsgStr47Key", "A step of the output run failed. The run is cancelled."},
    {"enUS", "0x178C00kVSPDMsgStr48Key", "The output report could not be saved."},
    {"enUS", "0x178C00kVSPDMsgStr49Key", "Saving the source document..."},
    {"enUS", "0x178C00kVSPDMsgStr50Key", "Reopening the source document..."},
    {"enUS", "0x178C00kVSPDMsgStr51Key", "Enter a job name."},
    {"enUS", "0x178C00kVSPDMsgStr52Key", "Default, External Data"},
    {"enUS", "0x178C00kVSPDMsgStr53Key", "Letter, External Data"},
    {"enUS", "0x178C00kVSPDMsgStr54Key", "Default, No Archive"},
    {"enUS", "0x178C00kVSPDMsgStr55Key", "Letter, No Archive"},
    {"enUS", "0x178C00kVSPDMsgStr56Key", "Closing the working copy..."},
    {"enUS", "0x178C00kVSPDMsgStr57Key", "Cancelling the output run..."},
    {"enUS", "0x178C00kVSPDMsgStr58Key", "Exporting pages..."},
    {"enUS", "0x178C00kVSPDMsgStr59Key", "The folder for reusable objects does not exist. Choose an existing folder."},
    {"enUS", "0x178C00kVSPDMsgStr60Key", "Job "},
    {"enUS", "0x178C00kVSPDMsgStr61Key", " of "},
    {"enUS", "0x178C00kVSPDMsgStr62Key", "The output folder \"^1\" cannot be written to (error ^2)."},
    {"enUS", "0x178C00kVSPDMsgStr63Key", "The job status could not be posted to the status URL."},
    {"enUS", "0x178C00kVSPDMsgStr64Key", "PDF/VT-1"},
    {"enUS", "0x178C00kVSPDMsgStr65Key", "PDF/VT-1 with Document Parts"},
    {"enUS", "0x178C00kVSPDMsgStr66Key", "Print-Optimized PDF"},
    {"enUS", "0x178C00kVSPDMsgStr67Key", "Standard PDF"},
    {"enUS", "0x178C00kVSPDMsgStr68Key", "The output run ended with errors. See the report for details."},
    // Paper sizes in points, in pairs: width, then height.
    {"enUS", "0x178C00kVSPDSizeStr1Key", "612"},
    {"enUS", "0x178C00kVSPDSizeStr2Key", "792"},
    {"enUS", "0x178C00kVSPDSizeStr3Key", "612"},
    {"enUS", "0x178C00kVSPDSizeStr4Key", "1008"},
    {"enUS", "0x178C00kVSPDSizeStr5Key", "792"},
    {"enUS", "0x178C00kVSPDSizeStr6Key", "1224"},
    {"enUS", "0x178C00kVSPDSizeStr7Key", "1224"},
    {"enUS", "0x178C00kVSPDSizeStr8Keyy", "792"},
    {"enUS", "0x178C00kVSPDSizeStr9Key", "842"},
    {"enUS", "0x178C00kVSPDSizeStr10Key", "1191"},
    {"enUS", "0x178C00kVSPDSizeStr11Key", "595"},
    {"enUS", "0x178C00kVSPDSizeStr12Key", "842"},
    {"enUS", "0x178C00kVSPDSizeStr13Key", "420"},
    {"enUS", "0x178C00kVSPDSizeStr14Key", "595"},
    {"enUS", "0x178C00kVSPDSizeStr15Key", "709"},
    {"enUS", "0x178C00kVSPDSizeStr16Key", "1001"},
    {"enUS", "0x178C00kVSPDSizeStr17Key", "499"},
    {"enUS", "0x178C00kVSPDSizeStr18Key", "709"},
    {"enUS", "0x178C00kVSPDSizeStr19Key", "522"},
    {"enUS", "0x178C00kVSPDSizeStr20Key", "756"},
    {"enUS", "0x178C00kVSPDSizeStr21Key", "396"},
    {"enUS", "0x178C00kVSPDSizeStr22Key", "612"},
    {"enUS", "0x178C00kVSPDSizeStr23Key", "907"},
    {"enUS", "0x178C00kVSPDSizeStr24Key", "1276"},
    {"enUS", "0x178C00kVSPDSizeStr25Key", "864"},
    {"enUS", "0x178C00kVSPDSizeStr26Key", "1296"},
    {"enUS", "0x178C00kVSPDSizeStr27Key", "936"},
    {"enUS", "0x178C00kVSPDSizeStr28Key", "1368"},
    {"enUS", "0x178C00kVSPDSizeStr29Key", "298"},
    {"enUS", "0x178C00kVSPDSizeStr30Key", "420"},
    {"enUS", "0x178C00kVSPDSizeStr31Key", "1191"},
    {"enUS", "0x178C00kVSPDSizeStr32Key", "1684"},
};

const PlugInResources kShellResources{.pluginID = kQuorrelPluginID, .classes = kClasses, .addIns = kAddIns,
                                      .strings = kStrings};

}  // namespace

REGISTER_RESOURCE_FRAGMENT(QuorrelShell, kShellResources)
