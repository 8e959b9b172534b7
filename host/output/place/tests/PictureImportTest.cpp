// Reading the files that are placed: kinds from the first bytes, picture sizes at their resolution, PDF page
// boxes by crop value, placed documents, and damaged or cut files that answer a message instead of crashing (EPS
// files through Ghostscript: PictureImport_EPSTest.cpp).
#include "host/output/place/PictureImport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <utility>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "host/output/place/PictureCache.h"
#include "host/testing/PlaceTestFiles.h"
#include "host/testing/ScratchFolder.h"

namespace PictureImportTestFile {

namespace {

using namespace PictureImport;
namespace F = PlaceTestFiles;

using F::Bytes;

TEST(PictureImportTest, KindsComeFromTheFirstBytes)
{
    const struct {
        std::vector<uint8_t> head;
        PlacedKind kind;
    } cases[] = {
        {{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0}, PlacedKind::kPNG},
        {{0x89, 'P', 'N', 'G'}, PlacedKind::kNone},  // a cut signature
        {{0xFF, 0xD8, 0xFF, 0xE0}, PlacedKind::kJPEG},
        {{'I', 'I', '*', 0}, PlacedKind::kTIFF},
        {{'M', 'M', 0, '*'}, PlacedKind::kTIFF},
        {{'I', 'I', '*'}, PlacedKind::kNone},
        {Bytes("%PDF-1.7\n"), PlacedKind::kPDF},
        {Bytes("junk before the header %PDF-1.4"), PlacedKind::kPDF},
        {Bytes("%!PS-Adobe-3.0 EPSF-3.0"), PlacedKind::kEPS},
        {{0xC5, 0xD0, 0xD3, 0xC6, 0}, PlacedKind::kEPS},
        {Bytes("{\"format\":\"Veldspinner document\",\"version\":1}"), PlacedKind::kDocument},
        {Bytes("{\"format\":\"other\"}"), PlacedKind::kNone},
        {{}, PlacedKind::kNone},
    };
    for (const auto& c : cases) EXPECT_EQ(DetectKind(c.head), c.kind) << std::string(c.head.begin(), c.head.end());
    // "%PDF-" only counts within the first 1,024 bytes.
    std::vector<uint8_t> late(1100, ' ');
    const auto header = Bytes("%PDF-1.4");
    std::copy(header.begin(), header.end(), late.begin() + 1050);
    EXPECT_EQ(DetectKind(late), PlacedKind::kNone);
}

TEST(PictureImportTest, PicturesGiveTheirBoxAtTheirResolution)
{
    ScratchFolder folder;
    const std::string png = (folder / "a.png"), jpeg = (folder / "a.jpg"), jpeg144 = (folder / "b.jpg");
    const std::string tiff = (folder / "a.tif"), tiff36 = (folder / "b.tif");
    F::WritePNG(png, 40, 20);
    F::WriteJPEG(jpeg, 30, 60);
    F::WriteJPEG(jpeg144, 144, 72, 144);
    F::WriteTIFF(tiff, 10, 10);
    F::WriteTIFF(tiff36, 18, 9, 36);
    const struct {
        std::string path;
        PlacedKind kind;
        PMRect bounds;
    } cases[] = {
        {png, PlacedKind::kPNG, {0, 0, 40, 20}},
        {jpeg, PlacedKind::kJPEG, {0, 0, 30, 60}},
        {jpeg144, PlacedKind::kJPEG, {0, 0, 72, 36}},
        {tiff, PlacedKind::kTIFF, {0, 0, 10, 10}},
        {tiff36, PlacedKind::kTIFF, {0, 0, 36, 18}},
    };
    for (const auto& c : cases) {
        PictureInfo info;
        std::string error;
        ASSERT_TRUE(ReadPictureInfo(c.path, 0, kCropCrop, info, error)) << c.path << ": " << error;
        EXPECT_EQ(info.kind, c.kind) << c.path;
        EXPECT_EQ(info.pageCount, 1);
        EXPECT_NEAR(info.bounds.right, c.bounds.right, 1e-6) << c.path;
        EXPECT_NEAR(info.bounds.bottom, c.bounds.bottom, 1e-6) << c.path;
    }
}

TEST(PictureImportTest, DecodedPixelsAreThePicture)
{
    ScratchFolder folder;
    const std::string jpeg = (folder / "a.jpg"), tiff = (folder / "a.tif");
    F::WriteJPEG(jpeg, 30, 30);
    F::WriteTIFF(tiff, 4, 4);
    RasterPicture picture;
    std::string error;
    ASSERT_TRUE(DecodeRaster(F::ReadBytes(jpeg), PlacedKind::kJPEG, picture, error)) << error;
    auto pixel = [&](int x, int y) {
        cairo_surface_flush(picture.surface.get());
        const auto* data = cairo_image_surface_get_data(picture.surface.get());
        return *reinterpret_cast<const uint32_t*>(data + y * cairo_image_surface_get_stride(picture.surface.get()) + x * 4);
    };
    EXPECT_LT(pixel(15, 15) & 0xFF, 40u);  // the black middle
    EXPECT_GT(pixel(2, 2) & 0xFF, 215u);   // the white border
    ASSERT_TRUE(DecodeRaster(F::ReadBytes(tiff), PlacedKind::kTIFF, picture, error)) << error;
    EXPECT_EQ(pixel(1, 1), 0xFF00C800u);
}

// Every cut of a picture file either still decodes or gives a message: never a crash, never silence.
TEST(PictureImportTest, CutAndDamagedPicturesGiveAMessage)
{
    ScratchFolder folder;
    const std::string png = (folder / "a.png"), jpeg = (folder / "a.jpg"), tiff = (folder / "a.tif");
    F::WritePNG(png, 16, 16);
    F::WriteJPEG(jpeg, 16, 16);
    F::WriteTIFF(tiff, 16, 16);
    for (const auto& [path, kind] : {std::pair{png, PlacedKind::kPNG}, {jpeg, PlacedKind::kJPEG}, {tiff, PlacedKind::kTIFF}}) {
        const std::vector<uint8_t> whole = F::ReadBytes(path);
        int refused = 0;
        for (size_t length = 0; length < whole.size(); length += 7) {
            const std::vector<uint8_t> cut(whole.begin(), whole.begin() + std::ptrdiff_t(length));
            RasterPicture picture;
            std::string error;
            if (!DecodeRaster(cut, kind, picture, error)) {
                ++refused;
                EXPECT_FALSE(error.empty()) << path << " cut at " << length;
                EXPECT_EQ(picture.surface, nullptr);
            }
        }
        EXPECT_GT(refused, 0) << path;
        // Damaged in the middle: bytes overwritten.
        std::vector<uint8_t> damaged = whole;
        for (size_t i = whole.size() / 3; i < whole.size() * 2 / 3; ++i) damaged[i] = uint8_t(i * 37);
        RasterPicture picture;
        std::string error;
        const bool read = DecodeRaster(damaged, kind, picture, error);
        EXPECT_TRUE(read || !error.empty()) << path;
    }
    // A file of an unknown kind and a missing file.
    F::WriteBytes((folder / "junk.png"), Bytes("not a picture at all"));
    PictureInfo info;
    std::string error;
    EXPECT_FALSE(ReadPictureInfo((folder / "junk.png"), 0, kCropCrop, info, error));
    EXPECT_NE(error.find("cannot be placed"), std::string::npos) << error;
    EXPECT_FALSE(ReadPictureInfo((folder / "gone.png"), 0, kCropCrop, info, error));
    EXPECT_NE(error.find("cannot be found"), std::string::npos) << error;
}

TEST(PictureImportTest, PDFPagesAreCutToTheBoxOfTheCropValue)
{
    ScratchFolder folder;
    const std::string pdf = (folder / "boxes.pdf");
    F::PDFPage page;
    page.media = {0, 0, 600, 800};
    page.crop = {10, 10, 590, 790};
    page.bleed = {20, 20, 580, 780};
    page.trim = {30, 30, 570, 770};
    page.art = {40, 40, 560, 760};
    page.mark = {100, 200, 300, 250};
    F::PDFPage plain;  // media box only: every other box falls back to it
    plain.media = {0, 0, 300, 400};
    F::WritePDF(pdf, {page, plain});
    const struct {
        int32_t page;
        int32_t crop;
        double width, height;
    } cases[] = {
        {0, kCropMedia, 600, 800}, {0, kCropCrop, 580, 780}, {0, kCropBleed, 560, 760}, {0, kCropTrim, 540, 740},
        {0, kCropArt, 520, 720},   {0, kCropBBoxVisibleLayers, 200, 50}, {0, kCropBBoxAllLayers, 200, 50},
        {0, kCropBBoxVisibleLayersOld, 200, 50},
        {1, kCropTrim, 300, 400},  {1, kCropArt, 300, 400}, {1, kCropMedia, 300, 400},
    };
    for (const auto& c : cases) {
        PictureInfo info;
        std::string error;
        ASSERT_TRUE(ReadPictureInfo(pdf, c.page, c.crop, info, error)) << error;
        EXPECT_EQ(info.kind, PlacedKind::kPDF);
        EXPECT_EQ(info.pageCount, 2);
        EXPECT_NEAR(info.bounds.right, c.width, 0.5) << "page " << c.page << " crop " << c.crop;
        EXPECT_NEAR(info.bounds.bottom, c.height, 0.5) << "page " << c.page << " crop " << c.crop;
    }
    // A page the file does not have: a message that names the page count; the count is still reported.
    PictureInfo info;
    std::string error;
    EXPECT_FALSE(ReadPictureInfo(pdf, 2, kCropCrop, info, error));
    EXPECT_EQ(info.pageCount, 2);
    EXPECT_NE(error.find("has no page 3 (it has 2)"), std::string::npos) << error;
}

TEST(PictureImportTest, CutPDFFilesGiveAMessage)
{
    ScratchFolder folder;
    const std::string pdf = (folder / "a.pdf");
    F::WritePDF(pdf, {F::PDFPage()});
    const std::vector<uint8_t> whole = F::ReadBytes(pdf);
    for (const size_t length : {size_t(0), size_t(9), size_t(40), whole.size() / 2}) {
        PDFFile file;
        std::string error;
        const std::vector<uint8_t> cut(whole.begin(), whole.begin() + std::ptrdiff_t(length));
        EXPECT_FALSE(file.Open(cut, error)) << length;
        EXPECT_FALSE(error.empty()) << length;
        EXPECT_EQ(file.GetPageCount(), 0);
    }
}

TEST(PictureImportTest, PlacedDocumentsGiveTheirPageSizeAndCount)
{
    const std::string text =
        "{\"format\":\"Veldspinner document\",\"version\":1,\"nextUID\":9,\"root\":1,\"objects\":[\n"
        "{\"uid\":1,\"class\":\"0x5510\",\"setup\":{\"pageWidth\":432.0,\"pageHeight\":288.0},\"spreads\":{\"uids\":[3]}},\n"
        "{\"uid\":3,\"class\":\"0x501\",\"hierarchy\":{\"children\":[4]}},\n"
        "{\"uid\":4,\"class\":\"0x301\",\"hierarchy\":{\"children\":[5,6,7]}},\n"
        "{\"uid\":5,\"class\":\"0x50F\"},{\"uid\":6,\"class\":\"0x50F\"},{\"uid\":7,\"class\":\"0x6201\"}]}";
    PMRect box;
    int32_t pages = 0;
    std::string error;
    ASSERT_TRUE(ReadDocumentPages(Bytes(text), box, pages, error)) << error;
    EXPECT_EQ(box, (PMRect{0, 0, 432, 288}));
    EXPECT_EQ(pages, 2);
    EXPECT_FALSE(ReadDocumentPages(Bytes(text.substr(0, text.size() / 2)), box, pages, error));
    EXPECT_FALSE(error.empty());
}

// ---- pictures that would take more memory than a picture may ----

void Put32(std::vector<uint8_t>& out, uint32_t v, bool big)
{
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(big ? v >> (24 - 8 * i) : v >> (8 * i)));
}

uint32_t CRC32(const uint8_t* data, size_t size)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A PNG file of the size its header claims, with a few bytes of (unusable) data.
std::vector<uint8_t> PNGClaiming(uint32_t width, uint32_t height)
{
    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    auto chunk = [&](const char* type, const std::vector<uint8_t>& body) {
        Put32(out, uint32_t(body.size()), true);
        const size_t start = out.size();
        out.insert(out.end(), type, type + 4);
        out.insert(out.end(), body.begin(), body.end());
        Put32(out, CRC32(out.data() + start, out.size() - start), true);
    };
    std::vector<uint8_t> header;
    Put32(header, width, true);
    Put32(header, height, true);
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA
    chunk("IHDR", header);
    chunk("IDAT", {0x78, 0x9C, 0x63, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01});
    chunk("IEND", {});
    return out;
}

// A strip TIFF of the size, samples and bits its tags claim, with one byte of data.
std::vector<uint8_t> TIFFClaiming(uint32_t width, uint32_t height, uint16_t samples, uint16_t bits)
{
    std::vector<uint8_t> out = {'I', 'I', 42, 0};
    Put32(out, 8, false);
    const struct {
        uint16_t tag, type;
        uint32_t value;
    } entries[] = {{256, 4, width}, {257, 4, height}, {258, 3, bits},   {259, 3, 1},      {262, 3, samples >= 3 ? 2u : 1u},
                   {273, 4, 200},   {277, 3, samples}, {278, 4, height}, {279, 4, 1}};
    out.push_back(uint8_t(std::size(entries)));
    out.push_back(0);
    for (const auto& e : entries) {
        out.insert(out.end(), {uint8_t(e.tag), uint8_t(e.tag >> 8), uint8_t(e.type), 0, 1, 0, 0, 0});
        Put32(out, e.value, false);
    }
    Put32(out, 0, false);
    out.resize(201, 0x55);
    return out;
}

// A small JPEG file whose frame header is changed to claim the size (and progressive scans when asked).
std::vector<uint8_t> JPEGClaiming(const ScratchFolder& folder, uint16_t width, uint16_t height, bool progressive)
{
    F::WriteJPEG((folder / "small.jpg"), 16, 16);
    std::vector<uint8_t> bytes = F::ReadBytes((folder / "small.jpg"));
    for (size_t i = 2; i + 9 < bytes.size(); ++i) {
        if (bytes[i] == 0xFF && bytes[i + 1] == 0xC0) {
            if (progressive) bytes[i + 1] = 0xC2;
            bytes[i + 5] = uint8_t(height >> 8), bytes[i + 6] = uint8_t(height);
            bytes[i + 7] = uint8_t(width >> 8), bytes[i + 8] = uint8_t(width);
            break;
        }
    }
    return bytes;
}

// A one-page PDF file that draws one picture whose dictionary claims the size, with three bytes of data.
std::vector<uint8_t> PDFClaiming(uint32_t width, uint32_t height)
{
    const std::string content = "q 100 0 0 100 0 0 cm /Im0 Do Q";
    const std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Resources << /XObject << /Im0 5 0 R >> >> /Contents 4 0 R >>",
        "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream",
        "<< /Type /XObject /Subtype /Image /Width " + std::to_string(width) + " /Height " + std::to_string(height) +
            " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Length 3 >>\nstream\nabc\nendstream",
    };
    return Bytes(PlaceTestFiles::PdfFileOfObjects(objects));
}

// A one-page PDF file whose content (or a form's, which the page draws) holds an inline picture whose dictionary
// claims the size, in the abbreviated names, with three bytes of data.
std::vector<uint8_t> PDFClaimingInline(uint32_t width, uint32_t height, bool inForm)
{
    const std::string picture = "q 100 0 0 100 0 0 cm BI /W " + std::to_string(width) + " /H " + std::to_string(height) +
                                " /CS /RGB /BPC 8 ID\nabc\nEI Q";
    const std::string content = inForm ? "/Fm0 Do" : picture;
    std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Resources << /XObject << /Fm0 5 0 R >> >> /Contents 4 0 R >>",
        "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream",
        "<< /Type /XObject /Subtype /Form /BBox [0 0 100 100] /Length " + std::to_string(picture.size()) + " >>\nstream\n" +
            picture + "\nendstream",
    };
    return Bytes(PlaceTestFiles::PdfFileOfObjects(objects));
}

// Each small file that claims a picture larger than the limit is refused, with a message that says so, before
// anything is allocated for its pixels: the decoding runs in a child process whose address space cannot grow by
// more than the limit of one picture and a little.
TEST(PictureImportTest, PicturesLargerThanTheLimitAreRefusedBeforeTheyAreDecoded)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer reserves more address space than the limit of this test allows";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    GTEST_SKIP() << "the address sanitizer reserves more address space than the limit of this test allows";
#endif
#endif
    ScratchFolder folder;
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        PlacedKind kind;
    } cases[] = {
        {"PNG 30000 x 30000", PNGClaiming(30000, 30000), PlacedKind::kPNG},
        {"PNG 40000 x 8", PNGClaiming(40000, 8), PlacedKind::kPNG},
        {"TIFF 30000 x 30000 RGB", TIFFClaiming(30000, 30000, 3, 8), PlacedKind::kTIFF},
        {"TIFF 9000 x 9000, 16-bit RGBA", TIFFClaiming(9000, 9000, 4, 16), PlacedKind::kTIFF},
        {"TIFF 2000 x 2000, 255 samples of 16 bits", TIFFClaiming(2000, 2000, 255, 16), PlacedKind::kTIFF},
        {"JPEG 40000 x 40000", JPEGClaiming(folder, 40000, 40000, false), PlacedKind::kJPEG},
        {"progressive JPEG 20000 x 20000", JPEGClaiming(folder, 20000, 20000, true), PlacedKind::kJPEG},
        {"PDF with a 30000 x 30000 picture", PDFClaiming(30000, 30000), PlacedKind::kPDF},
        {"PDF with a 30000 x 30000 inline picture", PDFClaimingInline(30000, 30000, false), PlacedKind::kPDF},
        {"PDF with a 30000 x 30000 inline picture in a form", PDFClaimingInline(30000, 30000, true), PlacedKind::kPDF},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int pipeEnds[2];
        ASSERT_EQ(pipe(pipeEnds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipeEnds[0]);
            long pages = 0;
            std::ifstream("/proc/self/statm") >> pages;
            const rlim_t limit = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + rlim_t(kMaxPictureBytes) + (rlim_t(128) << 20);
            const rlimit space{limit, limit};
            setrlimit(RLIMIT_AS, &space);
            std::string error;
            bool read = false;
            if (c.kind == PlacedKind::kPDF) {
                PDFFile pdf;
                read = pdf.Open(c.bytes, error);
                if (read) {
                    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 100, 100);
                    cairo_t* context = cairo_create(surface);
                    pdf.DrawPage(context, 0, kCropMedia, false);
                    cairo_destroy(context);
                    cairo_surface_destroy(surface);
                }
            } else {
                RasterPicture picture;
                read = DecodeRaster(c.bytes, c.kind, picture, error);
            }
            const std::string answer = read ? std::string("read") : error;
            (void)!write(pipeEnds[1], answer.data(), answer.size());
            _exit(0);
        }
        close(pipeEnds[1]);
        std::string answer;
        char buffer[512];
        for (ssize_t got; (got = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) answer.append(buffer, size_t(got));
        close(pipeEnds[0]);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the decoding ended the process: " << status;
        EXPECT_NE(answer.find("too large"), std::string::npos) << answer;
    }
}

// Inline pictures within the limit do not stop a PDF file from opening and drawing, in a page's content or in a
// form's; the same file claiming a larger inline picture is refused with the limit's message.
TEST(PictureImportTest, PDFFilesWithInlinePicturesWithinTheLimitOpenAndDraw)
{
    for (const bool inForm : {false, true}) {
        SCOPED_TRACE(inForm ? "in a form" : "in the page");
        PDFFile pdf;
        std::string error;
        ASSERT_TRUE(pdf.Open(PDFClaimingInline(2, 1, inForm), error)) << error;
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 100, 100);
        cairo_t* context = cairo_create(surface);
        EXPECT_TRUE(pdf.DrawPage(context, 0, kCropMedia, false));
        cairo_destroy(context);
        cairo_surface_destroy(surface);
        PDFFile large;
        EXPECT_FALSE(large.Open(PDFClaimingInline(30000, 30000, inForm), error));
        EXPECT_NE(error.find("too large"), std::string::npos) << error;
    }
}

// A JPEG picture is decoded at the smallest of libjpeg's reductions that still gives the pixels asked for; its
// box stays the file's. PNG and TIFF pictures are decoded whole.
TEST(PictureImportTest, JPEGPicturesAreDecodedReducedToThePixelsAsked)
{
    ScratchFolder folder;
    F::WriteJPEG((folder / "a.jpg"), 400, 200);
    F::WritePNG((folder / "a.png"), 400, 200);
    const struct {
        std::string path;
        PlacedKind kind;
        RasterRequest request;
        int32_t width, height;
    } cases[] = {
        {(folder / "a.jpg"), PlacedKind::kJPEG, {}, 400, 200},
        {(folder / "a.jpg"), PlacedKind::kJPEG, {400, 200}, 400, 200},
        {(folder / "a.jpg"), PlacedKind::kJPEG, {150, 60}, 200, 100},
        {(folder / "a.jpg"), PlacedKind::kJPEG, {100, 50}, 100, 50},
        {(folder / "a.jpg"), PlacedKind::kJPEG, {1, 1}, 50, 25},
        {(folder / "a.png"), PlacedKind::kPNG, {1, 1}, 400, 200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path + " asked " + std::to_string(c.request.width) + " x " + std::to_string(c.request.height));
        RasterPicture picture;
        std::string error;
        ASSERT_TRUE(DecodeRaster(F::ReadBytes(c.path), c.kind, picture, error, c.request)) << error;
        EXPECT_EQ(picture.Width(), c.width);
        EXPECT_EQ(picture.Height(), c.height);
        EXPECT_EQ(picture.Bounds(), (PMRect{0, 0, 400, 200}));
    }
}

// The picture cache keeps to its byte limit by forgetting the pictures used least recently; the one used last
// stays even when it alone is larger than the limit.
TEST(PictureImportTest, ThePictureCacheKeepsToItsByteLimit)
{
    ScratchFolder folder;
    PictureCache::Clear();
    const size_t oneBytes = 40 * 40 * 4;
    PictureCache::SetMostBytes(3 * oneBytes);
    std::vector<std::shared_ptr<const RasterPicture>> first;
    for (int i = 0; i < 5; ++i) {
        const std::string path = (folder / ("p" + std::to_string(i) + ".png"));
        F::WritePNG(path, 40, 40);
        std::string error;
        first.push_back(PictureCache::GetRaster(path, PlacedKind::kPNG, error));
        ASSERT_NE(first.back(), nullptr) << error;
        EXPECT_LE(PictureCache::CachedBytes(), 3 * oneBytes);
    }
    std::string error;
    // Pictures 2 to 4 are kept; 0 went first (a new decoding), and reading it again put out picture 2.
    EXPECT_EQ(PictureCache::GetRaster((folder / "p4.png"), PlacedKind::kPNG, error), first[4]);
    EXPECT_EQ(PictureCache::GetRaster((folder / "p3.png"), PlacedKind::kPNG, error), first[3]);
    EXPECT_NE(PictureCache::GetRaster((folder / "p0.png"), PlacedKind::kPNG, error), first[0]);
    EXPECT_NE(PictureCache::GetRaster((folder / "p2.png"), PlacedKind::kPNG, error), first[2]);
    EXPECT_EQ(PictureCache::CachedBytes(), 3 * oneBytes);
    // A limit below one picture keeps the last one only.
    PictureCache::SetMostBytes(oneBytes / 2);
    F::WritePNG((folder / "big.png"), 80, 80);
    ASSERT_NE(PictureCache::GetRaster((folder / "big.png"), PlacedKind::kPNG, error), nullptr);
    EXPECT_EQ(PictureCache::CachedBytes(), 80u * 80 * 4);
    PictureCache::SetMostBytes(PictureCache::kDefaultMostBytes);
    PictureCache::Clear();
}

}  // namespace

}  // namespace PictureImportTestFile
