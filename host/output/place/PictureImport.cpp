// Reading of the files that are placed: which kind a file is, its bytes, the pictures' limit and the choice of
// their decoder, and what placing needs to know of a file. Each format is read in a source of its own: PNG, JPEG
// and TIFF pictures (PictureImport_Decoders.h), PDF pages (PictureImport_PDF.cpp), EPS files
// (PictureImport_EPS.cpp) and placed documents (PictureImport_Document.cpp).
#include "host/output/place/PictureImport.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/output/place/PictureImport_Decoders.h"

// A placed file goes through ReadPictureInfo: it loads the whole file, lets DetectKind classify
// the bytes, and measures the box in the way that kind needs. Pictures go through ReadRasterSize
// and then a trial DecodeRaster, both passing the same checks on size and kind. EPS files become a
// PDF first and join the PDF path, and documents are measured from their JSON. The functions here
// keep no state between calls, and a failure comes back as false with its message in error.
const char* PlacedKindName(PlacedKind kind)
{
    switch (kind) {
    case PlacedKind::kPNG: return "png";
    case PlacedKind::kJPEG: return "jpeg";
    case PlacedKind::kTIFF: return "tiff";
    case PlacedKind::kPDF: return "pdf";
    case PlacedKind::kEPS: return "eps";
    case PlacedKind::kDocument: return "document";
    case PlacedKind::kNone: break;
    }
    return "none";
}

namespace PictureImport {

namespace {

// The size is compared first, so a head shorter than the text is never read past its end.
bool StartsWith(std::span<const uint8_t> bytes, std::string_view text)
{
    return bytes.size() >= text.size() && std::memcmp(bytes.data(), text.data(), text.size()) == 0;
}

// Matched byte for byte from the first byte: a file with a space before the brace or another key
// first is not taken for a document.
constexpr std::string_view kDocumentFormatLine = "{\"format\":\"Veldspinner document\"";

}  // namespace

// Signatures fixed at the first byte are tried before the loose search for "%PDF-", so a PNG file
// that carries that text in its first bytes stays a PNG.
PlacedKind DetectKind(std::span<const uint8_t> head)
{
    static constexpr uint8_t kPNG[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    static constexpr uint8_t kEPSBinary[] = {0xC5, 0xD0, 0xD3, 0xC6};
    if (head.size() >= sizeof kPNG && std::memcmp(head.data(), kPNG, sizeof kPNG) == 0) return PlacedKind::kPNG;
    if (head.size() >= 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF) return PlacedKind::kJPEG;
    // The lengths are given because the marks contain a zero byte: without them the views would
    // end there, and "MM" alone would pass for a TIFF.
    if (StartsWith(head, std::string_view("II*\0", 4)) || StartsWith(head, std::string_view("MM\0*", 4))) return PlacedKind::kTIFF;
    if (head.size() >= sizeof kEPSBinary && std::memcmp(head.data(), kEPSBinary, sizeof kEPSBinary) == 0) return PlacedKind::kEPS;
    if (StartsWith(head, "%!PS")) return PlacedKind::kEPS;
    if (StartsWith(head, kDocumentFormatLine)) return PlacedKind::kDocument;
    // A view of the head, not a copy. The mark must lie wholly within these bytes, so it can begin
    // at offset 1019 at the latest.
    const std::string_view text(reinterpret_cast<const char*>(head.data()), std::min<size_t>(head.size(), 1024));
    if (text.find("%PDF-") != std::string_view::npos) return PlacedKind::kPDF;
    return PlacedKind::kNone;
}

bool ReadFileBytes(const std::string& path, std::vector<uint8_t>& bytes, std::string& error)
{
    std::error_code code;
    const auto size = std::filesystem::file_size(path, code);
    if (code) {
        error = "the file \"" + path + "\" cannot be found";
        return false;
    }
    // Checked before the buffer is sized, so an oversized file costs no memory; a file of exactly
    // the limit passes.
    if (size > kMaxPlacedFileSize) {
        error = "the file \"" + path + "\" is too large to place";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "the file \"" + path + "\" cannot be read";
        return false;
    }
    bytes.resize(size);
    in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(size));
    // A file that became shorter after its size was taken keeps only the bytes really read,
    // without a tail of zeros.
    bytes.resize(size_t(in.gcount()));
    return true;
}

int32_t RasterPicture::Width() const { return surface ? cairo_image_surface_get_width(surface.get()) : 0; }
int32_t RasterPicture::Height() const { return surface ? cairo_image_surface_get_height(surface.get()) : 0; }
PMRect RasterPicture::Bounds() const
{
    // The file's size is preferred so that a reduced decode does not shrink the box: 3000 pixels
    // at 300 dpi, decoded as 750, still give 3000 * 72 / 300 = 720 points.
    const double width = fileWidth > 0 ? fileWidth : Width(), height = fileHeight > 0 ? fileHeight : Height();
    return {0, 0, width * 72.0 / xResolution, height * 72.0 / yResolution};
}
size_t RasterPicture::ByteSize() const
{
    return surface ? size_t(cairo_image_surface_get_stride(surface.get())) * size_t(Height()) : 0;
}

bool CheckPictureSize(int64_t width, int64_t height, int64_t channels, std::string& error)
{
    // The sides are tested before the product, which keeps the 64-bit multiplication small. With 4
    // channels, 11585 x 11585 takes 536,848,900 bytes and fits in 536,870,912; 11586 x 11586 does
    // not.
    const bool fits = width > 0 && height > 0 && width <= kMaxPictureSide && height <= kMaxPictureSide &&
                      width * height * std::max<int64_t>(channels, 1) <= kMaxPictureBytes;
    if (!fits) {
        error = "the picture is too large (" + std::to_string(width) + " x " + std::to_string(height) + " pixels";
        // Explains a refusal that the sides alone would not: 10000 x 10000 fits at 4 bytes a pixel
        // but not at 8.
        if (channels > 4) error += ", " + std::to_string(channels) + " bytes a pixel";
        error += "): at most " + std::to_string(kMaxPictureSide) + " pixels a side and " +
                 std::to_string(kMaxPictureBytes >> 20) + " MB are decoded";
    }
    return fits;
}

bool DecodeRaster(std::span<const uint8_t> bytes, PlacedKind kind, RasterPicture& picture, std::string& error,
                  const RasterRequest& request)
{
    // Emptied first, so a reused object keeps nothing of its earlier picture, even for a kind
    // refused below.
    picture = RasterPicture();
    switch (kind) {
    case PlacedKind::kPNG: return formats::DecodePNG(bytes, picture, error, false);
    case PlacedKind::kJPEG: return formats::DecodeJPEG(bytes, picture, error, false, request);
    case PlacedKind::kTIFF: return formats::DecodeTIFF(bytes, picture, error, false);
    default: error = "not a picture of pixels"; return false;
    }
}

// Runs the same decoders as DecodeRaster with headerOnly set, so both apply one set of header
// rules.
bool ReadRasterSize(std::span<const uint8_t> bytes, PlacedKind kind, RasterPicture& size, std::string& error)
{
    size = RasterPicture();
    switch (kind) {
    case PlacedKind::kPNG: return formats::DecodePNG(bytes, size, error, true);
    case PlacedKind::kJPEG: return formats::DecodeJPEG(bytes, size, error, true, {});
    case PlacedKind::kTIFF: return formats::DecodeTIFF(bytes, size, error, true);
    default: error = "not a picture of pixels"; return false;
    }
}

// The info is only meaningful on true: kind and page count may already be set when a later step
// fails. Pages count from 0, and pictures ignore both pageIndex and crop.
bool ReadPictureInfo(const std::string& path, int32_t pageIndex, int32_t crop, PictureInfo& info, std::string& error)
{
    info = PictureInfo();
    std::vector<uint8_t> bytes;
    if (!ReadFileBytes(path, bytes, error)) return false;
    info.kind = DetectKind(bytes);
    switch (info.kind) {
    case PlacedKind::kPNG:
    case PlacedKind::kJPEG:
    case PlacedKind::kTIFF: {
        // The box from the header (a picture past the limit is refused there, before anything is decoded), then
        // decoded to see that it can be: a JPEG picture at its smallest reduction, which reads all of its data.
        RasterPicture size, picture;
        if (!ReadRasterSize(bytes, info.kind, size, error)) return false;
        if (!DecodeRaster(bytes, info.kind, picture, error, RasterRequest{1, 1})) return false;
        info.bounds = size.Bounds();
        info.pageCount = 1;
        return true;
    }
    case PlacedKind::kEPS:
    case PlacedKind::kPDF: {
        if (info.kind == PlacedKind::kEPS) {
            const std::string converted = ConvertedEPSPath(path);
            if (converted.empty()) {
                error = "no temporary folder for the EPS file's conversion";
                return false;
            }
            // The converted name depends on the EPS file's path, size and time, so an existing
            // file is reused and an edited EPS is converted again.
            if (!std::filesystem::exists(converted) && !ConvertEPSToPDF(path, converted, error)) return false;
            if (!ReadFileBytes(converted, bytes, error)) return false;
            // The conversion has one page, already cropped to the EPS box, so the caller's page
            // and crop do not apply.
            pageIndex = 0;
            crop = kCropMedia;
        }
        PDFFile pdf;
        // The bytes move into the PDFFile, which keeps them while open; they must not be used
        // after this.
        if (!pdf.Open(std::move(bytes), error)) return false;
        info.pageCount = pdf.GetPageCount();
        PMRect box;
        if (!pdf.GetCropBox(pageIndex, crop, box)) {
            error = "the PDF file has no page " + std::to_string(pageIndex + 1) + " (it has " + std::to_string(info.pageCount) + ")";
            return false;
        }
        // Only the size is kept, moved to the origin: a box from (50, 100) to (350, 500) becomes
        // 300 x 400.
        info.bounds = {0, 0, box.right - box.left, box.bottom - box.top};
        return true;
    }
    case PlacedKind::kDocument: {
        PMRect box;
        if (!ReadDocumentPages(bytes, box, info.pageCount, error)) return false;
        // One box serves every page of a document, so the index is checked for range but does not
        // select a size.
        if (pageIndex < 0 || pageIndex >= info.pageCount) {
            error = "the document has no page " + std::to_string(pageIndex + 1) + " (it has " + std::to_string(info.pageCount) + ")";
            return false;
        }
        info.bounds = box;
        return true;
    }
    case PlacedKind::kNone: break;
    }
    error = "the file \"" + path + "\" is of a kind that cannot be placed";
    return false;
}

}  // namespace PictureImport
