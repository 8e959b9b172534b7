// TIFF pictures, through libtiff over the bytes in memory.
#include "host/output/place/PictureImport_Decoders.h"

#include <cairo.h>

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <span>
#include <string>

#include <tiffio.h>

namespace PictureImport {

namespace {

// Decodes a TIFF from memory by giving libtiff a set of file callbacks that work on a byte span
// and an offset. DecodeTIFF opens it, checks the size from the tags, reads the resolution and,
// unless only the header is wanted, decodes into a cairo surface and reorders the colours there.
// Errors reach it through a message kept per thread, which it clears before each decode.
struct TIFFMemory {
    std::span<const uint8_t> bytes;
    toff_t offset = 0;
};

// Reads like a file: fewer bytes near the end, 0 at or past it. The offset is tested first because
// a seek may have left it beyond the end, where the subtraction would wrap.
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
// SEEK_SET keeps the base at 0. A position past the end is accepted, as in a file; a sum that
// would wrap is refused with -1 and leaves the offset unchanged.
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
// Nothing to release: the bytes belong to the caller and the struct to DecodeTIFF's stack.
int TIFFMemClose(thandle_t) { return 0; }
toff_t TIFFMemSize(thandle_t handle) { return static_cast<TIFFMemory*>(handle)->bytes.size(); }
// Returning 0 tells libtiff that there is no mapping, so it uses the read callback.
int TIFFMemMap(thandle_t, void**, toff_t*) { return 0; }
void TIFFMemUnmap(thandle_t, void*, toff_t) {}

// The last message libtiff gave on this thread.
thread_local std::string gTIFFMessage;

std::string& TIFFMessage() { return gTIFFMessage; }
// Keeps the first message after a clear, since later ones find the string filled. Text beyond 511
// characters is cut.
void TIFFNoteError(const char*, const char* format, va_list args)
{
    char text[512];
    std::vsnprintf(text, sizeof text, format, args);
    if (TIFFMessage().empty()) TIFFMessage() = text;
}
void TIFFQuiet(const char*, const char*, va_list) {}

}  // namespace

namespace [[gnu::visibility("hidden")]] formats {

bool DecodeTIFF(std::span<const uint8_t> bytes, RasterPicture& picture, std::string& error, bool headerOnly)
{
    // libtiff's handlers are global to the process, so they are set once, while the message they
    // fill is separate for each thread.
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
    // This caps each single allocation, not their sum.
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, tmsize_t(kMaxPictureBytes));
    // The name is only a label for messages; "r" opens for reading and "m" turns memory mapping
    // off.
    TIFF* tiff = TIFFClientOpenExt("picture", "rm", &memory, TIFFMemRead, TIFFMemWrite, TIFFMemSeek, TIFFMemClose,
                                   TIFFMemSize, TIFFMemMap, TIFFMemUnmap, options);
    TIFFOpenOptionsFree(options);
    if (!tiff) {
        error = "the TIFF picture cannot be read: " + (TIFFMessage().empty() ? std::string("not a TIFF file") : TIFFMessage());
        return false;
    }
    uint32_t width = 0, height = 0;
    uint16_t samples = 1, bits = 1;
    // A missing tag leaves its variable at 0, which the check below refuses.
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
    // Four samples of 16 bits give (64 + 7) / 8 = 8 bytes a pixel; one sample of 1 bit gives 1,
    // which is raised to 4.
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
    // Both densities and a real unit are needed; otherwise the picture keeps the resolution it
    // came with.
    if (hasX && hasY && xres > 0 && yres > 0 && unit != RESUNIT_NONE) {
        // Pixels per centimetre become pixels per inch: 100 gives 254.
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
    // libtiff writes the rows one after another, so a stride other than width * 4 would shift
    // every row after the first.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS ||
        cairo_image_surface_get_stride(surface) != int(width) * 4) {
        cairo_surface_destroy(surface);
        TIFFClose(tiff);
        error = "no memory for the TIFF picture";
        return false;
    }
    // cairo requires a flush before its pixels are touched directly, and the mark_dirty call
    // afterwards.
    cairo_surface_flush(surface);
    auto* pixels = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(surface));
    // The orientation puts the top row first, as cairo expects. The final 0 lets libtiff carry on
    // after an error in the image data.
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
        // A premultiplied colour may not exceed its alpha, hence the clamping: 0x80FF4020 has
        // alpha 80, blue FF, green 40 and red 20 in hex, and becomes 0x80204080.
        pixels[i] = (a << 24) | (std::min(r, a) << 16) | (std::min(g, a) << 8) | std::min(b, a);
    }
    cairo_surface_mark_dirty(surface);
    // The picture now owns the surface and releases it with cairo_surface_destroy.
    picture.surface.reset(surface, cairo_surface_destroy);
    return true;
}

}  // namespace formats

}  // namespace PictureImport
