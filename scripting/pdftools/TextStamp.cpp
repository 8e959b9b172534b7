/*
 * Runs the shared stamping code with the producer, write options and progress of these tools, and
 * translates its outcome into their status numbers. The options hold a callback that refers to the
 * local steps object, so they must not outlive the call.
 */
#include "scripting/pdftools/TextStamp.h"

#include "common/pdffiles/PdfResultFile.h"
#include "common/pdffiles/TextStamp.h"
#include "scripting/pdftools/PdfToolProgress.h"
#include "scripting/pdftools/PdfToolStatus.h"

int16_t QVRModifyPDFFile(const std::string& sourcePath, const std::string& json, const std::string& outputPath,
                         const std::string& progressMessage, int32_t noCompression, PdfToolProgress* progress)
{
    // An empty message silences the progress altogether, including the closing update below.
    PdfToolProgress* shown = progressMessage.empty() ? nullptr : progress;
    ProgressSteps steps(shown, progressMessage);
    StampOptions options;
    options.producer = kImposerProducer;
    options.write = ToolWriteOptions(noCompression);
    options.progress = [&steps](int32_t percent) {
        if (percent == 0) steps.ShowAlways(0);
        else steps.Show(percent);
    };
    const StampResult result = StampTextOntoPDF(sourcePath, json, outputPath, options);
    // The message is cleared before the outcome is looked at, so a failed run does not leave it
    // showing.
    if (shown != nullptr) shown->Update("", -1);
    switch (result.outcome) {
    case StampOutcome::kDone: return kPdfToolOK;
    case StampOutcome::kNoVersion: return kStampNoVersion;
    case StampOutcome::kNoText: return kStampNoText;
    case StampOutcome::kNoMemory: return kStampNoInstance;
    case StampOutcome::kCannotOpen: return kStampCannotOpen;
    case StampOutcome::kJsonInvalid:
    case StampOutcome::kNoSuchPage: return kStampJsonInvalid;
    case StampOutcome::kCannotCreate: return kStampCannotCreateOutput;
    case StampOutcome::kCannotWrite: return kStampCannotWriteOutput;
    }
    // Reached only by an outcome outside the cases above.
    return kStampCannotWriteOutput;
}
