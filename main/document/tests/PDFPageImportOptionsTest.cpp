// PDF page import options: the JSON written and read, and the lookup on frames with its defaults from the
// preferences, 'rozQ' before 'rozM', and the old 4-byte page number.
#include "main/document/PDFPageImportOptions.h"

#include <gtest/gtest.h>

#include <cstring>

#include "common/foundation/MemoryLayer.h"
#include "main/document/MainFrameTagData.h"
#include "main/document/tests/MainDocumentFixture.h"
#include "main/foundation/MergePrefs.h"

namespace PDFPageImportOptionsTestFile {

namespace {

// Starts each test from fixed merge preferences, so a value that falls back to them can be told
// from one read out of a frame. Put and PutText store a tag entry, Get runs the lookup and gathers
// its outputs, and the tests compare.
class PDFPageImportOptionsTest : public MainDocumentTest {
protected:
    void SetUp() override
    {
        MainDocumentTest::SetUp();
        // The preferences are changed in place through the reference. 5, 1 and 0 are what
        // FramesGiveTheirOptionsOrTheDefaults expects as crop, transparent and omit for a frame
        // that names none, so change both together.
        MergePrefsRecord& prefs = GetMergePrefs();
        prefs.pdfCropOption.Set(5);
        prefs.pdfTransparentBackground.Set(1);
        prefs.pdfOmitMissingPage.Set(0);
    }
    static void Put(const UIDRef& frame, int32_t key, const void* bytes, int32_t length)
    {
        Ptr data = MemNewPtr(static_cast<uint32_t>(length));
        std::memcpy(data, bytes, static_cast<size_t>(length));
        // ASSERT_EQ compiles here because Put returns void; on failure it leaves Put alone and the
        // calling test runs on.
        ASSERT_EQ(SetFrameTagDataEntry(frame, kMainPageItemKind, key, data, length, ProductMode::kMerge), 1);
    }
    static void PutText(const UIDRef& frame, int32_t key, const std::string& text)
    {
        // The length is text.size(), so no terminating zero is stored with the JSON.
        Put(frame, key, text.data(), static_cast<int32_t>(text.size()));
    }
    struct Options {
        int16_t result;
        int32_t page, crop;
        int16_t transparent, omit, found;
    };
    static Options Get(const UIDRef& frame)
    {
        // Starts all zero, so a page of 1 or a crop of 5 shows that the lookup wrote its defaults.
        Options o{};
        o.result = GetPDFPageImportOptions(frame, o.page, o.crop, o.transparent, o.omit, &o.found);
        return o;
    }
};

TEST_F(PDFPageImportOptionsTest, TheJsonIsCompactWithItsMembersInOrder)
{
    PMString text;
    WritePDFPageImportOptions(3, 4, 1, 0, text);
    // The comparison is exact: no spaces, members in this order, the version as a string and the
    // flags as true or false rather than numbers.
    EXPECT_EQ(text.GetUTF8String(), "{\"pdfImportOptions\":{\"version\":\"2\",\"pageNumber\":3,\"cropTo\":4,"
                                    "\"transparentBackground\":true,\"omitPageIfPDFPageIsMissing\":false}}");
    WritePDFPageImportOptions(2, 0, 0, 7, text);  // any non-zero flag is true
    // Start values differ from the expected ones, so each must come from the text. The omit flag
    // went in as 7, was written as true and comes back as 1.
    int32_t page = 0, crop = 9;
    int16_t transparent = 5, omit = 5;
    ReadPDFPageImportOptions(text, page, crop, transparent, omit);
    EXPECT_EQ(page, 2);
    EXPECT_EQ(crop, 0);
    EXPECT_EQ(transparent, 0);
    EXPECT_EQ(omit, 1);
}

TEST_F(PDFPageImportOptionsTest, ReadingTakesOnlyWhatIsThereAndRight)
{
    // In the expected values 1, 11, 22 and 33 mean left as it was. The page number counts only
    // with the version as the string "2": a missing version, "1" or the number 2 leave page at 1.
    // A page number of the wrong type does not stop cropTo from being read as 6. A
    // transparentBackground of 1 is no boolean and gives 0 instead of keeping 22. JSON cut off
    // after the page number changes nothing.
    const struct {
        const char* text;
        int32_t page, crop;
        int16_t transparent, omit;
    } cases[] = {
        {"{\"pdfImportOptions\":{\"version\":\"2\",\"pageNumber\":7}}", 7, 11, 22, 33},
        {"{\"pdfImportOptions\":{\"version\":\"1\",\"pageNumber\":7}}", 1, 11, 22, 33},
        {"{\"pdfImportOptions\":{\"pageNumber\":7}}", 1, 11, 22, 33},
        {"{\"pdfImportOptions\":{\"version\":2,\"pageNumber\":7}}", 1, 11, 22, 33},
        {"{\"pdfImportOptions\":{\"version\":\"2\",\"pageNumber\":\"7\",\"cropTo\":6}}", 1, 6, 22, 33},
        {"{\"pdfImportOptions\":{\"version\":\"2\",\"transparentBackground\":1,\"omitPageIfPDFPageIsMissing\":true}}", 1, 11, 0, 1},
        {"{\"pdfImportOptions\":{\"version\":\"2\",\"pageNumber\":3", 1, 11, 22, 33},
        {"[1,2]", 1, 11, 22, 33},
        {"", 1, 11, 22, 33},
    };
    for (const auto& c : cases) {
        // Set again for each row, since the reader leaves alone what it does not find and a value
        // from the row before would show.
        int32_t page = 1, crop = 11;
        int16_t transparent = 22, omit = 33;
        ReadPDFPageImportOptions(PMString(c.text), page, crop, transparent, omit);
        EXPECT_EQ(page, c.page) << c.text;
        EXPECT_EQ(crop, c.crop) << c.text;
        EXPECT_EQ(transparent, c.transparent) << c.text;
        EXPECT_EQ(omit, c.omit) << c.text;
    }
}

TEST_F(PDFPageImportOptionsTest, FramesGiveTheirOptionsOrTheDefaults)
{
    DocumentBuilder b;
    const UIDRef none = b.Frame(b.Page(0), {0, 0, 10, 10});
    Options o = Get(none);
    EXPECT_EQ(o.result, -1);
    EXPECT_EQ(o.page, 1);
    EXPECT_EQ(o.crop, 5);
    EXPECT_EQ(o.transparent, 1);
    EXPECT_EQ(o.omit, 0);
    EXPECT_EQ(o.found, 0);

    const UIDRef version1 = b.Frame(b.Page(0), {0, 0, 10, 10});
    PutText(version1, kPDFImportOptionsKey, "{\"pdfImportOptions\":{\"version\":\"1\",\"pageNumber\":5}}");
    o = Get(version1);
    // The result tells that an entry exists, not that its page number was used: version "1" is
    // refused, so page stays 1.
    EXPECT_EQ(o.result, 0);
    EXPECT_EQ(o.page, 1);
    EXPECT_EQ(o.found, 1);

    const UIDRef onlyPage = b.Frame(b.Page(0), {0, 0, 10, 10});
    PutText(onlyPage, kPDFImportOptionsKey, "{\"pdfImportOptions\":{\"version\":\"2\",\"pageNumber\":7}}");
    o = Get(onlyPage);
    // The page comes from the JSON while crop and transparent, missing there, still come from the
    // preferences.
    EXPECT_EQ(o.page, 7);
    EXPECT_EQ(o.crop, 5);
    EXPECT_EQ(o.transparent, 1);

    const UIDRef old = b.Frame(b.Page(0), {0, 0, 10, 10});
    const int32_t twelve = 12;
    // The old entry is the raw bytes of an int32_t. It gives result 0 and page 12, but found stays
    // 0, as it does without an entry.
    Put(old, kOlderPDFPageNumberKey, &twelve, 4);
    o = Get(old);
    EXPECT_EQ(o.result, 0);
    EXPECT_EQ(o.page, 12);
    EXPECT_EQ(o.found, 0);

    const UIDRef oldJson = b.Frame(b.Page(0), {0, 0, 10, 10});
    // The older key may hold JSON too; it is then read like the newer one, and found is 1.
    PutText(oldJson, kOlderPDFPageNumberKey, "{\"pdfImportOptions\":{\"version\":\"2\",\"pageNumber\":4,\"cropTo\":2}}");
    o = Get(oldJson);
    EXPECT_EQ(o.page, 4);
    EXPECT_EQ(o.crop, 2);
    EXPECT_EQ(o.found, 1);

    const UIDRef shortOld = b.Frame(b.Page(0), {0, 0, 10, 10});
    // Two bytes are too few for a page number: the entry still counts as present, result 0, but
    // page keeps its default 1.
    Put(shortOld, kOlderPDFPageNumberKey, "ab", 2);
    o = Get(shortOld);
    EXPECT_EQ(o.result, 0);
    EXPECT_EQ(o.page, 1);

    // Both: only 'rozQ' is read.
    const UIDRef both = b.Frame(b.Page(0), {0, 0, 10, 10});
    PutText(both, kPDFImportOptionsKey, "{\"pdfImportOptions\":{\"version\":\"2\",\"pageNumber\":3}}");
    Put(both, kOlderPDFPageNumberKey, &twelve, 4);
    EXPECT_EQ(Get(both).page, 3);

    // Written and read back through a frame.
    const UIDRef round = b.Frame(b.Page(0), {0, 0, 10, 10});
    PMString text;
    // Crop 0, transparent 0 and omit 1 all differ from the preferences 5, 1 and 0, so a match can
    // come only from the frame.
    WritePDFPageImportOptions(2, 0, 0, 1, text);
    PutText(round, kPDFImportOptionsKey, text.GetUTF8String());
    o = Get(round);
    EXPECT_EQ(o.page, 2);
    EXPECT_EQ(o.crop, 0);
    EXPECT_EQ(o.transparent, 0);
    EXPECT_EQ(o.omit, 1);
}

}  // namespace

}  // namespace PDFPageImportOptionsTestFile
