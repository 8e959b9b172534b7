/*
 * Turns drawing results into the bytes of output files and stores them. AssemblePostScript first
 * gathers bounding boxes when some page was split, then copies the library's PostScript line by
 * line, placing insertion texts and joining split pages. EncodeTIFF lets libtiff write into a
 * MemoryTiff through small client callbacks, so the picture is built without touching a file.
 * WriteWholeOutputFile stores a string of bytes and passes on the system's reason for a failure.
 */
#include "host/output/OutputFiles.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <tiffio.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <string_view>

#include "host/base/FileStream.h"
#include "host/base/IDFile.h"

// ---- PostScript insertion points

std::string AssemblePostScript(const std::string& ps, const PrintedPostScript& printed)
{
    // Everything below appends to this string in stream order and nothing written is revisited,
    // which is why the boxes must be known before the copy starts.
    std::string out;
    out.reserve(ps.size() + 1024);
    auto put = [&out](const std::string& given) {
        if (given.empty()) return;
        out += given;
        if (given.back() != '\n') out += '\n';
    };
    auto doc = [&](PSInsertPosition position, bool atEnd) {
        put(printed.document[static_cast<int>(position)][atEnd ? 1 : 0]);
    };
    auto starts = [](std::string_view line, std::string_view marker) {
        return line.substr(0, marker.size()) == marker;
    };

    // The library's pages, in order: the print's page each one draws, and its part in that page's drawing.
    struct Part {
        size_t page;
        size_t part;
    };
    // A page with n passed-through texts takes n + 1 library pages: with joined sizes 2 and 0 the
    // list is (0,0), (0,1), (0,2), (1,0), so the library's fourth page is the print's second.
    std::vector<Part> parts;
    for (size_t p = 0; p < printed.pages.size(); ++p)
        for (size_t j = 0; j <= printed.pages[p].joined.size(); ++j) parts.push_back({p, j});

    // The library bounds each of its pages, and the document by the union of them; a page joined from parts is
    // bounded by the union of its parts' bounds, and the document by the union of its pages.
    struct Box {
        long left = 0, bottom = 0, right = 0, top = 0;
        bool empty = true;
        void Add(const Box& other)
        {
            // Empty boxes stay out, since their coordinates would stretch the union; the first
            // real box is taken whole for the same reason. Boxes 10 10 50 50 and 30 0 80 40 give
            // 10 0 80 50.
            if (other.empty) return;
            if (empty) *this = other;
            else {
                left = std::min(left, other.left);
                bottom = std::min(bottom, other.bottom);
                right = std::max(right, other.right);
                top = std::max(top, other.top);
            }
        }
        std::string Text() const
        {
            return std::to_string(left) + " " + std::to_string(bottom) + " " + std::to_string(right) + " " +
                   std::to_string(top);
        }
    };
    bool joinedAny = false;
    for (const auto& printedPage : printed.pages) joinedAny = joinedAny || !printedPage.joined.empty();
    std::vector<Box> pageBoxes(printed.pages.size());
    Box documentBox;
    if (joinedAny) {
        size_t k = 0;
        // The search includes the line feed so that only comments at a line's start match. It also
        // finds %%Pages: and %%PageBoundingBox:, which the tests below tell apart from %%Page: by
        // the colon.
        for (size_t at = ps.find("\n%%Page"); at != std::string::npos; at = ps.find("\n%%Page", at + 1)) {
            const size_t lineEnd = ps.find('\n', at + 1);
            const std::string_view line(ps.data() + at + 1,
                                        (lineEnd == std::string::npos ? ps.size() : lineEnd) - at - 1);
            if (starts(line, "%%Page:")) {
                ++k;
                continue;
            }
            Box box;
            if (!starts(line, "%%PageBoundingBox:") || k == 0 || k > parts.size() ||
                std::sscanf(std::string(line).c_str(), "%%%%PageBoundingBox: %ld %ld %ld %ld", &box.left, &box.bottom,
                            &box.right, &box.top) != 4)
                continue;
            box.empty = box.right <= box.left || box.top <= box.bottom;
            pageBoxes[parts[k - 1].page].Add(box);
            documentBox.Add(box);
        }
    }

    const PrintedPostScript::Page* page = nullptr;  // the page being copied
    Part current{0, 0};
    bool lastPart = false;
    size_t libraryPage = 0;
    bool inPage = false, skipping = false, pageShown = false;
    // The whole page as a clip (from the page's size in its set-up), and whether the next line opens a further
    // part.
    std::string pageClip;
    bool partClipNext = false;
    auto pagePut = [&](PSInsertPosition position, bool atEnd) {
        if (page) put(page->insertions[static_cast<int>(position)][atEnd ? 1 : 0]);
    };
    bool firstLine = true;
    size_t at = 0;
    while (at < ps.size()) {
        size_t end = ps.find('\n', at);
        end = end == std::string::npos ? ps.size() : end + 1;
        const std::string_view line(ps.data() + at, end - at);
        at = end;
        if (starts(line, "%%Page:")) {
            inPage = true;
            pageShown = false;
            // A library page beyond the expected parts gets an index past the last page, so page
            // becomes null and no page insertions are placed.
            current = libraryPage < parts.size() ? parts[libraryPage] : Part{printed.pages.size(), 0};
            ++libraryPage;
            page = current.page < printed.pages.size() ? &printed.pages[current.page] : nullptr;
            lastPart = !page || current.part == page->joined.size();
            if (current.part > 0) {
                // A further part of a page: its own page comments and set-up go; the text passed through
                // before it takes their place.
                skipping = true;
                continue;
            }
            out += "%%Page: " + std::to_string(current.page + 1) + " " + std::to_string(current.page + 1) + "\n";
            pageClip.clear();
            continue;
        }
        // From a further part's %%Page: through its %%EndPageSetup nothing is copied. page is not
        // null here, because a part above 0 can only come from the parts list.
        if (skipping) {
            if (starts(line, "%%EndPageSetup")) {
                skipping = false;
                put(page->joined[current.part - 1]);
                partClipNext = true;
            }
            continue;
        }
        // The library clips each of its pages to what it drew there; a further part is clipped to the whole page,
        // so that it draws exactly as it would have on the page's single drawing.
        const bool clipLine = starts(line, "q ") && line.find(" rectclip") != std::string_view::npos &&
                              line.find(" rectclip") + 10 >= line.size();
        // Only the line right after the set-up is looked at. If it is not a clip, or the page's
        // size was never read, it goes through the ordinary handling below.
        if (partClipNext) {
            partClipNext = false;
            if (clipLine && !pageClip.empty()) {
                out += pageClip;
                continue;
            }
        } else if (inPage && current.part == 0 && line.find(" cairo_set_page_size") != std::string_view::npos) {
            // The size is copied as written, not reprinted from the numbers: "612 792
            // cairo_set_page_size" gives "q 0 0 612 792 rectclip". The scan only checks that two
            // numbers stand there.
            double width = 0, height = 0;
            if (std::sscanf(std::string(line).c_str(), "%lf %lf cairo_set_page_size", &width, &height) == 2)
                pageClip = "q 0 0 " + std::string(line.substr(0, line.find(" cairo_set_page_size"))) + " rectclip\n";
        }
        if (joinedAny && starts(line, "%%BoundingBox:") && !documentBox.empty) {
            out += "%%BoundingBox: " + documentBox.Text() + "\n";
            continue;
        }
        if (joinedAny && page && starts(line, "%%PageBoundingBox:") && !pageBoxes[current.page].empty) {
            out += "%%PageBoundingBox: " + pageBoxes[current.page].Text() + "\n";
            continue;
        }
        // The count must follow the joined pages: three library pages that make one page are
        // announced as 1. An (atend) line only defers the count, so it passes unchanged.
        if (starts(line, "%%Pages:") && !starts(line, "%%Pages: (atend)")) {
            out += "%%Pages: " + std::to_string(printed.pages.size()) + "\n";
            continue;
        }
        // Before the line.
        if (starts(line, "%%EndComments")) doc(PSInsertPosition::kDocumentHeader, true);
        else if (starts(line, "%%EndProlog")) doc(PSInsertPosition::kProlog, true);
        else if (starts(line, "%%EndSetup")) doc(PSInsertPosition::kSetup, true);
        else if (starts(line, "%%EndPageSetup")) pagePut(PSInsertPosition::kPageSetup, true);
        else if (starts(line, "%%EOF")) doc(PSInsertPosition::kTrailer, true);
        const bool pageEnds = inPage && !pageShown && starts(line, "showpage");
        // Dropping this showpage keeps the sheet open, so the next part draws on the same one.
        if (pageEnds && !lastPart) {
            // The page's drawing goes on in the library's next page.
            pageShown = true;
            continue;
        }
        if (pageEnds) {
            // The passed-through text belongs to the drawing, so it goes ahead of the content-end
            // insertion, and both come before showpage puts out the sheet.
            if (page) put(page->atEnd);
            pagePut(PSInsertPosition::kPageContentEnd, true);
        }
        if (starts(line, "%%Trailer")) inPage = false;
        out += line;
        // After the line.
        if (firstLine) doc(PSInsertPosition::kDocumentHeader, false);
        else if (starts(line, "%%BeginProlog")) doc(PSInsertPosition::kProlog, false);
        else if (starts(line, "%%BeginSetup")) doc(PSInsertPosition::kSetup, false);
        else if (starts(line, "%%BeginPageSetup")) pagePut(PSInsertPosition::kPageSetup, false);
        else if (starts(line, "%%EndPageSetup")) pagePut(PSInsertPosition::kPageContentBegin, false);
        else if (pageEnds) {
            // The library ends a page with its showpage line; the page trailer comment that follows is ours.
            out += "%%PageTrailer\n";
            pagePut(PSInsertPosition::kPageTrailer, false);
            pageShown = true;
        } else if (starts(line, "%%Trailer")) {
            doc(PSInsertPosition::kTrailer, false);
        }
        firstLine = false;
    }
    return out;
}

// ---- TIFF

namespace {

// The file libtiff writes, held in memory. position may lie past the end of bytes; a read there
// gets nothing and a write fills the gap with zeros.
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
    // Grows only: libtiff goes back to fill in earlier bytes, such as the header's directory
    // offset, and that must not cut off what follows.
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
    // toff_t is unsigned, so a step back arrives as a wrapped number and the addition wraps round
    // to the right place.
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
    TIFF* tiff =
        TIFFClientOpen("picture", "w", &file, TiffRead, TiffWrite, TiffSeek, TiffClose, TiffSize, TiffMap, TiffUnmap);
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
            // Alpha is in the top byte and is dropped: 0xFF336699 becomes the bytes 33, 66, 99
            // (hexadecimal). Shifting the whole 32-bit value works in either byte order.
            row[static_cast<size_t>(x) * 3] = static_cast<unsigned char>(p >> 16);
            row[static_cast<size_t>(x) * 3 + 1] = static_cast<unsigned char>(p >> 8);
            row[static_cast<size_t>(x) * 3 + 2] = static_cast<unsigned char>(p);
        }
        ok = TIFFWriteScanline(tiff, row.data(), static_cast<uint32_t>(y), 0) == 1;
    }
    // TIFFClose writes out what is left and the directory, so the bytes are complete only after
    // it. It runs on failure too, to free the handle; out is then left unchanged.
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
    // errno is cleared before each step because a successful call need not reset it; an old value
    // would otherwise be reported as this step's reason.
    errno = 0;
    std::unique_ptr<FileStreamWrite> stream = FileStreamWrite::Open(IDFile(path));
    if (!stream) return failed(errno);
    errno = 0;
    const size_t written = stream->XferByte(reinterpret_cast<uint8_t*>(const_cast<char*>(bytes.data())), bytes.size());
    // Kept aside because errno is cleared again before Close; when Close fails, its own reason
    // goes first and this one stands in if it has none.
    int number = written == bytes.size() ? 0 : errno;
    errno = 0;
    if (!stream->Close()) return failed(errno != 0 ? errno : number);
    if (reason) reason->clear();
    return true;
}
