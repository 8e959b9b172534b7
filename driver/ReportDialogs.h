// The report at the end of an output run: how long it took, whether it was cancelled, the errors and warnings it
// collected and the files it wrote. Shown in the PDF report dialog (resource 261), the optimized PostScript
// report (263) or the PPML report (262) in interactive runs and in scripted runs that show the interface; written
// to the main merge plug-in's log otherwise. The user can copy
// the report to the clipboard or save it as a text file; OK or Cancel ends the run.
#pragma once

#include "driver/DriverBuild.h"

#include <cstdint>
#include <string>

#include "host/base/IDs.h"
#include "host/base/PMString.h"

constexpr int32_t kPDFReportDialogRsrc = 261;
constexpr int32_t kOptPSReportDialogRsrc = 263;
constexpr int32_t kPPMLReportDialogRsrc = 262;

constexpr ClassID kPDFReportDialogBoss{kVSPDSecondPrefix + 0x12};
constexpr ImplementationID kPDFReportDialogControllerImpl{kVSPDSecondPrefix + 0x12};
constexpr ImplementationID kPDFReportDialogObserverImpl{kVSPDSecondPrefix + 0x13};
constexpr ClassID kOptPSReportDialogBoss{kVSPDPrefix + 0x29};
constexpr ImplementationID kOptPSReportDialogControllerImpl{kVSPDPrefix + 0x29};
constexpr ImplementationID kOptPSReportDialogObserverImpl{kVSPDPrefix + 0x2A};
constexpr ClassID kPPMLReportDialogBoss{kVSPDPrefix + 0x26};
constexpr ImplementationID kPPMLReportDialogControllerImpl{kVSPDPrefix + 0x26};
constexpr ImplementationID kPPMLReportDialogObserverImpl{kVSPDPrefix + 0x27};

constexpr WidgetID kPDFReportDialogWidgetID{kVSPDSecondPrefix + 0xDC};
constexpr WidgetID kOptPSReportDialogWidgetID{kVSPDPrefix + 0x46};
constexpr WidgetID kPDFReportTextWidgetID{kVSPDSecondPrefix + 0xDD};
constexpr WidgetID kPDFReportScrollWidgetID{kVSPDSecondPrefix + 0xDE};
constexpr WidgetID kPDFReportCopyWidgetID{kVSPDSecondPrefix + 0xDF};
constexpr WidgetID kPDFReportSaveWidgetID{kVSPDSecondPrefix + 0xE0};
constexpr WidgetID kOptPSReportTextWidgetID{kVSPDPrefix + 0x47};
constexpr WidgetID kOptPSReportScrollWidgetID{kVSPDPrefix + 0x48};
constexpr WidgetID kOptPSReportCopyWidgetID{kVSPDPrefix + 0x49};
constexpr WidgetID kOptPSReportSaveWidgetID{kVSPDPrefix + 0x4A};
constexpr WidgetID kPPMLReportDialogWidgetID{kVSPDPrefix + 0xD2};
constexpr WidgetID kPPMLReportTextWidgetID{kVSPDPrefix + 0xD3};
constexpr WidgetID kPPMLReportScrollWidgetID{kVSPDPrefix + 0xD4};
constexpr WidgetID kPPMLReportCopyWidgetID{kVSPDPrefix + 0xD5};
constexpr WidgetID kPPMLReportSaveWidgetID{kVSPDPrefix + 0xD6};

// The error and warning lines the dialog shows at most; the file and the log hold all of them.
constexpr int32_t kReportListCap = 50;

enum class ReportKind { kPDF, kOptPS, kPPML };

// Rebuilds the report text of the kind from the run (UTF-8, CR LF line ends): capped for the dialog (the errors
// and warnings cut at 50 lines), full for a file or the log (which also end with the cancelled line).
const std::string& BuildReportText(ReportKind kind, bool capped, bool forFile);
// The report text as last built.
const std::string& GetReportText(ReportKind kind);
// Puts the report text as last built on the clipboard.
void CopyReportToClipboard(ReportKind kind);
// Asks for a path (proposing the last report folder and the default name) and writes the full report there
// through a new file renamed over the target. True when a file was written.
bool SaveReportToFile(ReportKind kind);
// A scripted run without interface: the full report of the kind into the main merge plug-in's log (request 1214).
void WriteReportToLog(ReportKind kind = ReportKind::kPDF);
// Opens the PDF report dialog and waits until it closes; false when it could not be opened.
bool OpenPDFReportDialog();
// The same for the optimized PostScript report (dialog 263).
bool OpenOptPSReportDialog();
// The same for the PPML report (dialog 262).
bool OpenPPMLReportDialog();
// A scripted PPML run without interface: the PPML report's full text, with the cancelled line of a cancelled run,
// into the main merge plug-in's log.
void SendPPMLReportToLog();
