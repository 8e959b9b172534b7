/*
 * Reads boxes and page counts from a PDF file and writes them as JSON. The path-taking entry
 * points clear their result, open the document through one helper that maps open failures to tool
 * statuses, then read from it. JSON is built in a local buffer, from document to page to box, and
 * a failure at the lowest level ends the whole run. The caller's string is assigned only once the
 * text is complete, so a failure leaves it empty.
 */
#include "scripting/pdftools/PdfFileInfo.h"

#include "common/pdffiles/JsonSupport.h"
#include "common/pdffiles/PdfResultFile.h"
#include "platform/pdfkit/PdfDocument.h"
#include "scripting/pdftools/PdfToolStatus.h"
#include "scripting/pdftools/SheetPlacement.h"

namespace {

using JsonWriter = rapidjson::Writer<rapidjson::StringBuffer>;

// The length limit is tested on the normalised path, before the kit sees it. A path that is too
// long gets the same status as a file that does not open; only a lack of memory is told apart.
int16_t OpenForInfo(const std::string& path, PdfDocument& document)
{
    const std::string normalised = NormalisedToolPath(path);
    if (!FitsToolPathBuffer(normalised)) return kInfoCannotOpen;
    const PdfKitStatus opened = document.Open(normalised);
    if (opened == PdfKitStatus::kNoMemory) return kInfoNoInstance;
    return opened == PdfKitStatus::kOk ? kPdfToolOK : kInfoCannotOpen;
}

int16_t WritePDFPageBox(PdfDocument& document, int32_t page, const char* key, PdfBox kind, JsonWriter& writer)
{
    // The media box is read for every kind, since its width and height are needed to turn the box;
    // without it the page fails.
    PdfRect media;
    if (document.GetPageBox(page, PdfBox::kMedia, media) != PdfKitStatus::kOk) return kInfoNoMediaBox;
    PdfRect box;
    // A box that cannot be read is left out, key and all, and still counts as success.
    if (document.GetPageBox(page, kind, box) != PdfKitStatus::kOk) return kPdfToolOK;
    int32_t rotation = 0;
    document.GetPageRotation(page, rotation);
    RotatePageBox(rotation, media.Width(), media.Height(), box);
    writer.Key(key);
    writer.StartObject();
    writer.Key("left");
    writer.Double(box.x1);
    writer.Key("right");
    writer.Double(box.x2);
    writer.Key("bottom");
    writer.Double(box.y1);
    writer.Key("top");
    writer.Double(box.y2);
    writer.EndObject();
    return kPdfToolOK;
}

int16_t WritePDFPageInfo(PdfDocument& document, int32_t page, JsonWriter& writer)
{
    writer.StartObject();
    writer.Key("page");
    writer.Int(page);
    static constexpr struct {
        const char* key;
        PdfBox kind;
    } kBoxes[] = {{"artBox", PdfBox::kArt}, {"trimBox", PdfBox::kTrim}, {"bleedBox", PdfBox::kBleed},
                  {"cropBox", PdfBox::kCrop}, {"mediaBox", PdfBox::kMedia}};
    // The table order is the key order in the JSON. An early return leaves the page object open,
    // so the caller has to drop the buffer.
    for (const auto& box : kBoxes) {
        const int16_t status = WritePDFPageBox(document, page, box.key, box.kind, writer);
        if (status != kPdfToolOK) return status;
    }
    writer.EndObject();
    return kPdfToolOK;
}

}  // namespace

int16_t WritePDFPageInfoJSON(PdfDocument& document, int32_t page, std::string& json)
{
    json.clear();
    try {
        rapidjson::StringBuffer buffer;
        JsonWriter writer(buffer);
        const int32_t count = document.PageCount();
        writer.StartObject();
        writer.Key("version");
        writer.Int(1);
        writer.Key("pageCount");
        writer.Int(count);
        writer.Key("pageInfo");
        writer.StartArray();
        // Page 0 becomes 1 to count. Another number is not compared with the count: page 9 of a
        // 3-page file runs the loop once and ends at its media box read.
        const int32_t first = page == 0 ? 1 : page;
        const int32_t last = page == 0 ? count : page;
        for (int32_t p = first; p <= last; ++p) {
            const int16_t status = WritePDFPageInfo(document, p, writer);
            if (status != kPdfToolOK) return status;
        }
        writer.EndArray();
        writer.EndObject();
        json.assign(buffer.GetString(), buffer.GetSize());
        return kPdfToolOK;
    } catch (const std::bad_alloc&) {
        return kInfoNoInstance;
    } catch (const JsonAssertion&) {
        // An assertion thrown while the JSON is written shares the status of an unreadable media
        // box.
        return kInfoNoMediaBox;
    }
}

int16_t GetPDFFileInfo(const std::string& path, int32_t page, std::string& json)
{
    json.clear();
    PdfDocument document;
    const int16_t status = OpenForInfo(path, document);
    if (status != kPdfToolOK) return status;
    return WritePDFPageInfoJSON(document, page, json);
}

int16_t GetPDFPageCount(const std::string& path, int32_t& pageCount)
{
    pageCount = 0;
    PdfDocument document;
    const int16_t status = OpenForInfo(path, document);
    if (status != kPdfToolOK) return status;
    pageCount = document.PageCount();
    return kPdfToolOK;
}
