// preflight: the records of RANGE merged in a preflight run as a script's session starts it, only to find the
// assets they name; the asset rows printed as a table with the counts, the report written when asked, and the
// document saved with its results when an output is given.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>

#include "host/base/PMString.h"
#include "host/doc/IDocFileHandler.h"
#include "main/document/DocumentMarks.h"
#include "main/foundation/RecordRanges.h"
#include "main/jobs/JobRun.h"
#include "main/tools/vsmerge/VsmergeCommands.h"
#include "main/tools/vsmerge/VsmergeInputs.h"

namespace vsmerge {

namespace {

// The run's records: all, or RANGE within the data's, into the job description. 0, or the exit status after saying why.
int ReadPreflightRange(const BuildOptions& o, int32_t dataRecords, PreflightJobSpec& spec)
{
    if (o.range == "all") return 0;
    const RecordRangeReading reading = ReadRecordRange(o.range, false, dataRecords, nullptr);
    if (reading.result != 0 || reading.first > dataRecords) {
        std::fprintf(stderr, "vsmerge: the range \"%s\" is not a range of the %d records\n", o.range.c_str(), dataRecords);
        return 2;
    }
    spec.range = o.range;
    return 0;
}

// The asset rows, as the report dialog lists them, then the counts.
void PrintAssetRows(const RunResult& preflight)
{
    std::printf("%-40s %-16s %-10s %s\n", "asset", "link", "kind", "status");
    for (const PreflightReportRow& entry : preflight.preflightRows) {
        std::string shown = entry.statusText.GetUTF8String();
        if (!entry.transferText.IsEmpty()) shown += " (" + entry.transferText.GetUTF8String() + ")";
        std::printf("%-40s %-16s %-10s %s\n", entry.reference.GetUTF8String().c_str(),
                    entry.linkName.GetUTF8String().c_str(), entry.linkKindText.GetUTF8String().c_str(), shown.c_str());
    }
    std::printf("%zu asset uses of %d assets (%d found, %d missing), %d problems\n", preflight.preflightRows.size(),
                preflight.assetsFound + preflight.assetsMissing, preflight.assetsFound, preflight.assetsMissing,
                preflight.preflightProblems);
}

// The document saved as OUTPUT with its preflight results; 1 after saying why not.
int SavePreflighted(IDocFileHandler& files, UIDRef& document, const Invocation& run)
{
    const Arguments& a = run.a;
    PMString stored;
    if (GetPreflightInfoText(&document, stored) != 0) {
        std::fprintf(stderr, "vsmerge: the preflight results were not stored\n");
        return 1;
    }
    if (files.SaveAs(document, IDFile(a.output)) != kSuccess) {
        std::fprintf(stderr, "vsmerge: %s: %s\n", a.output.c_str(), files.GetErrorString().c_str());
        return 1;
    }
    if (!run.build.quiet) std::fprintf(stderr, "vsmerge: %s saved with its preflight results\n", a.output.c_str());
    return 0;
}

}  // namespace

std::string ParsePreflight(const CommandLine& line, Invocation& into)
{
    // preflight DOCUMENT DDF-FILE DEFINITION DATA-FILE [OUTPUT.indd]
    const std::vector<std::string>& operands = line.operands;
    if (operands.size() != 5 && operands.size() != 6)
        return "preflight takes DOCUMENT DDF-FILE DEFINITION DATA-FILE [OUTPUT.indd]";
    into.a.document = operands[1];
    into.a.ddf = operands[2];
    into.a.definition = operands[3];
    into.a.data = operands[4];
    if (operands.size() == 6) into.a.output = operands[5];
    into.a.report = line.build.report;
    return {};
}

// 0 when the preflight ran (whatever it found), 1 when it could not.
int RunPreflight(CommandRun& run)
{
    IDocFileHandler& files = run.files;
    const Invocation& in = run.invocation;
    const Arguments& a = in.a;
    RecordDefinition* definition = nullptr;
    UIDRef document;
    if (!LoadDefinitionAndOpen(files, a, &definition, document)) return 1;
    DataSourceSession* session = nullptr;
    const int32_t dataRecords = CountDataRecords(a, definition, &session);
    PreflightJobSpec spec;
    spec.document = document;
    spec.reportPath = a.report;
    spec.verify = in.build.verify;
    spec.storeResults = !a.output.empty();
    int result = dataRecords <= 0 ? 1 : ReadPreflightRange(in.build, dataRecords, spec);
    if (dataRecords == 0) std::fprintf(stderr, "vsmerge: %s: the data file holds no records\n", a.data.c_str());
    if (result != 0) {
        files.Close(document);
        return result;
    }
    const RunResult preflight = Run(spec, [&](const std::function<bool()>& done, uint32_t limit) {
        // Said once the preflight has started, before its idle steps.
        if (!in.build.quiet) std::fprintf(stderr, "vsmerge: preflighting %s\n", a.document.c_str());
        return run.wait(done, limit);
    });
    if (preflight.failure != RunFailure::kNone) {
        std::fprintf(stderr, preflight.failure == RunFailure::kNotStarted ? "vsmerge: the preflight cannot start: %s\n"
                                                                           : "vsmerge: the preflight failed: %s\n",
                     StatusWords(preflight.status).c_str());
        files.Close(document);
        return 1;
    }
    PrintAssetRows(preflight);
    if (!a.output.empty()) result = SavePreflighted(files, document, in);
    if (!a.report.empty() && !in.build.quiet) std::fprintf(stderr, "vsmerge: preflight report %s\n", a.report.c_str());
    files.Close(document);
    return result;
}

}  // namespace vsmerge
