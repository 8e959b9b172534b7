// A run ready to finish job files: the main merge plug-in's side as a bus double (its TempFiles folder, the
// output file names it builds, the files registered with it, its log), an output folder, TempFiles and a
// destination folder in the test's folder, and a job file written by "the export".
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/bus/LumenfieldRequests.h"
#include "common/bus/ModuleRequest.h"
#include "common/foundation/FileLayer.h"
#include "driver/DriverPrefs.h"
#include "driver/DriverRequests.h"
#include "driver/DriverState.h"
#include "driver/JobFiles.h"
#include "driver/OutputNames.h"
#include "driver/tests/QuorrelFixture.h"
#include "host/testing/BusDouble.h"
#include "platform/pdfkit/PdfDocument.h"
#include "platform/pdfkit/PdfEmbeddedFiles.h"
#include "platform/pdfkit/tests/support/PdfTestFiles.h"
#include "common/bus/ModuleRoutes.h"

namespace JobFilesFixtureDetail {

constexpr InterfaceID kMergeInterface = kMergeModuleInterface;

// A request's arguments as the main merge plug-in decodes them.
template <typename Request>
Request Decoded(const ModuleRequestBlock& block)
{
    return DecodeLumenfieldArguments<Request>(block.argumentArea);
}

inline void Handled(ModuleRequestBlock& block)
{
    if (block.replyArea) SetAreaInt16(block.replyArea, 0, 0);
    block.status = 0;
}

}  // namespace JobFilesFixtureDetail

// The main merge plug-in's requests that the job files send.
class JobFilesMergeDouble {
public:
    struct Registered {
        std::string jobName, finalFile, delivered;
        bool printer = false;
    };

    explicit JobFilesMergeDouble(std::string tempFiles) : fBus(JobFilesFixtureDetail::kMergeInterface), fTempFiles(std::move(tempFiles))
    {
        using namespace JobFilesFixtureDetail;
        fBus.OnSelector(LumenfieldSelector::kGetTempFilesFolder, [this](ModuleRequestBlock& block) {
            if (Ptr* out = Decoded<GetTempFilesFolderRequest>(block).path)
                (void)CopyTextToBlock(out, fTempFiles.c_str());
            Handled(block);
        });
        // The name: the base, "_", the record numbers and ".pdf".
        fBus.OnSelector(LumenfieldSelector::kBuildOutputFileName, [](ModuleRequestBlock& block) {
            const auto request = Decoded<BuildOutputFileNameRequest>(block);
            uint8_t* base = request.baseName;
            const PMString* first = request.firstNumber;
            const PMString* second = request.secondNumber;
            const PMString* format = request.formatName;
            if (!base || !first || !second || !format || format->GetUTF8String() != "PDF") return;
            std::string name(reinterpret_cast<char*>(base + 1), base[0]);
            name += "_" + first->GetUTF8String() + "-" + second->GetUTF8String() + ".pdf";
            base[0] = static_cast<uint8_t>(std::min<size_t>(name.size(), 255));
            std::memcpy(base + 1, name.data(), base[0]);
            Handled(block);
        });
        fBus.OnSelector(LumenfieldSelector::kNotifyJobDone, [this](ModuleRequestBlock& block) {
            ++fJobsDone;
            Handled(block);
        });
        fBus.OnSelector(LumenfieldSelector::kRegisterOutputFile, [this](ModuleRequestBlock& block) {
            const auto file = Decoded<RegisterOutputFileRequest>(block);
            Registered entry;
            if (const uint8_t* name = file.text1)
                entry.jobName.assign(reinterpret_cast<const char*>(name + 1), name[0]);
            if (file.text4) entry.finalFile = file.text4;
            if (file.text5) entry.delivered = file.text5;
            entry.printer = file.text6 != nullptr;
            fRegistered.push_back(entry);
            Handled(block);
        });
        fBus.OnSelector(LumenfieldSelector::kTranslateRecordRange, [](ModuleRequestBlock& block) { Handled(block); });
        fBus.OnSelector(LumenfieldSelector::kAppendToJobLogFile, [this](ModuleRequestBlock& block) {
            const auto line = Decoded<AppendToJobLogFileRequest>(block);
            if (line.text) {
                const auto* text = reinterpret_cast<const char*>(line.text);
                fLog.push_back(line.length ? std::string(text, static_cast<size_t>(*line.length)) : std::string(text));
            }
            Handled(block);
        });
    }

    const std::vector<Registered>& RegisteredFiles() const { return fRegistered; }
    const std::vector<std::string>& Log() const { return fLog; }
    int JobsDone() const { return fJobsDone; }

private:
    BusDouble fBus;
    std::string fTempFiles;
    std::vector<Registered> fRegistered;
    std::vector<std::string> fLog;
    int fJobsDone = 0;
};

class JobFilesFixture : public QuorrelFixture {
protected:
    void SetUp() override
    {
        QuorrelFixture::SetUp();
        fOutput = TempFolder() / "Output";
        fTempFiles = TempFolder() / "TempFiles";
        fDestination = TempFolder() / "Destination";
        for (const auto& folder : {fOutput, fTempFiles, fDestination}) std::filesystem::create_directories(folder);
        fMerge = std::make_unique<JobFilesMergeDouble>(fTempFiles.string());

        DriverState& state = GetDriverState();
        state.run.request.scripted = 1;  // no alerts unless a test asks for them
        state.run.request.firstRecord = 1;
        state.run.firstRecord = 1;
        state.run.jobNumber = 1;
        (void)CopyTextToBlock(&state.jobFiles.outputFolder, fOutput.c_str());
        SetBaseName("Job");
        CreateReportLists();
        PDFSettings& pdf = GetDriverPrefs().pdfCurrent;
        pdf.createZipFile = 0;
        pdf.pdfOutputOption = 0;
        pdf.pdfDestination.Set(1);
        SetJobSplitModeSetting(GetDriverPrefs().general, JobSplitMode::kPageSetsPerJob);
    }
    void TearDown() override
    {
        DisposeReportLists();
        fMerge.reset();
        QuorrelFixture::TearDown();
    }

    static void SetBaseName(const std::string& name)
    {
        uint8_t* base = GetDriverState().jobFiles.baseJobName;
        base[0] = static_cast<uint8_t>(name.size());
        std::memcpy(base + 1, name.data(), name.size());
    }

    // The export of the next job: records first ... first + count - 1, one page each, written to the job's
    // temporary file as a PDF that carries the content as its embedded file "JOBCONTENT" (JobContent reads it
    // back), one page per record.
    std::string ExportJob(int32_t records, const std::string& content)
    {
        DriverState& state = GetDriverState();
        TempJobFileName(&state.jobFiles.jobFile, std::nullopt, nullptr);
        EXPECT_NE(state.jobFiles.jobFile, nullptr);
        TestPdf pdf = NumberedPdf(std::max(records, 1), 300, 200);
        pdf.embeddedFiles = {{"JOBCONTENT", content}};
        std::ofstream(state.jobFiles.jobFile, std::ios::binary) << MakeTestPdf(pdf);
        state.run.firstRecord += records;
        state.run.jobPageCount = records;
        return state.jobFiles.jobFile;
    }

    // The content a job file was exported with; empty for a file that is no such PDF.
    static std::string JobContent(const std::filesystem::path& path)
    {
        PdfDocument document;
        if (document.Open(path.string()) != PdfKitStatus::kOk) return {};
        std::string content;
        PdfEmbeddedFiles files(document);
        return files.Read("JOBCONTENT", content) == PdfKitStatus::kOk ? content : std::string();
    }
    static std::string ReadAll(const std::filesystem::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static std::string ListText(Handle list) { return list ? std::string(*list, static_cast<size_t>(MemGetHandleSize(list))) : std::string(); }
    static size_t CountFiles(const std::filesystem::path& folder)
    {
        size_t count = 0;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) count += entry.is_regular_file() ? 1 : 0;
        return count;
    }

    std::filesystem::path fOutput, fTempFiles, fDestination;
    std::unique_ptr<JobFilesMergeDouble> fMerge;
};
