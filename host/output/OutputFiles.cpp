#include "host/output/OutputFiles.h"

#include <cerrno>
#include <cstring>

#include <tiffio.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <exception>

#include "host/base/FileStream.h"
#include "host/base/IDFile.h"

// ---- PostScript insertion points

std::string InsertPostScript(const std::string& ps, const std::function<std::string(PSInsertPosition, bool)>& insert)
{
    std::string out;
    out.reserve(ps.size() + 1024);
    auto put = [&out, &insert](PSInsertPosition position, bool atEnd) {
        std::string text = insert(position, atEnd);
        if (text.empty()) return;
        if (text.back() != '\n') text += '\n';
        out += text;
    };
    auto starts = [](const std::string& line, const char* marker) { return line.rfind(marker, 0) == 0; };
    bool firstLine = true;
    bool inPage = false;
    bool pageShown = false;
    size_t at = 0;
    while (at < ps.size()) {
        size_t end = ps.find('\n', at);
        end = end == std::string::npos ? ps.size() : end + 1;
        const std::string line = ps.substr(at, end - at);
        at = end;
        // Before the line.
        if (starts(line, "%%EndComments")) put(PSInsertPosition::kDocumentHeader, true);
        else if (starts(line, "%%EndProlog")) put(PSInsertPosition::kProlog, true);
        else if (starts(line, "%%EndSetup")) put(PSInsertPosition::kSetup, true);
        else if (starts(line, "%%EndPageSetup")) put(PSInsertPosition::kPageSetup, true);
        else if (starts(line, "%%EOF")) put(PSInsertPosition::kTrailer, true);
        const bool pageEnds = inPage && !pageShown && starts(line, "showpage");
        if (pageEnds) put(PSInsertPosition::kPageContentEnd, true);
        if (starts(line, "%%Page:")) {
            inPage = true;
            pageShown = false;
        }
        if (starts(line, "%%Trailer")) inPage = false;
        out += line;
        // After the line.
        if (firstLine) put(PSInsertPosition::kDocumentHeader, false);
        else if (starts(line, "%%BeginProlog")) put(PSInsertPosition::kProlog, false);
        else if (starts(line, "%%BeginSetup")) put(PSInsertPosition::kSetup, false);
        else if (starts(line, "%%BeginPageSetup")) put(PSInsertPosition::kPageSetup, false);
        else if (starts(line, "%%EndPageSetup")) put(PSInsertPosition::kPageContentBegin, false);
        else if (pageEnds) {
            // cairo ends a page with its showpage line; the page trailer comment that follows is ours.
            out += "%%PageTrailer\n";
            put(PSInsertPosition::kPageTrailer, false);
            pageShown = true;
        }
        else if (starts(line, "%%Trailer")) put(PSInsertPosition::kTrailer, false);
        firstLine = false;
    }
    return out;
}

// ---- TIFF

namespace {

struct MemoryTiff {
    std::string bytes;
    toff_t position = 0;
};

tmsize_t TiffRead(thandle_t handle, void* data, tmsize_t size)
{
    auto* file = static_cast<MemoryTiff*>(handle);
    if (file->position >= file->bytes.size()) return 0;
    const tmsize_t count = std::min<tmsize_t>(size, static_cast<tmsize_t>(file->bytes.size() - file->position));
    std::memcpy(data, file->bytes.data() + file->position, static_cast<size_t>(count));
    file->position += static_cast<toff_t>(count);
    return count;
}

tmsize_t TiffWrite(thandle_t handle, void* data, tmsize_t size)
{
    auto* file = static_cast<MemoryTiff*>(handle);
    const size_t end = static_cast<size_t>(file->position) + static_cast<size_t>(size);
    if (file->bytes.size() < end) file->bytes.resize(end);
    std::memcpy(file->bytes.data() + file->position, data, static_cast<size_t>(size));
    file->position = end;
    return size;
}

toff_t TiffSeek(thandle_t handle, toff_t offset, int whence)
{
    auto* file = static_cast<MemoryTiff*>(handle);
    switch (whence) {
    case SEEK_SET: file->position = offset; break;
    case SEEK_CUR: file->position += offset; break;
    case SEEK_END: file->position = file->bytes.size() + offset; break;
    default: return static_cast<toff_t>(-1);
    }
    return file->position;
}

int TiffClose(thandle_t) { return 0; }
toff_t TiffSize(thandle_t handle) { return static_cast<MemoryTiff*>(handle)->bytes.size(); }
int TiffMap(thandle_t, void**, toff_t*) { return 0; }
void TiffUnmap(thandle_t, void*, toff_t) {}

}  // namespace

bool EncodeTIFF(const unsigned char* pixels, int width, int height, int stride, double resolution, std::string& out)
{
    MemoryTiff file;
    TIFF* tiff = TIFFClientOpen("picture", "w", &file, TiffRead, TiffWrite, TiffSeek, TiffClose, TiffSize, TiffMap,
                                TiffUnmap);
    if (!tiff) return false;
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(width));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(height));
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tiff, 0));
    TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    TIFFSetField(tiff, TIFFTAG_XRESOLUTION, static_cast<float>(resolution));
    TIFFSetField(tiff, TIFFTAG_YRESOLUTION, static_cast<float>(resolution));
    std::vector<unsigned char> row(static_cast<size_t>(width) * 3);
    bool ok = true;
    for (int y = 0; y < height && ok; ++y) {
        const auto* source = reinterpret_cast<const uint32_t*>(pixels + static_cast<size_t>(y) * stride);
        for (int x = 0; x < width; ++x) {
            const uint32_t p = source[x];
            row[static_cast<size_t>(x) * 3] = static_cast<unsigned char>(p >> 16);
            row[static_cast<size_t>(x) * 3 + 1] = static_cast<unsigned char>(p >> 8);
            row[static_cast<size_t>(x) * 3 + 2] = static_cast<unsigned char>(p);
        }
        ok = TIFFWriteScanline(tiff, row.data(), static_cast<uint32_t>(y), 0) == 1;
    }
    TIFFClose(tiff);
    if (!ok) return false;
    out = std::move(file.bytes);
    return true;
}

bool WriteWholeOutputFile(const std::string& path, const std::string& bytes, std::string* reason)
{
    auto failed = [reason](int number) {
        if (reason) *reason = number != 0 ? std::strerror(number) : "";
        return false;
    };
    errno = 0;
    std::unique_ptr<FileStreamWrite> stream = FileStreamWrite::Open(IDFile(path));
    if (!stream) return failed(errno);
    errno = 0;
    const size_t written = stream->XferByte(reinterpret_cast<uint8_t*>(const_cast<char*>(bytes.data())), bytes.size());
    int number = written == bytes.size() ? 0 : errno;
    errno = 0;
    if (!stream->Close()) return failed(errno != 0 ? errno : number);
    if (reason) reason->clear();
    return true;
}
