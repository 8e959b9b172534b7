/*
 * Turns module matrices and PGM files into 8-bit grey bitmaps and has zxing-cpp decode them. A
 * matrix runs through ReadMatrix, which picks a scale for the symbology, draws it with DrawMatrix
 * and hands the bitmap to ReadImage. Bitmaps from ReadPGM or WithMargin can go to ReadImage
 * directly. A failed decode comes back as a result with found false and the reason in error.
 */
#include "matrixcodes/tests/oracle/SymbolReader.h"

// Has to stand before the ZXing include, as a macro affects only headers read after it.
#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "matrixcodes/SymbolParams.h"

GreyImage DrawMatrix(const ModuleMatrix& matrix, int moduleWidth, int moduleHeight, int quiet)
{
    // The bitmap starts all white, so only dark modules are painted. With 21 columns, a quiet zone
    // of 4 and modules 4 pixels wide, the width is (21 + 8) * 4 = 116 and module 0 starts at pixel
    // 16.
    GreyImage image((matrix.columns + 2 * quiet) * moduleWidth, (matrix.rows + 2 * quiet) * moduleHeight);
    for (int32_t row = 0; row < matrix.rows; ++row) {
        for (int32_t column = 0; column < matrix.columns; ++column) {
            if (!matrix.Dark(row, column)) continue;
            for (int y = 0; y < moduleHeight; ++y) {
                for (int x = 0; x < moduleWidth; ++x) {
                    image.At((column + quiet) * moduleWidth + x, (row + quiet) * moduleHeight + y) = 0;
                }
            }
        }
    }
    return image;
}

GreyImage WithMargin(const GreyImage& image, int margin)
{
    GreyImage out(image.width + 2 * margin, image.height + 2 * margin);
    for (int y = 0; y < image.height; ++y) {
        // Source and target rows differ in length: for width 10 and margin 2, out.width is 14 and
        // row 0 lands at index 2 * 14 + 2 = 30.
        std::copy_n(image.pixels.begin() + static_cast<ptrdiff_t>(y) * image.width, image.width,
                    out.pixels.begin() + static_cast<ptrdiff_t>(y + margin) * out.width + margin);
    }
    return out;
}

ReadSymbol ReadImage(const GreyImage& image, int32_t symbology)
{
    ReadSymbol read;
    // Any symbology other than the two tested below is read as QR Code.
    ZXing::BarcodeFormat format = ZXing::BarcodeFormat::QRCode;
    if (symbology == kSymbologyDataMatrix) format = ZXing::BarcodeFormat::DataMatrix;
    if (symbology == kSymbologyPDF417) format = ZXing::BarcodeFormat::PDF417;
    ZXing::DecodeHints hints;
    hints.setFormats(format);
    hints.setTryHarder(true);
    hints.setTryRotate(false);
    // The view borrows the pixels without copying them, so the image must outlive the read.
    const ZXing::ImageView view(image.pixels.data(), image.width, image.height, ZXing::ImageFormat::Lum);
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    if (!result.isValid()) {
        read.error = "zxing-cpp read nothing (" + ZXing::ToString(result.error()) + ")";
        return read;
    }
    read.found = true;
    read.bytes.assign(result.bytes().begin(), result.bytes().end());
    return read;
}

ReadSymbol ReadMatrix(const ModuleMatrix& matrix, int32_t symbology)
{
    const bool pdf = symbology == kSymbologyPDF417;
    return ReadImage(DrawMatrix(matrix, pdf ? 2 : 4, pdf ? 6 : 4, pdf ? 2 : 4), symbology);
}

GreyImage ReadPGM(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // The header's fields, separated by white space, with comment lines ("#" to the line's end) between them.
    auto field = [&in]() {
        std::string word;
        // A word starting with # drops the rest of its line. A missing or non-numeric field
        // becomes 0 through atoi, which the check below refuses.
        while (in >> word && word[0] == '#') {
            std::string rest;
            std::getline(in, rest);
        }
        return word;
    };
    const std::string magic = field();
    const int width = std::atoi(field().c_str());
    const int height = std::atoi(field().c_str());
    const int maximum = std::atoi(field().c_str());
    // Takes just the one white-space byte that ends the header; skipping more could swallow pixels
    // whose values look like white space.
    in.get();
    if (magic != "P5" || width <= 0 || height <= 0 || maximum != 255) return {};
    GreyImage image(width, height);
    in.read(reinterpret_cast<char*>(image.pixels.data()), static_cast<std::streamsize>(image.pixels.size()));
    // A file with too few pixels fails the read and gives an empty image, not a partly filled one.
    return in ? image : GreyImage();
}
