// build: Lumenfield's merge run as the merge menu runs it: DOCUMENT opened, a build-document job queued over the
// records of RANGE, the host's idle loop run until the job has ended, and the built document (a page set for every
// set of records) saved as OUTPUT with the merge report beside it and, with --pdf, exported to PDF; with
// --per-record one PDF per record.
#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/app/LeftOutContent.h"
#include "host/app/OutputFiles.h"
#include "host/base/StringTables.h"
#include "host/doc/IDocFileHandler.h"
#include "host/doc/IPageList.h"
#include "host/om/InterfacePtr.h"
#include "host/output/DocumentExport.h"
#include "main/datasource/DataSourceSession.h"
#include "main/datasource/RecordDefinition.h"
#include "main/datasource/RecordLookup.h"
#include "main/foundation/RecordRanges.h"
#include "main/jobs/JobRun.h"
#include "main/merge/MergeStatus.h"
#include "main/tools/vsmerge/VsmergeCommands.h"
#include "main/tools/vsmerge/VsmergeInputs.h"

namespace vsmerge {

namespace {

// What the command line shows of the run: the last counts of the working phase, and when it printed them.
struct BuildWatch {
    int32_t done = 0;
    int32_t total = 0;
    std::chrono::steady_clock::time_point begin = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point lastPrint;
    bool printed = false;
};

// One line of the merge's progress: at most one a second, and the last.
void PrintStep(BuildWatch& watch, bool quiet)
{
    if (quiet) return;
    const auto now = std::chrono::steady_clock::now();
    if (watch.done < watch.total && watch.printed && now - watch.lastPrint < std::chrono::seconds(1)) return;
    watch.printed = true;
    watch.lastPrint = now;
    const double seconds = std::chrono::duration<double>(now - watch.begin).count();
    const double rate = seconds > 0 ? watch.done / seconds : 0;
    std::fprintf(stderr, "vsmerge: merging: %d of %d records, %.0f records/s\n", watch.done, watch.total, rate);
}

// A field's value of one data record (counted from 1), as the merge cuts it out; empty when it has none.
std::string FieldValue(DataSourceSession* session, const RecordDefinition* definition, const std::string& field,
                       int32_t record)
{
    for (int32_t i = 0; i < CountFieldNames(definition); ++i) {
        if (!SameNameIgnoringCase(Shown(definition->fieldNames[i].name), field)) continue;
        auto link = std::make_unique<ExtractionRecord>();
        std::memset(link.get(), 0, sizeof(ExtractionRecord));
        std::memcpy(link->name, definition->fieldNames[i].name, sizeof link->name);
        std::memcpy(link->field, definition->fieldNames[i].name, sizeof link->field);
        RecordRequest request;
        request.recordNumber = FileRecordOfDataRecord(record);
        request.link = link.get();
        int16_t found = 0;
        std::string value;
        WriteRecordFieldValue(
            session, &request, true,
            [&](const uint8_t* bytes, int32_t length) {
                if (value.size() < 200) value.append(reinterpret_cast<const char*>(bytes), static_cast<size_t>(length));
            },
            &found, 0);
        return found == kFieldValueFound ? value : std::string();
    }
    return {};
}

// The name of record N's file from a --per-record pattern: {N} is the record number, {FIELD} the record's value of
// that field, each made safe as a file name; the pattern's folder stays.
std::string PerRecordName(const std::string& pattern, int32_t record, DataSourceSession* session,
                          const RecordDefinition* definition)
{
    const std::filesystem::path path(pattern);
    const std::string name = path.filename().string();
    std::string out;
    for (size_t at = 0; at < name.size();) {
        const size_t open = name.find('{', at);
        const size_t close = open == std::string::npos ? std::string::npos : name.find('}', open);
        if (close == std::string::npos) {
            out += name.substr(at);
            break;
        }
        out += name.substr(at, open - at);
        const std::string key = name.substr(open + 1, close - open - 1);
        std::string value = key == "N" ? std::to_string(record) : FieldValue(session, definition, key, record);
        if (value.empty()) value = std::to_string(record);
        out += value;
        at = close + 1;
    }
    return (path.parent_path() / SafeFileName(out)).string();
}

// The fields a pattern names in braces other than {N}.
std::vector<std::string> PatternFields(const std::string& pattern)
{
    std::vector<std::string> fields;
    for (size_t open = pattern.find('{'); open != std::string::npos; open = pattern.find('{', open + 1)) {
        const size_t close = pattern.find('}', open);
        if (close == std::string::npos) break;
        const std::string key = pattern.substr(open + 1, close - open - 1);
        if (key != "N") fields.push_back(key);
    }
    return fields;
}

// The indexes of the document's pages but those listed (by UID).
std::vector<int32_t> PagesNotLeftOut(const UIDRef& document, const std::vector<UID>& leftOut)
{
    std::vector<int32_t> kept;
    InterfacePtr<IPageList> pages(document, IID_IPAGELIST);
    if (!pages) return kept;
    for (int32_t i = 0; i < pages->GetPageCount(); ++i)
        if (std::find(leftOut.begin(), leftOut.end(), pages->GetNthPageUID(i)) == leftOut.end()) kept.push_back(i);
    return kept;
}

// One build: its inputs, the outputs it reserved and what the run did.
struct BuildRun {
    explicit BuildRun(CommandRun& run) : files(run.files), wait(run.wait), a(run.invocation.a), o(run.invocation.build) {}
    IDocFileHandler& files;
    const IdleWait& wait;
    const Arguments& a;
    const BuildOptions& o;
    RecordDefinition* definition = nullptr;
    UIDRef document;
    DataSourceSession* session = nullptr;
    int32_t dataRecords = 0;
    std::vector<std::pair<int32_t, std::string>> perRecordTargets;  // the files of --per-record, by record
    // Every output is written under a temporary name and moved into place when the whole run has succeeded.
    PendingOutputs outputs{"vsmerge"};
    std::string problem;
    std::string reportTemporary, documentTemporary, pdfTemporary;
    BuildWatch watch;
    std::vector<UID> leftOutPages;  // the pages of the built document that the run left out of the output
    int32_t pagesExported = 0;
    int32_t perRecordFiles = 0;
    // Each PDF with how many pieces of placed content it was written without: the PDFs are still written, and the
    // run ends saying which lack them, with exit status 1, as veldspinner export does.
    std::vector<std::pair<std::string, size_t>> lackingContent;

    // The temporary of a target, or empty after saying why.
    std::string Reserve(const std::string& target)
    {
        std::string temporary = outputs.Add(target, &problem);
        if (temporary.empty()) std::fprintf(stderr, "vsmerge: %s: %s\n", target.c_str(), problem.c_str());
        return temporary;
    }
    // The document closed; answers the exit status.
    int Fail(int status)
    {
        files.Close(document);
        return status;
    }
};

// The fields --per-record names are fields of the data file, and RANGE can be read; -1 when they are, the exit
// status after saying why otherwise.
int CheckPatternAndRange(BuildRun& b)
{
    const BuildOptions& o = b.o;
    for (const std::string& field : PatternFields(o.perRecord)) {
        bool known = false;
        for (int32_t i = 0; i < CountFieldNames(b.definition); ++i)
            known = known || SameNameIgnoringCase(Shown(b.definition->fieldNames[i].name), field);
        if (!known) {
            std::fprintf(stderr, "vsmerge: --per-record %s: the data file has no field \"%s\"\n", o.perRecord.c_str(),
                         field.c_str());
            return b.Fail(1);
        }
    }
    // The range is read and checked against the data before the merge starts.
    if (o.range != "all") {
        const RecordRangeReading reading =
            ReadRecordRange(o.range, o.range.find(',') != std::string::npos, INT32_MAX, nullptr);
        if (reading.result != 0) {
            std::fprintf(stderr, "vsmerge: the range \"%s\" cannot be read: %s\n", o.range.c_str(),
                         TranslateKey(kRecordRangeErrorKeys[reading.result - 1]).GetUTF8String().c_str());
            return b.Fail(2);
        }
    }
    return -1;
}

// The data indexed and RANGE checked against its records; -1 when they fit, the exit status after saying why.
int IndexAndCheckRange(BuildRun& b)
{
    const BuildOptions& o = b.o;
    // The engine says its stage when it indexes the data (an index kept from before is not made again).
    b.dataRecords = CountDataRecords(b.a, b.definition, &b.session);
    const int32_t dataRecords = b.dataRecords;
    if (dataRecords < 0) return b.Fail(1);
    if (o.range != "all") {
        const bool list = o.range.find(',') != std::string::npos;
        const RecordRangeReading reading = ReadRecordRange(o.range, list, INT32_MAX, nullptr);
        const int32_t highest = list ? 0 : reading.last;
        int32_t first = reading.first;
        if (list) {
            RecordSpans spans;
            ReadRecordSpans(o.range, &spans);
            first = spans.empty() ? 1 : spans.front().first + 1;
        }
        if (first > dataRecords || highest > dataRecords) {
            std::fprintf(stderr, "vsmerge: the range \"%s\" goes beyond the %d record%s of %s\n", o.range.c_str(),
                         dataRecords, dataRecords == 1 ? "" : "s", b.a.data.c_str());
            return b.Fail(1);
        }
    } else if (dataRecords == 0) {
        std::fprintf(stderr, "vsmerge: %s: the data file holds no records under its first line\n", b.a.data.c_str());
        return b.Fail(1);
    }
    return -1;
}

// The files of --per-record are named from the data now, while its session is open; -1, or the exit status after
// saying why.
int NamePerRecordFiles(BuildRun& b)
{
    const BuildOptions& o = b.o;
    if (o.perRecord.empty()) return -1;
    RecordList list;
    if (o.range == "all") {
        for (int32_t i = 0; i < b.dataRecords; ++i) list.push_back(i);
    } else if (o.range.find(',') != std::string::npos) {
        ReadRecordRange(o.range, true, b.dataRecords, &list);
    } else {
        const RecordRangeReading reading = ReadRecordRange(o.range, false, b.dataRecords, nullptr);
        for (int32_t i = reading.first; i <= reading.last; ++i) list.push_back(i - 1);
    }
    std::vector<std::string> named;
    for (const int32_t index : list) {
        const int32_t record = index + 1;
        std::string target = PerRecordName(o.perRecord, record, b.session, b.definition);
        // Two records whose pattern gives the same name: the later one takes its record number as well.
        if (std::find(named.begin(), named.end(), target) != named.end()) {
            const std::filesystem::path path(target);
            target = (path.parent_path() / (path.stem().string() + "-" + std::to_string(record) +
                                            path.extension().string())).string();
        }
        named.push_back(target);
        for (const std::string& input : {b.a.document, b.a.data, b.a.ddf})
            if (!input.empty() && SameFile(target, input)) {
                std::fprintf(stderr, "vsmerge: %s: the file of record %d would replace the input %s\n",
                             target.c_str(), record, input.c_str());
                return b.Fail(2);
            }
        b.perRecordTargets.emplace_back(record, target);
    }
    return -1;
}

// The report, the built document and the PDF reserved; false after saying why.
bool ReserveOutputs(BuildRun& b)
{
    b.reportTemporary = b.Reserve(b.a.report);
    b.documentTemporary = b.a.output.empty() ? std::string() : b.Reserve(b.a.output);
    b.pdfTemporary = b.o.pdf.empty() ? std::string() : b.Reserve(b.o.pdf);
    return !b.reportTemporary.empty() && (b.a.output.empty() || !b.documentTemporary.empty()) &&
           (b.o.pdf.empty() || !b.pdfTemporary.empty());
}

// The build job of the run: over RANGE, the merge report at its temporary name, progress lines on standard error.
BuildJobSpec BuildSpecOf(BuildRun& b)
{
    BuildJobSpec spec;
    spec.document = b.document;
    spec.range = b.o.range == "all" ? std::string() : b.o.range;
    spec.reportPath = b.reportTemporary;
    spec.documentName = std::filesystem::path(b.a.document).stem().string();
    spec.progress = [&b](int32_t done, int32_t total) {
        b.watch.done = done;
        b.watch.total = total;
        PrintStep(b.watch, b.o.quiet);
    };
    return spec;
}

// Why a run that met no failure stopped before its last record, from the result code its passes recorded.
std::string StopWords(int16_t code)
{
    switch (code) {
    case kPlacementStopResult:
        return "a file that a link names could not be placed, and the answer to the question about it stopped "
               "the merge";
    case kLinkLookupFailureResult: return "a variable link's data could not be looked up";
    case 0: return "a merge pass stopped without recording why";
    default: return "the merge's result code is " + std::to_string(code) + " (" + StatusWords(code) + ")";
    }
}

// Whether the run merged every record and wrote its report; says why not.
bool SayHowTheRunEnded(const BuildRun& b, const RunResult& result)
{
    bool ok = false;
    if (result.failure == RunFailure::kNoReport) {
        std::fprintf(stderr, "vsmerge: %s: the merge report cannot be written (%s)\n", b.a.report.c_str(),
                     StatusWords(result.status).c_str());
        return false;
    }
    if (result.status != 0) {
        std::fprintf(stderr, "vsmerge: the merge failed: %s\n", StatusWords(result.status).c_str());
    } else if (!result.started) {
        std::fprintf(stderr, "vsmerge: the merge did not start (a question was answered No or a dialog was cancelled)\n");
    } else if (result.recordsDone < result.recordsTotal) {
        std::fprintf(stderr, "vsmerge: the merge stopped after %d of %d records: %s\n", result.recordsDone,
                     result.recordsTotal, StopWords(result.stopCode).c_str());
    } else {
        ok = true;
    }
    if (!result.reportWritten)
        std::fprintf(stderr, "vsmerge: %s: the merge report could not be written (%s)\n", b.a.report.c_str(),
                     StatusWords(result.reportStatus).c_str());
    return ok && result.reportWritten;
}

// The pages (all when empty) exported as a PDF to temporary; false after saying why.
bool ExportPages(BuildRun& b, const std::string& temporary, const std::string& target, std::vector<int32_t> pages)
{
    PDFExportSettings settings;
    settings.pageList = std::move(pages);
    ExportReport exported;
    const bool written = ExportPDF(b.document, settings, temporary, {}, &exported) == kSuccess;
    NameLeftOutContent("vsmerge", exported.warnings, stderr);
    if (!written) {
        std::fprintf(stderr, "vsmerge: %s: %s\n", target.c_str(), exported.message.c_str());
        return false;
    }
    b.pagesExported += exported.pagesWritten;
    if (!exported.warnings.empty()) b.lackingContent.emplace_back(target, exported.warnings.size());
    return true;
}

// --pdf: the pages the run did not leave out (their action frames matched) exported; they stay in the built
// document.
bool ExportBuildPdf(BuildRun& b, const std::vector<int32_t>& allPages)
{
    const std::vector<int32_t> kept = PagesNotLeftOut(b.document, b.leftOutPages);
    if (!b.o.quiet) {
        std::fprintf(stderr, "vsmerge: exporting %zu pages to %s", kept.size(), b.o.pdf.c_str());
        if (kept.size() != allPages.size())
            std::fprintf(stderr, " (%zu left out by the run)", allPages.size() - kept.size());
        std::fprintf(stderr, "\n");
    }
    if (kept.empty()) {
        std::fprintf(stderr, "vsmerge: %s: the run left every page out; no PDF is written\n", b.o.pdf.c_str());
        return false;
    }
    return ExportPages(b, b.pdfTemporary, b.o.pdf, kept.size() == allPages.size() ? std::vector<int32_t>{} : kept);
}

// --per-record: each record's pages exported to its file.
bool ExportPerRecord(BuildRun& b, const std::vector<int32_t>& allPages)
{
    const size_t records = static_cast<size_t>(std::max(b.watch.done, 1));
    if (allPages.size() % records != 0) {
        std::fprintf(stderr, "vsmerge: --per-record: the %zu pages built are not the same number for each of the "
                     "%zu records\n", allPages.size(), records);
        return false;
    }
    const size_t perRecord = allPages.size() / records;
    if (!b.o.quiet) std::fprintf(stderr, "vsmerge: exporting %zu pages to %zu files\n", allPages.size(), records);
    if (records != b.perRecordTargets.size()) {
        std::fprintf(stderr, "vsmerge: --per-record: %zu records were merged, %zu were asked for\n", records,
                     b.perRecordTargets.size());
        return false;
    }
    const std::vector<UID>& leftOut = b.leftOutPages;
    InterfacePtr<IPageList> pageList(b.document, IID_IPAGELIST);
    for (size_t r = 0; r < records; ++r) {
        const auto& [record, target] = b.perRecordTargets[r];
        // A record's pages that the run left out are not exported; a record without a page left writes no file.
        std::vector<int32_t> pages;
        for (size_t i = r * perRecord; i < (r + 1) * perRecord; ++i) {
            const int32_t page = allPages[i];
            if (!pageList || std::find(leftOut.begin(), leftOut.end(), pageList->GetNthPageUID(page)) == leftOut.end())
                pages.push_back(page);
        }
        if (pages.empty()) {
            if (!b.o.quiet) std::fprintf(stderr, "vsmerge: %s: the run left every page out; no file\n", target.c_str());
            continue;
        }
        const std::string temporary = b.Reserve(target);
        if (temporary.empty() || !ExportPages(b, temporary, target, pages)) return false;
        ++b.perRecordFiles;
    }
    return true;
}

// The built document saved and its PDFs exported, each under its temporary name; false after saying why.
bool WriteBuildOutputs(BuildRun& b)
{
    if (!b.documentTemporary.empty() && b.files.SaveAs(b.document, IDFile(b.documentTemporary)) != kSuccess) {
        std::fprintf(stderr, "vsmerge: %s: %s\n", b.a.output.c_str(), b.files.GetErrorString().c_str());
        return false;
    }
    const std::vector<int32_t> allPages = AllPageIndices(b.document);
    if (!b.pdfTemporary.empty() && !ExportBuildPdf(b, allPages)) return false;
    return b.o.perRecord.empty() || ExportPerRecord(b, allPages);
}

// What was merged into where, and what the merge report found.
void SayBuildSummary(const BuildRun& b, const MergeSummary& problems)
{
    // The saved document, then its PDF (--pdf, or -o OUTPUT.pdf alone), or the files of --per-record.
    std::string where = !b.o.perRecord.empty() ? std::to_string(b.perRecordFiles) + " files" : b.a.output;
    if (b.o.perRecord.empty() && !b.o.pdf.empty()) where += (where.empty() ? "" : " and ") + b.o.pdf;
    std::fprintf(stderr, "vsmerge: %d records merged into %s", b.watch.done, where.c_str());
    if (b.pagesExported > 0) std::fprintf(stderr, " (%d pages)", b.pagesExported);
    std::fprintf(stderr, "\n");
    if (problems.emptyRecords + problems.oversetFrames + problems.missingPictures == 0) {
        std::fprintf(stderr, "vsmerge: no problems found; merge report: %s\n", b.a.report.c_str());
    } else {
        std::fprintf(stderr, "vsmerge: %d record%s with empty fields, %d overset frame%s, %d missing picture%s: "
                     "see the merge report %s\n",
                     problems.emptyRecords, problems.emptyRecords == 1 ? "" : "s", problems.oversetFrames,
                     problems.oversetFrames == 1 ? "" : "s", problems.missingPictures,
                     problems.missingPictures == 1 ? "" : "s", b.a.report.c_str());
    }
}

}  // namespace

std::string ParseBuild(const CommandLine& line, Invocation& into)
{
    // build TEMPLATE DATA-FILE -o OUT | --per-record PATTERN; or the DDF form with a range and an output.
    const std::vector<std::string>& operands = line.operands;
    Arguments& a = into.a;
    BuildOptions& build = into.build;
    std::string output = line.output;
    const size_t count = operands.size() - 1;
    if (count == 2) {
        a.quick = true;
        a.document = operands[1];
        a.data = operands[2];
    } else if (count == 4 || count == 6) {
        a.document = operands[1];
        a.ddf = operands[2];
        a.definition = operands[3];
        a.data = operands[4];
        if (count == 6) {
            if (line.rangeGiven) return "the range is given twice (as an argument and with --range)";
            if (!output.empty()) return "the output is given twice (as an argument and with -o)";
            build.range = operands[5];
            output = operands[6];
        }
    } else {
        return "build takes TEMPLATE DATA-FILE -o OUTPUT, or DOCUMENT DDF-FILE DEFINITION DATA-FILE RANGE OUTPUT";
    }
    if (output.empty() && build.perRecord.empty())
        return "build needs an output: -o OUTPUT.pdf, -o OUTPUT.indd or --per-record PATTERN";
    // The output's extension chooses what is written: a PDF, or the built document.
    const std::string extension = Lower(std::filesystem::path(output).extension().string());
    if (!output.empty() && extension != ".pdf" && extension != ".indd")
        return output + ": the output is written as .pdf (the merged pages) or .indd (the built document)";
    if (extension == ".pdf") {
        if (!build.pdf.empty()) return "the PDF is given twice (-o " + output + " and --pdf)";
        build.pdf = output;
    } else {
        a.output = output;
    }
    if (!build.perRecord.empty() && Lower(std::filesystem::path(build.perRecord).extension().string()) != ".pdf")
        return "--per-record " + build.perRecord + ": the pattern names PDF files (letter-{N}.pdf)";
    const std::string main = !output.empty() ? output : (std::filesystem::path(build.perRecord).parent_path() /
                                                         (std::filesystem::path(a.data).stem().string() + ".pdf")).string();
    a.report = !build.report.empty() ? build.report
                                     : (std::filesystem::path(main).parent_path() /
                                        (std::filesystem::path(main).stem().string() + "-report.txt")).string();
    return RangeProblem(build.range);
}

int RunBuild(CommandRun& run)
{
    BuildRun b(run);
    if (!LoadDefinitionAndOpen(b.files, b.a, &b.definition, b.document)) return 1;
    if (b.a.quick && !CheckLinksMatchFields(b.a, b.document, b.definition)) return b.Fail(1);
    for (int (*step)(BuildRun&) : {CheckPatternAndRange, IndexAndCheckRange, NamePerRecordFiles})
        if (const int status = step(b); status >= 0) return status;
    if (!ReserveOutputs(b)) return b.Fail(1);
    const RunResult result = Run(BuildSpecOf(b), b.wait);
    if (result.failure == RunFailure::kNoReport) {
        SayHowTheRunEnded(b, result);
        return b.Fail(1);
    }
    b.watch.done = result.recordsDone;
    b.leftOutPages = result.leftOutPages;
    bool ok = SayHowTheRunEnded(b, result);
    ok = ok && WriteBuildOutputs(b);
    b.files.Close(b.document);
    if (ok && !b.outputs.Commit(&b.problem)) {
        std::fprintf(stderr, "vsmerge: %s\n", b.problem.c_str());
        ok = false;
    }
    if (!ok) return 1;
    if (!b.o.quiet) SayBuildSummary(b, result.summary);
    int exitStatus = 0;
    for (const auto& [pdf, leftOut] : b.lackingContent)
        exitStatus |= SayOutputLacksContent("vsmerge", pdf, leftOut, stderr);
    return exitStatus;
}

}  // namespace vsmerge
