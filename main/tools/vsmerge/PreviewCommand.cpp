// preview: Lumenfield's data preview without its window: DOCUMENT opened, a preview run over all records that
// goes to each record of RECORDS ("3", "1,4,2") in turn as the window's Go To does, printing the record's number
// and every variable link with its field and its value as the window lists them.
#include <algorithm>
#include <climits>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/doc/IDocFileHandler.h"
#include "main/dialogs/DialogSupport.h"
#include "main/jobs/JobRun.h"
#include "main/tools/vsmerge/VsmergeCommands.h"
#include "main/tools/vsmerge/VsmergeInputs.h"

namespace vsmerge {

std::string ParsePreview(const CommandLine& line, Invocation& into)
{
    const std::vector<std::string>& operands = line.operands;
    if (operands.size() != 6) return "preview takes DOCUMENT DDF-FILE DEFINITION DATA-FILE RECORDS";
    // RECORDS: numbers separated by commas.
    const std::string& list = operands[5];
    for (size_t at = 0; at <= list.size();) {
        const size_t comma = std::min(list.find(',', at), list.size());
        std::string number = list.substr(at, comma - at);
        number.erase(0, number.find_first_not_of(' '));
        number.erase(number.find_last_not_of(' ') + 1);
        if (!number.empty()) into.records.push_back(number);
        at = comma + 1;
    }
    if (into.records.empty()) return "preview needs record numbers (\"3\" or \"1,4,2\")";
    into.a.document = operands[1];
    into.a.ddf = operands[2];
    into.a.definition = operands[3];
    into.a.data = operands[4];
    return {};
}

namespace {

// A record of RECORDS as the window's Go To field takes it: a whole number, or none.
std::optional<int32_t> RecordNumberTyped(const std::string& text)
{
    int32_t number = 0;
    if (!ParseWholeNumber(PMString(text), INT32_MIN, INT32_MAX, &number)) return std::nullopt;
    return number;
}

}  // namespace

int RunPreview(CommandRun& run)
{
    IDocFileHandler& files = run.files;
    const Arguments& a = run.invocation.a;
    // The document first: the definition the run names is chosen for it (a definition the document keeps would
    // become current as it opens).
    UIDRef document;
    if (files.OpenDocument(IDFile(a.document), document, true) != kSuccess) {
        std::fprintf(stderr, "vsmerge: %s\n", files.GetErrorString().c_str());
        return 1;
    }
    const RecordDefinition* definition = LoadDefinition(a);
    if (!definition || !CheckLineEnds(a, definition)) {
        files.Close(document);
        return 1;
    }
    PreviewJobSpec spec;
    for (const std::string& record : run.invocation.records) spec.goTo.push_back(RecordNumberTyped(record));
    const RunResult result = Run(spec, run.wait);
    if (!result.started)
        std::fprintf(stderr, "vsmerge: the preview did not start: %s\n", StatusWords(result.status).c_str());
    for (const PreviewRecordRows& shown : result.preview) {
        std::printf("record %s\n", shown.record.c_str());
        for (const LinkPreviewRow& row : shown.rows)
            std::printf("  %s [%s] = %s\n", row.name.GetUTF8String().c_str(), row.field.GetUTF8String().c_str(),
                        row.value.GetUTF8String().c_str());
    }
    if (result.status != 0)
        std::fprintf(stderr, "vsmerge: the preview failed: %s\n", StatusWords(result.status).c_str());
    files.Close(document);
    return result.failure == RunFailure::kNone ? 0 : 1;
}

}  // namespace vsmerge
