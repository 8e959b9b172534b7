// Form fields: text fields made on pages, found and removed by name.
#include "platform/pdfkit/PdfFormFields.h"

#include <gtest/gtest.h>

#include "platform/pdfkit/PdfDocument.h"
#include "platform/pdfkit/tests/support/PdfTestFiles.h"

namespace PdfFormFieldsTestFile {

// Three fields are made from one filled-in PdfTextField, two of them sharing a name. Refused
// calls, listing and removal follow on the open document, then the file is written and reopened to
// check that only the differently named field is left.
TEST(PdfFormFieldsTest, FieldsAreMadeFoundAndRemovedWithTheirWidgets)
{
    PdfDocument document;
    ASSERT_EQ(document.OpenBuffer(MakeTestPdf(NumberedPdf(2, 400, 300))), PdfKitStatus::kOk);
    PdfFormFields fields(document);
    PdfTextField cell;
    cell.name = "Cell 1";
    cell.page = 2;
    cell.rect = {10, 20, 110, 70};
    cell.rotation = 90;
    cell.value = "page one goes here";
    cell.flags = PdfTextField::kReadOnly;
    cell.borderWidth = 2;
    cell.borderColor = PdfRgb{1, 0, 0};
    ASSERT_EQ(fields.CreateTextField(cell), PdfKitStatus::kOk);
    // The twin differs from the first only in its rectangle. A repeated name is accepted, and
    // Names lists it once for each field, so "Cell 1" comes back twice.
    PdfTextField twin = cell;
    twin.rect = {200, 20, 300, 70};
    ASSERT_EQ(fields.CreateTextField(twin), PdfKitStatus::kOk);
    PdfTextField slug = cell;
    slug.name = "Slug";
    slug.page = 1;
    slug.flags = PdfTextField::kReadOnly | PdfTextField::kMultiLine;
    ASSERT_EQ(fields.CreateTextField(slug), PdfKitStatus::kOk);

    PdfTextField bad = cell;
    // Pages count from 1 and the document has two, so 3 is the first number past the end. The list
    // of names checked below also shows that the refused calls added no field.
    bad.page = 3;
    EXPECT_EQ(fields.CreateTextField(bad), PdfKitStatus::kNoSuchPage);
    bad = cell;
    bad.name.clear();
    EXPECT_EQ(fields.CreateTextField(bad), PdfKitStatus::kBadArgument);

    std::vector<std::string> names;
    ASSERT_EQ(fields.Names(names), PdfKitStatus::kOk);
    EXPECT_EQ(names, (std::vector<std::string>{"Cell 1", "Cell 1", "Slug"}));

    // Removing a name removes every field of that name.
    ASSERT_EQ(fields.Remove("Cell 1"), PdfKitStatus::kOk);
    EXPECT_EQ(fields.Remove("Cell 1"), PdfKitStatus::kNotFound);
    // Starting from true means the false checked below has to come from Has.
    bool found = true;
    ASSERT_EQ(fields.Has("Cell 1", found), PdfKitStatus::kOk);
    EXPECT_FALSE(found);

    std::string written;
    ASSERT_EQ(document.WriteBuffer(written, UncompressedWrite()), PdfKitStatus::kOk);
    PdfDocument reread;
    ASSERT_EQ(reread.OpenBuffer(written), PdfKitStatus::kOk);
    PdfFormFields rereadFields(reread);
    ASSERT_EQ(rereadFields.Names(names), PdfKitStatus::kOk);
    EXPECT_EQ(names, (std::vector<std::string>{"Slug"}));
    // The first and last match coincide when the text occurs no more than once. All three fields
    // were given this same value, so one left behind by a removed "Cell 1" would move the two
    // positions apart.
    EXPECT_EQ(written.find("page one goes here)"), written.rfind("page one goes here)")) << "one field value left";
    // 4097 is 1 + 4096, the PDF bits for read-only and multi-line, so both of the slug's flags are
    // in the written field.
    EXPECT_NE(written.find("/Ff 4097"), std::string::npos);
}

}  // namespace PdfFormFieldsTestFile
