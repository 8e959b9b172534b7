// ppmlpages: a document's pages written as a PPML job through the PPML build's page output and job file writer,
// each page a document of the job, its items exported as EPS objects (or PDF with --pdf) beside the job file, or
// inside it with --internal. The main merge plug-in is loaded beside the driver, so that it answers what the page
// output asks of the items (the pass-thru mark, the placed-picture records of a run) and of the built pages: a
// picture repeated at the same place on later pages is one object placed by reference. It shows what the writer
// makes of a document before a PPML output run is wired.
//
//   ppmlpages [--plugins FOLDER] [--internal] [--pdf] [--bleed POINTS] DOCUMENT.indd OUTPUT.ppml
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "driver/PPMLHostPageSource.h"
#include "driver/PPMLExportPreferences.h"
#include "driver/PPMLJobFile.h"
#include "driver/PageItemRequests.h"
#include "driver/QuorrelPlugIn.h"
#include "host/base/IDFile.h"
#include "host/doc/IDocFileHandler.h"
#include "host/doc/IPageList.h"
#include "host/doc/TransformUtils.h"
#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"
#include "host/root/Host.h"

namespace {

namespace fs = std::filesystem;

// The tool's side of the job file: messages on standard error, copies by the file system, no printer.
class ToolServices final : public PPMLJobServices {
public:
    void Alert(int message, const std::string& detail, bool) override
    {
        std::fprintf(stderr, "ppmlpages: message %d %s\n", message, detail.c_str());
    }
    void Progress(int, const std::string&, int32_t) override {}
    int16_t CopyFile(const std::string& from, const std::string& to) override
    {
        std::error_code error;
        fs::copy_file(from, to, fs::copy_options::overwrite_existing, error);
        return error ? static_cast<int16_t>(error.value()) : 0;
    }
    bool SendToPrinter(const std::string&, const std::string&, bool) override { return false; }
    void Register(const PPMLJobFileResult&) override {}
    uint32_t NowSeconds() override { return 0; }
};

int Usage()
{
    std::fprintf(stderr, "usage: ppmlpages [--plugins FOLDER] [--internal] [--pdf] [--bleed POINTS] DOCUMENT.indd OUTPUT.ppml\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string plugins, documentPath, jobPath;
    bool internal = false, pdf = false;
    double bleed = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--plugins" && i + 1 < argc) {
            plugins = argv[++i];
        } else if (argument == "--internal") {
            internal = true;
        } else if (argument == "--pdf") {
            pdf = true;
        } else if (argument == "--bleed" && i + 1 < argc) {
            char* end = nullptr;
            bleed = std::strtod(argv[++i], &end);
            if (!end || *end || bleed < 0 || bleed > 1000) return Usage();
        } else if (documentPath.empty()) {
            documentPath = argument;
        } else if (jobPath.empty()) {
            jobPath = argument;
        } else {
            return Usage();
        }
    }
    if (documentPath.empty() || jobPath.empty()) return Usage();
    const fs::path jobFile = fs::absolute(jobPath);
    const fs::path folder = jobFile.parent_path();

    Host host;
    HostOptions options;
    if (!plugins.empty()) {
        options.pluginLibraries.push_back(fs::path(plugins) / "SessionMemory.so");
        options.pluginLibraries.push_back(fs::path(plugins) / "Lumenfield.so");
    }
    options.linkedPlugIns.push_back(&QuorrelPlugIn());
    if (!host.Start(options)) {
        for (const std::string& error : host.Errors()) std::fprintf(stderr, "ppmlpages: %s\n", error.c_str());
        return 1;
    }
    int status = 0;
    {
        InterfacePtr<IApplication> application(host.GetSession()->QueryApplication());
        InterfacePtr<IDocFileHandler> files(application, IID_IDOCFILEHANDLER);
        UIDRef document;
        if (!files || files->OpenDocument(IDFile(documentPath), document, false) != kSuccess) {
            std::fprintf(stderr, "ppmlpages: %s cannot be opened\n", documentPath.c_str());
            host.Shutdown();
            return 1;
        }
        InterfacePtr<IPageList> pages(document, IID_IPAGELIST);
        const int32_t pageCount = pages ? pages->GetPageCount() : 0;
        const PMRect first =
            pageCount > 0 ? TransformUtils::GetSpreadBounds(UIDRef(document.GetDataBase(), pages->GetNthPageUID(0)))
                          : PMRect{};
        const std::string stem = jobFile.stem().string();
        int counter = 0;
        PPMLHostPageSettings settings;
        settings.pdfObjects = pdf;
        settings.bleed = bleed;
        settings.newObjectPath = [&](PPMLObjectKind kind, const char* extension) {
            return (folder / (stem + PPMLObjectSuffix(kind) + std::to_string(++counter) + "." +
                              (extension ? extension : (pdf ? "pdf" : "eps"))))
                .string();
        };
        // The user's export preferences come back when the job is written.
        const SavedExportPreferences saved = SaveExportPreferences();
        PPMLHostPageSource source(document, settings);
        PPMLJobTables tables;
        for (int32_t page = 0; page < pageCount; ++page) {
            // The page set and records of a page of a run's working copy, as the main merge plug-in tells them;
            // a saved document's page is a document of its own.
            PPMLPageEntry entry;
            entry.documentNumber = page;
            entry.pageIndex = page;
            entry.firstRecord = entry.lastRecord = page + 1;
            PageRecordInfo info;
            if (GetPageRecordInfo(document, page, info) == 0) {
                entry.documentNumber = info.pageSet;
                entry.pageNumber = info.pageInSet;
                entry.firstRecord = info.firstRecord;
                entry.lastRecord = info.lastRecord;
            }
            tables.pages.push_back(entry);
            (void)OutputPPMLPage(tables, page, page, {}, source);
        }
        RestoreExportPreferences(saved);
        for (const std::string& warning : source.Warnings()) std::fprintf(stderr, "ppmlpages: %s\n", warning.c_str());

        auto fixed = [](double points) { return static_cast<int32_t>(points * 65536.0 + 0.5); };
        PPMLJobSettings job;
        job.baseJobName = stem;
        job.paperName = "Document Size and Bleed";
        job.paperWidth = fixed(first.right - first.left + 2 * bleed);
        job.paperHeight = fixed(first.bottom - first.top + 2 * bleed);
        job.paperWidthText = FormatFixedPoints(job.paperWidth) + " pts";
        job.paperHeightText = FormatFixedPoints(job.paperHeight) + " pts";
        job.bleed = fixed(bleed);
        job.bleedText = FormatFixedPoints(job.bleed) + " pts";
        job.elementType = internal ? PPMLElementData::kInternal : PPMLElementData::kExternal;
        job.elementTypeText = internal ? "Internal Data" : "External Data";
        job.elementFormat = pdf ? 2 : 1;
        job.elementFormatText = pdf ? "PDF Objects" : "EPS Objects";
        job.lineFeedType = PPMLLineEnd::kLF;
        job.lineFeedTypeText = "LF";
        job.destinationText = "Prompt for Folder";
        job.imageObjectsDestinationText = "Keep with PPML";
        PPMLJobRunValues run;
        run.versionText = kThisDriverBuild.versionText;
        run.sourceDocumentPath = documentPath;
        run.pageWidth = fixed(first.right - first.left);
        run.pageHeight = fixed(first.bottom - first.top);
        run.firstRecord = 1;
        run.nextFirstRecord = pageCount + 1;
        run.jobCount = 1;
        run.documentCount = pageCount;
        run.pagesProcessed = pageCount;
        const size_t marks = tables.marks.size();
        const size_t objects = tables.objects.Count();
        // Each object entry is made by one mark; every other mark that refers to one places it again.
        size_t referring = 0;
        for (const PPMLMark& mark : tables.marks) referring += mark.objectEntry >= 0 ? 1 : 0;
        const size_t reused = referring - objects;
        ToolServices services;
        const PPMLJobFileResult result = WritePPMLJobFile(jobFile.string(), job, run, tables, {}, services);
        files->Close(document);
        if (!result.written) {
            std::fprintf(stderr, "ppmlpages: no job file was written\n");
            status = 1;
        } else {
            std::printf("%s: %d pages, %zu marks, %zu object entries, %zu marks reuse one\n", jobFile.string().c_str(),
                        pageCount, marks, objects, reused);
        }
    }
    host.Shutdown();
    return status;
}
