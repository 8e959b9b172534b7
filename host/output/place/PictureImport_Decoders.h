// Private to the picture readers' sources (PictureImport.cpp and PictureImport_<format>.cpp): one decoder per
// format of pixels, each in a source of its own (PictureImport_PNG.cpp, PictureImport_JPEG.cpp,
// PictureImport_TIFF.cpp), which DecodeRaster and ReadRasterSize choose among by the file's kind. PDF pages
// (PictureImport_PDF.cpp), EPS files (PictureImport_EPS.cpp) and placed documents (PictureImport_Document.cpp)
// are read through PictureImport.h. The decoders are not exported from the host's library.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "host/output/place/PictureImport.h"

namespace PictureImport {
namespace [[gnu::visibility("hidden")]] formats {

// Each decodes the bytes into the picture, or with headerOnly reads its pixel size and resolution alone (a
// picture past the limit of CheckPictureSize is refused either way). False with a message otherwise.
bool DecodePNG(std::span<const uint8_t> bytes, RasterPicture& picture, std::string& error, bool headerOnly);
// JPEG pictures are decoded at the reduction that the request and the limit ask for (RasterRequest).
bool DecodeJPEG(std::span<const uint8_t> bytes, RasterPicture& picture, std::string& error, bool headerOnly,
                const RasterRequest& wanted);
bool DecodeTIFF(std::span<const uint8_t> bytes, RasterPicture& picture, std::string& error, bool headerOnly);

}  // namespace formats
}  // namespace PictureImport
