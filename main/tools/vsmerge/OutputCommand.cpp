// output: Lumenfield's output run to job files as a script starts it: the output driver of the plug-in folder
// (Quorrel for PDF, Fennick for optimized PostScript, Brindel for PPML) registers on the first idle tick and takes
// the run's settings (the job name, the split of the page sets into jobs, the output folder), and Lumenfield runs
// the records of RANGE through it; the driver writes the job files into FOLDER and its run report into
// FOLDER/JOB-report.txt.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "common/bus/ModuleRequest.h"
#include "common/bus/OutputDriverWire.h"
#include "common/foundation/ModuleRequestBus.h"
#include "host/doc/IDataBase.h"
#include "host/doc/IDocFileHandler.h"
#include "host/doc/IDocument.h"
#include "host/doc/IDocumentList.h"
#include "host/doc/LayoutUtils.h"
#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"
#include "host/root/Host.h"
#include "main/foundation/EngineGlobals.h"
#include "main/foundation/RequestMode.h"
#include "main/jobs/MergeJobQueue.h"
#include "main/jobs/OutputDriverRuns.h"
#include "main/plugin/IdleTask.h"
#include "main/plugin/MergeModules.h"
#include "main/tools/vsmerge/VsmergeCommands.h"
#include "main/tools/vsmerge/VsmergeInputs.h"

namespace vsmerge {

namespace {

// The job name of a driver's scripted settings, length-prefixed in the caller's buffer, into slot 0.
void SetJobNameSlot(std::vector<ModuleRequestArgumentArea>& argument, const std::string& jobName, uint8_t name[256])
{
    name[0] = static_cast<uint8_t>(std::min<size_t>(jobName.size(), 255));
    std::memcpy(name + 1, jobName.data(), name[0]);
    SetAreaPointer(argument.data(), PointerSlotOffset(0), name);
}

// The driver's scripted PDF settings (request 1245): the job name (slot 0), the split of the page sets into jobs
// (slot 1; slot 2 not empty: by record ranges), PDF/VT with document parts (slots 3 and 9), a ZIP archive per
// job (slot 6), the optimizer off (slot 4: zundraMode 1; the output optimizer is not installed with the suite) and
// the output folder (slot 8). Answers the driver's result, or -1708 when no driver answered.
int16_t SendOutputSettings(const std::string& jobName, const OutputOptions& o, const std::string& folder)
{
    int32_t split = o.split;
    const char* rangesText = o.ranges ? "ranges" : "";
    uint8_t ranges[8] = {};
    ranges[0] = static_cast<uint8_t>(std::strlen(rangesText));
    std::memcpy(ranges + 1, rangesText, ranges[0]);
    uint8_t vt = o.vt ? 1 : 0;
    uint8_t zip = o.zip ? 1 : 0;
    ModuleRequestReplyArea reply[kLongReplyAreaSize] = {};
    std::vector<ModuleRequestArgumentArea> argument(kArgumentAreaSize);
    uint8_t name[256] = {};
    SetJobNameSlot(argument, jobName, name);
    // Without --split the parameter is left out: the driver keeps the split of its preferences.
    if (o.splitGiven) SetAreaPointer(argument.data(), PointerSlotOffset(1), &split);
    SetAreaPointer(argument.data(), PointerSlotOffset(2), ranges);
    SetAreaPointer(argument.data(), PointerSlotOffset(3), &vt);
    SetAreaPointer(argument.data(), PointerSlotOffset(6), &zip);
    SetAreaPointer(argument.data(), PointerSlotOffset(9), &vt);
    int32_t optimizerOff = 1;
    SetAreaPointer(argument.data(), PointerSlotOffset(4), &optimizerOff);
    SetAreaPointer(argument.data(), PointerSlotOffset(8), folder.c_str());
    ModuleRequestBlock block{RequestNotHandled, 1245, reply, argument.data()};
    if (RouteModuleRequest(kPdfDriverModuleCode, 0, &block) != 0 || block.status != 0) return RequestNotAnswered;
    return GetAreaInt16(reply, 0);
}

// The job name (slot 0) and the split (slot 1, left out without --split; slot 2 set: by record ranges) of the
// optimized PostScript and PPML drivers' scripted settings, in values that live as long as the request.
struct JobSplitSlots {
    uint8_t name[256] = {};
    int32_t split = 0;
    uint8_t ranges = 0;
};

void SetJobSplitSlots(std::vector<ModuleRequestArgumentArea>& argument, const std::string& jobName,
                      const OutputOptions& o, JobSplitSlots& slots)
{
    SetJobNameSlot(argument, jobName, slots.name);
    slots.split = o.split;
    slots.ranges = o.ranges ? 1 : 0;
    if (o.splitGiven) SetAreaPointer(argument.data(), PointerSlotOffset(1), &slots.split);
    SetAreaPointer(argument.data(), PointerSlotOffset(2), &slots.ranges);
}

// Sends a driver's scripted settings: the driver's result, or -1708 when no driver answered.
int16_t SendDriverSettings(ModuleCode driver, int32_t selector, std::vector<ModuleRequestArgumentArea>& argument)
{
    ModuleRequestReplyArea reply[kLongReplyAreaSize] = {};
    ModuleRequestBlock block{RequestNotHandled, selector, reply, argument.data()};
    if (RouteModuleRequest(driver, 0, &block) != 0 || block.status != 0) return RequestNotAnswered;
    return GetAreaInt16(reply, 0);
}

// The optimized PostScript driver's scripted settings (request 1249): the job name and split, printing to a file
// (slot 3), the output folder (slot 6) and the image cache (slot 7).
int16_t SendPostScriptOutputSettings(const std::string& jobName, const OutputOptions& o, const std::string& folder)
{
    uint8_t toFile = 1;
    uint8_t cache = o.imageCache ? 1 : 0;
    std::vector<ModuleRequestArgumentArea> argument(kArgumentAreaSize);
    JobSplitSlots slots;
    SetJobSplitSlots(argument, jobName, o, slots);
    SetAreaPointer(argument.data(), PointerSlotOffset(3), &toFile);
    SetAreaPointer(argument.data(), PointerSlotOffset(6), folder.c_str());
    SetAreaPointer(argument.data(), PointerSlotOffset(7), &cache);
    return SendDriverSettings(kPostScriptDriverModuleCode, 1249, argument);
}

// The PPML driver's scripted settings (request 1215): the job name and split, the ZIP container (slot 8), no
// printer (slot 9: the job file stays in the output folder), the output folder (slot 10) and the element type
// (slot 14: 1 external object files, 2 the objects inside the job file).
int16_t SendPPMLOutputSettings(const std::string& jobName, const OutputOptions& o, const std::string& folder)
{
    uint8_t zip = o.zip ? 1 : 0;
    uint8_t noPrinter[256] = {};
    int32_t elementType = o.internal ? 2 : 1;
    std::vector<ModuleRequestArgumentArea> argument(kArgumentAreaSize);
    JobSplitSlots slots;
    SetJobSplitSlots(argument, jobName, o, slots);
    SetAreaPointer(argument.data(), PointerSlotOffset(8), &zip);
    SetAreaPointer(argument.data(), PointerSlotOffset(9), noPrinter);
    SetAreaPointer(argument.data(), PointerSlotOffset(10), folder.c_str());
    SetAreaPointer(argument.data(), PointerSlotOffset(14), &elementType);
    return SendDriverSettings(kPpmlDriverModuleCode, 1215, argument);
}

// The job files in the folder: PDF, PostScript and PPML files and ZIP archives.
std::vector<std::string> PDFFilesIn(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (entry.is_regular_file() && (entry.path().extension() == ".pdf" || entry.path().extension() == ".PDF" ||
                                        entry.path().extension() == ".zip" || entry.path().extension() == ".ps" ||
                                        entry.path().extension() == ".ppml"))
            names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The working copy the run starts from, removed when the command ends.
struct RemoveCopy {
    std::filesystem::path path;
    ~RemoveCopy()
    {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
    }
};

// The definition loaded, a working copy of the document made beside it and opened, the data indexed and the
// folder made; false after saying why (the document closed).
bool PrepareOutput(IDocFileHandler& files, const Invocation& in, RemoveCopy& copy, UIDRef& document)
{
    const Arguments& a = in.a;
    RecordDefinition* definition = LoadDefinition(a);
    if (!definition || !CheckLineEnds(a, definition)) return false;
    // The run saves the document it starts from (and keeps the run's settings in it): it works on a copy beside
    // the document, so that the document's pictures are found as they are, and the document stays as it was.
    const std::filesystem::path original(a.document);
    copy.path = original.parent_path() / (".vsmerge-" + std::to_string(getpid()) + "-" + original.filename().string());
    std::error_code error;
    std::filesystem::copy_file(original, copy.path, std::filesystem::copy_options::overwrite_existing, error);
    if (error) {
        std::fprintf(stderr, "vsmerge: %s: no working copy can be made beside the document: %s\n", a.document.c_str(),
                     error.message().c_str());
        return false;
    }
    if (!OpenDocumentOrSay(files, copy.path.string(), document, true)) return false;
    const auto fail = [&] {
        files.Close(document);
        return false;
    };
    if (a.quick && !CheckLinksMatchFields(a, document, definition)) return fail();
    if (!in.out.quiet) std::fprintf(stderr, "vsmerge: indexing %s\n", a.data.c_str());
    DataSourceSession* session = nullptr;
    const int32_t dataRecords = CountDataRecords(a, definition, &session);
    if (dataRecords <= 0) {
        if (dataRecords == 0)
            std::fprintf(stderr, "vsmerge: %s: the data file holds no records under its first line\n", a.data.c_str());
        return fail();
    }
    std::filesystem::create_directories(in.out.folder, error);
    if (error) {
        std::fprintf(stderr, "vsmerge: %s: the output folder cannot be made: %s\n", in.out.folder.c_str(),
                     error.message().c_str());
        return fail();
    }
    return true;
}

// The driver of the run's kind registered and given the run's settings; false after saying why.
bool SetUpDriver(Host& host, const OutputOptions& o, int32_t outputKind, const std::string& jobName,
                 const std::string& folder)
{
    // The output driver registers with Lumenfield on its first idle tick.
    InstallLumenfieldIdleTask();
    host.RunIdleTasksUntil([outputKind] { return IsOutputKindRegistered(outputKind); }, 5000);
    if (!IsOutputKindRegistered(outputKind)) {
        std::fprintf(stderr, o.ppml ? "vsmerge: no PPML output driver is installed in the plug-in folder (Brindel.so)\n"
                             : o.postScript ? "vsmerge: no optimized PostScript output driver is installed in the "
                                            "plug-in folder (Fennick.so)\n"
                                          : "vsmerge: no PDF output driver is installed in the plug-in folder "
                                            "(Quorrel.so)\n");
        return false;
    }
    const int16_t taken = o.ppml ? SendPPMLOutputSettings(jobName, o, folder + "/")
                          : o.postScript ? SendPostScriptOutputSettings(jobName, o, folder + "/")
                                       : SendOutputSettings(jobName, o, folder + "/");
    if (taken == 0) return true;
    std::fprintf(stderr, "vsmerge: the output driver refused the settings (job name \"%s\", split %d): %d\n",
                 jobName.c_str(), o.split, taken);
    return false;
}

// The run started as a script starts it (no dialogs, the run's report into the job log) and waited for; its
// status.
int16_t RunOutputJob(Host& host, IDocFileHandler& files, const OutputOptions& o, int32_t outputKind,
                     const std::string& reportPath, double* seconds)
{
    std::error_code error;
    std::filesystem::remove(reportPath, error);
    RequestModeState& mode = GetRequestModeState();
    const RequestModeState savedMode = mode;
    mode.requestInProgress = true;
    mode.showPromptsWhenScripted = false;
    SetJobLogFilePath(reportPath.c_str());
    PMString range(o.range);
    QueueMergeJob(MergeResult::kOutputRun, outputKind, o.range == "all" ? nullptr : &range);
    const auto started = std::chrono::steady_clock::now();
    host.RunIdleTasksUntil([&] { return GetMergeJobQueueState().queue.empty() && IsMergeIdle(); },
                           24u * 3600u * 1000u);
    // Lumenfield's job ends when the driver reports its run over, after the run's report.
    *seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const int16_t status = TakeEngineStatus();
    mode = savedMode;
    // The run closed the document it started from and opened it again (and a cancelled run may leave its working
    // copy open): every document still open is closed here, while the plug-ins are loaded.
    InterfacePtr<IApplication> application(GetExecutionContextSession()->QueryApplication());
    if (InterfacePtr<IDocumentList> list{application, IID_IDOCUMENTLIST}) {
        while (list->GetDocCount() > 0) {
            const UIDRef open = LayoutUtils::GetDocumentRef(::GetDataBase(list->GetNthDoc(0)));
            if (files.Close(open) != kSuccess) break;
        }
    }
    return status;
}

// What the run wrote, said; 1 when it wrote no job file, was cancelled or reported errors.
int SayOutputOutcome(const OutputOptions& o, const std::string& folder, const std::vector<std::string>& before,
                     const std::string& reportPath, int16_t status, double seconds)
{
    std::vector<std::string> written;
    for (const std::string& name : PDFFilesIn(folder))
        if (std::find(before.begin(), before.end(), name) == before.end()) written.push_back(name);
    std::string report;
    if (FILE* in = std::fopen(reportPath.c_str(), "rb")) {
        char buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;) report.append(buffer, n);
        std::fclose(in);
    }
    const bool cancelled = report.find("ancel") != std::string::npos;
    // The report lists the run's errors under "Errors:", or says "No errors".
    const size_t errorsAt = report.find("Errors:");
    const bool errors = errorsAt != std::string::npos && report.compare(errorsAt, 18, "Errors:\n\tNo errors") != 0 &&
                        report.compare(errorsAt, 19, "Errors:\r\n\tNo errors") != 0;
    if (status != 0) std::fprintf(stderr, "vsmerge: the output run failed: %s\n", StatusWords(status).c_str());
    if (written.empty() || cancelled || errors || status != 0) {
        std::fprintf(stderr, "vsmerge: the output run %s, with %zu job file%s in %s; see its report %s\n",
                     cancelled ? "was cancelled" : errors ? "reported errors" : "did not finish", written.size(),
                     written.size() == 1 ? "" : "s", folder.c_str(), reportPath.c_str());
        return 1;
    }
    if (!o.quiet) {
        for (const std::string& name : written) std::fprintf(stderr, "vsmerge: wrote %s/%s\n", folder.c_str(), name.c_str());
        std::fprintf(stderr, "vsmerge: %zu job file%s in %.1f s; report: %s\n", written.size(),
                     written.size() == 1 ? "" : "s", seconds, reportPath.c_str());
    }
    return 0;
}

}  // namespace

std::string ParseOutput(const CommandLine& line, Invocation& into)
{
    // output TEMPLATE DATA-FILE -o FOLDER, or DOCUMENT DDF-FILE DEFINITION DATA-FILE -o FOLDER.
    const std::vector<std::string>& operands = line.operands;
    Arguments& a = into.a;
    into.out.folder = line.output;
    into.out.range = line.build.range;
    into.out.quiet = line.build.quiet;
    const size_t count = operands.size() - 1;
    if (count == 2) {
        a.quick = true;
        a.document = operands[1];
        a.data = operands[2];
    } else if (count == 4) {
        a.document = operands[1];
        a.ddf = operands[2];
        a.definition = operands[3];
        a.data = operands[4];
    } else {
        return "output takes TEMPLATE DATA-FILE -o FOLDER, or DOCUMENT DDF-FILE DEFINITION DATA-FILE -o FOLDER";
    }
    return RangeProblem(into.build.range);
}

int RunOutput(CommandRun& run)
{
    const OutputOptions& o = run.invocation.out;
    if (o.ppml && o.postScript) {
        std::fprintf(stderr, "vsmerge: --ppml and --postscript name two output drivers; give one\n");
        return 2;
    }
    if (o.internal && !o.ppml) {
        std::fprintf(stderr, "vsmerge: --internal goes with --ppml (the objects of a PPML job)\n");
        return 2;
    }
    RemoveCopy copy;
    UIDRef document;
    if (!PrepareOutput(run.files, run.invocation, copy, document)) return 1;
    const std::string folder = std::filesystem::absolute(o.folder).lexically_normal().string();
    const std::string jobName = !o.name.empty() ? o.name : std::filesystem::path(run.invocation.a.document).stem().string();
    const std::string reportPath = (std::filesystem::path(folder) / (jobName + "-report.txt")).string();
    const std::vector<std::string> before = PDFFilesIn(folder);
    const int32_t outputKind = o.ppml ? kPpmlOutputKind : o.postScript ? kOptimizedPostScriptOutputKind : kPdfOutputKind;
    if (!SetUpDriver(run.host, o, outputKind, jobName, folder)) {
        run.files.Close(document);
        return 1;
    }
    double seconds = 0;
    const int16_t status = RunOutputJob(run.host, run.files, o, outputKind, reportPath, &seconds);
    return SayOutputOutcome(o, folder, before, reportPath, status, seconds);
}

}  // namespace vsmerge
