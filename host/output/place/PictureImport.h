// Reading of the files that are placed: which kind a file is (from its first bytes, never its name), the box it
// brings into a frame, and its decoded pixels or its PDF page. Pictures are decoded by their own libraries
// (PNG through cairo's libpng reader, JPEG through libjpeg, TIFF through libtiff), PDF pages are read through
// poppler, EPS files are turned into PDF by Ghostscript (run with -dSAFER and a time limit) and then read as PDF,
// and host documents by their own file's setup. A damaged or cut file gives a clear message, never a crash.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "host/base/PMRect.h"
#include "host/output/place/IPlacedContent.h"

typedef struct _PopplerDocument PopplerDocument;
typedef struct _PopplerPage PopplerPage;
namespace poppler {
class document;
}

namespace PictureImport {

// The host's crop values of PDF pages (the order of the PDF place preferences' crop setting).
enum CropValue : int32_t {
    kCropBBoxVisibleLayers = 0,
    kCropBBoxVisibleLayersOld = 1,  // read as kCropBBoxVisibleLayers
    kCropArt = 2,
    kCropCrop = 3,
    kCropTrim = 4,
    kCropBleed = 5,
    kCropMedia = 6,
    kCropBBoxAllLayers = 7,
};

// Kind of the bytes: PNG, JPEG and TIFF by their signatures, PDF by "%PDF-" in the first 1,024 bytes, EPS by
// "%!PS" or the binary EPS header, a host document by its format line; kNone for anything else.
PlacedKind DetectKind(std::span<const uint8_t> head);
// The whole file's bytes; false with a message when it cannot be read or is larger than the limit.
bool ReadFileBytes(const std::string& path, std::vector<uint8_t>& bytes, std::string& error);
constexpr size_t kMaxPlacedFileSize = size_t(1) << 30;

// A decoded picture: premultiplied ARGB32 pixels, and its resolution (dots per inch, 72 when the file gives none).
// A picture decoded at a reduced size keeps the pixel size of its file, which gives its box.
struct RasterPicture {
    std::shared_ptr<cairo_surface_t> surface;
    double xResolution = 72;
    double yResolution = 72;
    int32_t fileWidth = 0;   // the pixels of the file
    int32_t fileHeight = 0;
    int32_t Width() const;   // the pixels decoded
    int32_t Height() const;
    // The picture's box in points: the file's pixels at its resolution.
    PMRect Bounds() const;
    // The bytes its pixels take.
    size_t ByteSize() const;
};

// Every picture that is decoded (placed PNG, JPEG and TIFF files, and the pictures inside placed PDF and EPS
// files) is checked against one limit before a decoder allocates for it: its width x height x channels (bytes a
// pixel, at least the 4 of the decoded pixels) may not pass kMaxPictureBytes, nor a side 32,767 pixels (cairo's
// limit). False with a message naming the size otherwise.
constexpr int64_t kMaxPictureBytes = int64_t(1) << 29;
constexpr int64_t kMaxPictureSide = 32767;
bool CheckPictureSize(int64_t width, int64_t height, int64_t channels, std::string& error);

// The pixels a drawing needs (0 for the file's own size). JPEG pictures are decoded at the smallest of libjpeg's
// reductions (1/2, 1/4, 1/8) that still gives them, and a JPEG picture past the limit at a reduction that fits;
// PNG and TIFF decoders cannot reduce while decoding, and are decoded whole.
struct RasterRequest {
    int32_t width = 0;
    int32_t height = 0;
};
// Decodes PNG, JPEG or TIFF bytes.
bool DecodeRaster(std::span<const uint8_t> bytes, PlacedKind kind, RasterPicture& picture, std::string& error,
                  const RasterRequest& request = {});
// The pixel size of PNG, JPEG or TIFF bytes from their header, and their resolution, without decoding.
bool ReadRasterSize(std::span<const uint8_t> bytes, PlacedKind kind, RasterPicture& size, std::string& error);

// An opened PDF file: poppler's document, the page count and the boxes of each page in PDF user space.
class PDFFile {
public:
    PDFFile();
    ~PDFFile();
    PDFFile(const PDFFile&) = delete;
    PDFFile& operator=(const PDFFile&) = delete;
    // Opens the bytes (kept while the file is open). False with a message for bytes that poppler cannot read, a
    // file with no pages or an encrypted file.
    bool Open(std::vector<uint8_t> bytes, std::string& error);
    int32_t GetPageCount() const;
    // The bytes of the file kept while it is open.
    size_t ByteSize() const { return fBytes.size(); }
    // The box of the page for the crop value (PDF user space: x to the right, y upwards; left, bottom in
    // left/top, right, top in right/bottom); the bounding-box crops measure what the page draws. False when the
    // page does not exist.
    bool GetCropBox(int32_t pageIndex, int32_t crop, PMRect& box) const;
    // Draws the page into the context so that the box of the crop value has its top-left corner at (0, 0) and
    // y grows downwards; nothing outside the box is clipped here. A white box is laid first when the
    // background is not transparent.
    bool DrawPage(cairo_t* context, int32_t pageIndex, int32_t crop, bool transparentBackground) const;
    // The fonts the page uses, each once: its name (without a subset's tag) and whether the file carries it.
    struct PageFont {
        std::string name;
        bool embedded = false;
        bool operator==(const PageFont&) const = default;
    };
    std::vector<PageFont> GetPageFonts(int32_t pageIndex) const;

private:
    std::vector<uint8_t> fBytes;
    // poppler's C++ reading of the file (page boxes, fonts), open as long as its drawing one.
    std::unique_ptr<poppler::document> fReader;
    PopplerDocument* fDocument = nullptr;
    struct Boxes {
        PMRect media, crop, bleed, trim, art;
    };
    std::vector<Boxes> fBoxes;
    bool BoxOf(int32_t pageIndex, int32_t crop, PMRect& box) const;
};

// The page box of a placed document file (its page size) and its page count.
bool ReadDocumentPages(std::span<const uint8_t> bytes, PMRect& pageBox, int32_t& pageCount, std::string& error);

// Converts an EPS file into a one-page PDF file with Ghostscript (-dSAFER, -dEPSCrop), which is stopped after the
// time limit. False with a message when Ghostscript is missing, fails or runs out of time.
bool ConvertEPSToPDF(const std::string& epsPath, const std::string& pdfPath, std::string& error, int32_t timeoutSeconds = 30);

// What placing needs to know of a file: its kind, its box in points for the page and crop asked for, and its
// page count. For EPS files the converted PDF is written into the cache folder. False with a message for a
// missing, unknown or damaged file, or a page that the file does not have.
struct PictureInfo {
    PlacedKind kind = PlacedKind::kNone;
    PMRect bounds;
    int32_t pageCount = 0;
};
bool ReadPictureInfo(const std::string& path, int32_t pageIndex, int32_t crop, PictureInfo& info, std::string& error);

// The converted file of an EPS file (for its path, size and time), in a folder of the process's own that goes
// when the process ends; empty when no such folder can be made. The folder is locked while the process lives;
// making it first removes the folders of processes that ended without removing theirs.
std::string ConvertedEPSPath(const std::string& epsPath);

// Removes the conversion folders in temporaryFolder that no living process holds (a process killed outright
// leaves its folder behind): only folders of this user named as conversion folders are, and only those not
// changed for minimumAgeSeconds (a folder just made is locked a moment later).
void RemoveStaleConversionFolders(const std::filesystem::path& temporaryFolder, int32_t minimumAgeSeconds = 60);

}  // namespace PictureImport
