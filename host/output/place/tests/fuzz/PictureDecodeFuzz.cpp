// Fuzz target of the readers of placed files: the kind detection, the PNG, JPEG and TIFF decoders (with the
// PNG resolution chunk reader, the header-only size and the reduced decoding), the PDF opening with its page boxes
// and its pictures' size limit, and the placed document's page reader. Any input is either read (a picture with
// its pixels, a PDF with pages whose boxes have area) or refused with a message; no picture takes more memory
// than the limit of one (the seeds hold files that claim pictures of gigabytes).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <vector>

#include "host/output/place/PictureImport.h"

namespace {

void Require(bool condition, const char* what)
{
    if (condition) return;
    std::fprintf(stderr, "PictureDecodeFuzz: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::span<const uint8_t> bytes(data, size);
    const PlacedKind kind = PictureImport::DetectKind(bytes);
    std::string error;
    switch (kind) {
    case PlacedKind::kPNG:
    case PlacedKind::kJPEG:
    case PlacedKind::kTIFF: {
        PictureImport::RasterPicture picture;
        if (PictureImport::DecodeRaster(bytes, kind, picture, error)) {
            Require(picture.Width() > 0 && picture.Height() > 0, "a decoded picture without pixels");
            Require(picture.Bounds().right > 0 && picture.Bounds().bottom > 0, "a decoded picture without a box");
            // Its size from the header alone, and a decoding reduced as far as the decoder goes: the same box.
            PictureImport::RasterPicture size, reduced;
            Require(PictureImport::ReadRasterSize(bytes, kind, size, error), "a decoded picture whose header is refused");
            Require(size.Bounds() == picture.Bounds(), "the header gives another box than the decoding");
            if (PictureImport::DecodeRaster(bytes, kind, reduced, error, PictureImport::RasterRequest{1, 1}))
                Require(reduced.Bounds() == picture.Bounds() && reduced.Width() <= picture.Width(), "a reduced decoding of another box");
        } else {
            Require(!error.empty(), "a refused picture without a message");
        }
        break;
    }
    case PlacedKind::kPDF: {
        PictureImport::PDFFile pdf;
        if (pdf.Open(std::vector<uint8_t>(bytes.begin(), bytes.end()), error)) {
            Require(pdf.GetPageCount() > 0, "an opened PDF without pages");
            PMRect box;
            for (int32_t crop = 2; crop <= 6; ++crop)
                if (pdf.GetCropBox(0, crop, box)) Require(box.right > box.left && box.bottom > box.top, "a page box without area");
        } else {
            Require(!error.empty(), "a refused PDF without a message");
        }
        break;
    }
    case PlacedKind::kDocument: {
        PMRect box;
        int32_t pages = 0;
        if (PictureImport::ReadDocumentPages(bytes, box, pages, error)) Require(pages > 0, "a document without pages");
        else Require(!error.empty(), "a refused document without a message");
        break;
    }
    default:
        // Every decoder also meets bytes that are not its own.
        for (const PlacedKind other : {PlacedKind::kPNG, PlacedKind::kJPEG, PlacedKind::kTIFF}) {
            PictureImport::RasterPicture picture;
            if (!PictureImport::DecodeRaster(bytes, other, picture, error)) Require(!error.empty(), "a refusal without a message");
        }
        break;
    }
    return 0;
}
