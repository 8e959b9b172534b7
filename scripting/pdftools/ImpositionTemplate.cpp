/*
 * Turns the JSON embedded in a template PDF into an ImpositionTemplate record. The work is done in
 * two passes over the parsed document: CheckTemplate tests required keys, their types and the
 * counts, then BuildTemplate copies the values with readers that report no failure, so the check
 * has to run first. Both loaders normalise the path, open the PDF, fetch the embedded text and
 * hand it to ReadImpositionTemplateJson. The loader for imposing then also gathers page boxes and
 * creates the output document as its last step. A status other than kPdfToolOK means the record
 * must not be used, as it may be half filled.
 */
#include "scripting/pdftools/ImpositionTemplate.h"

#include <strings.h>

#include <algorithm>
#include <new>

#include "common/pdffiles/JsonSupport.h"
#include "common/pdffiles/PdfResultFile.h"
#include "platform/pdfkit/PdfEmbeddedFiles.h"
#include "scripting/pdftools/PdfToolStatus.h"

namespace {

// A required key with its status: the status is answered when the key is missing or of the wrong type.
struct RequiredKey {
    const char* key;
    int16_t status;
    // kReal also accepts whole numbers, so a width written as 612 passes.
    enum Kind { kString, kInt, kReal, kArray } kind;
};

// A missing key and a key of the wrong type both give false; the status in `required` is not
// looked at here, which lets callers pass 0 when they only want the yes or no.
bool HasKeyOfKind(const rapidjson::Value& object, const RequiredKey& required)
{
    const rapidjson::Value* value = FindMember(object, required.key);
    if (value == nullptr) return false;
    switch (required.kind) {
    case RequiredKey::kString: return value->IsString();
    case RequiredKey::kReal: return value->IsNumber() && std::isfinite(value->GetDouble());
    case RequiredKey::kArray: return value->IsArray();
    case RequiredKey::kInt: {
        // The value is thrown away; only ReadInt32's verdict on the member counts, so the check
        // accepts exactly what IntOf can read later.
        int32_t ignored = 0;
        return ReadInt32(object, required.key, ignored) == JsonMember::kPresent;
    }
    }
    return false;
}

// The first required key that is missing or of the wrong type, or 0.
int16_t FirstMissing(const rapidjson::Value& object, std::initializer_list<RequiredKey> keys)
{
    // List order is precedence: with both "Version" and "Pad" missing, the caller hears about
    // "Version" because it stands earlier.
    for (const RequiredKey& key : keys)
        if (!HasKeyOfKind(object, key)) return key.status;
    return kPdfToolOK;
}

// This reader and the two below drop the answer of the read, so a bad member would go unnoticed.
// Use them for keys that CheckTemplate has already passed.
int32_t IntOf(const rapidjson::Value& object, const char* key)
{
    int32_t value = 0;
    ReadInt32(object, key, value);
    return value;
}

double RealOf(const rapidjson::Value& object, const char* key)
{
    double value = 0;
    ReadReal(object, key, value);
    return value;
}

std::string StringOf(const rapidjson::Value& object, const char* key)
{
    std::string value;
    ReadString(object, key, value);
    return value;
}

// The presence tests, in their order; the first failing test wins.
int16_t CheckTemplate(const rapidjson::Value& root)
{
    // All keys of the root are tested before any page is looked at, so a fault in the root hides
    // faults further down. Moving an entry changes which status a template with several faults
    // gets.
    int16_t status = FirstMissing(root, {
        {"JSONID", kTemplateMissingJSONID, RequiredKey::kString},
        {"Version", kTemplateMissingVersion, RequiredKey::kInt},
        {"TimeStamp", kTemplateMissingTimeStamp, RequiredKey::kString},
        {"PDFPreset", kTemplateMissingPDFPreset, RequiredKey::kString},
        {"Description", kTemplateMissingDescription, RequiredKey::kString},
        {"PageCount", kTemplateMissingPageCount, RequiredKey::kInt},
        {"ImposeType", kTemplateMissingImposeType, RequiredKey::kInt},
        {"Duplex", kTemplateMissingDuplex, RequiredKey::kInt},
        {"Reverse", kTemplateMissingReverse, RequiredKey::kInt},
        {"Sequencing", kTemplateMissingSequencing, RequiredKey::kInt},
        {"Pad", kTemplateMissingPad, RequiredKey::kInt},
        {"Rows", kTemplateMissingRows, RequiredKey::kInt},
        {"Columns", kTemplateMissingColumns, RequiredKey::kInt},
        {"Pages", kTemplateMissingPages, RequiredKey::kArray},
    });
    if (status != kPdfToolOK) return status;
    // Indexing by name requires the member to exist, which the check above has just established.
    const rapidjson::Value& pages = root["Pages"];
    // Tested before the count, because an empty array with a PageCount of 0 would otherwise match
    // and pass.
    if (pages.Empty()) return kTemplateNoPages;
    // Both sides are compared as signed 64-bit values, so a PageCount of -1 is simply unequal to
    // the array size instead of turning into a large unsigned number.
    if (static_cast<int64_t>(pages.Size()) != IntOf(root, "PageCount")) return kTemplatePageCountMismatch;

    for (const rapidjson::Value& page : pages.GetArray()) {
        status = FirstMissing(page, {
            {"PageName", kTemplateMissingPageName, RequiredKey::kString},
            {"PageWidth", kTemplateMissingPageWidth, RequiredKey::kReal},
            {"PageHeight", kTemplateMissingPageHeight, RequiredKey::kReal},
            {"ImpositionFrameCount", kTemplateMissingFrameCount, RequiredKey::kInt},
            {"ImpositionFrames", kTemplateMissingFrames, RequiredKey::kArray},
        });
        if (status != kPdfToolOK) return status;
        const rapidjson::Value& frames = page["ImpositionFrames"];
        // There is no test for emptiness as there is for pages: a page with a count of 0 and an
        // empty array is accepted.
        if (static_cast<int64_t>(frames.Size()) != IntOf(page, "ImpositionFrameCount")) return kTemplateFrameCountMismatch;
        for (const rapidjson::Value& frame : frames.GetArray()) {
            status = FirstMissing(frame, {
                {"sequence", kTemplateMissingFrameSequence, RequiredKey::kInt},
                {"top", kTemplateMissingFrameTop, RequiredKey::kReal},
                {"left", kTemplateMissingFrameLeft, RequiredKey::kReal},
                {"bottom", kTemplateMissingFrameBottom, RequiredKey::kReal},
                {"right", kTemplateMissingFrameRight, RequiredKey::kReal},
                {"rotation", kTemplateMissingFrameRotation, RequiredKey::kInt},
            });
            if (status != kPdfToolOK) return status;
        }

        // The slug keys are optional as a pair. With neither, the page has no slugs; with just
        // one, the status names the other. A key of the wrong type counts as absent in this test.
        const bool hasCount = HasKeyOfKind(page, {"SlugFrameCount", 0, RequiredKey::kInt});
        const bool hasSlugs = HasKeyOfKind(page, {"SlugFrames", 0, RequiredKey::kArray});
        // This ends the work on the page, so a check added below the slugs would be skipped for
        // pages that have none.
        if (!hasCount && !hasSlugs) continue;
        if (!hasCount) return kTemplateMissingSlugFrameCount;
        if (!hasSlugs) return kTemplateMissingSlugFrames;
        const rapidjson::Value& slugs = page["SlugFrames"];
        if (static_cast<int64_t>(slugs.Size()) != IntOf(page, "SlugFrameCount")) return kTemplateFrameCountMismatch;
        for (const rapidjson::Value& slug : slugs.GetArray()) {
            // "font", "ptSize", "alignment" and "color" are not in this list because they may be
            // absent; BuildTemplate checks their types while copying.
            status = FirstMissing(slug, {
                {"slugName", kTemplateMissingSlugName, RequiredKey::kString},
                {"slugContent", kTemplateMissingSlugContent, RequiredKey::kString},
                {"top", kTemplateMissingSlugTop, RequiredKey::kReal},
                {"left", kTemplateMissingSlugLeft, RequiredKey::kReal},
                {"bottom", kTemplateMissingSlugBottom, RequiredKey::kReal},
                {"right", kTemplateMissingSlugRight, RequiredKey::kReal},
                {"rotation", kTemplateMissingSlugRotation, RequiredKey::kInt},
                {"xpos", kTemplateMissingSlugXPos, RequiredKey::kReal},
                {"ypos", kTemplateMissingSlugYPos, RequiredKey::kReal},
                {"bboxTop", kTemplateMissingSlugBBoxTop, RequiredKey::kReal},
                {"bboxLeft", kTemplateMissingSlugBBoxLeft, RequiredKey::kReal},
                {"bboxBottom", kTemplateMissingSlugBBoxBottom, RequiredKey::kReal},
                {"bboxRight", kTemplateMissingSlugBBoxRight, RequiredKey::kReal},
            });
            if (status != kPdfToolOK) return status;
        }
    }
    return kPdfToolOK;
}

// Optional members: absent takes the default, present must have the right type.
bool OptionalString(const rapidjson::Value& object, const char* key, std::string& out)
{
    // The default is whatever `out` holds on entry, such as "Helvetica" for a slug's font, so pass
    // a freshly initialised member.
    return ReadString(object, key, out) != JsonMember::kWrongType;
}
bool OptionalReal(const rapidjson::Value& object, const char* key, double& out)
{
    return ReadReal(object, key, out) != JsonMember::kWrongType;
}

// The position in kNames is the stored code, so the order has to match the one given at
// SlugFrame::alignment. "RIGHT" gives 2, as case is ignored; an absent or unknown name gives 0,
// left.
int32_t AlignmentOf(const std::string& text)
{
    static constexpr const char* kNames[] = {"left", "center", "right", "justify"};
    // The bound 4 is the number of names and has to change along with the table.
    for (int32_t i = 0; i < 4; ++i)
        if (strcasecmp(text.c_str(), kNames[i]) == 0) return i;
    return 0;
}

// Copies the checked document into the record.
int16_t BuildTemplate(const rapidjson::Value& root, ImpositionTemplate& t)
{
    // Clears everything left from an earlier load, page boxes and layers included.
    // LoadImpositionTemplate appends its boxes afterwards and relies on starting from an empty
    // list.
    t = ImpositionTemplate{};
    t.jsonId = StringOf(root, "JSONID");
    t.version = IntOf(root, "Version");
    t.timeStamp = StringOf(root, "TimeStamp");
    t.pdfPreset = StringOf(root, "PDFPreset");
    t.description = StringOf(root, "Description");
    t.pageCount = IntOf(root, "PageCount");
    t.imposeType = IntOf(root, "ImposeType");
    t.duplex = IntOf(root, "Duplex");
    t.reverse = IntOf(root, "Reverse");
    t.sequencing = IntOf(root, "Sequencing");
    t.pad = IntOf(root, "Pad");
    t.rows = IntOf(root, "Rows");
    t.columns = IntOf(root, "Columns");

    for (const rapidjson::Value& pageValue : root["Pages"].GetArray()) {
        ImpositionPage page;
        page.pageName = StringOf(pageValue, "PageName");
        page.pageWidth = RealOf(pageValue, "PageWidth");
        page.pageHeight = RealOf(pageValue, "PageHeight");
        page.impositionFrameCount = IntOf(pageValue, "ImpositionFrameCount");
        for (const rapidjson::Value& f : pageValue["ImpositionFrames"].GetArray()) {
            ImpositionFrame frame;
            // Wrong types of optional members are found only here, after copying has begun, so
            // this return leaves the record with the pages finished so far.
            if (!OptionalString(f, "previewName", frame.previewName) ||
                !OptionalString(f, "previewContent", frame.previewContent))
                return kTemplateJsonInvalid;
            frame.sequence = IntOf(f, "sequence");
            frame.top = RealOf(f, "top");
            frame.left = RealOf(f, "left");
            frame.bottom = RealOf(f, "bottom");
            frame.right = RealOf(f, "right");
            frame.rotation = IntOf(f, "rotation");
            if (!OptionalReal(f, "bleedAmount", frame.bleedAmount)) return kTemplateJsonInvalid;
            // The four sides are read only when there is a bleed amount. With "bleedAmount" 0 or
            // absent, a "bleedTop" of 9 in the file is neither stored nor checked for its type,
            // and the side stays 0.
            if (frame.bleedAmount != 0) {
                if (!OptionalReal(f, "bleedTop", frame.bleedTop) || !OptionalReal(f, "bleedLeft", frame.bleedLeft) ||
                    !OptionalReal(f, "bleedBottom", frame.bleedBottom) ||
                    !OptionalReal(f, "bleedRight", frame.bleedRight))
                    return kTemplateJsonInvalid;
            }
            page.frames.push_back(std::move(frame));
        }
        // Ascending sequence; cells of equal sequence keep the file's order.
        std::stable_sort(page.frames.begin(), page.frames.end(),
                         [](const ImpositionFrame& a, const ImpositionFrame& b) { return a.sequence < b.sequence; });

        // A page without slugs keeps a count of 0 and an empty list. The array is indexed only
        // inside this branch, since the member need not exist otherwise.
        if (FindMember(pageValue, "SlugFrameCount") != nullptr) {
            page.slugFrameCount = IntOf(pageValue, "SlugFrameCount");
            for (const rapidjson::Value& s : pageValue["SlugFrames"].GetArray()) {
                SlugFrame slug;
                slug.slugName = StringOf(s, "slugName");
                slug.slugContent = StringOf(s, "slugContent");
                slug.top = RealOf(s, "top");
                slug.left = RealOf(s, "left");
                slug.bottom = RealOf(s, "bottom");
                slug.right = RealOf(s, "right");
                slug.rotation = IntOf(s, "rotation");
                slug.xpos = RealOf(s, "xpos");
                slug.ypos = RealOf(s, "ypos");
                slug.bboxTop = RealOf(s, "bboxTop");
                slug.bboxLeft = RealOf(s, "bboxLeft");
                slug.bboxBottom = RealOf(s, "bboxBottom");
                slug.bboxRight = RealOf(s, "bboxRight");
                // Read as text first, because the file names the alignment while the record keeps
                // its code.
                std::string alignment;
                if (!OptionalString(s, "font", slug.font) || !OptionalReal(s, "ptSize", slug.ptSize) ||
                    !OptionalString(s, "alignment", alignment) || !OptionalString(s, "color", slug.color))
                    return kTemplateJsonInvalid;
                slug.alignment = AlignmentOf(alignment);
                page.slugs.push_back(std::move(slug));
            }
        }
        t.pages.push_back(std::move(page));
    }
    return kPdfToolOK;
}

}  // namespace

// When parsing or checking fails, `result` is untouched and still holds what it held before; once
// BuildTemplate has started, the old content is gone even if it fails.
int16_t ReadImpositionTemplateJson(std::string_view json, ImpositionTemplate& result)
{
    try {
        rapidjson::Document document;
        // The root has to be an object before CheckTemplate may look up members in it; a bare
        // array or number is refused here.
        if (!ParseJsonText(json, document) || !document.IsObject()) return kTemplateJsonInvalid;
        const int16_t status = CheckTemplate(document);
        if (status != kPdfToolOK) return status;
        return BuildTemplate(document, result);
    } catch (const JsonAssertion&) {
        // An assertion thrown during parsing, checking or copying is answered like malformed JSON,
        // so it does not travel on to the caller.
        return kTemplateJsonInvalid;
    } catch (const std::bad_alloc&) {
        // Also covers the strings and vectors that grow in BuildTemplate, not just the parsing.
        return kTemplateNoMemory;
    }
}

// `data` may be null when only the length or the removal is wanted. On every failure `length` is 0
// and `*data` keeps its old content.
int16_t ReadEmbeddedFileData(PdfDocument& document, std::string_view name, std::string* data, size_t& length,
                             bool deleteIt)
{
    length = 0;
    std::string content;
    PdfEmbeddedFiles files(document);
    const PdfKitStatus read = files.Read(name, content);
    if (read == PdfKitStatus::kNotFound) return kEmbeddedFileNotFound;
    if (read == PdfKitStatus::kNoMemory) return kEmbeddedFileNoMemory;
    if (read != PdfKitStatus::kOk) return kEmbeddedFileUnreadable;
    length = content.size();
    // The content is already held in `content` at this point, so removing the file cannot lose it
    // for the caller.
    if (deleteIt && files.Remove(name) != PdfKitStatus::kOk) {
        // Takes back the length set above, so a failed removal does not look like a delivered
        // file.
        length = 0;
        return kEmbeddedFileCannotDelete;
    }
    // Handed over last, after the removal has succeeded; moving `content` earlier would give the
    // caller data along with an error.
    if (data != nullptr) *data = std::move(content);
    return kPdfToolOK;
}

// Steps run from the cheapest test to the output: a template that fails anywhere before the last
// step leaves `output` as it was. Nothing here closes `templateDocument`, not even on an error
// after it was opened.
int16_t LoadImpositionTemplate(const std::string& path, PdfDocument& templateDocument, PdfDocument& output,
                               ImpositionTemplate& result)
{
    const std::string normalised = NormalisedToolPath(path);
    // A path too long for the tools' buffers gets the same status as a file that cannot be opened,
    // and no opening is tried.
    if (!FitsToolPathBuffer(normalised)) return kTemplateCannotOpenForImposing;
    const PdfKitStatus opened = templateDocument.Open(normalised);
    if (opened == PdfKitStatus::kNoMemory) return kTemplateNoInstance;
    if (opened != PdfKitStatus::kOk) return kTemplateCannotOpenForImposing;
    std::string json;
    size_t length = 0;
    int16_t status = ReadEmbeddedFileData(templateDocument, kImpositionTemplateFileName, &json, length, false);
    if (status != kPdfToolOK) return status;
    status = ReadImpositionTemplateJson(json, result);
    if (status != kPdfToolOK) return status;

    // The boxes each sheet side takes from its template page, in kind order; boxes a page lacks are left out.
    for (int32_t page = 1; page <= result.pageCount; ++page) {
        // CheckTemplate compared "PageCount" only with the JSON's own array; this compares it with
        // the PDF. A count of 4 on a PDF of 2 pages fails at page 3, while surplus PDF pages are
        // ignored.
        if (page > templateDocument.PageCount()) return kTemplatePageNotImported;
        std::vector<PageBoxEntry> boxes;
        for (const PdfBox kind : {PdfBox::kArt, PdfBox::kBleed, PdfBox::kCrop, PdfBox::kTrim, PdfBox::kMedia}) {
            PdfRect box;
            const PdfKitStatus got = templateDocument.GetPageBox(page, kind, box);
            // Because absent boxes are skipped, the position in the list does not tell the kind;
            // look at the entry's `kind`.
            if (got == PdfKitStatus::kNoBox) continue;
            if (got != PdfKitStatus::kOk) return kTemplatePageNotEditable;
            boxes.push_back({kind, box.x1, box.y1, box.x2, box.y2});
        }
        // Added even when the page has no box at all, so that pageBoxes[n - 1] stays the entry of
        // page n.
        result.pageBoxes.push_back(std::move(boxes));
    }
    if (output.CreateNew() != PdfKitStatus::kOk) return kTemplateNoInstance;
    return kPdfToolOK;
}

// Unlike the loader for imposing, this one leaves `pageBoxes` empty and does not compare the
// JSON's page count with the PDF's.
int16_t LoadImpositionTemplateForEditing(const std::string& path, PdfDocument& document, ImpositionTemplate& result)
{
    const std::string normalised = NormalisedToolPath(path);
    if (!FitsToolPathBuffer(normalised)) return kTemplateCannotOpenForEditing;
    const PdfKitStatus opened = document.Open(normalised);
    if (opened == PdfKitStatus::kNoMemory) return kTemplateNoInstance;
    if (opened != PdfKitStatus::kOk) return kTemplateCannotOpenForEditing;
    // One page is enough here; the test comes before the embedded file is read, so a PDF without
    // pages gets this status even if its JSON is missing too.
    if (document.PageCount() < 1) return kTemplatePagesNotImported;
    std::string json;
    size_t length = 0;
    // `deleteIt` is false so that the embedded JSON stays in the document that will be edited.
    const int16_t status = ReadEmbeddedFileData(document, kImpositionTemplateFileName, &json, length, false);
    if (status != kPdfToolOK) return status;
    return ReadImpositionTemplateJson(json, result);
}
