/*
 * Turns the state left by an output run into one text per report kind and hands that text to a
 * dialog, the clipboard, a file or the log. BuildReportText reads the run times, the cancel mark
 * and the error, warning and file lists from the driver state, and stores its result there in the
 * slot of the kind. The dialog controller builds the capped text as the dialog opens, and the
 * clipboard copy takes whatever was built last, so a build has to come before a copy. Saving and
 * logging build the full text anew. The controller and observer templates take the kind as their
 * parameter, so the three dialogs share one body.
 */
#include "driver/ReportDialogs.h"

#include "driver/DriverBuild.h"

#include <string>
#include <string_view>

#include "common/foundation/FileLayer.h"
#include "common/foundation/PluginDialogs.h"
#include "common/foundation/SystemServices.h"
#include "common/foundation/WidgetAccessors.h"
#include "driver/DriverAlerts.h"
#include "driver/DriverHelpers.h"
#include "driver/DriverPrefs.h"
#include "driver/DriverState.h"
#include "driver/JobFiles.h"
#include "driver/OutputNames.h"
#include "driver/QuorrelPlugIn.h"
#include "host/base/FileSystem.h"
#include "host/base/StringTables.h"
#include "host/om/InterfacePtr.h"
#include "host/om/shell/PlugInShell.h"
#include "host/ui/CDialogObserver.h"
#include "host/ui/IDialogController.h"

namespace {

// Differs from the stored lists, whose lines end in a lone carriage return; list text is therefore
// rewritten line by line instead of being copied whole.
constexpr const char* kReportLineEnd = "\r\n";
constexpr int32_t kReportDestinationPrinter = 3;

// The string keys of one report kind.
struct ReportKeys {
    // The tables below fill these fields by position, and all of them have the same type. A field
    // added or moved here must be added or moved in all three tables, or titles and messages trade
    // places without a compile error.
    const char* timeTitle;
    const char* cancelledLine;
    const char* errorsTitle;
    const char* moreErrors;
    const char* noErrors;
    const char* warningsTitle;
    const char* moreWarnings;
    const char* noWarnings;
    const char* filesDiskTitle;
    const char* filesPrinterTitle;
    const char* noFiles;
    // Used only in the text for a file or the log, where it comes last; cancelledLine follows the
    // run time in every form of the report.
    const char* fileCancelledLine;
    // The file name proposed when the report is saved, not a line of the report.
    const char* defaultName;
};

// The keys are looked up by their exact text, so their spelling has to stay in step with the
// string tables. The PDF keys carry a different prefix from those of the other two kinds.
constexpr ReportKeys kPDFKeys{
    VSPD_KEY_PREFIX2 "kVSPDPDFReportOutputTimeTitleKey",     VSPD_KEY_PREFIX2 "kVSPDPDFReportSessionCancelledKey",
    VSPD_KEY_PREFIX2 "kVSPDPDFReportErrorsTitleKey",         VSPD_KEY_PREFIX2 "kVSPDPDFReportErrorsMaxErrorsKey",
    VSPD_KEY_PREFIX2 "kVSPDPDFReportErrorsNoErrorsKey",      VSPD_KEY_PREFIX2 "kVSPDPDFReportWarningsTitleKey",
    VSPD_KEY_PREFIX2 "kVSPDPDFReportWarningsMaxWarningsKey", VSPD_KEY_PREFIX2 "kVSPDPDFReportWarningsNoWarningsKey",
    VSPD_KEY_PREFIX2 "kVSPDPDFReportFilesDiskTitleKey",      VSPD_KEY_PREFIX2 "kVSPDPDFReportFilesPrinterTitleKey",
    VSPD_KEY_PREFIX2 "kVSPDPDFReportFilesNoFilesKey",        VSPD_KEY_PREFIX2 "kVSPDPDFReportFileSessionCancelledKey",
    VSPD_KEY_PREFIX2 "kVSPDPDFReportDefaultReportNameKeyy",
};

constexpr ReportKeys kOptPSKeys{
    VSPD_KEY_PREFIX "kVSPDOptPSReportOutputTimeTitleKey",     VSPD_KEY_PREFIX "kVSPDOptPSReportSessionCancelledKey1",
    VSPD_KEY_PREFIX "kVSPDOptPSReportErrorReportTitleKey",    VSPD_KEY_PREFIX "kVSPDOptPSReportErrorsMaxErrorsKey",
    VSPD_KEY_PREFIX "kVSPDOptPSReportErrorsNoErrorsKey",      VSPD_KEY_PREFIX "kVSPDOptPSReportWarningsTitleKey",
    VSPD_KEY_PREFIX "kVSPDOptPSReportWarningsMaxWarningsKey", VSPD_KEY_PREFIX "kVSPDOptPSReportWarningsNoWarningsKey",
    VSPD_KEY_PREFIX "kVSPDOptPSReportFilesDiskTitleKey",      VSPD_KEY_PREFIX "kVSPDOptPSReportFilesPrinterTitleKey",
    VSPD_KEY_PREFIX "kVSPDOptPSReportFilesNoFilesKey",        VSPD_KEY_PREFIX "kVSPDOptPSReportFileSessionCancelledKey",
    VSPD_KEY_PREFIX "kVSPDOptPSReportDefaultReportNameKeyy",
};

constexpr ReportKeys kPPMLKeys{
    VSPD_KEY_PREFIX "kVSPDPPMLReportOutputTimeTitleKey",     VSPD_KEY_PREFIX "kVSPDPPMLReportSessionCancelledKey",
    VSPD_KEY_PREFIX "kVSPDPPMLReportErrorsTitleKey",         VSPD_KEY_PREFIX "kVSPDPPMLReportErrorsMaxErrorsKey",
    VSPD_KEY_PREFIX "kVSPDPPMLReportErrorsNoErrorsKey",      VSPD_KEY_PREFIX "kVSPDPPMLReportWarningsTitleKey",
    VSPD_KEY_PREFIX "kVSPDPPMLReportWarningsMaxWarningsKey", VSPD_KEY_PREFIX "kVSPDPPMLReportWarningsNoWarningsKey",
    VSPD_KEY_PREFIX "kVSPDPPMLReportFilesDiskTitleKey",      VSPD_KEY_PREFIX "kVSPDPPMLReportFilesPrinterTitleKey",
    VSPD_KEY_PREFIX "kVSPDPPMLReportFilesNoFilesKey",        VSPD_KEY_PREFIX "kVSPDPPMLReportFileSessionCancelledKey",
    VSPD_KEY_PREFIX "kVSPDPPMLReportDefaultReportNameKeyy",
};

const ReportKeys& ReportKeysOf(ReportKind kind)
{
    switch (kind) {
    case ReportKind::kPDF: return kPDFKeys;
    case ReportKind::kOptPS: return kOptPSKeys;
    // PPML shares the return after the switch, which also gives every path a result.
    case ReportKind::kPPML: break;
    }
    return kPPMLKeys;
}

// Whether the run's files went to a printer: the PDF report asks its PDF settings' destination, the PPML report
// its PPML settings'.
bool ReportFilesWentToPrinter(ReportKind kind)
{
    const DriverPrefsRecord& prefs = GetDriverPrefs();
    if (kind == ReportKind::kPDF) return prefs.pdfCurrent.pdfDestination.Get() == kReportDestinationPrinter;
    if (kind == ReportKind::kPPML) return prefs.ppmlCurrent.ppmlDestination.Get() == kReportDestinationPrinter;
    // The optimized PostScript report has no destination check here, so its files are listed under
    // the disk title.
    return false;
}

std::string ReportTranslated(const char* key) { return TranslateKey(key).GetUTF8String(); }

// The first byte holds the length and the text follows without a terminator, so the length must be
// passed on explicitly.
std::string ReportPStringText(const uint8_t* text) { return std::string(reinterpret_cast<const char*>(text + 1), text[0]); }

void SetReportPString(uint8_t* out, const std::string& text)
{
    // The length has to fit in one byte: a text of 300 bytes is cut to 255. The out buffer must
    // have room for 256 bytes.
    const size_t length = std::min<size_t>(text.size(), 255);
    out[0] = static_cast<uint8_t>(length);
    std::memcpy(out + 1, text.data(), length);
}

// Appends the complete lines of a list (each cut at its carriage return and ended with CR LF), up to limit bytes;
// answers whether any line was there.
bool AppendReportListLines(std::string& out, Handle list, int32_t limit)
{
    if (!list || !*list) return false;
    // The limit is held between 0 and the size of the list, so a caller may pass a larger one. The
    // view points into the list's own memory and is valid only while the list is not resized; the
    // loop changes nothing but out.
    const std::string_view text(*list, static_cast<size_t>(std::max<int32_t>(std::min(limit, MemGetHandleSize(list)), 0)));
    bool any = false;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // Only a carriage return completes a line, so a tail without one is dropped. With the text
        // "\tA\r\tB", the line "\tA" is appended with the new line end, "\tB" is left out, and the
        // answer is true.
        if (text[i] != '\r') continue;
        out.append(text.substr(start, i - start));
        out += kReportLineEnd;
        start = i + 1;
        any = true;
    }
    return any;
}

// Writes one section: the title, then the list's lines or the none message, then the more message
// if lines were held back, and an empty line to part it from the next section. A missing list
// counts as size 0 and so gets the none message.
void AppendReportMessageSection(std::string& out, const char* title, const char* more, const char* none, Handle list,
                          bool capped)
{
    out += ReportTranslated(title);
    out += kReportLineEnd;
    const int32_t size = list && *list ? MemGetHandleSize(list) : 0;
    // The cap is turned into a byte count that ends just after the last line shown, so no line is
    // cut in the middle. Uncapped, the whole list is shown and the more message below cannot
    // appear.
    const int32_t shown = capped ? MeasureLeadingLines(list, kReportListCap) : size;
    if (!AppendReportListLines(out, list, shown)) {
        out += ReportTranslated(none);
        out += kReportLineEnd;
    }
    // Compares bytes, not lines. With 60 errors the first 50 end before the list does, and the
    // more message follows; with exactly 50 the measured length equals the size, and it does not.
    if (shown < size) {
        out += ReportTranslated(more);
        out += kReportLineEnd;
    }
    out += kReportLineEnd;
}

std::string ReportFilesTitle(ReportKind kind, const ReportKeys& keys)
{
    const DriverState& state = GetDriverState();
    const bool printer = ReportFilesWentToPrinter(kind);
    uint8_t templateText[256], output[256], files[256], first[256], last[256];
    SetReportPString(templateText, ReportTranslated(printer ? keys.filesPrinterTitle : keys.filesDiskTitle));

    // The processed range as data-file record numbers.
    int32_t firstRecord = state.run.request.firstRecord;
    // The last record is inclusive: a run starting at record 5 with 10 records done ends at 14.
    int32_t lastRecord = state.run.request.firstRecord + state.run.recordsDone - 1;
    // With no record done the sum falls one below the first record (5 + 0 - 1 = 4), so the range
    // is closed up to 5 to 5 before it is translated.
    if (lastRecord < firstRecord) lastRecord = firstRecord;
    (void)TranslateRecordRange(&firstRecord, &lastRecord, nullptr, nullptr, nullptr, nullptr);
    SetReportPString(files, std::to_string(state.jobFiles.filesWritten));
    SetReportPString(first, std::to_string(firstRecord));
    SetReportPString(last, std::to_string(lastRecord));
    // The order is what the translated title relies on: number of files, first record, last
    // record. The other seven entries are null.
    const uint8_t* const arguments[10] = {files, first, last};
    FormatPStringTemplate(templateText, output, arguments);
    return ReportPStringText(output);
}

}  // namespace

const std::string& BuildReportText(ReportKind kind, bool capped, bool forFile)
{
    DriverState& state = GetDriverState();
    const ReportKeys& keys = ReportKeysOf(kind);
    const JobFileValues& values = state.jobFiles;
    // Taken once, so that both cancelled lines of one report agree.
    const bool cancelled = state.run.cancelHandled != 0;
    std::string out;

    uint8_t elapsed[256];
    // Both times must have been set before the report is built.
    FormatElapsedTime(values.runStartTime, values.runEndTime, elapsed, true);
    out += ReportTranslated(keys.timeTitle) + kReportLineEnd + "\t" + ReportPStringText(elapsed) + kReportLineEnd + kReportLineEnd;
    if (cancelled) out += ReportTranslated(keys.cancelledLine);

    AppendReportMessageSection(out, keys.errorsTitle, keys.moreErrors, keys.noErrors, values.errorsList, capped);
    AppendReportMessageSection(out, keys.warningsTitle, keys.moreWarnings, keys.noWarnings, values.warningsList, capped);

    out += ReportFilesTitle(kind, keys) + kReportLineEnd;
    // Without a list the title stands alone; a list without a complete line gets the no-files
    // message. The files are not capped, because the list itself is kept short as it grows.
    if (values.filesList && *values.filesList) {
        if (!AppendReportListLines(out, values.filesList, MemGetHandleSize(values.filesList))) {
            out += ReportTranslated(keys.noFiles);
            out += kReportLineEnd;
        }
        out += kReportLineEnd;
    }
    if (forFile && cancelled) out += ReportTranslated(keys.fileCancelledLine);

    // The slot is chosen by the enum's value, so reportText needs an entry for each kind in the
    // enum's order. The returned reference is to this slot: the next build of the same kind
    // changes the text behind it.
    std::string& text = state.jobFiles.reportText[static_cast<int>(kind)];
    text = std::move(out);
    return text;
}

const std::string& GetReportText(ReportKind kind) { return GetDriverState().jobFiles.reportText[static_cast<int>(kind)]; }

// Builds nothing itself. After the dialog opens it copies the capped text; once a report has been
// saved from the dialog, the stored text is the full one and a later copy takes that.
void CopyReportToClipboard(ReportKind kind)
{
    PMString text;
    text.SetCString(GetReportText(kind));
    // The text is already translated and holds file paths and messages of the run, so it must not
    // be looked up as a string key.
    text.SetTranslatable(false);
    (void)CopyTextToClipboard(text);
}

bool SaveReportToFile(ReportKind kind)
{
    JobFileValues& values = GetDriverState().jobFiles;
    // This function owns the path block. It starts as the last report folder with the default
    // name, goes through the file dialog, and is freed at the end whether or not a file was
    // written.
    Ptr path = nullptr;
    (void)CopyTextToBlock(&path, values.reportFolder ? values.reportFolder : "");
    (void)AppendPathComponent(&path, ReportTranslated(ReportKeysOf(kind).defaultName).c_str());
    bool written = false;
    // When the user cancels, neither the remembered folder nor the stored text changes. Otherwise
    // the folder is remembered before the write, so it is kept even if the write fails.
    if (AskReportFilePath(&path) && path) {
        (void)CopyFolderPart(&values.reportFolder, path);
        // The report goes to a new file renamed over the chosen one: a report already there stays whole until
        // the new one is complete.
        const std::string& text = BuildReportText(kind, false, true);
        written = ReplaceFileContents(path, text);
    }
    (void)FreeBlockAndClear(&path);
    return written;
}

void WriteReportToLog(ReportKind kind) { (void)AppendToMergeLog(BuildReportText(kind, false, true).c_str()); }

void SendPPMLReportToLog() { WriteReportToLog(ReportKind::kPPML); }

bool OpenPDFReportDialog()
{
    // Only the answer 1 counts as opened. The three functions of this kind differ in the resource
    // alone.
    return OpenPluginDialogAt(kPDFReportDialogRsrc, kPluginDialogMovableModal, false, -1, -1, true, WidgetID(),
                              kQuorrelPluginID) == 1;
}

bool OpenOptPSReportDialog()
{
    return OpenPluginDialogAt(kOptPSReportDialogRsrc, kPluginDialogMovableModal, false, -1, -1, true, WidgetID(),
                              kQuorrelPluginID) == 1;
}

bool OpenPPMLReportDialog()
{
    return OpenPluginDialogAt(kPPMLReportDialogRsrc, kPluginDialogMovableModal, false, -1, -1, true, WidgetID(),
                              kQuorrelPluginID) == 1;
}

namespace {

// The widgets of a report kind's dialog.
struct ReportWidgets {
    // All three have the same type and are filled by position, so exchanging two would compile and
    // make the wrong button act.
    WidgetID text, copy, save;
};
constexpr ReportWidgets kPDFWidgets{kPDFReportTextWidgetID, kPDFReportCopyWidgetID, kPDFReportSaveWidgetID};
constexpr ReportWidgets kOptPSWidgets{kOptPSReportTextWidgetID, kOptPSReportCopyWidgetID, kOptPSReportSaveWidgetID};

constexpr ReportWidgets kPPMLWidgets{kPPMLReportTextWidgetID, kPPMLReportCopyWidgetID, kPPMLReportSaveWidgetID};

constexpr const ReportWidgets& ReportWidgetsOf(ReportKind kind)
{
    return kind == ReportKind::kPDF ? kPDFWidgets : kind == ReportKind::kOptPS ? kOptPSWidgets : kPPMLWidgets;
}

// Either button of a report ends the run.
template <ReportKind Kind>
class VSPDReportDialogController : public CDialogController {
public:
    explicit VSPDReportDialogController(IPMUnknown* boss) : CDialogController(boss) {}
    void InitializeDialogFields(IPMUnknown*) override
    {
        PMString text;
        // Built on opening, so the dialog shows the run as it stands now and the copy button has a
        // text to take.
        text.SetCString(BuildReportText(Kind, true, false));
        text.SetTranslatable(false);
        SetTextControlData(ReportWidgetsOf(Kind).text, text);
    }
    void ApplyDialogFields(IPMUnknown*, WidgetID) override { GetDriverState().run.state = kJobEnd; }
    // Cancelling does not pass through ApplyDialogFields, so it has to set the end state itself;
    // otherwise the run would stay in the report's state.
    void UserCancelled() override { GetDriverState().run.state = kJobEnd; }
};

template <ReportKind Kind>
class VSPDReportDialogObserver : public CDialogObserver {
public:
    explicit VSPDReportDialogObserver(IPMUnknown* boss) : CDialogObserver(boss) {}
    void AutoAttach() override
    {
        CDialogObserver::AutoAttach();
        // The copy and save buttons are this class's own, so they are attached in addition to what
        // the base class attaches. Each one attached here must be detached in AutoDetach with the
        // same interface ID.
        AttachToWidget(ReportWidgetsOf(Kind).copy, IID_IBOOLEANCONTROLDATA);
        AttachToWidget(ReportWidgetsOf(Kind).save, IID_IBOOLEANCONTROLDATA);
    }
    void AutoDetach() override
    {
        DetachFromWidget(ReportWidgetsOf(Kind).copy, IID_IBOOLEANCONTROLDATA);
        DetachFromWidget(ReportWidgetsOf(Kind).save, IID_IBOOLEANCONTROLDATA);
        CDialogObserver::AutoDetach();
    }
    void Update(ClassID change, ISubject* subject, InterfaceID protocol, void* changedBy) override
    {
        CDialogObserver::Update(change, subject, protocol, changedBy);
        // A click arrives as the change to the true state; other messages must not start a copy or
        // a save. Neither action closes the dialog or touches the run's state, so both can be
        // repeated.
        if (change != kTrueStateMessage) return;
        const WidgetID widget = WidgetOf(subject);
        if (widget == ReportWidgetsOf(Kind).copy)
            CopyReportToClipboard(Kind);
        else if (widget == ReportWidgetsOf(Kind).save)
            (void)SaveReportToFile(Kind);
    }
};

using VSPDPDFReportDialogController = VSPDReportDialogController<ReportKind::kPDF>;
using VSPDPDFReportDialogObserver = VSPDReportDialogObserver<ReportKind::kPDF>;
using VSPDOptPSReportDialogController = VSPDReportDialogController<ReportKind::kOptPS>;
using VSPDOptPSReportDialogObserver = VSPDReportDialogObserver<ReportKind::kOptPS>;
using VSPDPPMLReportDialogController = VSPDReportDialogController<ReportKind::kPPML>;
using VSPDPPMLReportDialogObserver = VSPDReportDialogObserver<ReportKind::kPPML>;

}  // namespace

// The host creates these objects by implementation ID, so each class must stay paired with the ID
// of its own kind and role.
CREATE_PMINTERFACE(VSPDPDFReportDialogController, kPDFReportDialogControllerImpl.Get())
CREATE_PMINTERFACE(VSPDPDFReportDialogObserver, kPDFReportDialogObserverImpl.Get())
CREATE_PMINTERFACE(VSPDOptPSReportDialogController, kOptPSReportDialogControllerImpl.Get())
CREATE_PMINTERFACE(VSPDOptPSReportDialogObserver, kOptPSReportDialogObserverImpl.Get())
CREATE_PMINTERFACE(VSPDPPMLReportDialogController, kPPMLReportDialogControllerImpl.Get())
CREATE_PMINTERFACE(VSPDPPMLReportDialogObserver, kPPMLReportDialogObserverImpl.Get())
