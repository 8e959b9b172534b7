// The job files' and reports' resources, registered as their own table: the report dialogs (the PDF report,
// dialog 261, and the optimized-PostScript report's classes) and the texts of the names, job-file, run-check and
// report keys.
#include "driver/QuorrelPlugIn.h"
#include "driver/ReportDialogs.h"
#include "driver/RunChecks.h"
#include "driver/OutputNames.h"
#include "host/om/HostIDs.h"

namespace {

constexpr InterfaceEntry kPDFReportInterfaces[] = {{IID_IDIALOGCONTROLLER, kPDFReportDialogControllerImpl},
                                                   {IID_IOBSERVER, kPDFReportDialogObserverImpl}};
constexpr InterfaceEntry kOptPSReportInterfaces[] = {{IID_IDIALOGCONTROLLER, kOptPSReportDialogControllerImpl},
                                                     {IID_IOBSERVER, kOptPSReportDialogObserverImpl}};
constexpr ClassDeclaration kClasses[] = {{kPDFReportDialogBoss, kDialogBoss, kPDFReportInterfaces},
                                         {kOptPSReportDialogBoss, kDialogBoss, kOptPSReportInterfaces}};

constexpr ViewWidget kPDFReportWidgets[] = {
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kPDFReportTextWidgetID, .frame = {10, 10, 470, 330},
     .translatable = false},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kPDFReportCopyWidgetID, .frame = {10, 345, 110, 365},
     .text = "0x178D00kVSPDPDFReportCopyButtonKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kPDFReportSaveWidgetID, .frame = {115, 345, 215, 365},
     .text = "0x178D00kVSPDPDFReportSaveButtonKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kCancelButton_WidgetID, .frame = {305, 345, 385, 365},
     .text = "0x178D00kVSPDPDFReportCancelButtonKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kOKButtonWidgetID, .frame = {390, 345, 470, 365},
     .text = "0x178D00kVSPDPDFReportOKButtonKey"},
};

constexpr ViewResource kViews[] = {
    {.number = kPDFReportDialogRsrc, .kind = ViewKind::kDialog,
     .root = {.widgetClass = kPDFReportDialogBoss, .widgetID = kPDFReportDialogWidgetID, .frame = {0, 0, 480, 375},
              .text = "0x178D00kVSPDPDFReportDialogTitleKey", .children = kPDFReportWidgets}},
};

constexpr StringTableEntry kStrings[] = {
    // Names and save dialogs.
    {"enUS", kSavePDFFileDialogTitleKey, "Save PDF Output As"},
    {"enUS", kSaveReportFileDialogTitleKey, "Save Output Report As"},
    // Job files.
    {"enUS", "0x178C00kVSPDErrorMovingFile", "The job file \"^0\" could not be moved to the folder \"^1\"."},
    {"enUS", "0x178C00kVSPDJobFileKeptKey", "The job file was kept at \"^0\"."},
    {"enUS", "0x178C00kVSPDJobFileMissingKey", "The export wrote no job file \"^0\"; the job was not delivered."},
    {"enUS", "0x178C00kVSPDExtractingPDFFilesProgressMsgKey", "Extracting PDF files..."},
    {"enUS", "0x178C00kVSPDPrinterNotAvailableKey",
     "Sending job files to a printer is not available in this build; \"^0\" was not printed."},
    // Run checks.
    {"enUS", kCopiesControlBoxContentsErrorKey, "The control box that gives the number of copies is empty."},
    {"enUS", kCopiesControlBoxNotNumberErrorKey, "The control box that gives the number of copies does not hold a number."},
    // The PDF report.
    {"enUS", "0x178D00kVSPDPDFReportDialogTitleKey", "PDF Output Report"},
    {"enUS", "0x178D00kVSPDPDFReportCopyButtonKey", "Copy"},
    {"enUS", "0x178D00kVSPDPDFReportSaveButtonKey", "Save..."},
    {"enUS", "0x178D00kVSPDPDFReportCancelButtonKey", "Cancel"},
    {"enUS", "0x178D00kVSPDPDFReportOKButtonKey", "OK"},
    {"enUS", "0x178D00kVSPDPDFReportOutputTimeTitleKey", "Output time:"},
    {"enUS", "0x178D00kVSPDPDFReportSessionCancelledKey", "The output run was cancelled.\r\n\r\n"},
    {"enUS", "0x178D00kVSPDPDFReportErrorsTitleKey", "Errors:"},
    {"enUS", "0x178D00kVSPDPDFReportErrorsMaxErrorsKey", "\t(more errors: save the report to see them all)"},
    {"enUS", "0x178D00kVSPDPDFReportErrorsNoErrorsKey", "\tNo errors"},
    {"enUS", "0x178D00kVSPDPDFReportWarningsTitleKey", "Warnings:"},
    {"enUS", "0x178D00kVSPDPDFReportWarningsMaxWarningsKey", "\t(more warnings: save the report to see them all)"},
    {"enUS", "0x178D00kVSPDPDFReportWarningsNoWarningsKey", "\tNo warnings"},
    {"enUS", "0x178D00kVSPDPDFReportFilesDiskTitleKey", "^0 file(s) written for records ^1 to ^2:"},
    {"enUS", "0x178D00kVSPDPDFReportFilesPrinterTitleKey", "^0 file(s) sent to the printer for records ^1 to ^2:"},
    {"enUS", "0x178D00kVSPDPDFReportFilesNoFilesKey", "\tNo files"},
    {"enUS", "0x178D00kVSPDPDFReportFileSessionCancelledKey", "The output run was cancelled.\r\n"},
    {"enUS", "0x178D00kVSPDPDFReportDefaultReportNameKeyy", "PDF Output Report.txt"},
    // The optimized PostScript report.
    {"enUS", "0x178C00kVSPDOptPSReportOutputTimeTitleKey", "Output time:"},
    {"enUS", "0x178C00kVSPDOptPSReportSessionCancelledKey1", "The output run was cancelled.\r\n\r\n"},
    {"enUS", "0x178C00kVSPDOptPSReportErrorReportTitleKey", "Errors:"},
    {"enUS", "0x178C00kVSPDOptPSReportErrorsMaxErrorsKey", "\t(more errors: save the report to see them all)"},
    {"enUS", "0x178C00kVSPDOptPSReportErrorsNoErrorsKey", "\tNo errors"},
    {"enUS", "0x178C00kVSPDOptPSReportWarningsTitleKey", "Warnings:"},
    {"enUS", "0x178C00kVSPDOptPSReportWarningsMaxWarningsKey", "\t(more warnings: save the report to see them all)"},
    {"enUS", "0x178C00kVSPDOptPSReportWarningsNoWarningsKey", "\tNo warnings"},
    {"enUS", "0x178C00kVSPDOptPSReportFilesDiskTitleKey", "^0 file(s) written for records ^1 to ^2:"},
    {"enUS", "0x178C00kVSPDOptPSReportFilesPrinterTitleKey", "^0 file(s) sent to the printer for records ^1 to ^2:"},
    {"enUS", "0x178C00kVSPDOptPSReportFilesNoFilesKey", "\tNo files"},
    {"enUS", "0x178C00kVSPDOptPSReportFileSessionCancelledKey", "The output run was cancelled.\r\n"},
    {"enUS", "0x178C00kVSPDOptPSReportDefaultReportNameKeyy", "PostScript Output Report.txt"},
};

const PlugInResources kJobFileResources{.pluginID = kQuorrelPluginID, .classes = kClasses, .strings = kStrings,
                                        .views = kViews};

}  // namespace

REGISTER_RESOURCE_FRAGMENT(QuorrelJobFiles, kJobFileResources)
