// JPEG pictures, through libjpeg.
#include "host/output/place/PictureImport_Decoders.h"

#include <cairo.h>

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>

#include <jpeglib.h>

namespace PictureImport {

namespace {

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

}  // namespace

namespace [[gnu::visibility("hidden")]] formats {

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

}  // namespace formats

}  // namespace PictureImport
