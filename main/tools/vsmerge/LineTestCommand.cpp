// line-test: for each variable link the record whose value sets widest (longest) or narrowest (shortest); each
// link of the document takes its record's value, saved as OUTPUT when given.
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "host/doc/IDocFileHandler.h"
#include "main/foundation/LineTestResults.h"
#include "main/jobs/JobRun.h"
#include "main/tools/vsmerge/VsmergeCommands.h"
#include "main/tools/vsmerge/VsmergeInputs.h"

namespace vsmerge {

std::string ParseLineTest(const CommandLine& line, Invocation& into)
{
    // line-test KIND TEMPLATE DATA-FILE [OUTPUT], or KIND DOCUMENT DDF-FILE DEFINITION DATA-FILE [OUTPUT].
    const std::vector<std::string>& operands = line.operands;
    Arguments& a = into.a;
    const size_t count = operands.size() < 2 ? 0 : operands.size() - 2;
    if (count < 2 || count > 5 || (operands[1] != "longest" && operands[1] != "shortest"))
        return "line-test takes longest or shortest, then TEMPLATE DATA-FILE [OUTPUT], or DOCUMENT "
               "DDF-FILE DEFINITION DATA-FILE [OUTPUT]";
    into.kind = operands[1];
    a.document = operands[2];
    if (count <= 3) {
        a.quick = true;
        a.data = operands[3];
        if (count == 3) a.output = operands[4];
    } else {
        a.ddf = operands[3];
        a.definition = operands[4];
        a.data = operands[5];
        if (count == 5) a.output = operands[6];
    }
    return {};
}

int RunLineTest(CommandRun& run)
{
    IDocFileHandler& files = run.files;
    const Arguments& a = run.invocation.a;
    const bool longest = run.invocation.kind == "longest";
    // The document first: the definition the run names is chosen for it (a definition the document keeps would
    // become current as it opens).
    UIDRef document;
    if (!OpenDocumentOrSay(files, a.document, document, true)) return 1;
    const RecordDefinition* definition = LoadDefinition(a);
    if (!definition || !CheckLineEnds(a, definition)) {
        files.Close(document);
        return 1;
    }
    LineTestJobSpec spec;
    spec.longest = longest;
    const RunResult test = Run(spec, run.wait);
    int result = 0;
    if (test.status != 0 || test.lineTest.empty()) {
        std::fprintf(stderr, "vsmerge: the line test did not run: %s\n",
                     test.status != 0 ? StatusWords(test.status).c_str() : "no variable link was tested");
        result = 1;
    } else {
        std::printf("%s line test, records counted from 1:\n", longest ? "longest" : "shortest");
        for (const LineTestEntry& entry : test.lineTest)
            std::printf("  %s: record %lld, %d pt\n", entry.linkName.GetUTF8String().c_str(),
                        static_cast<long long>(int64_t{entry.record} - test.firstRecordOffset + 1), entry.width);
        std::printf("records the document's links show: %s\n",
                    JoinLineTestRecordNumbers(test.lineTestDisplay, test.firstRecordOffset).GetUTF8String().c_str());
    }
    if (result == 0 && !a.output.empty()) {
        if (files.SaveAs(document, IDFile(a.output)) != kSuccess) {
            std::fprintf(stderr, "vsmerge: %s: %s\n", a.output.c_str(), files.GetErrorString().c_str());
            result = 1;
        }
    }
    files.Close(document);
    return result;
}

}  // namespace vsmerge
