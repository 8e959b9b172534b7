// line-test: for each variable link the record whose value sets widest (longest) or narrowest (shortest); each
// link of the document takes its record's value, saved as OUTPUT when given.
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "host/doc/IDocFileHandler.h"
#include "host/root/Host.h"
#include "main/foundation/EngineGlobals.h"
#include "main/foundation/LineTestResults.h"
#include "main/jobs/MergeJobQueue.h"
#include "main/jobs/MergeRun.h"
#include "main/jobs/MergeRunState.h"
#include "main/plugin/IdleTask.h"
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
    Host& host = run.host;
    IDocFileHandler& files = run.files;
    const Arguments& a = run.invocation.a;
    const bool longest = run.invocation.kind == "longest";
    if (!LoadDefinition(a)) return 1;
    UIDRef document;
    if (files.OpenDocument(IDFile(a.document), document, true) != kSuccess) {
        std::fprintf(stderr, "vsmerge: %s\n", files.GetErrorString().c_str());
        return 1;
    }
    // The run shows what it found with the overset report, and forgets it when it ends: the results are kept
    // here when the report is shown.
    MergeRunJobState& job = GetMergeRunJobState();
    const std::function<int16_t(int16_t)> shown = job.showOversetReport;
    std::vector<LineTestEntry> found;
    int32_t offset = 0;
    job.showOversetReport = [&](int16_t mode) -> int16_t {
        found = GetLineTestState().results;
        (void)GetFirstRecordOffset(&offset);
        return shown ? shown(mode) : 0;
    };
    QueueMergeJob(longest ? MergeResult::kLongestLineTest : MergeResult::kShortestLineTest, 0, nullptr);
    InstallLumenfieldIdleTask();
    EngineGlobals& globals = GetEngineGlobals();
    host.RunIdleTasksUntil([&] { return globals.engineStatus != 0 || (GetMergeJobQueueState().queue.empty() && IsMergeIdle()); },
                           30u * 60u * 1000u);
    job.showOversetReport = shown;
    int result = 0;
    if (globals.engineStatus != 0 || found.empty()) {
        std::fprintf(stderr, "vsmerge: the line test did not run: %s\n",
                     globals.engineStatus != 0 ? StatusWords(globals.engineStatus).c_str() : "no variable link was tested");
        result = 1;
    } else {
        std::printf("%s line test, records counted from 1:\n", longest ? "longest" : "shortest");
        for (const LineTestEntry& entry : found)
            std::printf("  %s: record %lld, %d pt\n", entry.linkName.GetUTF8String().c_str(),
                        static_cast<long long>(int64_t{entry.record} - offset + 1), entry.width);
        std::printf("records the document's links show: %s\n",
                    JoinLineTestRecordNumbers(GetLineTestState().display, offset).GetUTF8String().c_str());
    }
    (void)TakeEngineStatus();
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
