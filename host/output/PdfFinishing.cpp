#include "host/output/PdfFinishing.h"

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <algorithm>
#include <cctype>
#include <exception>
#include <memory>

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

// Joins each run of layerNames.size() pages into its first page: every page of the run becomes a form drawn in
// the optional content group of its layer; the other pages of the run leave the file.
bool JoinLayers(QPDF& pdf, const PdfFinishing& f, std::string& problem)
{
    const size_t count = f.layerNames.size();
    QPDFPageDocumentHelper document(pdf);
    std::vector<QPDFPageObjectHelper> pages = document.getAllPages();
    if (pages.size() % count != 0) {
        problem = "the pages of the layers do not add up";
        return false;
    }
    QPDFObjectHandle groups = QPDFObjectHandle::newArray();
    for (const std::string& name : f.layerNames) {
        QPDFObjectHandle group = QPDFObjectHandle::newDictionary();
        group.replaceKey("/Type", QPDFObjectHandle::newName("/OCG"));
        group.replaceKey("/Name", QPDFObjectHandle::newUnicodeString(name));
        groups.appendItem(pdf.makeIndirectObject(group));
    }
    for (size_t first = 0; first < pages.size(); first += count) {
        QPDFObjectHandle xobjects = QPDFObjectHandle::newDictionary();
        std::string content;
        for (size_t l = 0; l < count; ++l) {
            QPDFObjectHandle form = pages[first + l].getFormXObjectForPage();
            // The form reads its page's content when written: it takes it now, as the first page's content is
            // about to be replaced.
            const std::shared_ptr<Buffer> data = form.getRawStreamData();
            form.replaceStreamData(std::string(reinterpret_cast<const char*>(data->getBuffer()), data->getSize()),
                                   QPDFObjectHandle::newNull(), QPDFObjectHandle::newNull());
            form.getDict().replaceKey("/OC", groups.getArrayItem(static_cast<int>(l)));
            const std::string key = "/L" + std::to_string(l);
            xobjects.replaceKey(key, form);
            content += "q " + key + " Do Q\n";
        }
        QPDFObjectHandle resources = QPDFObjectHandle::newDictionary();
        resources.replaceKey("/XObject", xobjects);
        QPDFObjectHandle page = pages[first].getObjectHandle();
        page.replaceKey("/Resources", resources);
        page.replaceKey("/Contents", QPDFObjectHandle::newStream(&pdf, content));
        for (size_t l = 1; l < count; ++l) document.removePage(pages[first + l]);
    }
    QPDFObjectHandle order = groups.shallowCopy();
    QPDFObjectHandle defaults = QPDFObjectHandle::newDictionary();
    defaults.replaceKey("/Order", order);
    defaults.replaceKey("/ON", groups.shallowCopy());
    defaults.replaceKey("/OFF", QPDFObjectHandle::newArray());
    QPDFObjectHandle properties = QPDFObjectHandle::newDictionary();
    properties.replaceKey("/OCGs", groups);
    properties.replaceKey("/D", defaults);
    QPDFObjectHandle root = pdf.getRoot();
    root.replaceKey("/OCProperties", properties);
    // The labels were left to this pass, as the pages were not yet joined.
    root.removeKey("/PageLabels");
    if (!f.pageLabels.empty()) {
        QPDFObjectHandle numbers = QPDFObjectHandle::newArray();
        for (size_t i = 0; i < f.pageLabels.size(); ++i) {
            QPDFObjectHandle label = QPDFObjectHandle::newDictionary();
            label.replaceKey("/P", QPDFObjectHandle::newUnicodeString(f.pageLabels[i]));
            numbers.appendItem(QPDFObjectHandle::newInteger(static_cast<long long>(i)));
            numbers.appendItem(label);
        }
        QPDFObjectHandle tree = QPDFObjectHandle::newDictionary();
        tree.replaceKey("/Nums", numbers);
        root.replaceKey("/PageLabels", pdf.makeIndirectObject(tree));
    }
    return true;
}

}  // namespace

bool FinishPdf(const std::string& bytes, const PdfFinishing& f, std::string& out, std::string& problem)
{
    try {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        pdf.processMemoryFile("export", bytes.data(), bytes.size());
        if (!f.layerNames.empty() && !JoinLayers(pdf, f, problem)) return false;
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

        if (f.bleed.size() == 4) {
            const double top = f.bleed[0], bottom = f.bleed[1], left = f.bleed[2], right = f.bleed[3];
            for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(pdf).getAllPages()) {
                QPDFObjectHandle media = page.getAttribute("/MediaBox", false);
                if (!media.isRectangle()) {
                    problem = "a page has no page size";
                    return false;
                }
                const QPDFObjectHandle::Rectangle box = media.getArrayAsRectangle();
                page.getObjectHandle().replaceKey("/BleedBox", QPDFObjectHandle::newFromRectangle(box));
                page.getObjectHandle().replaceKey(
                    "/TrimBox", QPDFObjectHandle::newFromRectangle(QPDFObjectHandle::Rectangle(
                                    box.llx + left, box.lly + bottom, box.urx - right, box.ury - top)));
            }
        }

        QPDFWriter writer(pdf);
        if (f.versionMinor > 0) writer.setMinimumPDFVersion("1." + std::to_string(f.versionMinor));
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
