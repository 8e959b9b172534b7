#include "scripting/pdftools/EmbeddedFileData.h"

#include "platform/pdfkit/PdfDocument.h"
#include "platform/pdfkit/PdfEmbeddedFiles.h"
#include "scripting/pdftools/ImpositionTemplate.h"
#include "scripting/pdftools/PdfResultFile.h"
#include "scripting/pdftools/PdfToolStatus.h"

namespace {

PdfKitStatus OpenTool(PdfDocument& document, const std::string& path)
{
    const std::string normalised = NormalisedToolPath(path);
    if (!FitsToolPathBuffer(normalised)) return PdfKitStatus::kCannotOpen;
    return document.Open(normalised);
}

}  // namespace

int16_t QVRGetPDFEmbeddedFileData(const std::string& path, std::string_view name, std::string& data)
{
    data.clear();
    PdfDocument document;
    const PdfKitStatus opened = OpenTool(document, path);
    if (opened == PdfKitStatus::kNoMemory) return kGetEmbeddedNoInstance;
    if (opened != PdfKitStatus::kOk) return kGetEmbeddedCannotOpen;
    size_t length = 0;
    return ReadEmbeddedFileData(document, name, &data, length, false);
}

int16_t QVRSetPDFEmbeddedFileData(const std::string& path, std::string_view name, std::string_view data,
                                  int32_t compress, const std::string& outputPath)
{
    PdfDocument document;
    const PdfKitStatus opened = OpenTool(document, path);
    if (opened == PdfKitStatus::kNoMemory) return kSetEmbeddedNoInstance;
    if (opened != PdfKitStatus::kOk) return kSetEmbeddedCannotOpen;
    PdfEmbeddedFiles files(document);
    for (int rounds = 0;; ++rounds) {
        bool found = false;
        if (files.Has(name, found) != PdfKitStatus::kOk) return kSetEmbeddedCannotDelete;
        if (!found) break;
        if (rounds >= 1000) return kSetEmbeddedTooManyOfName;
        if (files.Remove(name) != PdfKitStatus::kOk) return kSetEmbeddedCannotDelete;
    }
    if (files.Attach(name, data, compress != 0) != PdfKitStatus::kOk) return kSetEmbeddedCannotAttach;
    SetImposerProducer(document);
    return WriteResultFile(document, outputPath, path, {kSetEmbeddedCannotCreateOutput, kSetEmbeddedCannotWriteOutput},
                           ToolWriteOptions(0));
}
