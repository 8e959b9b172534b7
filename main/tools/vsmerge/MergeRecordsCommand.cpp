// The merging of records (no command word): each record of a range merged into a fresh copy of the document,
// saved as OUTPUT (one record) or as OUTPUT with "-N" before its extension (record N of a range).
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "host/app/OutputFiles.h"
#include "host/doc/IDocFileHandler.h"
#include "main/datasource/DataSourceSession.h"
#include "main/datasource/RecordDefinition.h"
#include "main/jobs/JobRun.h"
#include "main/tools/vsmerge/VsmergeCommands.h"
#include "main/tools/vsmerge/VsmergeInputs.h"

namespace vsmerge {

namespace {

std::string OutputFor(const std::string& output, int32_t record, bool range)
{
    if (!range) return output;
    const std::filesystem::path path(output);
    return (path.parent_path() / (path.stem().string() + "-" + std::to_string(record) + path.extension().string())).string();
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
    RecordMergeJobSpec spec;
    spec.document = document;
    spec.definition = definition;
    spec.session = session;
    spec.record = record;
    const int16_t status = Run(spec).status;
    if (status != 0) {
        std::fprintf(stderr, "vsmerge: record %d: the merge failed: %s\n", record, StatusWords(status).c_str());
        files.Close(document);
        return false;
    }
    const ErrorCode saved = files.SaveAs(document, IDFile(output));
    files.Close(document);
    if (saved != kSuccess) {
        std::fprintf(stderr, "vsmerge: %s: %s\n", output.c_str(), files.GetErrorString().c_str());
        return false;
    }
    return true;
}


}  // namespace

std::string ParseMergeRecords(const CommandLine& line, Invocation& into)
{
    const std::vector<std::string>& operands = line.operands;
    Arguments& a = into.a;
    a.document = operands[0];
    a.ddf = operands[1];
    a.definition = operands[2];
    a.data = operands[3];
    a.output = operands[5];
    if (!ReadRange(operands[4], a.first, a.last))
        return "'" + operands[4] + "' is not a record number or a range FIRST-LAST (from 1)";
    return {};
}

int RunMergeRecords(CommandRun& run)
{
    const Arguments& a = run.invocation.a;
    RecordDefinition* definition = nullptr;
    DataSourceSession* session = PrepareData(a, &definition);
    if (!session) return 1;
    // Each copy is saved under a temporary name; all of them are moved into place when every record was merged
    // and saved, none when one failed.
    PendingOutputs copies("vsmerge");
    std::string problem;
    int result = 0;
    std::vector<std::string> saved;
    for (int32_t record = a.first; record <= a.last && result == 0; ++record) {
        const std::string target = OutputFor(a.output, record, a.first != a.last);
        bool isInput = false;
        for (const std::string& input : {a.document, a.ddf, a.data}) isInput = isInput || SameFile(target, input);
        const std::string temporary = isInput ? std::string() : copies.Add(target, &problem);
        if (temporary.empty()) {
            std::fprintf(stderr, "vsmerge: %s: %s\n", target.c_str(),
                         isInput ? "the copy would replace an input" : problem.c_str());
            result = 1;
        } else if (!MergeRecord(run.files, a, definition, session, record, temporary)) {
            result = 1;
        } else {
            saved.push_back("record " + std::to_string(record) + " merged into " + target);
        }
    }
    if (result == 0 && !copies.Commit(&problem)) {
        std::fprintf(stderr, "vsmerge: %s\n", problem.c_str());
        result = 1;
    }
    if (result == 0)
        for (const std::string& line : saved) std::printf("%s\n", line.c_str());
    return result;
}

}  // namespace vsmerge
