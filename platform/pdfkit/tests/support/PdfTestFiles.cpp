/*
 * Turns a TestPdf description into the bytes of a PDF by building the qpdf objects one by one.
 * MakeTestPdf works in a fixed order: the shared font and the layer groups come first because
 * pages refer to them, then the pages, then the entries of the catalogue and page tree, some of
 * which need the finished pages. The result is serialised in memory, with a file identifier that
 * depends on the content, so that equal descriptions give equal identifiers. The file helpers put
 * such bytes on disk and read them back unchanged.
 */
#include "platform/pdfkit/tests/support/PdfTestFiles.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFEFStreamObjectHelper.hh>
#include <qpdf/QPDFEmbeddedFileDocumentHelper.hh>
#include <qpdf/QPDFFileSpecObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <fstream>
#include <iterator>
#include <sstream>

namespace {

QPDFObjectHandle Rect(const PdfRect& r)
{
    // Two decimals are kept and trailing zeros are trimmed: 595 is written as 595 and 10.256 as
    // 10.26.
    return QPDFObjectHandle::newArray(std::vector<QPDFObjectHandle>{
        QPDFObjectHandle::newReal(r.x1, 2, true), QPDFObjectHandle::newReal(r.y1, 2, true),
        QPDFObjectHandle::newReal(r.x2, 2, true), QPDFObjectHandle::newReal(r.y2, 2, true)});
}

std::string Number(double v)
{
    std::ostringstream out;
    // The classic locale keeps the decimal point a dot and leaves out digit grouping, whatever
    // locale the process has set; PDF content knows no other form. The stream's default of six
    // significant digits suits page sizes, such as 148.75, but a value from a million upwards
    // would come out with an exponent.
    out.imbue(std::locale::classic());
    out << v;
    return out.str();
}

}  // namespace

TestPdf NumberedPdf(int32_t count, double width, double height)
{
    TestPdf pdf;
    for (int32_t i = 1; i <= count; ++i) {
        TestPage page;
        page.width = width;
        page.height = height;
        page.label = "Page-" + std::to_string(i);
        // The label starts a quarter of the way across and half way up: on a page of 300 by 200
        // that is (75, 100).
        page.labelX = width / 4;
        page.labelY = height / 2;
        pdf.pages.push_back(page);
    }
    return pdf;
}

std::string MakeTestPdf(const TestPdf& pdf)
{
    QPDF q;
    q.emptyPDF();
    // The font is an indirect object, so that all pages refer to one copy. Helvetica belongs to
    // the standard PDF fonts and needs no embedded font file.
    QPDFObjectHandle font = q.makeIndirectObject(QPDFObjectHandle::parse(
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>"));

    // Runs parallel to pdf.layers: groups[i] is the object of pdf.layers[i], and the page loop
    // uses one index for both.
    std::vector<QPDFObjectHandle> groups;
    if (!pdf.layers.empty()) {
        QPDFObjectHandle all = QPDFObjectHandle::newArray();
        QPDFObjectHandle off = QPDFObjectHandle::newArray();
        for (const TestLayer& layer : pdf.layers) {
            QPDFObjectHandle group = q.makeIndirectObject(QPDFObjectHandle::newDictionary());
            group.replaceKey("/Type", QPDFObjectHandle::newName("/OCG"));
            group.replaceKey("/Name", QPDFObjectHandle::newUnicodeString(layer.name));
            // Printing is switched off in the group's own usage dictionary only; the default
            // configuration built below records just what is shown or hidden.
            if (!layer.printable)
                group.replaceKey("/Usage", QPDFObjectHandle::parse("<< /Print << /PrintState /OFF >> >>"));
            // The group is an indirect object, so /OFF, /Order, /OCGs and the pages all hold
            // references to the same one.
            if (!layer.on) off.appendItem(group);
            all.appendItem(group);
            groups.push_back(group);
        }
        QPDFObjectHandle config = QPDFObjectHandle::newDictionary();
        config.replaceKey("/Order", all);
        config.replaceKey("/OFF", off);
        QPDFObjectHandle properties = QPDFObjectHandle::newDictionary();
        properties.replaceKey("/OCGs", all);
        properties.replaceKey("/D", config);
        q.getRoot().replaceKey("/OCProperties", properties);
    }

    int32_t number = 0;
    for (const TestPage& p : pdf.pages) {
        ++number;
        QPDFObjectHandle page = QPDFObjectHandle::newDictionary();
        page.replaceKey("/Type", QPDFObjectHandle::newName("/Page"));
        if (!pdf.inheritedMediaBox) page.replaceKey("/MediaBox", Rect({0, 0, p.width, p.height}));
        if (p.crop) page.replaceKey("/CropBox", Rect(*p.crop));
        if (p.trim) page.replaceKey("/TrimBox", Rect(*p.trim));
        if (p.bleed) page.replaceKey("/BleedBox", Rect(*p.bleed));
        if (p.art) page.replaceKey("/ArtBox", Rect(*p.art));
        if (p.rotate != 0) page.replaceKey("/Rotate", QPDFObjectHandle::newInteger(p.rotate));
        QPDFObjectHandle resources = QPDFObjectHandle::newDictionary();
        QPDFObjectHandle fonts = QPDFObjectHandle::newDictionary();
        fonts.replaceKey("/F1", font);
        resources.replaceKey("/Font", fonts);

        // The frame lies 5 units inside each edge: a page of 300 by 200 gets "5 5 290 190 re".
        std::string content = "0.5 w 5 5 " + Number(p.width - 10) + " " + Number(p.height - 10) + " re S\n";
        // The label goes into a PDF string without escaping, so it has to be plain text without
        // backslashes or unbalanced parentheses. The same holds for the layer names below.
        if (!p.label.empty())
            content += "BT /F1 24 Tf " + Number(p.labelX) + " " + Number(p.labelY) + " Td (" + p.label + ") Tj ET\n";
        if (!groups.empty()) {
            QPDFObjectHandle properties = QPDFObjectHandle::newDictionary();
            for (size_t i = 0; i < groups.size(); ++i) {
                const std::string tag = "/OC" + std::to_string(i);
                // The tag ties the two halves together: the content names /OC0, and the page's
                // /Properties resource says which group that is. Without this entry the marked
                // section would belong to no layer.
                properties.replaceKey(tag, groups[i]);
                // Each layer has its own line, 30 units below the one before: with labelY 400, the
                // first layer is drawn at 370 and the second at 340.
                content += "/OC " + tag + " BDC BT /F1 18 Tf " + Number(p.labelX) + " " +
                           Number(p.labelY - 30.0 * static_cast<double>(i + 1)) + " Td (" + pdf.layers[i].name +
                           "-" + std::to_string(number) + ") Tj ET EMC\n";
            }
            resources.replaceKey("/Properties", properties);
        }
        page.replaceKey("/Resources", resources);
        page.replaceKey("/Contents", q.newStream(content));
        // The false argument adds the page at the end, which keeps the order of pdf.pages.
        q.addPage(q.makeIndirectObject(page), false);
    }

    // qpdf drops attributes of the page tree while pages are added: the inherited box goes on afterwards.
    if (pdf.inheritedMediaBox && !pdf.pages.empty())
        q.getRoot().getKey("/Pages").replaceKey("/MediaBox", Rect({0, 0, pdf.pages[0].width, pdf.pages[0].height}));

    // The parts form three levels under the root: one top part, a record for each page, and a leaf
    // that points to the page. Counted from 0, the records are on level 1, which is what
    // /RecordLevel says, and the three node names follow the same levels. This has to run after
    // the page loop, because it walks the finished pages.
    if (pdf.documentParts) {
        QPDFObjectHandle root = q.makeIndirectObject(QPDFObjectHandle::parse(
            "<< /Type /DPartRoot /NodeNameList [ /Root /Record /Page ] /RecordLevel 1 >>"));
        QPDFObjectHandle top = q.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /DPart >>"));
        top.replaceKey("/Parent", root);
        root.replaceKey("/DPartRootNode", top);
        QPDFObjectHandle records = QPDFObjectHandle::newArray();
        for (QPDFObjectHandle page : q.getAllPages()) {
            QPDFObjectHandle record = q.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /DPart >>"));
            record.replaceKey("/Parent", top);
            QPDFObjectHandle leaf = q.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /DPart >>"));
            leaf.replaceKey("/Parent", record);
            // A leaf with /Start and no /End covers that one page. The page points back through
            // /DPart, so both directions have to be set.
            leaf.replaceKey("/Start", page);
            // /DParts is an array of arrays, hence the double wrapping even for a single leaf.
            record.replaceKey("/DParts", QPDFObjectHandle::newArray(std::vector<QPDFObjectHandle>{
                                             QPDFObjectHandle::newArray(std::vector<QPDFObjectHandle>{leaf})}));
            page.replaceKey("/DPart", leaf);
            records.appendItem(record);
        }
        top.replaceKey("/DParts", QPDFObjectHandle::newArray(std::vector<QPDFObjectHandle>{records}));
        q.getRoot().replaceKey("/DPartRoot", root);
    }

    if (!pdf.embeddedFiles.empty()) {
        QPDFEmbeddedFileDocumentHelper files(q);
        for (const auto& [name, content] : pdf.embeddedFiles) {
            auto stream = QPDFEFStreamObjectHelper::createEFStream(q, content);
            // A name given twice keeps the later content, since the entry is replaced.
            files.replaceEmbeddedFile(name, QPDFFileSpecObjectHelper::createFileSpec(q, name, stream));
        }
    }

    if (!pdf.outputIntentProfile.empty()) {
        QPDFObjectHandle profile = QPDFObjectHandle::newStream(&q, pdf.outputIntentProfile);
        // Three colour components, in keeping with the sRGB condition named below. The profile
        // bytes themselves are stored as given and need not form a real profile.
        profile.getDict().replaceKey("/N", QPDFObjectHandle::newInteger(3));
        QPDFObjectHandle intent = q.makeIndirectObject(QPDFObjectHandle::parse(
            "<< /Type /OutputIntent /S /GTS_PDFX /OutputConditionIdentifier (sRGB) >>"));
        intent.replaceKey("/DestOutputProfile", profile);
        q.getRoot().replaceKey("/OutputIntents", QPDFObjectHandle::newArray(std::vector<QPDFObjectHandle>{intent}));
    }
    if (!pdf.xmpMetadata.empty()) {
        QPDFObjectHandle metadata = QPDFObjectHandle::newStream(&q, pdf.xmpMetadata);
        metadata.getDict().replaceKey("/Type", QPDFObjectHandle::newName("/Metadata"));
        metadata.getDict().replaceKey("/Subtype", QPDFObjectHandle::newName("/XML"));
        q.getRoot().replaceKey("/Metadata", metadata);
    }
    if (pdf.pageLayout) q.getRoot().replaceKey("/PageLayout", QPDFObjectHandle::newName("/TwoColumnLeft"));

    QPDFWriter writer(q);
    writer.setOutputMemory();
    writer.setDeterministicID(true);
    // This is a lower bound: qpdf may write a higher version when the content calls for one.
    writer.setMinimumPDFVersion(pdf.version);
    writer.write();
    auto buffer = writer.getBufferSharedPointer();
    // The length is passed explicitly because PDF bytes may contain zeros, at which a plain C
    // string would end.
    return std::string(reinterpret_cast<const char*>(buffer->getBuffer()), buffer->getSize());
}

bool WriteTestFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes what is still buffered, so the stream is tested only afterwards; a full disk
    // may show up no earlier than here.
    out.close();
    return static_cast<bool>(out);
}

bool WriteTestPdf(const std::string& path, const TestPdf& pdf) { return WriteTestFile(path, MakeTestPdf(pdf)); }

std::string ReadTestFile(const std::string& path)
{
    // A file that cannot be opened reads as an empty string, the same as an empty file.
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
