/*
 * Builds an imposed PDF in memory and writes it once every step has succeeded. RunImposition loads
 * the template and its layers, opens the source and plans the job, then lets the sheet walk drive
 * a PdfSheetVisitor that draws into the output. For each sheet the visitor draws the back layers,
 * then the cells, then the front layers, because later drawing covers earlier drawing. The output,
 * source and job belong to QVRImposePDFFile, which still needs the first two for writing. Document
 * parts and the removal of embedded template files come after the walk.
 */
#include "scripting/pdftools/Imposer.h"

#include <algorithm>
#include <memory>

#include "common/pdffiles/PdfResultFile.h"
#include "platform/pdfkit/PdfDocument.h"
#include "platform/pdfkit/PdfDocumentParts.h"
#include "platform/pdfkit/PdfEmbeddedFiles.h"
#include "platform/pdfkit/PdfPageCanvas.h"
#include "scripting/pdftools/DocumentPartRecords.h"
#include "scripting/pdftools/ImpositionTemplate.h"
#include "scripting/pdftools/PdfToolProgress.h"
#include "scripting/pdftools/PdfToolStatus.h"
#include "scripting/pdftools/SheetPlacement.h"
#include "scripting/pdftools/SheetWalk.h"
#include "scripting/pdftools/TemplateLayers.h"

namespace {

// Draws the walk's sheets into the output document.
class PdfSheetVisitor final : public SheetVisitor {
public:
    // Keeps references to all five arguments, so they must outlive the visitor.
    PdfSheetVisitor(PdfDocument& output, PdfDocument& source, const ImpositionTemplate& t, const ImpositionJob& job,
                    const ImpositionOptions& options)
        : fOutput(output), fSource(source), fTemplate(t), fJob(job), fOptions(options)
    {
    }

    int16_t BeginSheet(int32_t templatePage) override
    {
        const ImpositionPage& sheet = fTemplate.pages[static_cast<size_t>(templatePage)];
        if (fOutput.AddPage(sheet.pageWidth, sheet.pageHeight, &fPage) != PdfKitStatus::kOk)
            return kImposeSourcePageNotPlaced;
        // The box list may be shorter than the page list; a page beyond its end keeps the boxes
        // that AddPage gave it.
        if (static_cast<size_t>(templatePage) < fTemplate.pageBoxes.size()) {
            for (const PageBoxEntry& box : fTemplate.pageBoxes[static_cast<size_t>(templatePage)])
                fOutput.SetPageBox(fPage, box.kind, {box.x1, box.y1, box.x2, box.y2});
        }
        // Read back after the boxes are set, so that a media box among them counts. Its corner
        // need not be at 0,0, which is why all placement starts from fSheetMedia.
        if (fOutput.GetPageBox(fPage, PdfBox::kMedia, fSheetMedia) != PdfKitStatus::kOk) return kImposeSourcePageNotPlaced;
        fCanvas = std::make_unique<PdfPageCanvas>(fOutput, fPage);
        return PlaceTemplateLayers(templatePage, true);
    }

    int16_t PlaceCell(int32_t templatePage, int32_t cell, int32_t sourcePage, double creep) override
    {
        const ImpositionFrame& frame = fTemplate.pages[static_cast<size_t>(templatePage)].frames[static_cast<size_t>(cell)];
        PdfForm form;
        // The walk counts source pages from 0 and PdfDocument from 1, so sourcePage 0 imports page
        // 1.
        if (fOutput.ImportPageAsForm(fSource, sourcePage + 1, form) != PdfKitStatus::kOk) return kImposeSourcePageNotImported;

        // The import read the page's media box (a page without one is not imported).
        SourcePageBoxes boxes;
        boxes.media = form.mediaBox;
        PdfRect box;
        // A box that cannot be read stays unset in boxes instead of failing the cell.
        if (fSource.GetPageBox(sourcePage + 1, PdfBox::kCrop, box) == PdfKitStatus::kOk) boxes.crop = box;
        if (fSource.GetPageBox(sourcePage + 1, PdfBox::kTrim, box) == PdfKitStatus::kOk) boxes.trim = box;
        if (fSource.GetPageBox(sourcePage + 1, PdfBox::kBleed, box) == PdfKitStatus::kOk) boxes.bleed = box;
        boxes.rotation = form.rotation;

        const PdfRect clip = ComputeClipBox(boxes, frame, fOptions.cropOption, boxes.crop.value_or(boxes.media));
        // A copy is turned to measure the page as it is seen, which decides its place in the cell.
        // The clip itself stays in the page's own unturned coordinates, as PlaceForm and the creep
        // calculation use it.
        PdfRect turned = clip;
        RotatePageBox(boxes.rotation, boxes.media.Width(), boxes.media.Height(), turned);
        const CellPlacement place = PlaceInCell(frame, turned.Width(), turned.Height());
        const CreepPlacement shift = ApplyCreep(fJob.creepMode, creep, frame.sequence, clip.Width(), clip.Height());

        // The cell's point in PDF coordinates; the page is placed in coordinates turned by the cell's rotation.
        fCanvas->SaveState();
        // The origin is measured down from the sheet's top, while PDF y runs upwards: with y2 at
        // 842 and originY at 100, the point lies at y 742. Translating before rotating makes the
        // cell turn about this point and not about the sheet's corner.
        fCanvas->Translate(fSheetMedia.x1 + place.originX, fSheetMedia.y2 - place.originY);
        fCanvas->Rotate(frame.rotation);
        const PdfKitStatus placed = fCanvas->PlaceForm(form, clip, shift.x, shift.y, shift.width, shift.height);
        // Runs before the status is looked at, so the saved state is also restored after a failed
        // placement and cannot shift later drawing.
        fCanvas->RestoreState();
        return placed == PdfKitStatus::kOk ? kPdfToolOK : kImposeSourcePageNotPlaced;
    }

    int16_t EndSheet(int32_t templatePage) override
    {
        const int16_t status = PlaceTemplateLayers(templatePage, false);
        if (status != kPdfToolOK) return status;
        // The result is kept in a variable because the canvas is released before it is judged.
        const PdfKitStatus finished = fCanvas->Finish();
        fCanvas.reset();
        return finished == PdfKitStatus::kOk ? kPdfToolOK : kImposeSourcePageNotPlaced;
    }

private:
    // The template's artwork of the layers that go behind (or in front of) the job pages, its top left corner on
    // the sheet's top left corner, at its natural size.
    int16_t PlaceTemplateLayers(int32_t templatePage, bool behind)
    {
        const TemplateLayerSet& set = fTemplate.layers;
        for (size_t i = 0; i < set.layers.size(); ++i) {
            if (!LayerPlacedInPass(set, fOptions.layerPlacement, static_cast<int32_t>(i), behind)) continue;
            const std::vector<PdfForm>& handles = set.layers[i].handles;
            // A layer with fewer pages than the template adds nothing to the remaining ones.
            if (static_cast<size_t>(templatePage) >= handles.size()) continue;
            const PdfForm& form = handles[static_cast<size_t>(templatePage)];
            PdfRect turned = form.mediaBox;
            RotatePageBox(form.rotation, form.mediaBox.Width(), form.mediaBox.Height(), turned);
            // The form is placed by its lower left corner, so its turned height is subtracted to
            // align the tops: artwork 800 high on a sheet with y2 at 842 starts at y 42.
            if (fCanvas->PlaceForm(form, form.mediaBox, fSheetMedia.x1, fSheetMedia.y2 - turned.Height()) != PdfKitStatus::kOk)
                return kImposeLayerNotPlaced;
        }
        return kPdfToolOK;
    }

    PdfDocument& fOutput;
    PdfDocument& fSource;
    const ImpositionTemplate& fTemplate;
    const ImpositionJob& fJob;
    const ImpositionOptions& fOptions;
    // Number of the output page being drawn, as assigned by AddPage.
    int32_t fPage = 0;
    PdfRect fSheetMedia;
    // Exists from BeginSheet until EndSheet; cells and layers may be drawn only in between.
    std::unique_ptr<PdfPageCanvas> fCanvas;
};

int16_t PrepareImpositionJob(const ImpositionTemplate& t, const ImpositionOptions& options,
                             const std::string& sourcePath, PdfDocument& source, ImpositionJob& job,
                             int32_t* sourcePages)
{
    const std::string normalised = NormalisedToolPath(sourcePath);
    if (!FitsToolPathBuffer(normalised) || source.Open(normalised) != PdfKitStatus::kOk) return kImposeCannotOpenSource;
    const int32_t pages = source.PageCount();
    // Stored before planning, so the caller learns the page count even when the plan is refused.
    if (sourcePages != nullptr) *sourcePages = pages;
    return PlanImpositionJob(t, options, pages, job);
}

// Records of as many sheet sides as the template has pages; the last record may be shorter.
int16_t WriteImpositionDPartNodes(const ImpositionTemplate& t, const ImpositionJob& job, int32_t flag,
                                  PdfDocument& output, PdfToolProgress* progress)
{
    if (flag == 0 || job.outputPages < 1) return kPdfToolOK;
    ProgressSteps steps(progress, "0x12d800kQVRScriptingImposerWritingDPartMetadataStringKey");
    steps.ShowAlways(0);
    PdfDocumentParts parts(output);
    if (parts.CreateRoot({"Root", "Record", "Page"}, 1) != PdfKitStatus::kOk) return kImposeCannotWriteOutput;
    // At least 1, since a step of 0 would keep the loop below from ending.
    const int32_t perRecord = std::max(t.pageCount, 1);
    for (int32_t first = 1; first <= job.outputPages; first += perRecord) {
        // With two template pages and five output pages, the records cover 1-2, 3-4 and 5-5.
        const int32_t last = std::min(first + perRecord - 1, job.outputPages);
        int32_t record = -1;
        int32_t leaf = -1;
        if (parts.AddNode(-1, -1, -1, record) != PdfKitStatus::kOk ||
            parts.AddNode(record, first, last, leaf) != PdfKitStatus::kOk)
            return kImposeCannotWriteOutput;
        // Widened to 64 bits because the page number times 100 can exceed an int32_t. Page 4 of 5
        // shows 80.
        steps.Show(static_cast<int32_t>(static_cast<int64_t>(last) * 100 / job.outputPages));
    }
    return kPdfToolOK;
}

int16_t FinishImposedDocument(PdfDocument& output, int32_t optimize, PdfToolProgress* progress)
{
    PdfEmbeddedFiles files(output);
    // Each round removes one file and asks again, as several may share the name. Exactly 1000
    // copies can be removed; if another is found after that, the job fails, so the loop always
    // ends.
    for (int rounds = 0;; ++rounds) {
        bool found = false;
        if (files.Has(kImpositionTemplateFileName, found) != PdfKitStatus::kOk) return kImposeTemplateFileNotRemoved;
        if (!found) break;
        if (rounds >= 1000) return kImposeTooManyTemplateFiles;
        if (files.Remove(kImpositionTemplateFileName) != PdfKitStatus::kOk) return kImposeTemplateFileNotRemoved;
    }
    // This only reports progress. The option takes effect in QVRImposePDFFile, where it turns on
    // object streams.
    if (optimize == 1 && progress != nullptr)
        progress->Update("0x12d800kQVRScriptingImposerOptimizingImposedPDFJobStringKey", 100);
    return kPdfToolOK;
}

int16_t RunImposition(const std::string& templatePath, const std::string& sourcePath, const ImpositionOptions& options,
                      PdfDocument& output, PdfDocument& source, ImpositionJob& job, int32_t* sourcePages,
                      PdfToolProgress* progress)
{
    int32_t flag = 0;
    int16_t status = ResolveDPartMode(sourcePath, options.documentParts, flag,
                                      {kPartsCheckNoInstance, kPartsCheckCannotOpen, kPartsCheckCloseFailed});
    if (status != kPdfToolOK) return status;
    PdfDocument templateDocument;
    ImpositionTemplate t;
    // The template comes first because the layers are stored in it and the plan reads its pages,
    // cells, rows and columns.
    status = LoadImpositionTemplate(templatePath, templateDocument, output, t);
    if (status != kPdfToolOK) return status;
    status = LoadTemplateLayers(output, templateDocument, options.layerPlacement, t.layers);
    if (status != kPdfToolOK) return status;
    status = PrepareImpositionJob(t, options, sourcePath, source, job, sourcePages);
    if (status != kPdfToolOK) return status;

    // The visitor sees the same job object that the walk receives, not a copy.
    PdfSheetVisitor visitor(output, source, t, job, options);
    status = WalkImpositionSheets(t, job, visitor, progress);
    if (status != kPdfToolOK) return status;
    // Document parts are kept only for sources that have them; the result declares the source's version.
    const int32_t version = source.VersionCode();
    // This overrides the requested mode as well: even mode 1 writes no structure if the source's
    // version code lacks this bit.
    if ((version & PdfDocument::kVersionHasDocumentParts) == 0) flag = 0;

    // Has to follow the walk: planning leaves job.outputPages at 0, and with 0 pages no structure
    // would be written.
    status = WriteImpositionDPartNodes(t, job, flag, output, progress);
    if (status != kPdfToolOK) return status;
    return FinishImposedDocument(output, options.optimize, progress);
}

}  // namespace

int16_t QVRImposePDFFile(const std::string& templatePath, const std::string& sourcePath, const std::string& outputPath,
                         const ImpositionOptions& options, int32_t* sourcePages, int32_t* outputPages,
                         PdfToolProgress* progress)
{
    if (progress != nullptr) progress->Update("0x12d800kQVRScriptingImposerInitializingStringKey", 0);
    // Declared here and not in RunImposition, because the output is written and the source's
    // version is read after that function has returned.
    PdfDocument output;
    PdfDocument source;
    ImpositionJob job;
    int16_t status = RunImposition(templatePath, sourcePath, options, output, source, job, sourcePages, progress);
    if (status == kPdfToolOK) {
        if (outputPages != nullptr) *outputPages = output.PageCount();
        SetImposerProducer(output);
        PdfWriteOptions write = ToolWriteOptions(options.noCompression);
        write.objectStreams = options.optimize == 1;
        write.minimumVersion = source.Version();
        if (progress != nullptr) progress->Update("0x12d800kQVRScriptingImposerWritingPDFJobStringKey", 100);
        // An empty path is refused here; it does not stand for the source file.
        status = outputPath.empty() ? kImposeCannotCreateOutput
                                    : WriteResultFile(output, outputPath, sourcePath,
                                                      {kImposeCannotCreateOutput, kImposeCannotWriteOutput}, write);
    }
    // Reached after success and failure alike, as no path above returns early.
    if (progress != nullptr) progress->Update("", -1);
    return status;
}
