// Imposition templates: the presence tests of the JSON in their order, wrong types, the record built from it,
// and loading templates from PDFs for imposing and for editing.
#include "scripting/pdftools/ImpositionTemplate.h"

#include <gtest/gtest.h>

#include "common/pdffiles/JsonSupport.h"
#include "host/testing/ScratchFolder.h"
#include "scripting/pdftools/PdfToolStatus.h"
#include "scripting/pdftools/tests/PdfToolsTestSupport.h"

namespace ImpositionTemplateTestFile {

namespace {

// A complete template: page 1 with two cells and a slug, page 2 with one cell and no slug keys.
const char* const kFullTemplate = R"({
  "JSONID": "QVRImpositionTemplate", "Version": 1, "TimeStamp": "2026-01-01", "PDFPreset": "Press",
  "Description": "two sides", "PageCount": 2, "ImposeType": 0, "Duplex": 0, "Reverse": 0, "Sequencing": 0,
  "Pad": 0, "Rows": 1, "Columns": 2,
  "Pages": [
    {"PageName": "Front", "PageWidth": 600, "PageHeight": 400, "ImpositionFrameCount": 2,
     "ImpositionFrames": [
       {"previewName": "A", "sequence": 2, "top": 0, "left": 0, "bottom": 400, "right": 300, "rotation": 0},
       {"previewName": "B", "sequence": 1, "top": 0, "left": 300, "bottom": 400, "right": 600, "rotation": 90,
        "bleedAmount": 9, "bleedTop": 1, "bleedLeft": 2, "bleedBottom": 3, "bleedRight": 4}],
     "SlugFrameCount": 1,
     "SlugFrames": [
       {"slugName": "S", "slugContent": "job", "top": 1, "left": 2, "bottom": 11, "right": 100, "rotation": 0,
        "xpos": 2, "ypos": 10, "bboxTop": 1, "bboxLeft": 2, "bboxBottom": 11, "bboxRight": 100,
        "alignment": "CENTER", "ptSize": 7}]},
    {"PageName": "Back", "PageWidth": 600, "PageHeight": 400, "ImpositionFrameCount": 1,
     "ImpositionFrames": [
       {"sequence": 3, "top": 0, "left": 0, "bottom": 400, "right": 300, "rotation": 0, "bleedTop": 5}]}
  ]
})";

// The full template with one member removed or replaced. The path names members by key, array elements by
// their index: {"Pages", "0", "ImpositionFrames", "1", "sequence"}.
std::string Edited(std::vector<std::string> path, const char* replacement = nullptr)
{
    // The text is parsed afresh on every call, so edits do not add up from one case to the next,
    // and a case can make just one edit. The checks here are EXPECT because a fatal ASSERT needs a
    // function that returns void.
    rapidjson::Document document;
    EXPECT_TRUE(ParseJsonText(kFullTemplate, document));
    // Walks down to the parent of the last path element, since removing or replacing is done
    // through the parent. For a path of one element the loop does not run and the parent is the
    // document itself. Each step must exist in the template: the lookup does not create missing
    // members.
    rapidjson::Value* node = &document;
    for (size_t i = 0; i + 1 < path.size(); ++i)
        node = node->IsArray() ? &(*node)[static_cast<rapidjson::SizeType>(std::stoul(path[i]))]
                               : &(*node)[path[i].c_str()];
    const std::string& last = path.back();
    // Removal works on object members, so a path that ends in an array index needs a replacement.
    if (replacement == nullptr) {
        node->RemoveMember(last.c_str());
    } else {
        // The replacement is JSON, not plain text: "3" becomes a number, and a string has to bring
        // its own quotes, as in "\"wide\"".
        rapidjson::Document value(&document.GetAllocator());
        EXPECT_TRUE(ParseJsonText(replacement, value));
        rapidjson::Value& target = node->IsArray() ? (*node)[static_cast<rapidjson::SizeType>(std::stoul(last))]
                                                   : (*node)[last.c_str()];
        // A deep copy into the document's own allocator, so that the document owns the new value
        // after the parsed replacement goes out of scope.
        target.CopyFrom(value, document.GetAllocator());
    }
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    document.Accept(writer);
    return buffer.GetString();
}

}  // namespace

// Each row takes one key out of a template that is otherwise complete, so the status can be due to
// that key alone. Several rows use the second page or the second cell to show that the checks go
// beyond the first entry. The slug rows use page 0, as page 1 has no slug keys: leaving out both
// is accepted, but a count without frames, or frames without a count, is refused.
TEST(ImpositionTemplateTest, EachMissingKeyHasItsStatus)
{
    struct Case {
        std::vector<std::string> path;
        int16_t want;
    };
    const Case kCases[] = {
        {{"JSONID"}, kTemplateMissingJSONID},
        {{"Version"}, kTemplateMissingVersion},
        {{"TimeStamp"}, kTemplateMissingTimeStamp},
        {{"PDFPreset"}, kTemplateMissingPDFPreset},
        {{"Description"}, kTemplateMissingDescription},
        {{"PageCount"}, kTemplateMissingPageCount},
        {{"ImposeType"}, kTemplateMissingImposeType},
        {{"Duplex"}, kTemplateMissingDuplex},
        {{"Reverse"}, kTemplateMissingReverse},
        {{"Sequencing"}, kTemplateMissingSequencing},
        {{"Pad"}, kTemplateMissingPad},
        {{"Rows"}, kTemplateMissingRows},
        {{"Columns"}, kTemplateMissingColumns},
        {{"Pages"}, kTemplateMissingPages},
        {{"Pages", "1", "PageName"}, kTemplateMissingPageName},
        {{"Pages", "0", "PageWidth"}, kTemplateMissingPageWidth},
        {{"Pages", "0", "PageHeight"}, kTemplateMissingPageHeight},
        {{"Pages", "0", "ImpositionFrameCount"}, kTemplateMissingFrameCount},
        {{"Pages", "0", "ImpositionFrames"}, kTemplateMissingFrames},
        {{"Pages", "0", "ImpositionFrames", "1", "sequence"}, kTemplateMissingFrameSequence},
        {{"Pages", "0", "ImpositionFrames", "1", "top"}, kTemplateMissingFrameTop},
        {{"Pages", "0", "ImpositionFrames", "1", "left"}, kTemplateMissingFrameLeft},
        {{"Pages", "0", "ImpositionFrames", "1", "bottom"}, kTemplateMissingFrameBottom},
        {{"Pages", "0", "ImpositionFrames", "1", "right"}, kTemplateMissingFrameRight},
        {{"Pages", "1", "ImpositionFrames", "0", "rotation"}, kTemplateMissingFrameRotation},
        {{"Pages", "0", "SlugFrameCount"}, kTemplateMissingSlugFrameCount},
        {{"Pages", "0", "SlugFrames"}, kTemplateMissingSlugFrames},
        {{"Pages", "0", "SlugFrames", "0", "slugName"}, kTemplateMissingSlugName},
        {{"Pages", "0", "SlugFrames", "0", "slugContent"}, kTemplateMissingSlugContent},
        {{"Pages", "0", "SlugFrames", "0", "top"}, kTemplateMissingSlugTop},
        {{"Pages", "0", "SlugFrames", "0", "left"}, kTemplateMissingSlugLeft},
        {{"Pages", "0", "SlugFrames", "0", "bottom"}, kTemplateMissingSlugBottom},
        {{"Pages", "0", "SlugFrames", "0", "right"}, kTemplateMissingSlugRight},
        {{"Pages", "0", "SlugFrames", "0", "rotation"}, kTemplateMissingSlugRotation},
        {{"Pages", "0", "SlugFrames", "0", "xpos"}, kTemplateMissingSlugXPos},
        {{"Pages", "0", "SlugFrames", "0", "ypos"}, kTemplateMissingSlugYPos},
        {{"Pages", "0", "SlugFrames", "0", "bboxTop"}, kTemplateMissingSlugBBoxTop},
        {{"Pages", "0", "SlugFrames", "0", "bboxLeft"}, kTemplateMissingSlugBBoxLeft},
        {{"Pages", "0", "SlugFrames", "0", "bboxBottom"}, kTemplateMissingSlugBBoxBottom},
        {{"Pages", "0", "SlugFrames", "0", "bboxRight"}, kTemplateMissingSlugBBoxRight},
        // Optional keys may go.
        {{"Pages", "0", "ImpositionFrames", "0", "previewName"}, kPdfToolOK},
        {{"Pages", "0", "SlugFrames", "0", "ptSize"}, kPdfToolOK},
    };
    ImpositionTemplate t;
    // The unedited template must pass first; otherwise a row could get its status from a fault
    // that has nothing to do with the key it removes.
    ASSERT_EQ(ReadImpositionTemplateJson(kFullTemplate, t), kPdfToolOK);
    // One record serves all rows, so each status must come from the JSON just read and not from
    // values that an earlier read left behind.
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.path.back());
        EXPECT_EQ(ReadImpositionTemplateJson(Edited(c.path), t), c.want);
    }
}

// Required and optional keys answer a wrong type differently: a required one gets its own
// missing-key status, an optional one makes the whole JSON invalid. Whole numbers are judged by
// value, so 2.0 passes as a count while 45.5 fails as a rotation. The sequence 4294967296 is 2 to
// the power of 32, which would turn into 0 if it were cut to 32 bits. The deeply nested text has
// to come back as a status instead of exhausting the stack.
TEST(ImpositionTemplateTest, CountsAndTypesThatDoNotFit)
{
    struct Case {
        const char* why;
        std::string json;
        int16_t want;
    };
    const Case kCases[] = {
        {"no pages", Edited({"Pages"}, "[]"), kTemplateNoPages},
        {"PageCount differs from the pages", Edited({"PageCount"}, "3"), kTemplatePageCountMismatch},
        {"a frame count that differs", Edited({"Pages", "0", "ImpositionFrameCount"}, "3"), kTemplateFrameCountMismatch},
        {"a slug count that differs", Edited({"Pages", "0", "SlugFrameCount"}, "0"), kTemplateFrameCountMismatch},
        {"the first page without slug keys, the second without a name",
         Edited({"Pages", "1", "PageName"}), kTemplateMissingPageName},
        {"a required key of the wrong type counts as missing", Edited({"Version"}, "\"1\""), kTemplateMissingVersion},
        {"a width that is text", Edited({"Pages", "0", "PageWidth"}, "\"wide\""), kTemplateMissingPageWidth},
        {"a rotation with a fraction", Edited({"Pages", "0", "ImpositionFrames", "0", "rotation"}, "45.5"),
         kTemplateMissingFrameRotation},
        {"a sequence beyond 32 bits", Edited({"Pages", "0", "ImpositionFrames", "0", "sequence"}, "4294967296"),
         kTemplateMissingFrameSequence},
        {"pages that are an object", Edited({"Pages"}, "{}"), kTemplateMissingPages},
        {"a page that is a number", Edited({"Pages", "1"}, "7"), kTemplateMissingPageName},
        {"a whole number written as a decimal", Edited({"PageCount"}, "2.0"), kPdfToolOK},
        {"an optional number that is text", Edited({"Pages", "0", "ImpositionFrames", "1", "bleedAmount"}, "\"9\""),
         kTemplateJsonInvalid},
        {"an optional text that is a number", Edited({"Pages", "0", "SlugFrames", "0", "alignment"}, "1"),
         kTemplateJsonInvalid},
        {"not JSON", "{\"JSONID\": ", kTemplateJsonInvalid},
        {"JSON that is no object", "[1, 2]", kTemplateJsonInvalid},
        {"nesting a hundred thousand deep", std::string(100000, '[') + std::string(100000, ']'), kTemplateJsonInvalid},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        ImpositionTemplate t;
        EXPECT_EQ(ReadImpositionTemplateJson(c.json, t), c.want);
    }
}

TEST(ImpositionTemplateTest, TheRecordKeepsCellsInSequenceOrderWithTheirDefaults)
{
    // Four cells out of order, with sequence 3 used twice. The names tell the two equal cells
    // apart, so the test can also see which of them comes first.
    std::string json = Edited({"Pages", "0", "ImpositionFrames"}, R"([
        {"previewName": "s3a", "sequence": 3, "top": 0, "left": 0, "bottom": 1, "right": 1, "rotation": 0},
        {"previewName": "s1", "sequence": 1, "top": 0, "left": 0, "bottom": 1, "right": 1, "rotation": 0},
        {"previewName": "s3b", "sequence": 3, "top": 0, "left": 0, "bottom": 1, "right": 1, "rotation": 0},
        {"previewName": "s2", "sequence": 2, "top": 0, "left": 0, "bottom": 1, "right": 1, "rotation": 0}])");
    // The new list has four cells but the count in the JSON still says 2, which would be refused
    // as a mismatch. Edited starts from the full template each time and cannot make a second
    // change to this text, so the count is set here.
    json = [&] {
        rapidjson::Document d;
        EXPECT_TRUE(ParseJsonText(json, d));
        d["Pages"][0]["ImpositionFrameCount"].SetInt(4);
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        d.Accept(writer);
        return std::string(buffer.GetString());
    }();
    ImpositionTemplate t;
    ASSERT_EQ(ReadImpositionTemplateJson(json, t), kPdfToolOK);
    std::vector<std::string> names;
    for (const ImpositionFrame& frame : t.pages[0].frames) names.push_back(frame.previewName);
    // Sorting must be stable: s3a stays before s3b because it comes first in the JSON.
    EXPECT_EQ(names, (std::vector<std::string>{"s1", "s2", "s3a", "s3b"}));

    // Read into the record that still holds the four cells above, so the checks below also show
    // that a new read replaces the old cells.
    ASSERT_EQ(ReadImpositionTemplateJson(kFullTemplate, t), kPdfToolOK);
    // The order of the record is not that of the JSON: "B" is the second cell there but has the
    // lower sequence, so it is at index 0 here.
    const ImpositionFrame& bled = t.pages[0].frames[0];  // sequence 1, "B"
    EXPECT_EQ(bled.previewName, "B");
    EXPECT_EQ(bled.bleedAmount, 9);
    EXPECT_EQ(bled.bleedRight, 4);
    EXPECT_EQ(t.pages[1].frames[0].bleedTop, 0) << "bleedTop without bleedAmount is not read";
    EXPECT_EQ(t.pages[1].slugFrameCount, 0);
    // The JSON names neither a font nor a colour for this slug, so those two values are defaults,
    // while the point size of 7 is read.
    const SlugFrame& slug = t.pages[0].slugs[0];
    EXPECT_EQ(slug.alignment, 1) << "CENTER in capitals";
    EXPECT_EQ(slug.font, "Helvetica");
    EXPECT_EQ(slug.color, "Black");
    EXPECT_EQ(slug.ptSize, 7);
    // An alignment word that is not known falls back to 0 and the template still loads, unlike an
    // alignment that is not text, which makes the JSON invalid.
    ASSERT_EQ(ReadImpositionTemplateJson(Edited({"Pages", "0", "SlugFrames", "0", "alignment"}, "\"middle\""), t),
              kPdfToolOK);
    EXPECT_EQ(t.pages[0].slugs[0].alignment, 0);
    // The edit goes to index 1 of the JSON and the check to index 0 of the record, both meaning
    // cell "B". Its four bleed values are still in the JSON but come out as 0.
    ASSERT_EQ(ReadImpositionTemplateJson(Edited({"Pages", "0", "ImpositionFrames", "1", "bleedAmount"}, "0"), t),
              kPdfToolOK);
    EXPECT_EQ(t.pages[0].frames[0].bleedRight, 0) << "bleeds are not read when bleedAmount is 0";
}

TEST(ImpositionTemplateTest, LoadingFromPdfs)
{
    ScratchFolder folder("pdftools");
    // Each PDF goes through both loaders, which can disagree. Loading for imposing has to import
    // the pages that PageCount promises, so a one-page PDF with PageCount 2 fails there, yet it
    // opens for editing. A file that cannot be opened has a status of its own in each loader.
    struct Case {
        const char* why;
        TestPdf pdf;
        bool missing;
        int16_t forImposing;
        int16_t forEditing;
    };
    TestPdf twoPages = TemplatePdf(kFullTemplate, 2);
    // Just the second page gets a trim box, 10 in from each edge of the 600 x 400 page, so that
    // the box list checked below has an entry besides the media box.
    twoPages.pages[1].trim = PdfRect{10, 10, 590, 390};
    TestPdf withoutJson = TemplatePdf(kFullTemplate, 2);
    // The pages stay and just the embedded JSON goes, so the failure is that of the missing
    // attachment and not of the PDF.
    withoutJson.embeddedFiles.clear();
    const Case kCases[] = {
        {"a good template", twoPages, false, kPdfToolOK, kPdfToolOK},
        {"PageCount 2 in a PDF of one page", TemplatePdf(kFullTemplate, 1), false, kTemplatePageNotImported, kPdfToolOK},
        {"no embedded JSON", withoutJson, false, kEmbeddedFileNotFound, kEmbeddedFileNotFound},
        {"embedded text that is not JSON", TemplatePdf("<imposition/>", 2), false, kTemplateJsonInvalid, kTemplateJsonInvalid},
        {"no file", TestPdf{}, true, kTemplateCannotOpenForImposing, kTemplateCannotOpenForEditing},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        const std::string path = folder / "template.pdf";
        // All rows share one path. Without this the row for a missing file would find the PDF
        // written by the row before it.
        std::remove(path.c_str());
        if (!c.missing) {
            ASSERT_TRUE(WriteTestPdf(path, c.pdf));
        }
        PdfDocument templateDocument;
        PdfDocument output;
        ImpositionTemplate t;
        EXPECT_EQ(LoadImpositionTemplate(path, templateDocument, output, t), c.forImposing);
        if (c.forImposing == kPdfToolOK) {
            // After a successful load the output is an open document without pages: loading
            // prepares it, and the sheets are still to be added.
            EXPECT_TRUE(output.IsOpen());
            EXPECT_EQ(output.PageCount(), 0);
            ASSERT_EQ(t.pageBoxes.size(), 2u);
            ASSERT_EQ(t.pageBoxes[1].size(), 2u) << "a trim box and the media box";
            // The order of the boxes counts as well: the trim box comes before the media box,
            // whose right edge is the page width of 600.
            EXPECT_EQ(t.pageBoxes[1][0].kind, PdfBox::kTrim);
            EXPECT_EQ(t.pageBoxes[1][1].kind, PdfBox::kMedia);
            EXPECT_EQ(t.pageBoxes[1][1].x2, 600);
        }
        PdfDocument editing;
        ImpositionTemplate edited;
        EXPECT_EQ(LoadImpositionTemplateForEditing(path, editing, edited), c.forEditing);
        if (c.forEditing == kPdfToolOK) {
            // Compared with the pages of the PDF itself, not with PageCount in the JSON. In the
            // row where they differ, 1 page is expected and not 2.
            EXPECT_EQ(static_cast<size_t>(editing.PageCount()), c.pdf.pages.size());
        }
    }
}

}  // namespace ImpositionTemplateTestFile
