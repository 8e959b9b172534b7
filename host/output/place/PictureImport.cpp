#include "host/output/place/PictureImport.h"

#include <algorithm>
#include <cstdarg>
#include <chrono>
#include <csetjmp>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include <fcntl.h>
#include <jpeglib.h>
#include <poppler.h>
#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-font.h>
#include <poppler/cpp/poppler-global.h>
#include <poppler/cpp/poppler-page.h>
#include <pthread.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <tiffio.h>
#include <time.h>
#include <unistd.h>

#include "host/doc/JsonText.h"
#include "host/output/place/PdfPictureSizes.h"

extern char** environ;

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

bool StartsWith(std::span<const uint8_t> bytes, std::string_view text)
{
    return bytes.size() >= text.size() && std::memcmp(bytes.data(), text.data(), text.size()) == 0;
}

constexpr std::string_view kDocumentFormatLine = "{\"format\":\"Veldspinner document\"";

// ---- PNG, through cairo's reader (libpng) ----

struct ByteReader {
    std::span<const uint8_t> bytes;
    size_t offset = 0;
};

cairo_status_t ReadPNGBytes(void* closure, unsigned char* data, unsigned int length)
{
    auto* reader = static_cast<ByteReader*>(closure);
    if (reader->bytes.size() - reader->offset < length) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(data, reader->bytes.data() + reader->offset, length);
    reader->offset += length;
    return CAIRO_STATUS_SUCCESS;
}

// The resolution that a PNG's pHYs chunk gives (pixels per metre), read from the chunk list; 72 without one.
void ReadPNGResolution(std::span<const uint8_t> bytes, double& x, double& y)
{
    size_t offset = 8;
    while (offset + 12 <= bytes.size()) {
        const uint32_t length = (uint32_t(bytes[offset]) << 24) | (uint32_t(bytes[offset + 1]) << 16) |
                                (uint32_t(bytes[offset + 2]) << 8) | bytes[offset + 3];
        const std::string_view type(reinterpret_cast<const char*>(bytes.data() + offset + 4), 4);
        if (length > bytes.size() - offset - 12) return;
        if (type == "pHYs" && length == 9 && bytes[offset + 16] == 1) {
            auto u32 = [&](size_t at) {
                return (uint32_t(bytes[at]) << 24) | (uint32_t(bytes[at + 1]) << 16) | (uint32_t(bytes[at + 2]) << 8) | bytes[at + 3];
            };
            const double px = u32(offset + 8), py = u32(offset + 12);
            if (px > 0 && py > 0) {
                x = px * 0.0254;
                y = py * 0.0254;
            }
            return;
        }
        if (type == "IDAT" || type == "IEND") return;
        offset += 12 + length;
    }
}

// The size that a PNG's header (its IHDR chunk, first after the signature) gives.
bool ReadPNGSize(std::span<const uint8_t> bytes, int64_t& width, int64_t& height, std::string& error)
{
    if (bytes.size() < 8 + 8 + 13 || std::memcmp(bytes.data() + 12, "IHDR", 4) != 0) {
        error = "the PNG picture cannot be read: it has no header";
        return false;
    }
    auto u32 = [&](size_t at) {
        return (uint32_t(bytes[at]) << 24) | (uint32_t(bytes[at + 1]) << 16) | (uint32_t(bytes[at + 2]) << 8) | bytes[at + 3];
    };
    width = u32(16);
    height = u32(20);
    return true;
}

bool DecodePNG(std::span<const uint8_t> bytes, RasterPicture& picture, std::string& error, bool headerOnly)
{
    int64_t width = 0, height = 0;
    if (!ReadPNGSize(bytes, width, height, error)) return false;
    if (!CheckPictureSize(width, height, 4, error)) return false;
    ReadPNGResolution(bytes, picture.xResolution, picture.yResolution);
    picture.fileWidth = int32_t(width);
    picture.fileHeight = int32_t(height);
    if (headerOnly) return true;
    ByteReader reader{bytes};
    cairo_surface_t* surface = cairo_image_surface_create_from_png_stream(ReadPNGBytes, &reader);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        error = std::string("the PNG picture cannot be read: ") + cairo_status_to_string(cairo_surface_status(surface));
        cairo_surface_destroy(surface);
        return false;
    }
    picture.surface.reset(surface, cairo_surface_destroy);
    return true;
}

// ---- JPEG, through libjpeg ----

struct JPEGError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void JPEGErrorExit(j_common_ptr info)
{
    auto* error = reinterpret_cast<JPEGError*>(info->err);
    info->err->format_message(info, error->message);
    std::longjmp(error->jump, 1);
}

void JPEGNoMessage(j_common_ptr, int) {}

// Decodes into the surface's pixels. Only plain C objects live in this function, so the jump of an error skips
// no destructor; the surface is made by the caller's callback before the scan lines are read.
struct JPEGTarget {
    unsigned char* pixels = nullptr;
    int stride = 0;
    cairo_surface_t* surface = nullptr;
    int width = 0;
    int height = 0;
    int densityUnit = 0;
    int xDensity = 0;
    int yDensity = 0;
};

// What the caller asks of the decoding, and what it learns before the pixels (plain values: read after a jump).
struct JPEGRequest {
    bool headerOnly = false;
    int wantWidth = 0;
    int wantHeight = 0;
    int fileWidth = 0;
    int fileHeight = 0;
};

// The reduction (1, 2, 4 or 8) that libjpeg decodes with: the smallest picture that still has the pixels asked
// for, and one that fits the limit when the whole picture would not.
unsigned ChooseJPEGReduction(int64_t width, int64_t height, const JPEGRequest& request)
{
    unsigned reduction = 1;
    if (request.wantWidth > 0 && request.wantHeight > 0)
        while (reduction < 8 && width / (reduction * 2) >= request.wantWidth && height / (reduction * 2) >= request.wantHeight)
            reduction *= 2;
    auto reduced = [&](int64_t side) { return (side + reduction - 1) / reduction; };
    while (reduction < 8 && (reduced(width) * reduced(height) * 4 > kMaxPictureBytes || reduced(width) > kMaxPictureSide ||
                             reduced(height) > kMaxPictureSide))
        reduction *= 2;
    return reduction;
}

bool DecodeJPEGInto(const uint8_t* data, size_t size, JPEGTarget& target, JPEGRequest& request, char* message)
{
    jpeg_decompress_struct info;
    JPEGError error;
    // Set after setjmp and read after the jump: volatile, so that the jump sees its current value.
    unsigned char* volatile row = nullptr;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = JPEGErrorExit;
    error.manager.emit_message = JPEGNoMessage;
    error.message[0] = 0;
    if (setjmp(error.jump)) {
        std::snprintf(message, JMSG_LENGTH_MAX, "%s", error.message);
        std::free(row);
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    // libjpeg's own allocations (a progressive file's coefficients, its buffers) stop at the limit too.
    info.mem->max_memory_to_use = long(kMaxPictureBytes);
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    request.fileWidth = int(info.image_width);
    request.fileHeight = int(info.image_height);
    target.densityUnit = info.density_unit;
    target.xDensity = info.X_density;
    target.yDensity = info.Y_density;
    {
        // A progressive file keeps the whole picture's coefficients (two bytes a sample) whatever the reduction.
        const int64_t width = info.image_width, height = info.image_height;
        // Past the side limit nothing is decoded; past the byte limit the picture is decoded reduced (below).
        std::string refusal;
        const bool tooWide = width > kMaxPictureSide || height > kMaxPictureSide;
        if ((tooWide && !CheckPictureSize(width, height, 4, refusal)) ||
            (jpeg_has_multiple_scans(&info) && !CheckPictureSize(width, height, int64_t(info.num_components) * 2, refusal))) {
            std::snprintf(message, JMSG_LENGTH_MAX, "%s", refusal.c_str());
            jpeg_destroy_decompress(&info);
            return false;
        }
        if (request.headerOnly) {
            jpeg_destroy_decompress(&info);
            return true;
        }
        info.scale_num = 1;
        info.scale_denom = ChooseJPEGReduction(width, height, request);
    }
    info.out_color_space = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK ? JCS_CMYK : JCS_RGB;
    jpeg_calc_output_dimensions(&info);
    {
        std::string refusal;
        if (!CheckPictureSize(info.output_width, info.output_height, 4, refusal)) {
            std::snprintf(message, JMSG_LENGTH_MAX, "%s", refusal.c_str());
            jpeg_destroy_decompress(&info);
            return false;
        }
    }
    jpeg_start_decompress(&info);
    target.width = static_cast<int>(info.output_width);
    target.height = static_cast<int>(info.output_height);
    target.surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, target.width, target.height);
    if (cairo_surface_status(target.surface) != CAIRO_STATUS_SUCCESS) {
        std::snprintf(message, JMSG_LENGTH_MAX, "no memory for the picture");
        jpeg_destroy_decompress(&info);
        return false;
    }
    target.pixels = cairo_image_surface_get_data(target.surface);
    target.stride = cairo_image_surface_get_stride(target.surface);
    const int components = info.output_components;
    row = static_cast<unsigned char*>(std::malloc(size_t(target.width) * size_t(components)));
    if (!row) {
        std::snprintf(message, JMSG_LENGTH_MAX, "no memory for the picture");
        jpeg_destroy_decompress(&info);
        return false;
    }
    // Adobe's CMYK JPEG files store the inks inverted; both kinds are turned into RGB plainly.
    const bool inverted = info.saw_Adobe_marker;
    while (info.output_scanline < info.output_height) {
        const int y = static_cast<int>(info.output_scanline);
        JSAMPROW rows[1] = {row};
        jpeg_read_scanlines(&info, rows, 1);
        auto* out = reinterpret_cast<uint32_t*>(target.pixels + size_t(y) * size_t(target.stride));
        for (int x = 0; x < target.width; ++x) {
            const unsigned char* p = row + size_t(x) * size_t(components);
            uint32_t r, g, b;
            if (components == 4) {
                const uint32_t c = inverted ? 255u - p[0] : p[0], m = inverted ? 255u - p[1] : p[1];
                const uint32_t yy = inverted ? 255u - p[2] : p[2], k = inverted ? 255u - p[3] : p[3];
                r = (255 - c) * (255 - k) / 255;
                g = (255 - m) * (255 - k) / 255;
                b = (255 - yy) * (255 - k) / 255;
            } else if (components == 3) {
                r = p[0], g = p[1], b = p[2];
            } else {
                r = g = b = p[0];
            }
            out[x] = 0xFF000000u | (r << 16) | (g << 8) | b;
        }
    }
    jpeg_finish_decompress(&info);
    std::free(row);
    row = nullptr;
    jpeg_destroy_decompress(&info);
    return true;
}

bool DecodeJPEG(std::span<const uint8_t> bytes, RasterPicture& picture, std::string& error, bool headerOnly,
                const RasterRequest& wanted)
{
    JPEGTarget target;
    JPEGRequest request;
    request.headerOnly = headerOnly;
    request.wantWidth = wanted.width;
    request.wantHeight = wanted.height;
    char message[JMSG_LENGTH_MAX] = {0};
    const bool ok = DecodeJPEGInto(bytes.data(), bytes.size(), target, request, message);
    if (!ok) {
        if (target.surface) cairo_surface_destroy(target.surface);
        error = std::string("the JPEG picture cannot be read: ") + message;
        return false;
    }
    picture.fileWidth = request.fileWidth;
    picture.fileHeight = request.fileHeight;
    if (target.surface) {
        cairo_surface_mark_dirty(target.surface);
        picture.surface.reset(target.surface, cairo_surface_destroy);
    }
    if (target.xDensity > 0 && target.yDensity > 0 && (target.densityUnit == 1 || target.densityUnit == 2)) {
        const double factor = target.densityUnit == 2 ? 2.54 : 1;
        picture.xResolution = target.xDensity * factor;
        picture.yResolution = target.yDensity * factor;
    }
    return true;
}

// ---- TIFF, through libtiff over the bytes in memory ----

struct TIFFMemory {
    std::span<const uint8_t> bytes;
    toff_t offset = 0;
};

tmsize_t TIFFMemRead(thandle_t handle, void* buffer, tmsize_t size)
{
    auto* memory = static_cast<TIFFMemory*>(handle);
    if (size <= 0 || memory->offset >= memory->bytes.size()) return 0;
    const size_t count = std::min<size_t>(size_t(size), memory->bytes.size() - size_t(memory->offset));
    std::memcpy(buffer, memory->bytes.data() + memory->offset, count);
    memory->offset += count;
    return tmsize_t(count);
}
tmsize_t TIFFMemWrite(thandle_t, void*, tmsize_t) { return 0; }
toff_t TIFFMemSeek(thandle_t handle, toff_t offset, int whence)
{
    auto* memory = static_cast<TIFFMemory*>(handle);
    toff_t base = 0;
    if (whence == SEEK_CUR) base = memory->offset;
    if (whence == SEEK_END) base = memory->bytes.size();
    if (offset > UINT64_MAX - base) return toff_t(-1);
    memory->offset = base + offset;
    return memory->offset;
}
int TIFFMemClose(thandle_t) { return 0; }
toff_t TIFFMemSize(thandle_t handle) { return static_cast<TIFFMemory*>(handle)->bytes.size(); }
int TIFFMemMap(thandle_t, void**, toff_t*) { return 0; }
void TIFFMemUnmap(thandle_t, void*, toff_t) {}

// The last message libtiff gave on this thread.
thread_local std::string gTIFFMessage;

std::string& TIFFMessage() { return gTIFFMessage; }
void TIFFNoteError(const char*, const char* format, va_list args)
{
    char text[512];
    std::vsnprintf(text, sizeof text, format, args);
    if (TIFFMessage().empty()) TIFFMessage() = text;
}
void TIFFQuiet(const char*, const char*, va_list) {}

bool DecodeTIFF(std::span<const uint8_t> bytes, RasterPicture& picture, std::string& error, bool headerOnly)
{
    static const bool handlersSet = [] {
        TIFFSetErrorHandler(TIFFNoteError);
        TIFFSetWarningHandler(TIFFQuiet);
        return true;
    }();
    (void)handlersSet;
    TIFFMessage().clear();
    TIFFMemory memory{bytes};
    // libtiff's own allocations (strip and tile buffers, tag arrays) stop at the limit of a picture.
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (!options) {
        error = "no memory for the TIFF picture";
        return false;
    }
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, tmsize_t(kMaxPictureBytes));
    TIFF* tiff = TIFFClientOpenExt("picture", "rm", &memory, TIFFMemRead, TIFFMemWrite, TIFFMemSeek, TIFFMemClose,
                                   TIFFMemSize, TIFFMemMap, TIFFMemUnmap, options);
    TIFFOpenOptionsFree(options);
    if (!tiff) {
        error = "the TIFF picture cannot be read: " + (TIFFMessage().empty() ? std::string("not a TIFF file") : TIFFMessage());
        return false;
    }
    uint32_t width = 0, height = 0;
    uint16_t samples = 1, bits = 1;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
    if (width == 0 || height == 0) {
        TIFFClose(tiff);
        error = "the TIFF picture has no usable size (" + std::to_string(width) + " x " + std::to_string(height) + " pixels)";
        return false;
    }
    // The file's bytes a pixel, or the 4 of the decoded pixels when they are more.
    const int64_t channels = std::max<int64_t>(4, (int64_t(samples) * bits + 7) / 8);
    if (!CheckPictureSize(width, height, channels, error)) {
        TIFFClose(tiff);
        error = "the TIFF picture cannot be read: " + error;
        return false;
    }
    float xres = 0, yres = 0;
    uint16_t unit = RESUNIT_INCH;
    const bool hasX = TIFFGetField(tiff, TIFFTAG_XRESOLUTION, &xres) == 1;
    const bool hasY = TIFFGetField(tiff, TIFFTAG_YRESOLUTION, &yres) == 1;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_RESOLUTIONUNIT, &unit);
    if (hasX && hasY && xres > 0 && yres > 0 && unit != RESUNIT_NONE) {
        const double factor = unit == RESUNIT_CENTIMETER ? 2.54 : 1;
        picture.xResolution = xres * factor;
        picture.yResolution = yres * factor;
    }
    picture.fileWidth = int32_t(width);
    picture.fileHeight = int32_t(height);
    if (headerOnly) {
        TIFFClose(tiff);
        return true;
    }
    // libtiff decodes straight into the surface's pixels (4 bytes a pixel, rows without padding), which are then
    // turned from its ABGR into cairo's ARGB in place.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(width), int(height));
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS ||
        cairo_image_surface_get_stride(surface) != int(width) * 4) {
        cairo_surface_destroy(surface);
        TIFFClose(tiff);
        error = "no memory for the TIFF picture";
        return false;
    }
    cairo_surface_flush(surface);
    auto* pixels = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(surface));
    if (!TIFFReadRGBAImageOriented(tiff, width, height, pixels, ORIENTATION_TOPLEFT, 0)) {
        error = "the TIFF picture cannot be read: " + (TIFFMessage().empty() ? std::string("damaged image data") : TIFFMessage());
        TIFFClose(tiff);
        cairo_surface_destroy(surface);
        return false;
    }
    TIFFClose(tiff);
    const size_t count = size_t(width) * height;
    for (size_t i = 0; i < count; ++i) {
        // libtiff gives ABGR with premultiplied alpha for associated alpha; cairo wants premultiplied ARGB.
        const uint32_t p = pixels[i];
        const uint32_t r = TIFFGetR(p), g = TIFFGetG(p), b = TIFFGetB(p), a = TIFFGetA(p);
        pixels[i] = (a << 24) | (std::min(r, a) << 16) | (std::min(g, a) << 8) | std::min(b, a);
    }
    cairo_surface_mark_dirty(surface);
    picture.surface.reset(surface, cairo_surface_destroy);
    return true;
}

PMRect FromPoppler(const poppler::rectf& r) { return {r.x(), r.y(), r.x() + r.width(), r.y() + r.height()}; }

bool Empty(const PMRect& r) { return !(r.right > r.left) || !(r.bottom > r.top); }

}  // namespace

PlacedKind DetectKind(std::span<const uint8_t> head)
{
    static constexpr uint8_t kPNG[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    static constexpr uint8_t kEPSBinary[] = {0xC5, 0xD0, 0xD3, 0xC6};
    if (head.size() >= sizeof kPNG && std::memcmp(head.data(), kPNG, sizeof kPNG) == 0) return PlacedKind::kPNG;
    if (head.size() >= 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF) return PlacedKind::kJPEG;
    if (StartsWith(head, std::string_view("II*\0", 4)) || StartsWith(head, std::string_view("MM\0*", 4))) return PlacedKind::kTIFF;
    if (head.size() >= sizeof kEPSBinary && std::memcmp(head.data(), kEPSBinary, sizeof kEPSBinary) == 0) return PlacedKind::kEPS;
    if (StartsWith(head, "%!PS")) return PlacedKind::kEPS;
    if (StartsWith(head, kDocumentFormatLine)) return PlacedKind::kDocument;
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
    bytes.resize(size_t(in.gcount()));
    return true;
}

int32_t RasterPicture::Width() const { return surface ? cairo_image_surface_get_width(surface.get()) : 0; }
int32_t RasterPicture::Height() const { return surface ? cairo_image_surface_get_height(surface.get()) : 0; }
PMRect RasterPicture::Bounds() const
{
    const double width = fileWidth > 0 ? fileWidth : Width(), height = fileHeight > 0 ? fileHeight : Height();
    return {0, 0, width * 72.0 / xResolution, height * 72.0 / yResolution};
}
size_t RasterPicture::ByteSize() const
{
    return surface ? size_t(cairo_image_surface_get_stride(surface.get())) * size_t(Height()) : 0;
}

bool CheckPictureSize(int64_t width, int64_t height, int64_t channels, std::string& error)
{
    const bool fits = width > 0 && height > 0 && width <= kMaxPictureSide && height <= kMaxPictureSide &&
                      width * height * std::max<int64_t>(channels, 1) <= kMaxPictureBytes;
    if (!fits) {
        error = "the picture is too large (" + std::to_string(width) + " x " + std::to_string(height) + " pixels";
        if (channels > 4) error += ", " + std::to_string(channels) + " bytes a pixel";
        error += "): at most " + std::to_string(kMaxPictureSide) + " pixels a side and " +
                 std::to_string(kMaxPictureBytes >> 20) + " MB are decoded";
    }
    return fits;
}

bool DecodeRaster(std::span<const uint8_t> bytes, PlacedKind kind, RasterPicture& picture, std::string& error,
                  const RasterRequest& request)
{
    picture = RasterPicture();
    switch (kind) {
    case PlacedKind::kPNG: return DecodePNG(bytes, picture, error, false);
    case PlacedKind::kJPEG: return DecodeJPEG(bytes, picture, error, false, request);
    case PlacedKind::kTIFF: return DecodeTIFF(bytes, picture, error, false);
    default: error = "not a picture of pixels"; return false;
    }
}

bool ReadRasterSize(std::span<const uint8_t> bytes, PlacedKind kind, RasterPicture& size, std::string& error)
{
    size = RasterPicture();
    switch (kind) {
    case PlacedKind::kPNG: return DecodePNG(bytes, size, error, true);
    case PlacedKind::kJPEG: return DecodeJPEG(bytes, size, error, true, {});
    case PlacedKind::kTIFF: return DecodeTIFF(bytes, size, error, true);
    default: error = "not a picture of pixels"; return false;
    }
}

PDFFile::PDFFile() = default;

PDFFile::~PDFFile()
{
    if (fDocument) g_object_unref(fDocument);
    fReader.reset();
}

bool PDFFile::Open(std::vector<uint8_t> bytes, std::string& error)
{
    fBytes = std::move(bytes);
    if (fBytes.empty() || fBytes.size() > size_t(INT32_MAX)) {
        error = "the PDF file is empty or too large";
        return false;
    }
    // poppler's own messages about damaged files are not printed: the caller gets the message below.
    static const bool quiet = [] {
        poppler::set_debug_error_function([](const std::string&, void*) {}, nullptr);
        return true;
    }();
    (void)quiet;
    // The boxes through poppler's C++ interface, the drawing through its cairo one.
    fReader.reset(poppler::document::load_from_raw_data(reinterpret_cast<const char*>(fBytes.data()), int(fBytes.size())));
    poppler::document* boxes = fReader.get();
    if (!boxes || boxes->is_locked()) {
        error = boxes ? "the PDF file is protected by a password" : "the PDF file is damaged and cannot be read";
        return false;
    }
    const int pages = boxes->pages();
    if (pages <= 0) {
        error = "the PDF file has no pages";
        return false;
    }
    for (int i = 0; i < pages; ++i) {
        std::unique_ptr<poppler::page> page(boxes->create_page(i));
        if (!page) {
            error = "page " + std::to_string(i + 1) + " of the PDF file is damaged";
            return false;
        }
        fBoxes.push_back({FromPoppler(page->page_rect(poppler::media_box)), FromPoppler(page->page_rect(poppler::crop_box)),
                          FromPoppler(page->page_rect(poppler::bleed_box)), FromPoppler(page->page_rect(poppler::trim_box)),
                          FromPoppler(page->page_rect(poppler::art_box))});
    }
    GBytes* data = g_bytes_new_static(fBytes.data(), fBytes.size());
    GError* gerror = nullptr;
    fDocument = poppler_document_new_from_bytes(data, nullptr, &gerror);
    g_bytes_unref(data);
    if (!fDocument) {
        error = std::string("the PDF file cannot be read: ") + (gerror ? gerror->message : "damaged");
        if (gerror) g_error_free(gerror);
        return false;
    }
    if (poppler_document_get_n_pages(fDocument) != pages) {
        error = "the PDF file is damaged: its page count is not clear";
        return false;
    }
    // Its pictures, which poppler decodes whole when it draws them, are held to the limit of a picture.
    std::vector<PdfPictureSizes::PictureSize> pictures;
    if (PdfPictureSizes::ListPictures(fBytes.data(), fBytes.size(), pictures)) {
        for (const auto& picture : pictures) {
            std::string refusal;
            if (picture.width > 0 && picture.height > 0 &&
                !CheckPictureSize(picture.width, picture.height, std::max<int64_t>(4, picture.channels), refusal)) {
                error = "the PDF file holds a picture that cannot be drawn: " + refusal;
                return false;
            }
        }
    }
    return true;
}

int32_t PDFFile::GetPageCount() const { return fDocument ? int32_t(fBoxes.size()) : 0; }

bool PDFFile::BoxOf(int32_t pageIndex, int32_t crop, PMRect& box) const
{
    if (!fDocument || pageIndex < 0 || pageIndex >= GetPageCount()) return false;
    const Boxes& boxes = fBoxes[size_t(pageIndex)];
    switch (crop) {
    case kCropArt: box = boxes.art; break;
    case kCropTrim: box = boxes.trim; break;
    case kCropBleed: box = boxes.bleed; break;
    case kCropMedia: box = boxes.media; break;
    default: box = boxes.crop; break;
    }
    if (Empty(box)) box = boxes.crop;
    if (Empty(box)) box = boxes.media;
    return !Empty(box);
}

bool PDFFile::GetCropBox(int32_t pageIndex, int32_t crop, PMRect& box) const
{
    if (!BoxOf(pageIndex, crop, box)) return false;
    if (crop != kCropBBoxVisibleLayers && crop != kCropBBoxVisibleLayersOld && crop != kCropBBoxAllLayers) return true;
    // The bounding box: what the page draws, measured on a recording of the page within its crop box.
    const PMRect cropBox = box;
    cairo_surface_t* recording = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr);
    cairo_t* context = cairo_create(recording);
    PopplerPage* page = poppler_document_get_page(fDocument, pageIndex);
    if (page) {
        poppler_page_render(page, context);
        g_object_unref(page);
    }
    cairo_destroy(context);
    double x = 0, y = 0, w = 0, h = 0;
    cairo_recording_surface_ink_extents(recording, &x, &y, &w, &h);
    cairo_surface_destroy(recording);
    if (w > 0 && h > 0) {
        // Recording space: the crop box's top-left at (0, 0), y downwards.
        const double left = std::max(x, 0.0), top = std::max(y, 0.0);
        const double right = std::min(x + w, cropBox.right - cropBox.left), bottom = std::min(y + h, cropBox.bottom - cropBox.top);
        if (right > left && bottom > top)
            box = {cropBox.left + left, cropBox.bottom - bottom, cropBox.left + right, cropBox.bottom - top};
    }
    return true;
}

bool PDFFile::DrawPage(cairo_t* context, int32_t pageIndex, int32_t crop, bool transparentBackground) const
{
    PMRect box;
    if (!GetCropBox(pageIndex, crop, box)) return false;
    const Boxes& boxes = fBoxes[size_t(pageIndex)];
    const PMRect& cropBox = Empty(boxes.crop) ? boxes.media : boxes.crop;
    PopplerPage* page = poppler_document_get_page(fDocument, pageIndex);
    if (!page) return false;
    cairo_save(context);
    // poppler draws with the crop box's top-left corner at (0, 0).
    const double left = box.left - cropBox.left, top = cropBox.bottom - box.bottom;
    cairo_translate(context, -left, -top);
    if (!transparentBackground) {
        cairo_rectangle(context, left, top, box.right - box.left, box.bottom - box.top);
        cairo_set_source_rgb(context, 1, 1, 1);
        cairo_fill(context);
    }
    poppler_page_render(page, context);
    cairo_restore(context);
    g_object_unref(page);
    return true;
}

std::vector<PDFFile::PageFont> PDFFile::GetPageFonts(int32_t pageIndex) const
{
    std::vector<PageFont> fonts;
    if (!fReader || !fDocument || pageIndex < 0 || pageIndex >= GetPageCount()) return fonts;
    std::unique_ptr<poppler::font_iterator> pages(fReader->create_font_iterator(pageIndex));
    if (!pages || !pages->has_next()) return fonts;
    for (const poppler::font_info& font : pages->next()) {
        std::string name = font.name();
        // A subset's name carries a tag of six capitals and a plus sign before the font's own name.
        if (name.size() > 7 && name[6] == '+' &&
            std::all_of(name.begin(), name.begin() + 6, [](char c) { return c >= 'A' && c <= 'Z'; }))
            name.erase(0, 7);
        if (name.empty()) continue;
        const PageFont entry{name, font.is_embedded()};
        if (std::find(fonts.begin(), fonts.end(), entry) == fonts.end()) fonts.push_back(entry);
    }
    return fonts;
}

bool ReadDocumentPages(std::span<const uint8_t> bytes, PMRect& pageBox, int32_t& pageCount, std::string& error)
{
    JsonDocument json;
    if (!json.Parse(std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()))) {
        error = "the document file is damaged";
        return false;
    }
    const JsonValue root = json.Root();
    const JsonValue objects = root.Get("objects");
    const uint32_t rootUID = root.Get("root").GetUint32();
    // The document object: its setup gives the page size, its spreads the pages.
    std::map<uint32_t, JsonValue> byUID;
    for (size_t i = 0; i < objects.Size(); ++i) byUID[objects.At(i).Get("uid").GetUint32()] = objects.At(i);
    const auto document = byUID.find(rootUID);
    if (document == byUID.end()) {
        error = "the document file has no document object";
        return false;
    }
    const JsonValue setup = document->second.Get("setup");
    const double width = setup.Get("pageWidth").GetDouble(), height = setup.Get("pageHeight").GetDouble();
    if (!(width > 0) || !(height > 0)) {
        error = "the document file has no page size";
        return false;
    }
    pageBox = {0, 0, width, height};
    pageCount = 0;
    const JsonValue spreads = document->second.Get("spreads").Get("uids");
    for (size_t i = 0; i < spreads.Size(); ++i) {
        const auto spread = byUID.find(spreads.At(i).GetUint32());
        if (spread == byUID.end()) continue;
        const auto layer = byUID.find(spread->second.Get("hierarchy").Get("children").At(0).GetUint32());
        if (layer == byUID.end()) continue;
        const JsonValue children = layer->second.Get("hierarchy").Get("children");
        for (size_t c = 0; c < children.Size(); ++c) {
            const auto child = byUID.find(children.At(c).GetUint32());
            if (child != byUID.end() && child->second.Get("class").GetString() == "0x50F") ++pageCount;
        }
    }
    if (pageCount == 0) {
        error = "the document file has no pages";
        return false;
    }
    return true;
}

namespace {

// The folder of the converted files and the Ghostscript run under way, where a signal handler can read them
// without allocating or locking.
struct EPSCleanup {
    char folder[4096] = {};
    volatile sig_atomic_t ghostscript = 0;  // the process group of the Ghostscript run under way, 0 when none
    bool handlersInstalled = false;
    struct sigaction previousInterrupt {};
    struct sigaction previousTerminate {};
};

EPSCleanup gCleanup;

EPSCleanup& Cleanup() { return gCleanup; }

// Removes the files directly inside a folder, then the folder, with async-signal-safe calls only (the folder
// holds only the converted files and Ghostscript's own temporary files, no folders).
void RemoveFlatFolder(const char* path)
{
    if (!path[0]) return;
    const int folder = open(path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder >= 0) {
        alignas(8) char buffer[4096];
        for (;;) {
            const long got = syscall(SYS_getdents64, folder, buffer, sizeof buffer);
            if (got <= 0) break;
            for (long at = 0; at < got;) {
                // struct linux_dirent64: inode (8), offset (8), record length (2), type (1), name.
                unsigned short length = 0;
                std::memcpy(&length, buffer + at + 16, sizeof length);
                const char* name = buffer + at + 19;
                if (!(name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))) unlinkat(folder, name, 0);
                if (length == 0) break;
                at += length;
            }
        }
        close(folder);
    }
    rmdir(path);
}

// SIGINT or SIGTERM: Ghostscript's process group is killed and waited for, the folder removed; then the signal's
// earlier handling is put back and the signal raised again, so that the process ends as it would have.
void CleanUpOnSignal(int signal)
{
    EPSCleanup& cleanup = Cleanup();
    const pid_t group = cleanup.ghostscript;
    if (group > 0) {
        kill(-group, SIGKILL);
        int status = 0;
        waitpid(group, &status, 0);
        cleanup.ghostscript = 0;
    }
    RemoveFlatFolder(cleanup.folder);
    cleanup.folder[0] = 0;
    sigaction(signal, signal == SIGINT ? &cleanup.previousInterrupt : &cleanup.previousTerminate, nullptr);
    raise(signal);
}

void InstallCleanupHandler(int signal, struct sigaction* previous)
{
    struct sigaction current {};
    if (sigaction(signal, nullptr, &current) != 0 || current.sa_handler == SIG_IGN) {
        *previous = current;
        return;  // a run in the background keeps ignoring it
    }
    struct sigaction action {};
    action.sa_handler = CleanUpOnSignal;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, previous);
}

void InstallCleanupHandlers()
{
    EPSCleanup& cleanup = Cleanup();
    if (cleanup.handlersInstalled) return;
    cleanup.handlersInstalled = true;
    InstallCleanupHandler(SIGINT, &cleanup.previousInterrupt);
    InstallCleanupHandler(SIGTERM, &cleanup.previousTerminate);
}

// Ghostscript is run from the system's own folders only, never found through PATH: the first of these that holds
// an executable gs, looked for once.
const std::string& GhostscriptProgram()
{
    static const std::string program = [] {
        for (const char* candidate : {"/usr/bin/gs", "/usr/local/bin/gs", "/bin/gs"})
            if (access(candidate, X_OK) == 0) return std::string(candidate);
        return std::string();
    }();
    return program;
}

}  // namespace

bool ConvertEPSToPDF(const std::string& epsPath, const std::string& pdfPath, std::string& error, int32_t timeoutSeconds)
{
    const std::string& program = GhostscriptProgram();
    if (program.empty()) {
        error = "Ghostscript (gs) is not installed: the EPS file cannot be placed";
        return false;
    }
    // Absolute paths: a name that begins with "-" or "%" (Ghostscript's devices, "%pipe%") is never read as one.
    std::error_code code;
    const std::string input = std::filesystem::absolute(epsPath, code).string();
    const std::string output = "-sOutputFile=" + std::filesystem::absolute(pdfPath, code).string();
    if (code) {
        error = "the EPS file's path cannot be resolved";
        return false;
    }
    const char* argv[] = {"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-dEPSCrop", "-sDEVICE=pdfwrite",
                          output.c_str(), "-f", input.c_str(), nullptr};
    // Under -dSAFER Ghostscript may still write and delete in its temporary folder; that is the output's own
    // folder here, so a file cannot reach anything else there.
    const std::string folder = std::filesystem::path(pdfPath).parent_path().string();
    std::vector<std::string> variables;
    for (char** entry = environ; entry && *entry; ++entry) {
        const std::string_view variable(*entry);
        if (variable.starts_with("TMPDIR=") || variable.starts_with("TEMP=") || variable.starts_with("TMP=")) continue;
        variables.emplace_back(variable);
    }
    variables.push_back("TMPDIR=" + (folder.empty() ? std::string(".") : folder));
    std::vector<char*> environment;
    for (std::string& variable : variables) environment.push_back(variable.data());
    environment.push_back(nullptr);

    // Ghostscript runs in a process group of its own (so that it and anything it starts are stopped together)
    // and is killed when this process ends, however it ends. Everything the child needs is made before the fork:
    // the child only makes async-signal-safe calls.
    InstallCleanupHandlers();
    const pid_t parent = getpid();
    sigset_t ending, previousMask;
    sigemptyset(&ending);
    sigaddset(&ending, SIGINT);
    sigaddset(&ending, SIGTERM);
    // A signal between the fork and noting the child would miss the child: held back until it is noted.
    pthread_sigmask(SIG_BLOCK, &ending, &previousMask);
    const pid_t child = fork();
    if (child == 0) {
        setpgid(0, 0);
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) _exit(127);  // the parent ended before the death signal was asked for
        const int devnull = open("/dev/null", O_RDWR);
        if (devnull < 0) _exit(127);
        dup2(devnull, 0);
        dup2(devnull, 1);
        dup2(devnull, 2);
        if (devnull > 2) close(devnull);
        struct sigaction defaults {};
        defaults.sa_handler = SIG_DFL;
        sigemptyset(&defaults.sa_mask);
        sigaction(SIGINT, &defaults, nullptr);
        sigaction(SIGTERM, &defaults, nullptr);
        sigprocmask(SIG_SETMASK, &previousMask, nullptr);
        execve(program.c_str(), const_cast<char* const*>(argv), environment.data());
        _exit(127);
    }
    if (child > 0) {
        setpgid(child, child);  // as the child does: whichever runs first, the group exists before a kill
        Cleanup().ghostscript = child;
    }
    pthread_sigmask(SIG_SETMASK, &previousMask, nullptr);
    if (child < 0) {
        error = "Ghostscript could not be started: " + std::string(std::strerror(errno));
        return false;
    }
    auto finish = [&]() {
        pthread_sigmask(SIG_BLOCK, &ending, &previousMask);
        Cleanup().ghostscript = 0;
        pthread_sigmask(SIG_SETMASK, &previousMask, nullptr);
    };
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    for (;;) {
        const pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child) break;
        if (done < 0 && errno == EINTR) continue;
        if (done < 0) {
            kill(-child, SIGKILL);
            finish();
            error = "Ghostscript could not be waited for";
            return false;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            kill(-child, SIGKILL);
            waitpid(child, &status, 0);
            finish();
            std::remove(pdfPath.c_str());
            error = "Ghostscript did not finish the EPS file within " + std::to_string(timeoutSeconds) + " seconds";
            return false;
        }
        const timespec pause{0, 5'000'000};
        nanosleep(&pause, nullptr);
    }
    finish();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || std::filesystem::file_size(pdfPath, code) == 0 || code) {
        std::remove(pdfPath.c_str());
        error = WIFEXITED(status) && WEXITSTATUS(status) == 127
                    ? "Ghostscript (" + program + ") could not be run: the EPS file cannot be placed"
                    : "the EPS file is damaged: Ghostscript could not read it";
        return false;
    }
    return true;
}

namespace {

// Made once for the process, when the first EPS file is converted.
std::filesystem::path gConvertedFolder;
// The conversion folder opened and locked (flock) for as long as the process lives: the lock goes with the
// process however it ends, which tells a later process that the folder's owner is gone.
int gConvertedFolderLock = -1;
constexpr const char* kConvertedFolderPrefix = "veldspinner-eps-";

std::filesystem::path& ConvertedFolder() { return gConvertedFolder; }

// The converted files go with the process.
void RemoveConvertedFolder()
{
    std::error_code code;
    if (!ConvertedFolder().empty()) std::filesystem::remove_all(ConvertedFolder(), code);
    Cleanup().folder[0] = 0;
}

}  // namespace

void RemoveStaleConversionFolders(const std::filesystem::path& temporaryFolder, int32_t minimumAgeSeconds)
{
    std::error_code code;
    std::filesystem::directory_iterator entries(temporaryFolder, code);
    if (code) return;
    const size_t prefixLength = std::strlen(kConvertedFolderPrefix);
    const time_t oldEnough = time(nullptr) - minimumAgeSeconds;
    for (const std::filesystem::directory_entry& entry : entries) {
        const std::string name = entry.path().filename().string();
        if (name.size() != prefixLength + 6 || name.compare(0, prefixLength, kConvertedFolderPrefix) != 0) continue;
        const std::string path = entry.path().string();
        // Only a folder itself (not a link to one) of this user, made long enough ago that its maker has locked it.
        struct stat seen {};
        if (lstat(path.c_str(), &seen) != 0 || !S_ISDIR(seen.st_mode) || seen.st_uid != geteuid() ||
            seen.st_mtime > oldEnough) {
            continue;
        }
        const int folder = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (folder < 0) continue;
        struct stat opened {};
        // Unlocked: no process holds it any more. It is removed under this process's lock, so that two processes
        // that look at once never both work on it.
        if (fstat(folder, &opened) == 0 && opened.st_dev == seen.st_dev && opened.st_ino == seen.st_ino &&
            flock(folder, LOCK_EX | LOCK_NB) == 0) {
            std::filesystem::remove_all(path, code);
        }
        close(folder);
    }
}

std::string ConvertedEPSPath(const std::string& epsPath)
{
    // One folder of the process's own, made with a name no one else can take first (mkdtemp, owner only). It is
    // removed when the process exits, and by SIGINT and SIGTERM; it is locked while the process lives, so that
    // one left behind by a process that was killed outright is found unlocked, and removed, by a later one.
    if (ConvertedFolder().empty() || !std::filesystem::is_directory(ConvertedFolder())) {
        std::error_code code;
        const std::filesystem::path temporaryFolder = std::filesystem::temp_directory_path(code);
        RemoveStaleConversionFolders(temporaryFolder);
        std::string pattern = (temporaryFolder / (std::string(kConvertedFolderPrefix) + "XXXXXX")).string();
        if (pattern.size() < sizeof Cleanup().folder && mkdtemp(pattern.data())) {
            if (gConvertedFolderLock >= 0) close(gConvertedFolderLock);
            gConvertedFolderLock = open(pattern.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (gConvertedFolderLock >= 0) flock(gConvertedFolderLock, LOCK_EX | LOCK_NB);  // new: nobody holds it
            if (ConvertedFolder().empty()) std::atexit(RemoveConvertedFolder);
            InstallCleanupHandlers();
            ConvertedFolder() = pattern;
            sigset_t ending, previousMask;
            sigemptyset(&ending);
            sigaddset(&ending, SIGINT);
            sigaddset(&ending, SIGTERM);
            pthread_sigmask(SIG_BLOCK, &ending, &previousMask);
            std::memcpy(Cleanup().folder, pattern.c_str(), pattern.size() + 1);
            pthread_sigmask(SIG_SETMASK, &previousMask, nullptr);
        }
    }
    const std::filesystem::path folder = ConvertedFolder();
    if (folder.empty()) return {};
    struct stat info {};
    std::string key = epsPath;
    if (stat(epsPath.c_str(), &info) == 0)
        key += "|" + std::to_string(info.st_size) + "|" + std::to_string(info.st_mtim.tv_sec) + "." + std::to_string(info.st_mtim.tv_nsec);
    char name[32];
    std::snprintf(name, sizeof name, "%016zx.pdf", std::hash<std::string>{}(key));
    return (folder / name).string();
}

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
            if (!std::filesystem::exists(converted) && !ConvertEPSToPDF(path, converted, error)) return false;
            if (!ReadFileBytes(converted, bytes, error)) return false;
            pageIndex = 0;
            crop = kCropMedia;
        }
        PDFFile pdf;
        if (!pdf.Open(std::move(bytes), error)) return false;
        info.pageCount = pdf.GetPageCount();
        PMRect box;
        if (!pdf.GetCropBox(pageIndex, crop, box)) {
            error = "the PDF file has no page " + std::to_string(pageIndex + 1) + " (it has " + std::to_string(info.pageCount) + ")";
            return false;
        }
        info.bounds = {0, 0, box.right - box.left, box.bottom - box.top};
        return true;
    }
    case PlacedKind::kDocument: {
        PMRect box;
        if (!ReadDocumentPages(bytes, box, info.pageCount, error)) return false;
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
