// The job files' and reports' resources, registered as their own table: the report dialogs (the PDF report,
// dialog 261, the optimized-PostScript report, 263, and the PPML report, 262) and the texts of the names,
// job-file, run-check and report keys.
#include "driver/QuorrelPlugIn.h"

#include "driver/DriverBuild.h"
#include "driver/ReportDialogs.h"
#include "driver/RunChecks.h"
#include "driver/OutputNames.h"
#include "host/om/HostIDs.h"

namespace {

// The two parts that make this dialog different from a plain one: the controller and the observer.
// Everything else comes from the parent named in kClasses, so an interface has to be listed here
// only when the report needs its own implementation of it.
constexpr InterfaceEntry kPDFReportInterfaces[] = {{IID_IDIALOGCONTROLLER, kPDFReportDialogControllerImpl},
                                                   {IID_IOBSERVER, kPDFReportDialogObserverImpl}};
// A separate pair for the optimized PostScript report. Its implementation IDs differ from those of
// the PDF report, although the layouts of the two dialogs are the same.
constexpr InterfaceEntry kOptPSReportInterfaces[] = {{IID_IDIALOGCONTROLLER, kOptPSReportDialogControllerImpl},
                                                     {IID_IOBSERVER, kOptPSReportDialogObserverImpl}};
constexpr InterfaceEntry kPPMLReportInterfaces[] = {{IID_IDIALOGCONTROLLER, kPPMLReportDialogControllerImpl},
                                                    {IID_IOBSERVER, kPPMLReportDialogObserverImpl}};
// Each report has its own boss below kDialogBoss, because one boss holds one implementation per
// interface and the three reports each bring their own controller and observer. The boss IDs
// return as the widget classes of the view roots in kViews; that is the link that gives a layout
// its behaviour, so both tables must name the same boss.
constexpr ClassDeclaration kClasses[] = {{kPDFReportDialogBoss, kDialogBoss, kPDFReportInterfaces},
                                         {kOptPSReportDialogBoss, kDialogBoss, kOptPSReportInterfaces},
                                         {kPPMLReportDialogBoss, kDialogBoss, kPPMLReportInterfaces}};

// Frames are left, top, right, bottom inside the 480 by 375 dialog. The report text fills 10 to
// 470 across and 10 to 330 down. The buttons share one row from 345 to 365: Copy and Save are 100
// wide with 5 between them at the left, Cancel and OK are 80 wide and end at 470, in line with the
// text. The text widget has no caption and is not translatable, as its content is a report and not
// a string key.
constexpr ViewWidget kPDFReportWidgets[] = {
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kPDFReportTextWidgetID, .frame = {10, 10, 470, 330},
     .translatable = false},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kPDFReportCopyWidgetID, .frame = {10, 345, 110, 365},
     .text = VSPD_KEY_PREFIX2 "kVSPDPDFReportCopyButtonKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kPDFReportSaveWidgetID, .frame = {115, 345, 215, 365},
     .text = VSPD_KEY_PREFIX2 "kVSPDPDFReportSaveButtonKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kCancelButton_WidgetID, .frame = {305, 345, 385, 365},
     .text = VSPD_KEY_PREFIX2 "kVSPDPDFReportCancelButtonKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kOKButtonWidgetID, .frame = {390, 345, 470, 365},
     .text = VSPD_KEY_PREFIX2 "kVSPDPDFReportOKButtonKey"},
};

// The frames repeat those of the PDF report, so moving or resizing a widget in one table needs the
// same edit in the other two if the dialogs are to stay alike. The text, Copy and Save widgets
// have their own IDs here, while Cancel and OK use the shared IDs of the dialog buttons. The
// captions use the PDF report's keys, with its prefix.
constexpr ViewWidget kOptPSReportWidgets[] = {
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kOptPSReportTextWidgetID, .frame = {10, 10, 470, 330},
     .translatable = false},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kOptPSReportCopyWidgetID, .frame = {10, 345, 110, 365},
     .text = VSPD_KEY_PREFIX2 "kVSPDPDFReportCopyButtonKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kOptPSReportSaveWidgetID, .frame = {115, 345, 215, 365},
     .text = VSPD_KEY_PREFIX2 "kVSPDPDFReportSaveButtonKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kCancelButton_WidgetID, .frame = {305, 345, 385, 365},
     .text = VSPD_KEY_PREFIX2 "kVSPDPDFReportCancelButtonKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kOKButtonWidgetID, .frame = {390, 345, 470, 365},
     .text = VSPD_KEY_PREFIX2 "kVSPDPDFReportOKButtonKey"},
};

// The third copy of the layout, again with its own IDs for the text, Copy and Save. Its four
// captions also come from the PDF report's button keys, so rewording \"Save...\" there changes all
// three dialogs, and dropping those strings with the PDF report would leave the buttons of this
// one without a text.
constexpr ViewWidget kPPMLReportWidgets[] = {
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kPPMLReportTextWidgetID, .frame = {10, 10, 470, 330},
     .translatable = false},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kPPMLReportCopyWidgetID, .frame = {10, 345, 110, 365},
     .text = VSPD_KEY_PREFIX2 "kVSPDPDFReportCopyButtonKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kPPMLReportSaveWidgetID, .frame = {115, 345, 215, 365},
     .text = VSPD_KEY_PREFIX2 "kVSPDPDFReportSaveButtonKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kCancelButton_WidgetID, .frame = {305, 345, 385, 365},
     .text = VSPD_KEY_PREFIX2 "kVSPDPDFReportCancelButtonKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kOKButtonWidgetID, .frame = {390, 345, 470, 365},
     .text = VSPD_KEY_PREFIX2 "kVSPDPDFReportOKButtonKey"},
};

// Joins a resource number, the boss that runs the dialog and the widgets it shows. The roots are
// 480 by 375, which leaves a margin of 10 to the right of the widgets (470) and below the buttons
// (365). The title keys do not share one prefix: the PDF report uses VSPD_KEY_PREFIX2 and the
// others VSPD_KEY_PREFIX, and each must be spelled with the same prefix in kStrings to be found.
constexpr ViewResource kViews[] = {
    {.number = kPPMLReportDialogRsrc, .kind = ViewKind::kDialog,
     .root = {.widgetClass = kPPMLReportDialogBoss, .widgetID = kPPMLReportDialogWidgetID, .frame = {0, 0, 480, 375},
              .text = VSPD_KEY_PREFIX "kVSPDPPMLReportDialogTitleKey", .children = kPPMLReportWidgets}},
    {.number = kOptPSReportDialogRsrc, .kind = ViewKind::kDialog,
     .root = {.widgetClass = kOptPSReportDialogBoss, .widgetID = kOptPSReportDialogWidgetID, .frame = {0, 0, 480, 375},
              .text = VSPD_KEY_PREFIX "kVSPDOptPSReportDialogTitleKey", .children = kOptPSReportWidgets}},
    {.number = kPDFReportDialogRsrc, .kind = ViewKind::kDialog,
     .root = {.widgetClass = kPDFReportDialogBoss, .widgetID = kPDFReportDialogWidgetID, .frame = {0, 0, 480, 375},
              .text = VSPD_KEY_PREFIX2 "kVSPDPDFReportDialogTitleKey", .children = kPDFReportWidgets}},
};

// Keys are found by their exact spelling, prefix included, so a key changes only together with the
// code that asks for it. Texts may hold the places ^0, ^1 and ^2: with 3, 1 and 120 the first
// files title reads \"3 file(s) written for records 1 to 120:\". A translation may reorder the
// places but must keep them. The leading tabs indent a line below its title, and the session texts
// end in two line breaks to leave a blank line, where the per-file texts end in one.
constexpr StringTableEntry kStrings[] = {
    // Names and save dialogs.
    {"enUS", kSavePDFFileDialogTitleKey, "Save PDF Output As"},
    {"enUS", kSaveReportFileDialogTitleKey, "Save Output Report As"},
    {"enUS", VSPD_KEY_PREFIX "kVSPDSavePPMLFileDialogTitleKey", "Save PPML Output As"},
    // Job files.
    {"enUS", VSPD_KEY_PREFIX "kVSPDErrorMovingFile", "The job file \"^0\" could not be moved to the folder \"^1\"."},
    {"enUS", VSPD_KEY_PREFIX "kVSPDJobFileKeptKey", "The job file was kept at \"^0\"."},
    {"enUS", VSPD_KEY_PREFIX "kVSPDJobFileMissingKey", "The export wrote no job file \"^0\"; the job was not delivered."},
    {"enUS", VSPD_KEY_PREFIX "kVSPDExtractingPDFFilesProgressMsgKey", "Extracting PDF files..."},
    {"enUS", VSPD_KEY_PREFIX "kVSPDPrinterRefusedKey", "\"^0\" was not printed: the printer \"^1\" did not take it."},
    // Run checks.
    {"enUS", kCopiesControlBoxContentsErrorKey, "The control box that gives the number of copies is empty."},
    {"enUS", kCopiesControlBoxNotNumberErrorKey, "The control box that gives the number of copies does not hold a number."},
    // The PDF report.
    {"enUS", VSPD_KEY_PREFIX2 "kVSPDPDFReportDialogTitleKey", "PDF Output Report"},
    {"enUS", VSPD_KEY_PREFIX2 "kVSPDPDFReportCopyButtonKey", "Copy"},
    {"enUS", VSPD_KEY_PREFIX2 "kVSPDPDFReportSaveButtonKey", "Save..."},
    {"enUS", VSPD_KEY_PREFIX2 "kVSPDPDFReportCancelButtonKey", "Cancel"},
    {"enUS", VSPD_KEY_PREFIX2 "kVSPDPDFReportOKButtonKey", "OK"},
    {"enUS", VSPD_KEY_PREFIX2 "kVSPDPDFReportOutputTimeTitleKey", "Output time:"},
    {"enUS", VSPD_KEY_PREFIX2 "kVSPDPDFReportSessionCancelledKey", "The output run was cancelled.\r\n\r\n"},
    {"enUS", VSPD_KEY_PREFIX2 "kVSPDPDFReportErrorsTitleKey", "Errors:"},
    {"enUS", VSPD_KEY_PREFIX2 "kVSPDPDFReportErrorsMaxErrorsKey", "\t(more errors: save the report to see them all)"},
    {"enUS", VSPD_KEY_PREFIX2 "kVSPDPDFReportErrorsNoErrorsKey", "\tNo errors"},
    {"enUS", VSPD_KEY_PREFIX2 "kVSPDPDFReportWarningsTitleKey", "Warnings:"},
    {"enUS", VSPD_KEY_PREFIX2 "kVSPDPDFReportWarningsMaxWarningsKey", "\t(more warnings: save the report to see them all)"},
    {"enUS", VSPD_KEY_PREFIX2 "kVSPDPDFReportWarningsNoWarningsKey", "\tNo warnings"},
    {"enUS", VSPD_KEY_PREFIX2 "kVSPDPDFReportFilesDiskTitleKey", "^0 file(s) written for records ^1 to ^2:"},
    {"enUS", VSPD_KEY_PREFIX2 "kVSPDPDFReportFilesPrinterTitleKey", "^0 file(s) sent to the printer for records ^1 to ^2:"},
    {"enUS", VSPD_KEY_PREFIX2 "kVSPDPDFReportFilesNoFilesKey", "\tNo files"},
    {"enUS", VSPD_KEY_PREFIX2 "kVSPDPDFReportFileSessionCancelledKey", "The output run was cancelled.\r\n"},
    {"enUS", VSPD_KEY_PREFIX2 "kVSPDPDFReportDefaultReportNameKeyy", "PDF Output Report.txt"},
    // The optimized PostScript report.
    {"enUS", VSPD_KEY_PREFIX "kVSPDOptPSReportDialogTitleKey", "Optimized PostScript Output Report"},
    {"enUS", VSPD_KEY_PREFIX "kVSPDOptPSReportOutputTimeTitleKey", "Output time:"},
    {"enUS", VSPD_KEY_PREFIX "kVSPDOptPSReportSessionCancelledKey1", "The output run was cancelled.\r\n\r\n"},
    {"enUS", VSPD_KEY_PREFIX "kVSPDOptPSReportErrorReportTitleKey", "Errors:"},
    {"enUS", VSPD_KEY_PREFIX "kVSPDOptPSReportErrorsMaxErrorsKey", "\t(more errors: save the report to see them all)"},
    {"enUS", VSPD_KEY_PREFIX "kVSPDOptPSReportErrorsNoErrorsKey", "\tNo errors"},
    {"enUS", VSPD_KEY_PREFIX "kVSPDOptPSReportWarningsTitleKey", "Warnings:"},
    {"enUS", VSPD_KEY_PREFIX "kVSPDOptPSReportWarningsMaxWarningsKey", "\t(more warnings: save the report to see them all)"},
    {"enUS", VSPD_KEY_PREFIX "kVSPDOptPSReportWarningsNoWarningsKey", "\tNo warnings"},
    {"enUS", VSPD_KEY_PREFIX "kVSPDOptPSReportFilesDiskTitleKey", "^0 file(s) written for records ^1 to ^2:"},
    {"enUS", VSPD_KEY_PREFIX "kVSPDOptPSReportFilesPrinterTitleKey", "^0 file(s) sent to the printer for records ^1 to ^2:"},
    {"enUS", VSPD_KEY_PREFIX "kVSPDOptPSReportFilesNoFilesKey", "\tNo files"},
    {"enUS", VSPD_KEY_PREFIX "kVSPDOptPSReportFileSessionCancelledKey", "The output run was cancelled.\r\n"},
    {"enUS", VSPD_KEY_PREFIX "kVSPDOptPSReportDefaultReportNameKeyy", "PostScript Output Report.txt"},
    // The PPML report.
    {"enUS", VSPD_KEY_PREFIX "kVSPDPPMLReportDialogTitleKey", "PPML Output Report"},
    {"enUS", VSPD_KEY_PREFIX "kVSPDPPMLReportOutputTimeTitleKey", "Output time:"},
    {"enUS", VSPD_KEY_PREFIX "kVSPDPPMLReportSessionCancelledKey", "The output run was cancelled.\r\n\r\n"},
    {"enUS", VSPD_KEY_PREFIX "kVSPDPPMLReportErrorsTitleKey", "Errors:"},
    {"enUS", VSPD_KEY_PREFIX "kVSPDPPMLReportErrorsMaxErrorsKey", "\t(more errors: save the report to see them all)"},
    {"enUS", VSPD_KEY_PREFIX "kVSPDPPMLReportErrorsNoErrorsKey", "\tNo errors"},
    {"enUS", VSPD_KEY_PREFIX "kVSPDPPMLReportWarningsTitleKey", "Warnings:"},
    {"enUS", VSPD_KEY_PREFIX "kVSPDPPMLReportWarningsMaxWarningsKey", "\t(more warnings: save the report to see them all)"},
    {"enUS", VSPD_KEY_PREFIX "kVSPDPPMLReportWarningsNoWarningsKey", "\tNo warnings"},
    {"enUS", VSPD_KEY_PREFIX "kVSPDPPMLReportFilesDiskTitleKey", "^0 PPML job(s) written for records ^1 to ^2:"},
    {"enUS", VSPD_KEY_PREFIX "kVSPDPPMLReportFilesPrinterTitleKey", "^0 PPML job(s) sent to the printer for records ^1 to ^2:"},
    {"enUS", VSPD_KEY_PREFIX "kVSPDPPMLReportFilesNoFilesKey", "\tNo files"},
    {"enUS", VSPD_KEY_PREFIX "kVSPDPPMLReportFileSessionCancelledKey", "The PPML output run was cancelled.\r\n"},
    {"enUS", VSPD_KEY_PREFIX "kVSPDPPMLReportDefaultReportNameKeyy", "PPML Output Report.txt"},
};

// Classes, strings and views go in as one table because they refer to each other: a view root
// names a class, and its titles and captions name strings. No add-ins are set, so no existing boss
// is changed.
const PlugInResources kJobFileResources{.pluginID = kQuorrelPluginID, .classes = kClasses, .strings = kStrings,
                                        .views = kViews};

}  // namespace

// The first argument names the fragment and is different from that of the driver's other resource
// tables; a copied table needs a new name.
REGISTER_RESOURCE_FRAGMENT(QuorrelJobFiles, kJobFileResources)
