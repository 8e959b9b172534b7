#include "host/output/OutputFiles.h"

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>
#include <tiffio.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <exception>

#include "host/base/FileStream.h"
#include "host/base/IDFile.h"

namespace {

std::string XmlEscaped(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '&': out += "&amp;"; break;
        case '"': out += "&quot;"; break;
        default:
            // Control characters other than tab and line ends have no place in XML 1.0.
            if (static_cast<unsigned char>(c) >= 0x20 || c == '\t' || c == '\n' || c == '\r') out += c;
        }
    }
    return out;
}

// A metadata key as an XML element name and a PDF name: letters, digits, '-', '_' and '.', not starting
// with a digit, '-' or '.'.
std::string KeyName(const std::string& key)
{
    std::string out;
    for (const char c : key)
        out += (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.') ? c : '_';
    if (out.empty() || std::isdigit(static_cast<unsigned char>(out[0])) || out[0] == '-' || out[0] == '.')
        out.insert(out.begin(), '_');
    return out;
}

std::string XmpPacket(const PdfFinishing& f)
{
    std::string x = "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
                    "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
                    "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
                    "<rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\""
                    " xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\" xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\""
                    " xmlns:vsjob=\"http://ns.veldspinner.org/job/1.0/\">\n";
    if (!f.title.empty())
        x += "<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">" + XmlEscaped(f.title) + "</rdf:li></rdf:Alt></dc:title>\n";
    if (!f.author.empty())
        x += "<dc:creator><rdf:Seq><rdf:li>" + XmlEscaped(f.author) + "</rdf:li></rdf:Seq></dc:creator>\n";
    if (!f.subject.empty())
        x += "<dc:description><rdf:Alt><rdf:li xml:lang=\"x-default\">" + XmlEscaped(f.subject) +
             "</rdf:li></rdf:Alt></dc:description>\n";
    if (!f.keywords.empty()) x += "<pdf:Keywords>" + XmlEscaped(f.keywords) + "</pdf:Keywords>\n";
    if (!f.creator.empty()) x += "<xmp:CreatorTool>" + XmlEscaped(f.creator) + "</xmp:CreatorTool>\n";
    x += "<pdf:Producer>" + XmlEscaped(f.producer) + "</pdf:Producer>\n";
    for (const auto& [key, value] : f.jobMetadata) {
        const std::string name = KeyName(key);
        x += "<vsjob:" + name + ">" + XmlEscaped(value) + "</vsjob:" + name + ">\n";
    }
    x += "</rdf:Description>\n</rdf:RDF>\n</x:xmpmeta>\n<?xpacket end=\"w\"?>";
    return x;
}

void SetInfo(QPDFObjectHandle& info, const char* key, const std::string& value)
{
    if (!value.empty()) info.replaceKey(key, QPDFObjectHandle::newUnicodeString(value));
}

// One node of the part tree as a DPart dictionary; leaves name their first and last page and each of their
// pages names the leaf.
bool MakePart(QPDF& pdf, const PDFDocumentPart& part, QPDFObjectHandle parent,
              std::vector<QPDFPageObjectHelper>& pages, QPDFObjectHandle& node, std::string& problem)
{
    node = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
    node.replaceKey("/Type", QPDFObjectHandle::newName("/DPart"));
    if (!parent.isNull()) node.replaceKey("/Parent", parent);
    if (!part.metadata.empty()) {
        QPDFObjectHandle dpm = QPDFObjectHandle::newDictionary();
        for (const auto& [key, value] : part.metadata)
            dpm.replaceKey("/" + KeyName(key), QPDFObjectHandle::newUnicodeString(value));
        node.replaceKey("/DPM", dpm);
    }
    if (!part.children.empty()) {
        QPDFObjectHandle kids = QPDFObjectHandle::newArray();
        for (const PDFDocumentPart& child : part.children) {
            QPDFObjectHandle kid;
            if (!MakePart(pdf, child, node, pages, kid, problem)) return false;
            kids.appendItem(kid);
        }
        QPDFObjectHandle outer = QPDFObjectHandle::newArray();
        outer.appendItem(kids);
        node.replaceKey("/DParts", outer);
        return true;
    }
    if (part.pages.empty()) {
        problem = "a document part holds no page";
        return false;
    }
    for (size_t i = 0; i < part.pages.size(); ++i) {
        const int32_t index = part.pages[i];
        if (index < 0 || static_cast<size_t>(index) >= pages.size()) {
            problem = "a document part names page " + std::to_string(index + 1) + ", which the file lacks";
            return false;
        }
        if (i > 0 && index != part.pages[i - 1] + 1) {
            problem = "the pages of a document part do not follow one another";
            return false;
        }
        pages[static_cast<size_t>(index)].getObjectHandle().replaceKey("/DPart", node);
    }
    node.replaceKey("/Start", pages[static_cast<size_t>(part.pages.front())].getObjectHandle());
    if (part.pages.size() > 1) node.replaceKey("/End", pages[static_cast<size_t>(part.pages.back())].getObjectHandle());
    return true;
}

void CollectLevelNames(const PDFDocumentPart& part, size_t depth, std::vector<std::string>& names)
{
    for (const PDFDocumentPart& child : part.children) {
        if (names.size() <= depth) names.push_back(child.name.empty() ? "Part" : child.name);
        CollectLevelNames(child, depth + 1, names);
    }
}

}  // namespace

bool FinishPdf(const std::string& bytes, const PdfFinishing& f, std::string& out, std::string& problem)
{
    try {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        pdf.processMemoryFile("export", bytes.data(), bytes.size());
        QPDFObjectHandle trailer = pdf.getTrailer();
        QPDFObjectHandle info = trailer.getKey("/Info");
        if (!info.isDictionary()) {
            info = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
            trailer.replaceKey("/Info", info);
        }
        SetInfo(info, "/Title", f.title);
        SetInfo(info, "/Author", f.author);
        SetInfo(info, "/Subject", f.subject);
        SetInfo(info, "/Keywords", f.keywords);
        SetInfo(info, "/Creator", f.creator);
        SetInfo(info, "/Producer", f.producer);
        for (const auto& [key, value] : f.jobMetadata) SetInfo(info, ("/" + KeyName(key)).c_str(), value);

        QPDFObjectHandle root = pdf.getRoot();
        QPDFObjectHandle metadata = QPDFObjectHandle::newStream(&pdf, XmpPacket(f));
        metadata.getDict().replaceKey("/Type", QPDFObjectHandle::newName("/Metadata"));
        metadata.getDict().replaceKey("/Subtype", QPDFObjectHandle::newName("/XML"));
        root.replaceKey("/Metadata", metadata);

        if (f.parts && !f.parts->children.empty()) {
            std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(pdf).getAllPages();
            QPDFObjectHandle node;
            if (!MakePart(pdf, *f.parts, QPDFObjectHandle::newNull(), pages, node, problem)) return false;
            QPDFObjectHandle partRoot = QPDFObjectHandle::newDictionary();
            partRoot.replaceKey("/Type", QPDFObjectHandle::newName("/DPartRoot"));
            partRoot.replaceKey("/DPartRootNode", node);
            std::vector<std::string> levels;
            CollectLevelNames(*f.parts, 0, levels);
            QPDFObjectHandle names = QPDFObjectHandle::newArray();
            for (const std::string& level : levels) names.appendItem(QPDFObjectHandle::newName("/" + KeyName(level)));
            partRoot.replaceKey("/NodeNameList", names);
            const auto record = std::find(levels.begin(), levels.end(), "Record");
            if (record != levels.end())
                partRoot.replaceKey("/RecordLevel", QPDFObjectHandle::newInteger(record - levels.begin()));
            root.replaceKey("/DPartRoot", pdf.makeIndirectObject(partRoot));
        }

        QPDFWriter writer(pdf);
        writer.setOutputMemory();
        writer.setDeterministicID(true);
        writer.write();
        std::shared_ptr<Buffer> buffer = writer.getBufferSharedPointer();
        out.assign(reinterpret_cast<const char*>(buffer->getBuffer()), buffer->getSize());
        return true;
    } catch (const std::exception& error) {
        problem = error.what();
        return false;
    }
}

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

bool WriteWholeOutputFile(const std::string& path, const std::string& bytes)
{
    std::unique_ptr<FileStreamWrite> stream = FileStreamWrite::Open(IDFile(path));
    if (!stream) return false;
    stream->XferByte(reinterpret_cast<uint8_t*>(const_cast<char*>(bytes.data())), bytes.size());
    return stream->Close();
}
