// The pictures that a PDF file holds (image objects, and inline pictures in the content of its pages, forms,
// patterns and Type 3 glyphs), read through qpdf without decoding them, so that a placed PDF or EPS file whose
// pictures would take more memory than a picture may is refused before poppler draws it.
// Its source includes qpdf and the standard library only, because qpdf's headers do not build as C++20 with
// every compiler the project uses.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace PdfPictureSizes {

struct PictureSize {
    int64_t width = 0;
    int64_t height = 0;
    int64_t channels = 0;  // bytes a pixel of the picture's samples (at least 1)
};

// The sizes of the file's pictures as their dictionaries declare them; false when qpdf cannot read the file
// (poppler, which may repair more, then decides).
bool ListPictures(const uint8_t* data, size_t size, std::vector<PictureSize>& pictures);

}  // namespace PdfPictureSizes
