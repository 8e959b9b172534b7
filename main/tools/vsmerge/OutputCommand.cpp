// output: Lumenfield's output run to job files as a script starts it: the output driver of the plug-in folder
// (Quorrel for PDF, Fennick for optimized PostScript, Brindel for PPML) registers on the first idle tick and takes
// the run's settings (the job name, the split of the page sets into jobs, the output folder), and Lumenfield runs
// the records of RANGE through it; the driver writes the job files into FOLDER and its run report into
// FOLDER/JOB-report.txt.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include "common/bus/OutputDriverWire.h"
#include "host/doc/IDataBase.h"
#include "host/doc/IDocFileHandler.h"
#include "host/doc/IDocument.h"
#include "host/doc/IDocumentList.h"
#include "host/doc/LayoutUtils.h"
#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"
#include "main/jobs/JobRun.h"
#include "main/tools/vsmerge/VsmergeCommands.h"
#include "main/tools/vsmerge/VsmergeInputs.h"

namespace vsmerge {

namespace {

// The working copy the run starts from, removed when the command ends.
struct RemoveCopy {
    std::filesystem::path path;
    ~RemoveCopy()
    {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
    }
};

// A working copy of the document made beside it and opened, the definition loaded, the data indexed and the
// folder made; false after saying why (the document closed).
bool PrepareOutput(IDocFileHandler& files, const Invocation& in, RemoveCopy& copy, UIDRef& document)
{
    const Arguments& a = in.a;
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
    // The copy is the user's document to the run: the job files name it by the user's file name (a PDF's title, a
    // PPML job's source document), not by the copy's.
    if (InterfacePtr<IDocument> opened(document, IID_IDOCUMENT); opened)
        opened->SetDocumentName(PMString(original.filename().string()));
    const auto fail = [&] {
        files.Close(document);
        return false;
    };
    // The definition after the document: it is chosen for the open document (a definition the document keeps
    // would become current as it opens).
    RecordDefinition* definition = LoadDefinition(a);
    if (!definition || !CheckLineEnds(a, definition)) return fail();
    if (a.quick && !CheckLinksMatchFields(a, document, definition)) return fail();
    // The engine says its stage when it indexes the data (an index kept from before is not made again).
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

// The job description of the run the options describe: the driver of --ppml or --postscript (PDF without them), the job files
// named JOB (the document's name without --name) in FOLDER, the run's report beside them.
OutputJobSpec OutputSpecOf(const OutputOptions& o, const std::string& folder, const std::string& jobName,
                           const std::string& reportPath)
{
    OutputJobSpec spec;
    spec.outputKind = o.ppml ? kPpmlOutputKind : o.postScript ? kOptimizedPostScriptOutputKind : kPdfOutputKind;
    spec.range = o.range == "all" ? std::string() : o.range;
    spec.reportPath = reportPath;
    OutputDriverSettings& driver = spec.driver;
    driver.jobName = jobName;
    driver.folder = folder + "/";
    if (o.splitGiven) driver.split = o.split;
    driver.splitByRanges = o.ranges;
    driver.pdfVT = o.vt;
    driver.zip = o.zip;
    driver.imageCache = o.imageCache;
    driver.objectsInside = o.internal;
    driver.checkPreflight = o.preflighted;
    return spec;
}

// The run closed the document it started from and opened it again (and a cancelled run may leave its working copy
// open): every document still open is closed, while the plug-ins are loaded.
void CloseOpenDocuments(IDocFileHandler& files)
{
    InterfacePtr<IApplication> application(GetExecutionContextSession()->QueryApplication());
    if (InterfacePtr<IDocumentList> list{application, IID_IDOCUMENTLIST}) {
        while (list->GetDocCount() > 0) {
            const UIDRef open = LayoutUtils::GetDocumentRef(::GetDataBase(list->GetNthDoc(0)));
            if (files.Close(open) != kSuccess) break;
        }
    }
}

// Why the run did not start, said.
void SayWhyNotStarted(const OutputOptions& o, const OutputJobSpec& spec, const RunResult& result)
{
    if (result.failure == RunFailure::kNoDriver) {
        std::fprintf(stderr, o.ppml ? "vsmerge: no PPML output driver is installed in the plug-in folder (Brindel.so)\n"
                             : o.postScript ? "vsmerge: no optimized PostScript output driver is installed in the "
                                            "plug-in folder (Fennick.so)\n"
                                          : "vsmerge: no PDF output driver is installed in the plug-in folder "
                                            "(Quorrel.so)\n");
        return;
    }
    std::fprintf(stderr, "vsmerge: the output driver refused the settings (job name \"%s\", split %d): %d\n",
                 spec.driver.jobName.c_str(), o.split, result.status);
}

// What the run wrote, said; 1 when it wrote no job file, was cancelled, recorded errors or failed.
int SayOutputOutcome(const OutputOptions& o, const std::string& folder, const std::string& reportPath,
                     const RunResult& result)
{
    const std::vector<std::string>& written = result.files;
    const bool errors = result.errors.Any();
    if (result.status != 0) std::fprintf(stderr, "vsmerge: the output run failed: %s\n", StatusWords(result.status).c_str());
    if (written.empty() || result.cancelled || errors || result.status != 0) {
        std::fprintf(stderr, "vsmerge: the output run %s, with %zu job file%s in %s; see its report %s\n",
                     result.cancelled ? "was cancelled" : errors ? "reported errors" : "did not finish", written.size(),
                     written.size() == 1 ? "" : "s", folder.c_str(), reportPath.c_str());
        return 1;
    }
    if (!o.quiet) {
        for (const std::string& path : written) std::fprintf(stderr, "vsmerge: wrote %s\n", path.c_str());
        std::fprintf(stderr, "vsmerge: %zu job file%s in %.1f s; report: %s\n", written.size(),
                     written.size() == 1 ? "" : "s", result.seconds, reportPath.c_str());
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
    // One driver writes the job files; --internal is an option of the PPML driver's objects.
    if (line.out.ppml && line.out.postScript) return "--ppml and --postscript name two output drivers; give one";
    if (line.out.internal && !line.out.ppml) return "--internal goes with --ppml (the objects of a PPML job)";
    if (line.out.preflighted && (line.out.ppml || line.out.postScript))
        return "--preflighted goes with PDF output (the PDF driver checks the preflight results)";
    return RangeProblem(into.build.range);
}

int RunOutput(CommandRun& run)
{
    const OutputOptions& o = run.invocation.out;
    RemoveCopy copy;
    UIDRef document;
    if (!PrepareOutput(run.files, run.invocation, copy, document)) return 1;
    const std::string folder = std::filesystem::absolute(o.folder).lexically_normal().string();
    const std::string jobName = !o.name.empty() ? o.name : std::filesystem::path(run.invocation.a.document).stem().string();
    // The report lies in the folder whatever the job name holds (the driver makes the name a file name too).
    std::string reportName = jobName;
    std::replace(reportName.begin(), reportName.end(), '/', '_');
    const std::string reportPath = (std::filesystem::path(folder) / (reportName + "-report.txt")).string();
    const OutputJobSpec spec = OutputSpecOf(o, folder, jobName, reportPath);
    // The output driver registers with Lumenfield on its first idle tick, and the run goes on with the idle task.
    const RunResult result = Run(spec, run.wait);
    if (result.failure == RunFailure::kNoDriver || result.failure == RunFailure::kDriverRefused) {
        SayWhyNotStarted(o, spec, result);
        run.files.Close(document);
        return 1;
    }
    CloseOpenDocuments(run.files);
    return SayOutputOutcome(o, folder, reportPath, result);
}

}  // namespace vsmerge
