// The independent reader of the oracle tests: symbols drawn into grey bitmaps and decoded by zxing-cpp.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "matrixcodes/ModuleMatrix.h"

// A grey bitmap, row by row from the top: 0 black, 255 white.
struct GreyImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;

    GreyImage() = default;
    GreyImage(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * static_cast<size_t>(h), 255) {}
    uint8_t& At(int x, int y) { return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)]; }
};

// The matrix drawn with modules of the given size in pixels and a white margin of `quiet` modules.
GreyImage DrawMatrix(const ModuleMatrix& matrix, int moduleWidth, int moduleHeight, int quiet);
// The image with a white margin of the given pixels on every side.
GreyImage WithMargin(const GreyImage& image, int margin);

struct ReadSymbol {
    bool found = false;
    std::string bytes;   // the decoded content as bytes, without character-set conversion
    std::string error;   // why nothing was read
};
// Reads a symbol of the symbology (0 QR Code, 1 Data Matrix, 2 PDF417) in the image.
ReadSymbol ReadImage(const GreyImage& image, int32_t symbology);
// Draws the matrix as printed (square modules for QR Code and Data Matrix, rows three modules high for PDF417,
// a quiet zone around it) and reads it.
ReadSymbol ReadMatrix(const ModuleMatrix& matrix, int32_t symbology);

// A binary (P5) PGM file; an empty image when it cannot be read.
GreyImage ReadPGM(const std::string& path);
