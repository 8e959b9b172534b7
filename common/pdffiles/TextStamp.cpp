#include "scripting/pdftools/TextStamp.h"

#include <memory>

#include "platform/pdfkit/PdfDocument.h"
#include "platform/pdfkit/PdfTextCanvas.h"
#include "scripting/pdftools/PdfResultFile.h"
#include "scripting/pdftools/PdfToolProgress.h"
#include "scripting/pdftools/PdfToolStatus.h"
#include "scripting/pdftools/StampRequest.h"

namespace {

// The font the items draw with: it carries over from item to item and from page to page.
struct StampFont {
    bool set = false;
    std::string family;
    PdfFontStyle style;
    double size = 0;
};

void ApplyFont(PdfTextCanvas& canvas, StampFont& font, const StampItem& item)
{
    if (!item.setsFont) return;
    const PdfFontStyle style = FontStyleFromBits(item.style);
    if (canvas.SetFont(item.fontName, style, item.fontSize) == PdfKitStatus::kOk) {
        font = {true, item.fontName, style, item.fontSize};
        return;
    }
    // A font the kit cannot load: Arial, regular, at the asked size.
    PdfFontStyle regular;
    regular.weight = 400;
    if (canvas.SetFont("Arial", regular, item.fontSize) == PdfKitStatus::kOk) font = {true, "Arial", regular, item.fontSize};
}

void DrawItem(PdfTextCanvas& canvas, const StampItem& item)
{
    if (item.type == StampItem::Type::kSingleLine) {
        canvas.WriteText(item.x, item.y, item.value);
        return;
    }
    if (item.type != StampItem::Type::kFramedText) return;
    double width = item.right - item.left;
    const double height = item.top - item.bottom;
    double x = item.left;
    double y = item.top;
    switch (item.rotation) {
    case 90:
    case -270:
        width = height;
        y = item.bottom;
        break;
    case 180:
    case -180:
        x = item.right;
        y = item.bottom;
        break;
    case 270:
    case -90:
        width = height;
        x = item.right;
        break;
    default: break;
    }
    canvas.SaveState();
    canvas.RotateAbout(item.rotation, x, y);
    canvas.WriteTextInRect(x, y, width, static_cast<PdfTextAlign>(item.align), item.value);  // an empty box draws nothing
    canvas.RestoreState();
}

}  // namespace

int16_t QVRModifyPDFFile(const std::string& sourcePath, const std::string& json, const std::string& outputPath,
                         const std::string& progressMessage, int32_t noCompression, PdfToolProgress* progress)
{
    PdfToolProgress* shown = progressMessage.empty() ? nullptr : progress;
    ProgressSteps steps(shown, progressMessage);
    steps.ShowAlways(0);
    auto close = [&](int16_t status) {
        if (shown != nullptr) shown->Update("", -1);
        return status;
    };

    PdfDocument document;
    const std::string normalised = NormalisedToolPath(sourcePath);
    const PdfKitStatus opened = FitsToolPathBuffer(normalised) ? document.Open(normalised) : PdfKitStatus::kCannotOpen;
    if (opened == PdfKitStatus::kNoMemory) return close(kStampNoInstance);
    if (opened != PdfKitStatus::kOk) return close(kStampCannotOpen);

    StampRequest request;
    int16_t status = ReadStampRequest(json, request);
    if (status != kPdfToolOK) return close(status);
    const int32_t pages = document.PageCount();
    for (const StampItem& item : request.items)
        if (item.page < 1 || item.page > pages) return close(kStampJsonInvalid);

    if (!request.hasVersion) status = kStampNoVersion;
    else if (!request.hasText) status = kStampNoText;
    if (status == kPdfToolOK && request.version == 1) {
        StampFont font;
        std::unique_ptr<PdfTextCanvas> canvas;
        int32_t openPage = 0;
        const auto count = static_cast<int32_t>(request.items.size());
        for (int32_t index = 0; index < count; ++index) {
            const StampItem& item = request.items[static_cast<size_t>(index)];
            if (item.page != openPage) {
                if (canvas && canvas->PlaceOn(document, openPage) != PdfKitStatus::kOk)
                    return close(kStampCannotWriteOutput);
                PdfRect media;
                document.GetPageBox(item.page, PdfBox::kMedia, media);
                canvas = std::make_unique<PdfTextCanvas>(media.Width(), media.Height());
                if (font.set) canvas->SetFont(font.family, font.style, font.size);
                openPage = item.page;
            }
            ApplyFont(*canvas, font, item);
            DrawItem(*canvas, item);
            steps.Show(static_cast<int32_t>(static_cast<int64_t>(index) * 100 / count));
        }
        if (canvas && canvas->PlaceOn(document, openPage) != PdfKitStatus::kOk) return close(kStampCannotWriteOutput);
        steps.Show(100);
    }

    SetImposerProducer(document);
    const int16_t written = WriteResultFile(document, outputPath, sourcePath,
                                            {kStampCannotCreateOutput, kStampCannotWriteOutput},
                                            ToolWriteOptions(noCompression));
    return close(written != kPdfToolOK ? written : status);
}
