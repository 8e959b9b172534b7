// PNG pictures, through cairo's reader (libpng).
#include "host/output/place/PictureImport_Decoders.h"

#include <cairo.h>

#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

namespace PictureImport {

namespace {

// Reads a PNG from memory in two stages. DecodePNG first takes size and resolution straight from
// the chunks, which is enough for a header-only request, and then lets cairo decode the pixels,
// pulling the bytes through a callback whose position is kept in the reader struct. The size check
// comes before cairo is called, so an oversized picture is refused undecoded.
struct ByteReader {
    std::span<const uint8_t> bytes;
    size_t offset = 0;
};

// Gives the full length or an error, never a part. The offset therefore never passes the end, and
// the subtraction cannot wrap.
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
    // Chunks start after the 8 signature bytes; each has 12 bytes around its data: length, type
    // and checksum.
    size_t offset = 8;
    while (offset + 12 <= bytes.size()) {
        const uint32_t length = (uint32_t(bytes[offset]) << 24) | (uint32_t(bytes[offset + 1]) << 16) |
                                (uint32_t(bytes[offset + 2]) << 8) | bytes[offset + 3];
        const std::string_view type(reinterpret_cast<const char*>(bytes.data() + offset + 4), 4);
        if (length > bytes.size() - offset - 12) return;
        // The data starts at offset + 8: two 4-byte densities, then the unit byte at offset + 16,
        // where 1 means the metre.
        if (type == "pHYs" && length == 9 && bytes[offset + 16] == 1) {
            auto u32 = [&](size_t at) {
                return (uint32_t(bytes[at]) << 24) | (uint32_t(bytes[at + 1]) << 16) | (uint32_t(bytes[at + 2]) << 8) | bytes[at + 3];
            };
            const double px = u32(offset + 8), py = u32(offset + 12);
            if (px > 0 && py > 0) {
                // Pixels per metre become pixels per inch: 2835 gives about 72.
                x = px * 0.0254;
                y = py * 0.0254;
            }
            return;
        }
        // The PNG standard places pHYs before the image data, so the search can end here.
        if (type == "IDAT" || type == "IEND") return;
        offset += 12 + length;
    }
}

// The size that a PNG's header (its IHDR chunk, first after the signature) gives.
bool ReadPNGSize(std::span<const uint8_t> bytes, int64_t& width, int64_t& height, std::string& error)
{
    // 29 bytes cover the signature, the chunk's length and type, and its 13 data bytes; width lies
    // at 16, height at 20.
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

}  // namespace

namespace [[gnu::visibility("hidden")]] formats {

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
    // On failure cairo returns an error surface, not null, so the status decides.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        error = std::string("the PNG picture cannot be read: ") + cairo_status_to_string(cairo_surface_status(surface));
        cairo_surface_destroy(surface);
        return false;
    }
    picture.surface.reset(surface, cairo_surface_destroy);
    return true;
}

}  // namespace formats

}  // namespace PictureImport
