// vsmerge: merges records of a data file into a document from the command line, with Lumenfield's merge passes.
//
//   vsmerge [--plugins DIR] DOCUMENT DDF-FILE DEFINITION DATA-FILE RECORD|FIRST-LAST OUTPUT
//   vsmerge [--plugins DIR] build [--pdf FILE] [--report FILE] [--quiet] DOCUMENT DDF-FILE DEFINITION DATA-FILE RANGE OUTPUT
//   vsmerge [--plugins DIR] preview DOCUMENT DDF-FILE DEFINITION DATA-FILE RECORDS
//   vsmerge [--plugins DIR] report overset|links DOCUMENT DDF-FILE DEFINITION OUTPUT
//
// report writes one of Lumenfield's document reports as OUTPUT without merging, with DEFINITION of DDF-FILE
// current: "links" the variable-link report (each variable link of the document checked against the definition,
// as the report dialog saves it), "overset" the text frames of DOCUMENT whose text does not fit, one line each:
// page, variable item (Yes/No), copy-fit settings (Yes/No) and the first 72 characters of the frame's text.
//
// preview runs Lumenfield's data preview as the preview menu would: it opens DOCUMENT, starts a preview over all
// records and, in the data preview window, goes to each record of RECORDS ("3", "1,4,2") in turn, printing the
// record's number and every variable link with its field and its value as the window lists them. The window is
// then closed (the document is not saved).
//
// build runs Lumenfield's merge run as the merge menu would: it opens DOCUMENT, queues a build-document job over
// the records of RANGE ("all", "5", "1-3", "1-3, 7"), runs the host's idle loop until the job has ended, and
// saves the built document (a page set for every set of records) as OUTPUT, with the merge report beside it
// (OUTPUT's name with "-report.txt", or --report FILE) and, with --pdf, the document exported to PDF as
// `veldspinner export` does. Each step of the run prints a line on standard error with the records done, the
// records to run and the rate (--quiet: none). A run that fails or stops says why and exits with 1.
//
// Opens DOCUMENT, reads the record definition DEFINITION of DDF-FILE and uses DATA-FILE as its data (indexed as
// the suite indexes data files), then merges each record of the range into a fresh copy of the document and
// saves the copy: as OUTPUT for one record, as OUTPUT with "-N" before its extension for each record N of a
// range. Records are numbered from 1, as the data records of the file are (the first line does not count when
// the preferences say that it holds the field names, as they do by default). The document itself is never changed. Print the merged copy with `veldspinner dump OUTPUT`.
//
// The text and picture passes run in the order the preferences give; a link of the document whose variable link
// the definition lacks, and values that name files outside the definition's search paths and the document's
// folder, are left as the merge leaves them. Failures are said on standard error with the status number; the
// exit status is 0 when every record was merged and saved, 1 otherwise, 2 for wrong arguments.
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "common/foundation/MemoryLayer.h"
#include "host/app/ConsoleUIDriver.h"
#include "host/base/UIDriver.h"
#include "host/doc/IDocFileHandler.h"
#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"
#include "host/root/Host.h"
#include "main/datasource/DataFileIndex.h"
#include "main/datasource/DataSourceSession.h"
#include "main/datasource/RecordDefinition.h"
#include "main/datasource/RecordDefinitionParser.h"
#include "main/foundation/EngineGlobals.h"
#include "main/foundation/MergePrefs.h"
#include "main/foundation/MergeRunContext.h"
#include "main/foundation/Alerts.h"
#include "main/foundation/MergeResultCodes.h"
#include "main/jobs/MergeJobQueue.h"
#include "main/jobs/MergeRun.h"
#include "main/jobs/MergeRunState.h"
#include "main/merge/LinkReportLists.h"
#include "main/plugin/IdleTask.h"
#include "main/reports/MergeReport.h"
#include "main/reports/OversetReport.h"
#include "main/reports/ReportRuns.h"
#include "main/reports/ReportFile.h"
#include "main/reports/VarLinkReport.h"
#include "host/base/StringTables.h"
#include "host/output/DocumentExport.h"
#include "main/merge/DocumentPasses.h"
#include "main/plugin/LumenfieldPlugIn.h"
#include "main/plugin/StartupShutdown.h"
#include "host/ui/IDialog.h"
#include "host/ui/IPanelControlData.h"
#include "host/ui/UserActions.h"
#include "common/foundation/WidgetAccessors.h"
#include "main/dialogs/DataPreviewDialog.h"
#include "main/foundation/DataPreviewState.h"
#include "main/foundation/LumenfieldIDs.h"
#include "common/widgets/ZOTListBoxHelper.h"

namespace {

void PrintUsage(std::FILE* to)
{
    std::fprintf(to,
                 "usage: vsmerge [--plugins DIR] DOCUMENT DDF-FILE DEFINITION DATA-FILE RECORD|FIRST-LAST OUTPUT\n"
                 "       vsmerge [--plugins DIR] build [--pdf FILE] [--report FILE] [--quiet]\n"
                 "               DOCUMENT DDF-FILE DEFINITION DATA-FILE RANGE OUTPUT\n"
                 "       vsmerge [--plugins DIR] preview DOCUMENT DDF-FILE DEFINITION DATA-FILE RECORDS\n"
                 "       vsmerge [--plugins DIR] report overset|links DOCUMENT DDF-FILE DEFINITION OUTPUT\n"
                 "  merges each record of the range into a copy of DOCUMENT, saved as OUTPUT (one record) or as\n"
                 "  OUTPUT with -N before its extension (record N of a range); records count from 1\n"
                 "  build: one document built from DOCUMENT with a page set per set of records of RANGE (\"all\",\n"
                 "  \"1-3, 7\"), saved as OUTPUT with its merge report; progress on standard error\n"
                 "  preview: the data preview window goes to each record of RECORDS (\"1,4,2\") and prints the\n"
                 "  record's links with their fields and values\n"
                 "  report: the overset text report or the variable-link report of DOCUMENT, written to OUTPUT\n"
                 "options:\n"
                 "  --plugins DIR   the suite's plug-in folder (default: %s)\n"
                 "  --pdf FILE      build: also export the built document to FILE as PDF\n"
                 "  --report FILE   build: write the merge report to FILE (default: OUTPUT's name with -report.txt)\n"
                 "  --quiet         build: no progress lines\n"
                 "  --help          print this text\n"
                 "  --version       print the program's version\n",
                 VELDSPINNER_PLUGIN_DIR);
}

// "N" or "FIRST-LAST", 1 <= FIRST <= LAST.
bool ReadRange(const std::string& text, int32_t& first, int32_t& last)
{
    const size_t dash = text.find('-');
    const auto number = [](std::string_view s, int32_t& out) {
        const auto [end, problem] = std::from_chars(s.data(), s.data() + s.size(), out);
        return problem == std::errc() && end == s.data() + s.size() && out >= 1;
    };
    if (dash == std::string::npos) {
        if (!number(text, first)) return false;
        last = first;
        return true;
    }
    return number(std::string_view(text).substr(0, dash), first) && number(std::string_view(text).substr(dash + 1), last) &&
           first <= last;
}

std::string OutputFor(const std::string& output, int32_t record, bool range)
{
    if (!range) return output;
    const std::filesystem::path path(output);
    return (path.parent_path() / (path.stem().string() + "-" + std::to_string(record) + path.extension().string())).string();
}

std::string Shown(const uint8_t* pstring) { return std::string(reinterpret_cast<const char*>(pstring + 1), pstring[0]); }

struct Arguments {
    std::string document, ddf, definition, data, output;
    int32_t first = 0, last = 0;
};

// Reads the definition of the DDF file into the engine's sets, makes it current with DATA-FILE as its data
// file. Answers the definition, or null after saying why.
RecordDefinition* LoadDefinition(const Arguments& a)
{
    std::error_code error;
    const std::string text = [&] {
        std::string s;
        if (std::FILE* f = std::fopen(a.ddf.c_str(), "rb")) {
            char buffer[65536];
            size_t n;
            while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) s.append(buffer, n);
            std::fclose(f);
        }
        return s;
    }();
    if (text.empty()) {
        std::fprintf(stderr, "vsmerge: %s: the DDF file cannot be read or is empty\n", a.ddf.c_str());
        return nullptr;
    }
    Handle handle = MemNewHandle(static_cast<uint32_t>(text.size()));
    if (!handle) {
        std::fprintf(stderr, "vsmerge: no memory for the DDF file\n");
        return nullptr;
    }
    std::memcpy(*handle, text.data(), text.size());
    uint8_t setName[256];
    const std::string stem = std::filesystem::path(a.ddf).stem().string().substr(0, 255);
    setName[0] = static_cast<uint8_t>(stem.size());
    std::memcpy(setName + 1, stem.data(), stem.size());
    RecordDefinitionSet* set = nullptr;
    const int16_t parsed = ParseRecordDefinitionSetFromSource(setName, -1, handle, &GetRecordDefinitionState().sets, &set,
                                                              false, {}, nullptr, 0);
    MemDisposeHandle(handle);
    if (parsed != 0 || !set) {
        std::fprintf(stderr, "vsmerge: %s: the DDF file cannot be read (status %d); check it with ddftool check\n",
                     a.ddf.c_str(), parsed);
        return nullptr;
    }
    uint8_t name[256];
    const std::string wanted = a.definition.substr(0, 255);
    name[0] = static_cast<uint8_t>(wanted.size());
    std::memcpy(name + 1, wanted.data(), wanted.size());
    RecordDefinition* definition = nullptr;
    FindRecordDefinitionInList(set->definitions, name, &definition, 0);
    if (!definition) {
        std::fprintf(stderr, "vsmerge: %s: no definition \"%s\"\n", a.ddf.c_str(), wanted.c_str());
        return nullptr;
    }
    const std::string dataPath = std::filesystem::absolute(a.data, error).string();
    definition->dataAccessMode = kDataAccessDataFile;
    SetSlotPath(definition->databaseFullPath, sizeof definition->databaseFullPath, dataPath.data(), dataPath.size());
    char indexPath[kDataFileIndexPathSize] = {};
    FindIndexFileOfDataFile(dataPath.c_str(), definition->name, indexPath);
    SetSlotPath(definition->databasePath, sizeof definition->databasePath, indexPath, std::strlen(indexPath));
    EngineGlobals& globals = GetEngineGlobals();
    std::memcpy(globals.currentDefinitionName, definition->name, size_t{definition->name[0]} + 1);
    globals.currentDefinition = definition;
    return definition;
}

// LoadDefinition, then DATA-FILE acquired as the definition's data. Answers the session, or null after saying
// why.
DataSourceSession* PrepareData(const Arguments& a, RecordDefinition** out)
{
    RecordDefinition* definition = LoadDefinition(a);
    if (!definition) return nullptr;
    std::error_code error;
    const std::string dataPath = std::filesystem::absolute(a.data, error).string();
    DataSourceSession* session = nullptr;
    int16_t result = 0;
    const int16_t status = AcquireDataSource(definition, false, false, false, &session, &result, nullptr, nullptr, 0,
                                             dataPath.c_str());
    if (status != 0 || result < 0 || !session) {
        std::fprintf(stderr, "vsmerge: %s: the data file cannot be opened for \"%s\" (status %d, result %d)\n",
                     a.data.c_str(), Shown(definition->name).c_str(), status, result);
        return nullptr;
    }
    *out = definition;
    return session;
}

// Merges one record into a fresh copy of the document and saves it.
bool MergeRecord(IDocFileHandler& files, const Arguments& a, RecordDefinition* definition, DataSourceSession* session,
                 int32_t record, const std::string& output)
{
    UIDRef document;
    if (files.OpenDocument(IDFile(a.document), document, false) != kSuccess) {
        std::fprintf(stderr, "vsmerge: %s\n", files.GetErrorString().c_str());
        return false;
    }
    // A merge job of one record: every page slot takes the record, links of step 1 read it. Record positions
    // count the file's lines from 0; the line of field names is passed over.
    MergeRunContext& context = GetMergeRunContext();
    context.mergeData = 1;
    context.runKind = kMergeKindJob;
    context.slotRecords.assign(1024, record - 1 + (GetMergePrefs().firstRecordHoldsFieldNames != 0 ? 1 : 0));
    context.stepFirstRecords = {1};
    context.slotsUsed.clear();
    CollectDocumentMergeParams(document);

    MergePassRun run;
    run.jobType = 0x10002;  // merge into the current document
    run.definition = definition;
    run.session = session;
    run.fieldCount = static_cast<int16_t>(CountFieldNames(definition));
    int16_t status = 0, fieldCount = 0;
    uint8_t dataFile[256] = {};
    RunMergeStepPasses(document, run, &fieldCount, dataFile, 0, &status);
    GetEngineGlobals().engineStatus = 0;
    if (status != 0) {
        std::fprintf(stderr, "vsmerge: record %d: the merge failed (status %d)\n", record, status);
        files.Close(document);
        return false;
    }
    const ErrorCode saved = files.SaveAs(document, IDFile(output));
    files.Close(document);
    if (saved != kSuccess) {
        std::fprintf(stderr, "vsmerge: %s: %s\n", output.c_str(), files.GetErrorString().c_str());
        return false;
    }
    std::printf("record %d merged into %s\n", record, output.c_str());
    return true;
}

// ---- build: the merge run over the idle loop

struct BuildOptions {
    std::string range = "all";
    std::string pdf;
    std::string report;
    bool quiet = false;
};

// The words of an engine status: its numbered error text when it has one.
std::string StatusWords(int16_t status)
{
    if (status > 0 && status <= kErrorStringCount) {
        const std::string text = TranslateKey(ErrorStringKey(status).GetPlatformString().c_str()).GetPlatformString();
        if (!text.empty() && text.find("kORVSErrStr") == std::string::npos)
            return text + " (status " + std::to_string(status) + ")";
    }
    return "status " + std::to_string(status);
}

// What the command line sees of the run: the last counts of the working phase and the first failure.
struct BuildWatch {
    bool started = false;
    int32_t done = 0;
    int32_t total = 0;
    int16_t status = 0;
    std::chrono::steady_clock::time_point begin = std::chrono::steady_clock::now();
};

void PrintStep(const BuildWatch& watch, const char* what, bool quiet)
{
    if (quiet) return;
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - watch.begin).count();
    const double rate = seconds > 0 ? watch.done / seconds : 0;
    std::fprintf(stderr, "vsmerge: %s: %d of %d records, %.1f records/s\n", what, watch.done, watch.total, rate);
}

int BuildDocument(Host& host, IDocFileHandler& files, const Arguments& a, const BuildOptions& o)
{
    if (!LoadDefinition(a)) return 1;
    UIDRef document;
    if (files.OpenDocument(IDFile(a.document), document, true) != kSuccess) {
        std::fprintf(stderr, "vsmerge: %s\n", files.GetErrorString().c_str());
        return 1;
    }
    MergePrefsRecord& prefs = GetMergePrefs();
    const int32_t method = prefs.setting9436.Get();
    if (method != kMergeMethodStepBy && method != kMergeMethodCutAndStack && method != kMergeMethodStackRange &&
        method != kMergeMethodStackSubset)
        prefs.setting9436.Set(kMergeMethodStepBy);

    // The merge report collects the links the passes merge; its file is the chooser's answer.
    const std::string reportPath =
        o.report.empty() ? (std::filesystem::path(a.output).parent_path() /
                            (std::filesystem::path(a.output).stem().string() + "-report.txt")).string()
                         : o.report;
    MergeReportState& report = GetMergeReportState();
    report.wanted = true;
    report.showProgress = false;
    if (auto* console = dynamic_cast<ConsoleUIDriver*>(&GetUIDriver())) {
        console->QueueAnswer(reportPath);
        if (o.quiet) console->SetShowProgress(false);
    }
    int16_t cancelled = 0;
    int16_t status = BeginMergeReport(&cancelled);
    const std::string documentName = std::filesystem::path(a.document).stem().string().substr(0, 255);
    std::vector<uint8_t> docName(1, static_cast<uint8_t>(documentName.size()));
    docName.insert(docName.end(), documentName.begin(), documentName.end());
    status = SelectDocumentLinkList(docName.data(), status);
    if (status != 0 || cancelled) {
        std::fprintf(stderr, "vsmerge: %s: the merge report cannot be written (%s)\n", reportPath.c_str(),
                     StatusWords(status).c_str());
        files.Close(document);
        return 1;
    }

    BuildWatch watch;
    MergeRunJobState& job = GetMergeRunJobState();
    job.stepObserver = [&](const MergeRunStep& step) {
        if (step.status != 0 && watch.status == 0) watch.status = step.status;
        if (step.phase == kRunIdle) {
            PrintStep(watch, "finished", o.quiet);
            return;
        }
        watch.started = true;
        watch.done = step.doneUnits;
        watch.total = step.totalUnits;
        PrintStep(watch, step.phase == kRunRunning && step.doneUnits == 0 ? "started" : "merged", o.quiet);
    };
    PMString range(o.range);
    QueueMergeJob(kMergeResultBuildDocument, 0, o.range == "all" ? nullptr : &range);
    InstallLumenfieldIdleTask();
    EngineGlobals& globals = GetEngineGlobals();
    int16_t startStatus = 0;
    host.RunIdleTasksUntil(
        [&] {
            if (globals.engineStatus != 0 && startStatus == 0) startStatus = globals.engineStatus;
            return GetMergeJobQueueState().queue.empty() && IsMergeIdle();
        },
        24u * 3600u * 1000u);
    job.stepObserver = nullptr;
    if (startStatus == 0) startStatus = globals.engineStatus;
    const int16_t failure = watch.status != 0 ? watch.status : startStatus;

    bool ok = true;
    if (failure != 0) {
        std::fprintf(stderr, "vsmerge: the merge failed: %s\n", StatusWords(failure).c_str());
        ok = false;
    } else if (!watch.started) {
        std::fprintf(stderr, "vsmerge: the merge did not start (a question was answered No or a dialog was cancelled)\n");
        ok = false;
    } else if (watch.done < watch.total) {
        std::fprintf(stderr, "vsmerge: the merge stopped after %d of %d records\n", watch.done, watch.total);
        ok = false;
    }
    globals.engineStatus = 0;

    const uint8_t* definitionName = GetCurrentRecordDefinitionName();
    status = WriteMergeReportDocument(static_cast<int16_t>(std::min<int32_t>(watch.done, INT16_MAX)),
                                      ok ? 0 : (failure > 0 ? failure : 0), nullptr, definitionName, docName.data());
    status = WriteUnassignedKeysSection(status);
    if (!CloseMergeReportFile() || status != 0) {
        std::fprintf(stderr, "vsmerge: %s: the merge report could not be written (%s)\n", reportPath.c_str(),
                     StatusWords(status).c_str());
        ok = false;
    }
    ClearMergeReportDocuments();
    report.wanted = false;

    if (ok) {
        if (files.SaveAs(document, IDFile(a.output)) != kSuccess) {
            std::fprintf(stderr, "vsmerge: %s: %s\n", a.output.c_str(), files.GetErrorString().c_str());
            ok = false;
        }
    }
    if (ok && !o.pdf.empty()) {
        ExportReport exported;
        if (ExportPDF(document, PDFExportSettings{}, o.pdf, {}, &exported) != kSuccess) {
            std::fprintf(stderr, "vsmerge: %s: %s\n", o.pdf.c_str(), exported.message.c_str());
            ok = false;
        } else {
            for (const std::string& warning : exported.warnings) std::fprintf(stderr, "vsmerge: %s\n", warning.c_str());
        }
    }
    files.Close(document);
    if (ok) {
        std::printf("%d records built into %s\n", watch.done, a.output.c_str());
        if (!o.pdf.empty()) std::printf("exported to %s\n", o.pdf.c_str());
        std::printf("merge report: %s\n", reportPath.c_str());
    }
    return ok ? 0 : 1;
}

// ---- preview: the data preview window stepped through records

// The texts of one cell of every row of the window's link list.
std::vector<std::string> ListColumn(IDialog* window, WidgetID cell)
{
    const ZOTListBoxHelper rows(window, kLumenfieldPluginID, kDataPreviewListWidgetID, kDataPreviewPanelWidgetID);
    std::vector<std::string> texts;
    for (int32_t i = 0; i < rows.GetRowCount(); ++i) texts.push_back(rows.GetCellText(cell, i).GetUTF8String());
    return texts;
}

int PreviewRecords(Host& host, IDocFileHandler& files, const Arguments& a, const std::vector<std::string>& records)
{
    if (!LoadDefinition(a)) return 1;
    UIDRef document;
    if (files.OpenDocument(IDFile(a.document), document, true) != kSuccess) {
        std::fprintf(stderr, "vsmerge: %s\n", files.GetErrorString().c_str());
        return 1;
    }
    QueueMergeJob(kMergeResultPreview, 0, nullptr);
    InstallLumenfieldIdleTask();
    EngineGlobals& globals = GetEngineGlobals();
    const auto settled = [&] { return GetOpenDataPreview() != nullptr || globals.engineStatus != 0 || (GetMergeJobQueueState().queue.empty() && IsMergeIdle()); };
    host.RunIdleTasksUntil(settled, 60u * 1000u);
    IDialog* window = GetOpenDataPreview();
    int result = 0;
    if (!window) {
        std::fprintf(stderr, "vsmerge: the preview did not start: %s\n", StatusWords(globals.engineStatus).c_str());
        result = 1;
    }
    for (size_t i = 0; window && i < records.size(); ++i) {
        IPanelControlData* panel = window->GetDialogPanel();
        const std::string typed = UserActions::TypeText(panel, kDataPreviewRecordNumberWidgetID, PMString(records[i]));
        const std::string clicked = typed.empty() ? UserActions::Click(panel, kDataPreviewGoToWidgetID) : typed;
        if (!clicked.empty()) {
            std::fprintf(stderr, "vsmerge: record %s: %s\n", records[i].c_str(), clicked.c_str());
            result = 1;
            break;
        }
        PMString shown;
        GetWidgetText(panel, kDataPreviewRecordNumberWidgetID, shown);
        std::printf("record %s\n", shown.GetUTF8String().c_str());
        const std::vector<std::string> names = ListColumn(window, kDataPreviewNameCellWidgetID);
        const std::vector<std::string> fields = ListColumn(window, kDataPreviewFieldCellWidgetID);
        const std::vector<std::string> values = ListColumn(window, kDataPreviewValueCellWidgetID);
        for (size_t row = 0; row < names.size(); ++row)
            std::printf("  %s [%s] = %s\n", names[row].c_str(), row < fields.size() ? fields[row].c_str() : "",
                        row < values.size() ? values[row].c_str() : "");
    }
    if (window) UserActions::Click(window->GetDialogPanel(), kDataPreviewCloseWidgetID);
    host.RunIdleTasksUntil([&] { return GetMergeJobQueueState().queue.empty() && IsMergeIdle(); }, 60u * 1000u);
    if (globals.engineStatus != 0) {
        std::fprintf(stderr, "vsmerge: the preview failed: %s\n", StatusWords(globals.engineStatus).c_str());
        result = 1;
    }
    globals.engineStatus = 0;
    files.Close(document);
    return result;
}

// ---- report: a document report written without merging

int WriteDocumentReport(IDocFileHandler& files, const Arguments& a, const std::string& kind)
{
    if (!LoadDefinition(a)) return 1;
    UIDRef document;
    if (files.OpenDocument(IDFile(a.document), document, false) != kSuccess) {
        std::fprintf(stderr, "vsmerge: %s\n", files.GetErrorString().c_str());
        return 1;
    }
    EngineGlobals& globals = GetEngineGlobals();
    int16_t status = 0;
    if (kind == "links") {
        ClearVarLinkReportList();
        int16_t stop = 0;
        status = CollectVarLinkReport(document, GetMergePrefs().variableLinkReportScope.Get(), &stop, 0);
        if (status == 0) status = WriteVarLinkReportFileTo(IDFile(a.output));
        if (status == 0) std::printf("%d variable links reported in %s\n", CountVarLinkReportEntries(), a.output.c_str());
        ClearVarLinkReportList();
    } else {
        RunOversetReportPass(document, nullptr);
        std::string text;
        const std::string yes = TranslateKey("0x1B9B00kORVSYesButtonTitleKey").GetUTF8String();
        const std::string no = TranslateKey("0x1B9B00kORVSNoButtonTitleKey").GetUTF8String();
        UIDRef frame;
        std::string excerpt, page;
        int16_t variable = 0, fit = 0;
        for (int32_t i = 0; GetOversetReportEntry(i, &frame, &excerpt, &variable, &fit, nullptr, &page) == 1; ++i) {
            PMString pageText;
            pageText.SetPlatformString(page);
            text += pageText.GetUTF8String() + "\t" + (variable ? yes : no) + "\t" + (fit ? yes : no) + "\t" + excerpt + "\n";
        }
        std::unique_ptr<ReportFile> file = ReportFile::Create(IDFile(a.output));
        if (!file || !file->Write(text) || !file->Commit()) status = kReportStatusWriteFailed;
        if (status == 0) std::printf("%d overset frames reported in %s\n", CountOversetReportEntries(), a.output.c_str());
        ClearOversetReportEntries();
    }
    files.Close(document);
    if (status != 0) std::fprintf(stderr, "vsmerge: the %s report was not written: %s\n", kind.c_str(), StatusWords(status).c_str());
    globals.engineStatus = 0;
    return status == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string pluginFolder = VELDSPINNER_PLUGIN_DIR;
    std::vector<std::string> operands;
    BuildOptions build;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--plugins" && i + 1 < argc) {
            pluginFolder = argv[++i];
        } else if (arg == "--pdf" && i + 1 < argc) {
            build.pdf = argv[++i];
        } else if (arg == "--report" && i + 1 < argc) {
            build.report = argv[++i];
        } else if (arg == "--quiet") {
            build.quiet = true;
        } else if (arg == "--help" || arg == "-h") {
            PrintUsage(stdout);
            return 0;
        } else if (arg == "--version") {
            std::printf("vsmerge %s\n", VELDSPINNER_VERSION);
            return 0;
        } else if (!arg.empty() && arg[0] != '-') {
            operands.push_back(arg);
        } else {
            std::fprintf(stderr, "vsmerge: unexpected argument '%s'\n", arg.c_str());
            PrintUsage(stderr);
            return 2;
        }
    }
    Arguments a;
    const bool building = !operands.empty() && operands[0] == "build" && operands.size() == 7;
    const bool previewing = !operands.empty() && operands[0] == "preview" && operands.size() == 6;
    const bool reporting = operands.size() == 6 && operands[0] == "report" && (operands[1] == "overset" || operands[1] == "links");
    std::string reportKind;
    if (!reporting && !operands.empty() && operands[0] == "report") {
        PrintUsage(stderr);
        return 2;
    }
    if (reporting) {
        // report KIND DOCUMENT DDF-FILE DEFINITION OUTPUT: no data file and no records.
        reportKind = operands[1];
        operands = {operands[2], operands[3], operands[4], "-", "-", operands[5]};
    }
    if (building || previewing) operands.erase(operands.begin());
    std::vector<std::string> previewRecords;
    if (previewing) {
        // RECORDS: numbers separated by commas.
        const std::string list = operands[4];
        for (size_t at = 0; at <= list.size();) {
            const size_t comma = std::min(list.find(',', at), list.size());
            std::string number = list.substr(at, comma - at);
            number.erase(0, number.find_first_not_of(' '));
            number.erase(number.find_last_not_of(' ') + 1);
            if (!number.empty()) previewRecords.push_back(number);
            at = comma + 1;
        }
        operands.push_back("-");  // no output
    }
    if (operands.size() != 6 || (!building && (!build.pdf.empty() || !build.report.empty() || build.quiet)) ||
        (previewing && previewRecords.empty())) {
        PrintUsage(stderr);
        return 2;
    }
    a.document = operands[0];
    a.ddf = operands[1];
    a.definition = operands[2];
    a.data = operands[3];
    a.output = operands[5];
    if (building) build.range = operands[4];
    if (!building && !previewing && !reporting && !ReadRange(operands[4], a.first, a.last)) {
        std::fprintf(stderr, "vsmerge: '%s' is not a record number or a range FIRST-LAST (from 1)\n", operands[4].c_str());
        return 2;
    }
    const std::filesystem::path memoryPlugIn = std::filesystem::path(pluginFolder) / "SessionMemory.so";
    std::error_code missing;
    if (!std::filesystem::is_regular_file(memoryPlugIn, missing)) {
        std::fprintf(stderr, "vsmerge: the plug-in folder %s has no SessionMemory.so: build the suite (make) or name "
                     "the build's plug-in folder with --plugins DIR\n", pluginFolder.c_str());
        return 1;
    }
    std::string scratch = (std::filesystem::temp_directory_path() / "vsmerge-XXXXXX").string();
    if (!mkdtemp(scratch.data())) {
        std::fprintf(stderr, "vsmerge: no temporary folder for the host: set TMPDIR to a folder you may write to\n");
        return 1;
    }

    ConsoleUIDriver driver;
    IUIDriver* previous = SetUIDriver(&driver);
    Host host;
    HostOptions options;
    options.pluginLibraries.push_back(memoryPlugIn);
    options.workspaceFile = (std::filesystem::path(scratch) / "Workspace").string();
    options.linkedPlugIns.push_back(&LumenfieldPlugIn());
    int result = 1;
    if (!host.Start(options)) {
        for (const auto& error : host.Errors()) std::fprintf(stderr, "vsmerge: %s\n", error.c_str());
    } else {
        RunEngineStartup();
        InterfacePtr<IApplication> application(host.GetSession() ? host.GetSession()->QueryApplication() : nullptr);
        InterfacePtr<IDocFileHandler> files(application, IID_IDOCFILEHANDLER);
        RecordDefinition* definition = nullptr;
        DataSourceSession* session = nullptr;
        if (reporting) {
            if (files) result = WriteDocumentReport(*files, a, reportKind);
        } else if (building || previewing) {
            if (files) result = building ? BuildDocument(host, *files, a, build) : PreviewRecords(host, *files, a, previewRecords);
            UninstallLumenfieldIdleTask();
        } else {
            session = PrepareData(a, &definition);
        }
        if (session && files) {
            result = 0;
            for (int32_t record = a.first; record <= a.last; ++record)
                if (!MergeRecord(*files, a, definition, session, record, OutputFor(a.output, record, a.first != a.last)))
                    result = 1;
        }
        CloseAllDataSources(0);
        RunEngineShutdown();
        host.Shutdown();
    }
    SetUIDriver(previous);
    std::error_code ignored;
    std::filesystem::remove_all(scratch, ignored);
    return result;
}
