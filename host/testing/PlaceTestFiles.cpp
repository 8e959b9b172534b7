/*
 * Makes small picture, PDF and EPS files whose size, density and colours a test can work out from
 * the arguments. The picture writers drive cairo, libjpeg and libtiff row by row or shape by
 * shape. WritePDF lays out a list of objects and hands it to PdfFileOfObjects, which numbers them
 * by position, so the references written into them must match the order in which they are added.
 */
#include "host/testing/PlaceTestFiles.h"

#include <cairo.h>
#include <jpeglib.h>
#include <tiffio.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

namespace PlaceTestFiles {

void WritePNG(const std::string& path, int width, int height, int border)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    // A new ARGB32 surface is fully transparent, so what this rectangle leaves out is the border.
    cairo_rectangle(cr, border, border, width - 2 * border, height - 2 * border);
    cairo_set_source_rgb(cr, 0, 0, 1);
    cairo_fill(cr);
    // Painted over the blue from the same corner: 40 x 20 with border 4 gives blue 32 x 12 and red
    // 16 x 6, both at (4, 4).
    cairo_rectangle(cr, border, border, (width - 2 * border) / 2, (height - 2 * border) / 2);
    cairo_set_source_rgb(cr, 1, 0, 0);
    cairo_fill(cr);
    cairo_destroy(cr);
    cairo_surface_write_to_png(surface, path.c_str());
    cairo_surface_destroy(surface);
}

void WriteJPEG(const std::string& path, int width, int height, int dpi)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    // Set before jpeg_create_compress, which already reports its own errors through it.
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // Needs the input colour space set above, and resets density and quality, so both are set
    // after it.
    jpeg_set_defaults(&info);
    if (dpi > 0) {
        // Unit 1 means dots per inch.
        info.density_unit = 1;
        info.X_density = UINT16(dpi);
        info.Y_density = UINT16(dpi);
    }
    jpeg_set_quality(&info, 95, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row(size_t(width) * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Integer thirds: a width of 10 makes columns 3 to 5 black.
            const bool middle = x >= width / 3 && x < 2 * width / 3 && y >= height / 3 && y < 2 * height / 3;
            row[size_t(x) * 3] = row[size_t(x) * 3 + 1] = row[size_t(x) * 3 + 2] = middle ? 0 : 255;
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    // Writes out the last buffered bytes, so it comes before fclose; libjpeg does not close the
    // file itself.
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::fclose(file);
}

void WriteTIFF(const std::string& path, int width, int height, double dpi)
{
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, uint32_t(width));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, uint32_t(height));
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    // The whole picture is one strip. The layout fields must be set before the first scanline is
    // written.
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, uint32_t(height));
    if (dpi > 0) {
        TIFFSetField(tiff, TIFFTAG_XRESOLUTION, float(dpi));
        TIFFSetField(tiff, TIFFTAG_YRESOLUTION, float(dpi));
        TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    }
    std::vector<unsigned char> row(size_t(width) * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            row[size_t(x) * 3] = 0;
            row[size_t(x) * 3 + 1] = 200;
            row[size_t(x) * 3 + 2] = 0;
        }
        TIFFWriteScanline(tiff, row.data(), uint32_t(y), 0);
    }
    TIFFClose(tiff);
}

namespace {
std::string Box(const char* name, const PMRect& r)
{
    // An empty box leaves its entry out of the page. Only the width is tested.
    if (!(r.right > r.left)) return "";
    std::ostringstream out;
    // PDF wants the lower edge second and the upper edge fourth, so top holds the smaller y here.
    out << " /" << name << " [" << r.left << " " << r.top << " " << r.right << " " << r.bottom << "]";
    return out.str();
}
}  // namespace

std::string PdfFileOfObjects(const std::vector<std::string>& objects)
{
    std::string text = "%PDF-1.4\n";
    std::vector<size_t> offsets;
    for (size_t i = 0; i < objects.size(); ++i) {
        // Taken before the object is appended, so it is the byte where "1 0 obj" begins: 9 for the
        // first object, just after the header line.
        offsets.push_back(text.size());
        text += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const size_t xref = text.size();
    // The count is one more than the objects, for the free entry of object 0 that heads the table.
    text += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (const size_t offset : offsets) {
        char line[24];
        // Each entry must be exactly 20 bytes, the space before the line end included, because
        // readers find entries by multiplying.
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
        text += line;
    }
    text += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) +
            "\n%%EOF\n";
    return text;
}

void WritePDF(const std::string& path, const std::vector<PDFPage>& pages)
{
    std::vector<std::string> objects;
    std::vector<std::string> fontObjects;
    const size_t count = pages.size();
    // 1 catalog, 2 pages, then per page: page object and content stream.
    objects.push_back("<< /Type /Catalog /Pages 2 0 R >>");
    std::string kids;
    // Page i is object 3 + 2i and its content 4 + 2i: two pages are objects 3 and 5, their
    // contents 4 and 6, and fonts start at 7.
    for (size_t i = 0; i < count; ++i) kids += std::to_string(3 + 2 * i) + " 0 R ";
    objects.push_back("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(count) + " >>");
    for (size_t i = 0; i < count; ++i) {
        const PDFPage& page = pages[i];
        // Fonts are objects after every page's two.
        std::string fonts;
        std::ostringstream text;
        for (size_t f = 0; f < page.fonts.size(); ++f) {
            // Here fontObjects holds only the fonts of earlier pages; this page's are added after
            // the loop, or they would be counted twice. With two pages, two fonts on the first and
            // one on the second, the numbers are 7, 8 and 9.
            fonts += "/F" + std::to_string(f) + " " + std::to_string(3 + 2 * count + fontObjects.size() + f) + " 0 R ";
            // Each BT resets the text position, so Td is measured from the page origin: baselines
            // at 8, 48, 88.
            text << " BT /F" << f << " 30 Tf 5 " << 8 + 40 * f << " Td (HH) Tj ET";
        }
        for (const std::string& font : page.fonts) fontObjects.push_back("<< /Type /Font /Subtype /Type1 /BaseFont /" + font + " >>");
        objects.push_back("<< /Type /Page /Parent 2 0 R" + Box("MediaBox", page.media) + Box("CropBox", page.crop) +
                          Box("BleedBox", page.bleed) + Box("TrimBox", page.trim) + Box("ArtBox", page.art) + " /Contents " +
                          std::to_string(4 + 2 * i) + " 0 R /Resources << " + (fonts.empty() ? "" : "/Font << " + fonts + ">> ") +
                          ">> >>");
        std::ostringstream content;
        // The re operator takes a corner, a width and a height, so the default mark becomes "100
        // 100 100 50 re f". The green stays in force for the text after it.
        content << "0 0.5 0 rg " << page.mark.left << " " << page.mark.top << " " << page.mark.right - page.mark.left << " "
                << page.mark.bottom - page.mark.top << " re f" << text.str();
        objects.push_back("<< /Length " + std::to_string(content.str().size()) + " >>\nstream\n" + content.str() + "\nendstream");
    }
    // After all the page pairs, where the font numbers above expect them.
    objects.insert(objects.end(), fontObjects.begin(), fontObjects.end());
    // The temporary stream closes at the end of the statement, so the file is complete on return.
    std::ofstream(path, std::ios::binary) << PdfFileOfObjects(objects);
}

void WriteEPS(const std::string& path, int width, int height)
{
    std::ofstream(path, std::ios::binary) << "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 " << width << " " << height
                                          << "\n%%EndComments\n0.5 setgray 0 0 " << width << " " << height << " rectfill\nshowpage\n%%EOF\n";
}

std::vector<uint8_t> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives an empty vector, the same as an empty file.
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

std::vector<uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

}  // namespace PlaceTestFiles
