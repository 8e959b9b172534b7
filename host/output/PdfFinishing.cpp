/*
 * Adds to a finished PDF what its drawing left out: layers, document information, an XMP packet,
 * the PDF/VT part tree with its output intent, and bleed and trim boxes. FinishPdf works in memory
 * and FinishPdfFile from a path to a descriptor; both open the PDF with qpdf, run Finish on it,
 * and write it with the settings of SetUpWriter. Finish joins the layers first, since the later
 * steps count the pages that remain. A step that refuses its input fills in problem and returns
 * false, and nothing is written then; qpdf's exceptions end up in the same text. The sRGB profile
 * for the output intent is built byte by byte here, so no profile file is needed.
 */
#include "host/output/PdfFinishing.h"

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFSystemError.hh>
#include <qpdf/QPDFWriter.hh>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <iterator>
#include <memory>

namespace {

// Works byte by byte: the bytes of a UTF-8 sequence are all 0x80 or above and pass through
// unchanged. The cast to unsigned char matters for them, as a signed char would be negative and be
// dropped as a control character.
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
    // The test for an empty name comes first, as out[0] is read after it. So "2nd run" becomes
    // "_2nd_run", "CIP4:Root" becomes "CIP4_Root" and an empty key becomes "_".
    if (out.empty() || std::isdigit(static_cast<unsigned char>(out[0])) || out[0] == '-' || out[0] == '.')
        out.insert(out.begin(), '_');
    return out;
}

// A key as a PDF name (with its slash): characters outside the printable ASCII range, delimiters and '#' are
// written as #xx, so that "CIP4:Root" stays /CIP4:Root and no key breaks the file's syntax.
std::string PdfName(const std::string& key)
{
    static const char* const kDelimiters = "()<>[]{}/%#";
    std::string out = "/";
    for (const char c : key) {
        const auto byte = static_cast<unsigned char>(c);
        // The range test must come before strchr, which would also find a zero byte, as the end of
        // the delimiter string. A space (0x20) falls outside the range and becomes #20.
        if (byte > 0x20 && byte < 0x7F && !std::strchr(kDelimiters, c)) {
            out += c;
        } else {
            // Room for '#', two hex digits and the terminating zero; byte is unsigned, so %02X
            // can't give more than two digits.
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "#%02X", byte);
            out += escaped;
        }
    }
    if (out.size() == 1) out += "_";  // an empty name would be "/", which readers take poorly
    return out;
}

// Calls itself for nested dictionaries, so the depth of the PDF object follows that of the value.
// If two entries come to the same PDF name, the later one replaces the earlier.
QPDFObjectHandle MetadataObject(const PDFMetadataValue& value)
{
    if (!value.IsDictionary()) return QPDFObjectHandle::newUnicodeString(value.Text());
    QPDFObjectHandle dictionary = QPDFObjectHandle::newDictionary();
    for (const PDFMetadataEntry& entry : value.Entries())
        dictionary.replaceKey(PdfName(entry.key), MetadataObject(entry.value));
    return dictionary;
}

// The top level of a part's metadata is a plain list of entries and not a PDFMetadataValue, hence
// this second entry point to MetadataObject.
QPDFObjectHandle MetadataDictionary(const PDFMetadataEntries& entries)
{
    QPDFObjectHandle dictionary = QPDFObjectHandle::newDictionary();
    for (const PDFMetadataEntry& entry : entries)
        dictionary.replaceKey(PdfName(entry.key), MetadataObject(entry.value));
    return dictionary;
}

// Job metadata in the XMP packet: a text as an element, a dictionary as a structure of its entries.
void XmpJobEntries(const PDFMetadataEntries& entries, std::string& x)
{
    for (const PDFMetadataEntry& entry : entries) {
        // The name goes into the tags unescaped: KeyName leaves no character that has a meaning in
        // XML. The text of the value does need XmlEscaped.
        const std::string name = KeyName(entry.key);
        if (entry.value.IsDictionary()) {
            // With parseType Resource the nested elements are properties of the entry itself,
            // without an rdf:Description around them. A dictionary Job with the text Name = "Holt"
            // gives vsjob:Job around vsjob:Name.
            x += "<vsjob:" + name + " rdf:parseType=\"Resource\">\n";
            XmpJobEntries(entry.value.Entries(), x);
            x += "</vsjob:" + name + ">\n";
        } else {
            x += "<vsjob:" + name + ">" + XmlEscaped(entry.value.Text()) + "</vsjob:" + name + ">\n";
        }
    }
}

// The one test for PDF/VT, shared by the packet, the document information, the part tree, the trim
// boxes and the file version, so that they can't disagree. A root without children doesn't count,
// even if it has pages or metadata of its own.
bool DeclaresPdfVT(const PdfFinishing& f) { return f.parts && !f.parts->children.empty(); }

std::string XmpPacket(const PdfFinishing& f)
{
    // The escaped bytes in the begin attribute are the UTF-8 byte order mark, which tells a reader
    // the encoding of the packet. The namespaces are all declared here, whether or not an element
    // below uses them.
    std::string x = "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
                    "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
                    "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
                    "<rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\""
                    " xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\" xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\""
                    " xmlns:vsjob=\"http://ns.veldspinner.org/job/1.0/\""
                    " xmlns:pdfxid=\"http://www.npes.org/pdfx/ns/id/\""
                    " xmlns:pdfvtid=\"http://www.npes.org/pdfvt/ns/id/\">\n";
    if (!f.title.empty())
        x += "<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">" + XmlEscaped(f.title) + "</rdf:li></rdf:Alt></dc:title>\n";
    // XMP wants the creators as an ordered list; the whole author text becomes its single item,
    // even if it names several people.
    if (!f.author.empty())
        x += "<dc:creator><rdf:Seq><rdf:li>" + XmlEscaped(f.author) + "</rdf:li></rdf:Seq></dc:creator>\n";
    if (!f.subject.empty())
        x += "<dc:description><rdf:Alt><rdf:li xml:lang=\"x-default\">" + XmlEscaped(f.subject) +
             "</rdf:li></rdf:Alt></dc:description>\n";
    if (!f.keywords.empty()) x += "<pdf:Keywords>" + XmlEscaped(f.keywords) + "</pdf:Keywords>\n";
    if (!f.creator.empty()) x += "<xmp:CreatorTool>" + XmlEscaped(f.creator) + "</xmp:CreatorTool>\n";
    // Written even when empty, unlike the optional texts above.
    x += "<pdf:Producer>" + XmlEscaped(f.producer) + "</pdf:Producer>\n";
    if (DeclaresPdfVT(f)) {
        x += "<pdfxid:GTS_PDFXVersion>PDF/X-4</pdfxid:GTS_PDFXVersion>\n"
             "<pdfvtid:GTS_PDFVTVersion>PDF/VT-1</pdfvtid:GTS_PDFVTVersion>\n";
    }
    // The job's entries have a namespace of their own, so a job key such as Producer doesn't clash
    // with the elements above.
    XmpJobEntries(f.jobMetadata, x);
    x += "</rdf:Description>\n</rdf:RDF>\n</x:xmpmeta>\n<?xpacket end=\"w\"?>";
    return x;
}

// An empty value leaves the key as it is: what the drawn file already says there stays.
void SetInfo(QPDFObjectHandle& info, const char* key, const std::string& value)
{
    if (!value.empty()) info.replaceKey(key, QPDFObjectHandle::newUnicodeString(value));
}

// One node of the part tree as a DPart dictionary; leaves name their first and last page and each of their
// pages names the leaf.
bool MakePart(QPDF& pdf, const PDFDocumentPart& part, QPDFObjectHandle parent,
              std::vector<QPDFPageObjectHelper>& pages, QPDFObjectHandle& node, std::string& problem)
{
    // The node is made indirect before it is filled, because its children and pages refer to it
    // while it is still incomplete. Handles share the object, so keys set later show up through
    // those references too.
    node = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
    node.replaceKey("/Type", QPDFObjectHandle::newName("/DPart"));
    if (!parent.isNull()) node.replaceKey("/Parent", parent);
    if (!part.metadata.empty()) node.replaceKey("/DPM", MetadataDictionary(part.metadata));
    // Children take precedence: pages listed on a part that also has children are not looked at.
    if (!part.children.empty()) {
        QPDFObjectHandle kids = QPDFObjectHandle::newArray();
        for (const PDFDocumentPart& child : part.children) {
            QPDFObjectHandle kid;
            if (!MakePart(pdf, child, node, pages, kid, problem)) return false;
            kids.appendItem(kid);
        }
        // /DParts is an array of arrays; all the children go into a single inner one.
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
        // The sign is tested before the cast, which would turn a negative index into a huge one.
        // The message counts pages from one, so index 4 in a file of four pages is reported as
        // page 5.
        if (index < 0 || static_cast<size_t>(index) >= pages.size()) {
            problem = "a document part names page " + std::to_string(index + 1) + ", which the file lacks";
            return false;
        }
        // A leaf is written as a first and a last page only, so its pages must be consecutive and
        // ascending: 3, 4, 5 passes, while 3, 5 would silently take in page 4.
        if (i > 0 && index != part.pages[i - 1] + 1) {
            problem = "the pages of a document part do not follow one another";
            return false;
        }
        pages[static_cast<size_t>(index)].getObjectHandle().replaceKey("/DPart", node);
    }
    node.replaceKey("/Start", pages[static_cast<size_t>(part.pages.front())].getObjectHandle());
    // A leaf of one page has no /End; /Start alone names it.
    if (part.pages.size() > 1) node.replaceKey("/End", pages[static_cast<size_t>(part.pages.back())].getObjectHandle());
    return true;
}

// Walks depth first, and the first part met at a depth names that level; later ones with other
// names change nothing. A level is entered only after its parent level has a name, so names.size()
// is never less than depth here and one push_back is enough.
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
    // The caller makes sure that there is at least one layer; the remainder below would otherwise
    // divide by zero.
    const size_t count = f.layerNames.size();
    QPDFPageDocumentHelper document(pdf);
    // A list taken once, before pages are removed: its indices keep their meaning throughout the
    // loop below.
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
        // One group per layer serves all the runs, so switching a layer acts on the whole
        // document. It has to be indirect, as the forms and the catalog refer to the same object.
        groups.appendItem(pdf.makeIndirectObject(group));
    }
    // With three layers and six pages the runs are 0 to 2 and 3 to 5; pages 0 and 3 stay and
    // become the first two pages of the result.
    for (size_t first = 0; first < pages.size(); first += count) {
        QPDFObjectHandle xobjects = QPDFObjectHandle::newDictionary();
        std::string content;
        for (size_t l = 0; l < count; ++l) {
            QPDFObjectHandle form = pages[first + l].getFormXObjectForPage();
            // The form reads its page's content when written: it takes it now, as the first page's content is
            // about to be replaced.
            const std::shared_ptr<Buffer> data = form.getRawStreamData();
            // The null filter and decode parameters say that these bytes are stored without
            // compression.
            form.replaceStreamData(std::string(reinterpret_cast<const char*>(data->getBuffer()), data->getSize()),
                                   QPDFObjectHandle::newNull(), QPDFObjectHandle::newNull());
            form.getDict().replaceKey("/OC", groups.getArrayItem(static_cast<int>(l)));
            const std::string key = "/L" + std::to_string(l);
            xobjects.replaceKey(key, form);
            // The forms are drawn in the order of the layer names, so later layers lie on top. q
            // and Q keep the graphics state of one layer from reaching the next.
            content += "q " + key + " Do Q\n";
        }
        QPDFObjectHandle resources = QPDFObjectHandle::newDictionary();
        resources.replaceKey("/XObject", xobjects);
        QPDFObjectHandle page = pages[first].getObjectHandle();
        // Done after all the forms of the run exist, since the first form was made from the
        // content and resources that are replaced here.
        page.replaceKey("/Resources", resources);
        page.replaceKey("/Contents", QPDFObjectHandle::newStream(&pdf, content));
        for (size_t l = 1; l < count; ++l) document.removePage(pages[first + l]);
    }
    QPDFObjectHandle order = groups.shallowCopy();
    QPDFObjectHandle defaults = QPDFObjectHandle::newDictionary();
    defaults.replaceKey("/Order", order);
    // Separate arrays that hold the same group references: all layers start out visible.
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
            // A prefix without a numbering style shows exactly this text. Each page opens its own
            // range, keyed by its index from zero after joining: labels "i" and "1" give the
            // ranges 0 and 1.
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

// The PDF/VT declaration's output intent: the file's colours are sRGB (the drawing writes DeviceRGB).
QPDFObjectHandle OutputIntent(QPDF& pdf)
{
    QPDFObjectHandle profile = QPDFObjectHandle::newStream(&pdf, SRGBProfile());
    // The number of colour components, which must match the RGB profile in the stream.
    profile.getDict().replaceKey("/N", QPDFObjectHandle::newInteger(3));
    QPDFObjectHandle intent = QPDFObjectHandle::newDictionary();
    intent.replaceKey("/Type", QPDFObjectHandle::newName("/OutputIntent"));
    intent.replaceKey("/S", QPDFObjectHandle::newName("/GTS_PDFX"));
    intent.replaceKey("/OutputConditionIdentifier", QPDFObjectHandle::newUnicodeString("sRGB IEC61966-2.1"));
    intent.replaceKey("/RegistryName", QPDFObjectHandle::newUnicodeString("http://www.color.org"));
    intent.replaceKey("/Info", QPDFObjectHandle::newUnicodeString("sRGB IEC61966-2.1"));
    intent.replaceKey("/DestOutputProfile", profile);
    QPDFObjectHandle intents = QPDFObjectHandle::newArray();
    intents.appendItem(pdf.makeIndirectObject(intent));
    return intents;
}

// Everything the pass adds, on the PDF that qpdf has open.
bool Finish(QPDF& pdf, const PdfFinishing& f, std::string& problem)
{
    // Must come first: the indices in the parts, the page boxes and the page labels all count
    // joined pages. With three layers and six drawn pages, a part may name only pages 0 and 1.
    if (!f.layerNames.empty() && !JoinLayers(pdf, f, problem)) return false;
    const bool vt = DeclaresPdfVT(f);
    QPDFObjectHandle trailer = pdf.getTrailer();
    QPDFObjectHandle info = trailer.getKey("/Info");
    // Information that the drawing wrote is kept and added to; a dictionary is made only if there
    // is none.
    if (!info.isDictionary()) {
        info = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
        trailer.replaceKey("/Info", info);
    }
    SetInfo(info, "/Title", f.title);
    SetInfo(info, "/Author", f.author);
    SetInfo(info, "/Subject", f.subject);
    SetInfo(info, "/Keywords", f.keywords);
    SetInfo(info, "/Creator", f.creator);
    // The job's texts follow these keys, so a job entry called Title replaces the title set above.
    SetInfo(info, "/Producer", f.producer);
    // The document information holds texts only: dictionaries of the job metadata are in the XMP packet.
    for (const PDFMetadataEntry& entry : f.jobMetadata)
        if (!entry.value.IsDictionary()) SetInfo(info, PdfName(entry.key).c_str(), entry.value.Text());
    if (vt) {
        // Set after the job's texts, so that an entry of the same name can't change the
        // declaration. The two version texts must match those in XmpPacket.
        info.replaceKey("/GTS_PDFXVersion", QPDFObjectHandle::newString("PDF/X-4"));
        info.replaceKey("/GTS_PDFVTVersion", QPDFObjectHandle::newString("PDF/VT-1"));
        info.replaceKey("/Trapped", QPDFObjectHandle::newName("/False"));
    }

    QPDFObjectHandle root = pdf.getRoot();
    QPDFObjectHandle metadata = QPDFObjectHandle::newStream(&pdf, XmpPacket(f));
    metadata.getDict().replaceKey("/Type", QPDFObjectHandle::newName("/Metadata"));
    metadata.getDict().replaceKey("/Subtype", QPDFObjectHandle::newName("/XML"));
    // Takes the place of any packet that the drawing put into the file.
    root.replaceKey("/Metadata", metadata);

    if (vt) {
        // Read from the document again, as joining may have removed pages.
        std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(pdf).getAllPages();
        QPDFObjectHandle node;
        if (!MakePart(pdf, *f.parts, QPDFObjectHandle::newNull(), pages, node, problem)) return false;
        QPDFObjectHandle partRoot = QPDFObjectHandle::newDictionary();
        partRoot.replaceKey("/Type", QPDFObjectHandle::newName("/DPartRoot"));
        partRoot.replaceKey("/DPartRootNode", node);
        const std::vector<std::string> levels = PartLevelNames(*f.parts);
        QPDFObjectHandle names = QPDFObjectHandle::newArray();
        // The level names have been through KeyName, so they can follow the slash as they are.
        for (const std::string& level : levels) names.appendItem(QPDFObjectHandle::newName("/" + level));
        partRoot.replaceKey("/NodeNameList", names);
        // The position in the list is the level's number: for Job, Record, Page it is 1. Without a
        // level of that name the key is left out.
        const auto record = std::find(levels.begin(), levels.end(), "Record");
        if (record != levels.end())
            partRoot.replaceKey("/RecordLevel", QPDFObjectHandle::newInteger(record - levels.begin()));
        root.replaceKey("/DPartRoot", pdf.makeIndirectObject(partRoot));
        root.replaceKey("/OutputIntents", OutputIntent(pdf));
    }

    // A bleed gives every page its bleed and trim boxes; a PDF/VT file names the trimmed page of every page.
    const bool bleed = f.bleed.size() == 4;
    // The bleed counts only with exactly four values, in the order top, bottom, left, right. With
    // PDF/VT and no bleed the insets are zero, and the trim box equals the media box.
    if (bleed || vt) {
        const double top = bleed ? f.bleed[0] : 0, bottom = bleed ? f.bleed[1] : 0;
        const double left = bleed ? f.bleed[2] : 0, right = bleed ? f.bleed[3] : 0;
        for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(pdf).getAllPages()) {
            // getAttribute also finds a media box that the page inherits from the page tree; false
            // asks for it without making a copy for the page.
            QPDFObjectHandle media = page.getAttribute("/MediaBox", false);
            if (!media.isRectangle()) {
                problem = "a page has no page size";
                return false;
            }
            const QPDFObjectHandle::Rectangle box = media.getArrayAsRectangle();
            if (bleed) page.getObjectHandle().replaceKey("/BleedBox", QPDFObjectHandle::newFromRectangle(box));
            // The media box includes the bleed, so the trim box lies inside it: a box of 0 0 612
            // 792 with a bleed of 9 on all sides gives 9 9 603 783.
            page.getObjectHandle().replaceKey(
                "/TrimBox", QPDFObjectHandle::newFromRectangle(QPDFObjectHandle::Rectangle(
                                box.llx + left, box.lly + bottom, box.urx - right, box.ury - top)));
        }
    }
    return true;
}

void SetUpWriter(QPDFWriter& writer, const PdfFinishing& f)
{
    int minor = f.versionMinor;
    // PDF/VT needs at least PDF 1.6: a requested 4 becomes 6, while 7 stays 7. Zero or less
    // without PDF/VT leaves the version to the file.
    if (DeclaresPdfVT(f)) minor = std::max(minor, 6);
    if (minor > 0) writer.setMinimumPDFVersion("1." + std::to_string(minor));
    // The file's ID is then derived from its content and not from the time, so equal input gives
    // equal bytes.
    writer.setDeterministicID(true);
}

// Numbers in an ICC profile are big-endian; the shifts give that order on any machine. Bits above
// the low 16 are dropped.
void Put16(std::string& out, uint32_t value)
{
    out += static_cast<char>((value >> 8) & 0xFF);
    out += static_cast<char>(value & 0xFF);
}

void Put32(std::string& out, uint32_t value)
{
    Put16(out, value >> 16);
    Put16(out, value & 0xFFFF);
}

// A signed number with 16 fraction bits: 1.0 is written as 00 01 00 00 and 0.9642 as 63190, or 00
// 00 F6 D6.
void PutFixed(std::string& out, double value) { Put32(out, static_cast<uint32_t>(std::lround(value * 65536))); }

// Writes 20 bytes: the type with its trailing space, four reserved zero bytes and three
// fixed-point numbers.
void PutXYZ(std::string& out, double x, double y, double z)
{
    out += "XYZ ";
    Put32(out, 0);
    PutFixed(out, x);
    PutFixed(out, y);
    PutFixed(out, z);
}

}  // namespace

// Builds from the inside out: the tags' data first, then the table that needs their offsets and
// sizes, and last the header that needs the total size. The parts are joined in the opposite
// order.
std::string SRGBProfile()
{
    // The tags' data, each at a multiple of four bytes.
    struct Tag {
        const char* signature;
        std::string data;
    };
    std::string description = "desc";
    Put32(description, 0);
    const std::string name = "sRGB IEC61966-2.1";
    // The count includes the terminating zero: 17 characters give 18.
    Put32(description, static_cast<uint32_t>(name.size() + 1));
    description += name;
    description += '\0';
    description.append(4 + 4 + 2 + 1 + 67, '\0');  // no Unicode or ScriptCode description
    std::string copyright = "text";
    Put32(copyright, 0);
    copyright += "No copyright, use freely";
    copyright += '\0';
    std::string white, red, green, blue;
    PutXYZ(white, 0.9642, 1.0, 0.8249);  // D50, the connection space's white
    PutXYZ(red, 0.4361, 0.2225, 0.0139);  // the primaries adapted to D50 (Bradford)
    PutXYZ(green, 0.3851, 0.7169, 0.0971);
    PutXYZ(blue, 0.1431, 0.0606, 0.7141);
    std::string curve = "curv";
    Put32(curve, 0);
    constexpr int kCurvePoints = 1024;
    Put32(curve, kCurvePoints);
    for (int i = 0; i < kCurvePoints; ++i) {
        // Dividing by 1023 makes the last point exactly 1.0, stored as 65535. Points 0 to 41 fall
        // on the straight part of the sRGB curve (41 / 1023 is about 0.0401), the rest on the
        // power part.
        const double v = static_cast<double>(i) / (kCurvePoints - 1);
        const double linear = v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        Put16(curve, static_cast<uint32_t>(std::lround(linear * 65535)));
    }
    const Tag tags[] = {{"desc", description}, {"cprt", copyright}, {"wtpt", white}, {"rXYZ", red},
                        {"gXYZ", green}, {"bXYZ", blue}, {"rTRC", curve}};
    const char* const sharedCurve[] = {"gTRC", "bTRC"};  // the three channels share one curve
    const size_t tagCount = std::size(tags) + std::size(sharedCurve);
    std::string table, data;
    Put32(table, static_cast<uint32_t>(tagCount));
    // Offsets count from the start of the profile: 128 bytes of header, 4 for the tag count and 12
    // for each of nine entries put the first data at 240.
    uint32_t offset = static_cast<uint32_t>(128 + 4 + 12 * tagCount);
    uint32_t curveOffset = 0;
    for (const Tag& tag : tags) {
        table += tag.signature;
        Put32(table, offset);
        Put32(table, static_cast<uint32_t>(tag.data.size()));
        if (std::strcmp(tag.signature, "rTRC") == 0) curveOffset = offset;
        std::string padded = tag.data;
        // The outer remainder keeps data that is already aligned, such as the 2060 bytes of the
        // curve, from getting four more bytes.
        padded.append((4 - padded.size() % 4) % 4, '\0');
        data += padded;
        offset += static_cast<uint32_t>(padded.size());
    }
    for (const char* signature : sharedCurve) {
        table += signature;
        // Points to the data of rTRC, so the loop above must have passed that tag and noted its
        // offset.
        Put32(table, curveOffset);
        Put32(table, static_cast<uint32_t>(curve.size()));
    }
    std::string header;
    Put32(header, static_cast<uint32_t>(128 + table.size() + data.size()));
    Put32(header, 0);               // no preferred colour engine
    Put32(header, 0x02100000);      // version 2.1
    header += "mntrRGB XYZ ";
    for (const uint32_t part : {2000u, 1u, 1u, 0u, 0u, 0u}) Put16(header, part);  // a fixed date: same bytes every time
    header += "acsp";
    header.append(24, '\0');        // platform, flags, maker, model, attributes
    Put32(header, 0);               // perceptual intent
    PutFixed(header, 0.9642);
    PutFixed(header, 1.0);
    PutFixed(header, 0.8249);
    // The fields so far take 80 bytes; zeros fill the fixed 128 on which the offsets above rely.
    header.append(128 - header.size(), '\0');
    return header + table + data;
}

std::string XmpPacketOf(const PdfFinishing& finishing) { return XmpPacket(finishing); }

std::string PdfNameOf(const std::string& key) { return PdfName(key); }

std::vector<std::string> PartLevelNames(const PDFDocumentPart& root)
{
    // A named root is the first level of the list (level 0 is then the root part itself).
    std::vector<std::string> levels;
    if (!root.name.empty()) levels.push_back(root.name);
    CollectLevelNames(root, levels.size(), levels);
    // Cleaned only after collecting, so the names match what Finish writes and what it compares
    // with "Record".
    for (std::string& level : levels) level = KeyName(level);
    return levels;
}

bool FinishingDeclaresPdfVT(const PdfFinishing& finishing) { return DeclaresPdfVT(finishing); }

bool FinishPdf(const std::string& bytes, const PdfFinishing& f, std::string& out, std::string& problem)
{
    try {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        // qpdf reads from these bytes without copying them, so they must stay unchanged until the
        // writer is done.
        pdf.processMemoryFile("export", bytes.data(), bytes.size());
        if (!Finish(pdf, f, problem)) return false;
        QPDFWriter writer(pdf);
        SetUpWriter(writer, f);
        writer.setOutputMemory();
        writer.write();
        std::shared_ptr<Buffer> buffer = writer.getBufferSharedPointer();
        // Reached only after a complete write: on failure out keeps what it held before.
        out.assign(reinterpret_cast<const char*>(buffer->getBuffer()), buffer->getSize());
        return true;
    } catch (const std::exception& error) {
        problem = error.what();
        return false;
    }
}

// Unlike FinishPdf, this writes as it goes, so after a failure the output may hold part of a file.
// writeFailed may be null; it separates what the system refused from a problem with the document.
bool FinishPdfFile(const std::string& inputPath, const PdfFinishing& f, int outputDescriptor, std::string& problem,
                   bool* writeFailed)
{
    if (writeFailed) *writeFailed = false;
    // fclose closes the descriptor it was given, so the stream gets a duplicate and the caller's
    // descriptor stays open.
    const int descriptor = dup(outputDescriptor);
    FILE* file = descriptor >= 0 ? fdopen(descriptor, "wb") : nullptr;
    if (!file) {
        // Read before close, which may change errno.
        problem = std::strerror(errno);
        if (descriptor >= 0) close(descriptor);
        if (writeFailed) *writeFailed = true;
        return false;
    }
    bool finished = false;
    try {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        // qpdf loads objects from the input as it needs them, also during write, so the input file
        // must remain in place until then.
        pdf.processFile(inputPath.c_str());
        if (Finish(pdf, f, problem)) {
            QPDFWriter writer(pdf);
            SetUpWriter(writer, f);
            // false keeps qpdf from closing the stream, which is flushed, checked and closed
            // below. The name serves only for messages.
            writer.setOutputFile("export", file, false);
            writer.write();
            finished = true;
        }
    } catch (const QPDFSystemError& error) {
        // What the system refused: reading the drawn file or writing the new one (a full disk).
        problem = error.what();
        if (writeFailed) *writeFailed = true;
    } catch (const std::exception& error) {
        problem = error.what();
    }
    // The writer leaves the file to us: what it could not flush is a failure too (a full disk).
    errno = 0;
    // fflush reports what was still in the buffer, and ferror also an earlier write that failed.
    // Clearing errno first keeps an old error out of the message.
    const bool flushed = std::fflush(file) == 0 && !std::ferror(file);
    // Saved before fclose, which may change it.
    const int flushError = errno;
    std::fclose(file);
    // If the pass had already failed, its own problem is the one to report, and a flush error
    // doesn't replace it.
    if (finished && !flushed) {
        problem = flushError != 0 ? std::strerror(flushError) : "the file could not be written";
        if (writeFailed) *writeFailed = true;
        return false;
    }
    return finished;
}
