// The run's asset lists: one entry per reference (names in any letter case, URLs exactly), whole paths from the
// look-up, the PDF page count asked of the scripting plug-in, the usage lists and the report rows with their
// cursor and texts.
#include "main/document/AssetLists.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/bus/ModuleRequest.h"
#include "common/bus/ScriptingRequests.h"
#include "host/testing/BusDouble.h"
#include "main/datasource/RecordDefinition.h"
#include "main/plugin/tests/LumenfieldFixture.h"
#include "common/bus/ModuleRoutes.h"

namespace AssetListsTestFile {

namespace {

// Exercises the asset list, the usage lists and the preflight report built from both. Tests first
// register assets with AddAssetFile, which hands out indexes in order of entry; usage lists are
// then opened by StartAssetCollection, filled under those same indexes and closed by
// EndAssetCollection. The report joins the two, so its test needs both in matching order. The
// lists are shared state outside the fixture class, reached through free functions. A double on
// the bus stands in for the scripting plug-in where PDF pages are counted.
constexpr InterfaceID kScripting = kScriptingModuleInterface;

class AssetListsTest : public LumenfieldHostTest {
protected:
    // Builds a record whose name is a Pascal string: the length in byte 0, the characters after
    // it. "Photo" gives 5 and then five letters. The length must fit one byte and the name must
    // fit the array, as neither is checked here.
    static ExtractionRecord Link(const std::string& name, VariableLinkType type)
    {
        ExtractionRecord link{};
        link.name[0] = static_cast<uint8_t>(name.size());
        std::memcpy(link.name + 1, name.data(), name.size());
        link.type = type;
        return link;
    }
    // Records one use of the asset at the given index, with no status pending. The assertion
    // leaves only this helper when it fails; the calling test goes on.
    static void Use(const ExtractionRecord& link, const std::string& reference, int32_t index, int16_t frame = 1)
    {
        ASSERT_EQ(AddCollectedAsset(&link, frame, reference.data(), static_cast<int32_t>(reference.size()), 1, index,
                                    nullptr, 0),
                  0);
    }
    struct Row {
        std::string reference, fileType, linkName, linkKind, status, path, transferText;
        int32_t transferCode = 0;
        int32_t asset = 0;
    };
    // Copies the texts out whether or not the row exists, so that a test can also see what a row
    // beyond the end leaves behind. The result is true only for a return of 1.
    static bool GetRow(int32_t row, Row& out, int16_t translate = 0, int32_t* count = nullptr)
    {
        PreflightReportRow texts;
        const int16_t found = GetPreflightReportRow(row, translate, &texts, count);
        out.reference = texts.reference.GetUTF8String();
        out.fileType = texts.fileTypeText.GetUTF8String();
        out.linkName = texts.linkName.GetUTF8String();
        out.linkKind = texts.linkKindText.GetUTF8String();
        out.status = texts.statusText.GetUTF8String();
        out.path = texts.path.GetUTF8String();
        out.transferText = texts.transferText.GetUTF8String();
        out.transferCode = texts.transferCode;
        out.asset = texts.assetIndex;
        return found == 1;
    }
};

TEST_F(AssetListsTest, NamesShareAnEntryInAnyLetterCaseAndURLsOnlyWhenEqual)
{
    int32_t first = -1, second = -1;
    AddAssetFile("Logo.PNG", "/a/Logo.PNG", 1, kAssetFileGroupedPicture, 1, nullptr, &first, nullptr);
    AddAssetFile("logo.png", "/b/logo.png", 0, kAssetFileGeneric, 0, nullptr, &second, nullptr);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 0) << "the same name in other letter case is the same asset";
    std::string path;
    int32_t type = -1;
    int16_t encoding = -1, ignore = -1;
    // The second call passed 0 for these options and the generic type, so the values read here can
    // only come from the first call.
    ASSERT_EQ(GetAssetFileEntry(0, nullptr, &path, &encoding, &type, &ignore, nullptr, nullptr), 1);
    EXPECT_EQ(path, "/b/logo.png") << "the second call changes the path";
    EXPECT_EQ(type, kAssetFileGroupedPicture) << "but not the type";
    EXPECT_EQ(encoding, 1);
    EXPECT_EQ(ignore, 1);

    // The path of a URL is case-sensitive: two URLs that differ in case are two assets.
    int32_t upper = -1, lower = -1;
    AddAssetFile("https://example.org/img/A.png", "", 1, 0, 0, nullptr, &upper, nullptr);
    AddAssetFile("https://example.org/img/a.png", "", 1, 0, 0, nullptr, &lower, nullptr);
    EXPECT_NE(upper, lower);
    EXPECT_EQ(GetAssetFileCount(), 3);
    // Three entries have the indexes 0 to 2, so 3 is the first one refused. Null is accepted for
    // each output the caller does not want.
    EXPECT_EQ(GetAssetFileEntry(3, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 0);

    // A platform-encoded reference meets its UTF-8 twin.
    AddAssetFileFromText("caf\xE9.png", "/c/caf\xC3\xA9.png", 0, 0, 0, nullptr, nullptr, nullptr);
    // The entry was added with the single byte E9 and is found by the two bytes C3 A9, so both
    // forms end as the same text. Only the ASCII letters differ in case here.
    EXPECT_EQ(FindAssetFile("CAF\xC3\xA9.PNG", 0, path, 1, nullptr, nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(path, "/c/caf\xC3\xA9.png");
}

TEST_F(AssetListsTest, TheLookUpAnswersTheWholePathAndTheEntrysOwnSearchOption)
{
    // The path is 1513 characters long: the slash, 1500 letters and the 12 characters of
    // "/picture.png".
    const std::string longPath = "/" + std::string(1500, 'd') + "/picture.png";
    AssetTransferStatus status;
    status.code = 200;
    status.text = "HTTP STATUS: OK";
    AddAssetFile("picture.png", longPath, 1, kAssetFileGeneric, 0, &status, nullptr, nullptr);
    std::string path;
    AssetTransferStatus read;
    int32_t index = -1, pageCount = 0;
    ASSERT_EQ(FindAssetFile("PICTURE.png", 0, path, 1, nullptr, &read, &index, &pageCount), 1);
    EXPECT_EQ(path, longPath) << "never cut to a buffer, which would name another file";
    EXPECT_EQ(read.code, 200);
    EXPECT_EQ(index, 0);
    // The variable started at 0, so the 1 was written by the look-up: an asset that is no PDF
    // counts as one page.
    EXPECT_EQ(pageCount, 1);
    EXPECT_EQ(FindAssetFile("picture.png", 1, path, 1, nullptr, nullptr, nullptr, nullptr), 0)
        << "an entry made without the base-name search does not answer a link that uses it";
    EXPECT_EQ(FindAssetFile("other.png", 0, path, 1, nullptr, nullptr, nullptr, nullptr), 0);
}

TEST_F(AssetListsTest, ANewPDFEntryAsksTheScriptingPlugInForItsPages)
{
    BusDouble scripting(kScripting);
    std::vector<std::string> asked;
    // The double answers as the plug-in would: it decodes the request from the argument area,
    // notes the path asked about, writes the count through the request's own pointer and sets the
    // status to 0.
    scripting.OnSelector(ScriptingSelector::kGetPDFPageCount, [&](ModuleRequestBlock& block) {
        const PDFPageCountRequest request = DecodePDFPageCountRequest(block.argumentArea);
        ASSERT_TRUE(request.pdfPath && request.pageCount);
        asked.emplace_back(request.pdfPath);
        *request.pageCount = 7;
        block.status = 0;
    });
    int32_t pages = 0;
    // The extension is in capitals, so this also shows that a PDF is recognised in any of its
    // letter cases.
    AddAssetFile("brochure.PDF", "/x/brochure.PDF", 1, 0, 0, nullptr, nullptr, &pages);
    EXPECT_EQ(pages, 7);
    // An empty path marks the asset as missing. The variable still holds 7 from the call before,
    // so the 1 is a fresh answer.
    AddAssetFile("missing.pdf", "", 1, 0, 0, nullptr, nullptr, &pages);
    EXPECT_EQ(pages, 1) << "a missing asset is never asked about";
    AddAssetFile("BROCHURE.pdf", "/y/brochure.pdf", 1, 0, 0, nullptr, nullptr, nullptr);
    EXPECT_EQ(asked, std::vector<std::string>{"/x/brochure.PDF"}) << "a known entry is not asked again";
}

TEST_F(AssetListsTest, CountsTellFoundFromMissingAndDamaged)
{
    AssetTransferStatus damaged;
    damaged.verification = kAssetDamaged;
    AddAssetFile("a.png", "/a.png", 1, 0, 0, nullptr, nullptr, nullptr);
    // This file has a path but is marked damaged, and it counts as missing. With c.png, which has
    // no path, that makes two missing and one found.
    AddAssetFile("b.png", "/b.png", 1, 0, 0, &damaged, nullptr, nullptr);
    AddAssetFile("c.png", "", 1, 0, 0, nullptr, nullptr, nullptr);
    int32_t found = -1, missing = -1;
    CountAssetFiles(&found, &missing);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(missing, 2);
    ClearAssetFileList();
    // The variables hold 1 and 2 from the first count, so the sum reaches 0 only if an empty list
    // writes both of them.
    CountAssetFiles(&found, &missing);
    EXPECT_EQ(found + missing, 0);
}

TEST_F(AssetListsTest, UsageListsKeepEachLinksUseOnceAndGrowOneListAtATime)
{
    const ExtractionRecord photo = Link("Photo", VariableLinkType::kPicture);
    const ExtractionRecord other = Link("Other", VariableLinkType::kPicture);
    int16_t collecting = -1;
    // Without open lists the call still returns 0, so a caller learns that nothing was kept only
    // from the collecting flag.
    EXPECT_EQ(AddCollectedAsset(&photo, 1, "x", 1, 1, 0, &collecting, 0), 0);
    EXPECT_EQ(collecting, 0) << "no usage lists yet";
    int16_t outOfMemory = 0;
    ASSERT_EQ(StartAssetCollection(outOfMemory, 0), 0);
    EXPECT_EQ(IsAssetCollectionActive(), 1);
    EXPECT_EQ(StartAssetCollection(outOfMemory, 9), 9) << "a pending status passes";

    Use(photo, "a.png", 0);
    Use(photo, "a.png", 0);
    // Three uses leave two entries: the repeated Photo use is dropped, while Other with the same
    // reference is kept.
    Use(other, "a.png", 0);
    ASSERT_NE(GetCollectedAssets(0), nullptr);
    EXPECT_EQ(GetCollectedAssets(0)->size(), 2u) << "the same link and reference once; another link is a second use";
    EXPECT_EQ(AddCollectedAsset(&photo, 1, "b", 1, 1, 1, &collecting, 0), 0) << "an index equal to the count appends";
    EXPECT_EQ(collecting, 1);
    // Lists 0 and 1 exist at this point, so index 2 would append the next one and 3 would leave a
    // gap, which is an error.
    EXPECT_EQ(AddCollectedAsset(&photo, 1, "d", 1, 1, 3, nullptr, 0), kAssetCollectionIndexBeyondLists);
    // A negative index and a null link are passed over with 0, while a pending status comes back
    // unchanged. None of these calls adds a use, which is why list 1 still has a single entry
    // below.
    EXPECT_EQ(AddCollectedAsset(&photo, 1, "d", 1, 1, -1, nullptr, 0), 0);
    EXPECT_EQ(AddCollectedAsset(&photo, 1, "d", 1, 1, 1, nullptr, 5), 5);
    EXPECT_EQ(AddCollectedAsset(nullptr, 1, "d", 1, 1, 1, nullptr, 0), 0);
    EXPECT_EQ(GetCollectedAssets(1)->size(), 1u);
    // The pending status is handed back, yet the lists are closed all the same, so cleaning up
    // after an error works.
    EXPECT_EQ(EndAssetCollection(3), 3);
    EXPECT_EQ(IsAssetCollectionActive(), 0);
    EXPECT_EQ(GetCollectedAssets(0), nullptr);
}

TEST_F(AssetListsTest, ReportRowsWalkTheUsesAssetByAssetWithTheirTexts)
{
    AssetTransferStatus notFound;
    notFound.code = 404;
    notFound.text = "HTTP STATUS: Error 404";
    AssetTransferStatus checked;
    checked.code = 200;
    checked.text = "HTTP STATUS: OK";
    AssetTransferStatus verified;
    verified.verification = kAssetVerified;
    // The order of these four calls fixes the asset indexes 0 to 3 that the uses below refer to.
    AddAssetFile("logo.png", "/f/logo.png", 1, kAssetFileGeneric, 0, &verified, nullptr, nullptr);
    AddAssetFile("http://h/missing.png", "", 1, 0, 0, &notFound, nullptr, nullptr);
    AddAssetFile("http://h/later.png", "", 1, 0, 0, &checked, nullptr, nullptr);
    AddAssetFile("box.gp", "/f/box.gp", 1, kAssetFileGroupedPicture, 0, nullptr, nullptr, nullptr);
    int16_t outOfMemory = 0;
    ASSERT_EQ(StartAssetCollection(outOfMemory, 0), 0);
    const ExtractionRecord picture = Link("Picture", VariableLinkType::kPicture),
                           article = Link("Story", VariableLinkType::kArticle),
                           grouped = Link("Group", VariableLinkType::kGroupedPicture),
                           image = Link("Image", VariableLinkType::kOutsideImage);
    Use(picture, "logo.png", 0);
    Use(article, "LOGO.png", 0);  // not the asset's own reference: no row
    Use(article, "logo.png", 0);
    Use(picture, "http://h/missing.png", 1);
    // This asset has no path, but its transfer code is 200, so its row reads "OK" and not
    // "Missing". The 404 of the asset before it gives "Missing".
    Use(image, "http://h/later.png", 2, 0);
    Use(grouped, "box.gp", 3);

    struct Expected {
        const char* reference;
        const char* linkName;
        const char* kind;
        const char* status;
        const char* fileType;
        int32_t code;
        int32_t asset;
    };
    // Six uses make five rows, as the one spelled "LOGO.png" is left out. A code of -1 stands
    // where no transfer was recorded: logo.png has only a verification result and box.gp has no
    // status at all.
    const Expected kRows[] = {
        {"logo.png", "Picture", "Picture", "Verified", "Generic", -1, 0},
        {"logo.png", "Story", "Article (Frame)", "Verified", "Generic", -1, 0},
        {"http://h/missing.png", "Picture", "Picture", "Missing", "Generic", 404, 1},
        {"http://h/later.png", "Image", "VS Image", "OK", "Generic", 200, 2},
        {"box.gp", "Group", "Plexifig", "OK", "Plexifig", -1, 3},
    };
    // Rising row numbers let the report move its cursor forward; the later request for row 1,
    // after row 4, makes it go back.
    for (int32_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        Row row;
        ASSERT_TRUE(GetRow(i, row));
        EXPECT_EQ(row.reference, kRows[i].reference);
        EXPECT_EQ(row.linkName, kRows[i].linkName);
        EXPECT_EQ(row.linkKind, kRows[i].kind);
        EXPECT_EQ(row.status, kRows[i].status);
        EXPECT_EQ(row.fileType, kRows[i].fileType);
        EXPECT_EQ(row.transferCode, kRows[i].code);
        EXPECT_EQ(row.asset, kRows[i].asset);
    }
    // Asking an earlier row again starts over and gives the same answer.
    Row again;
    ASSERT_TRUE(GetRow(1, again));
    EXPECT_EQ(again.linkName, "Story");
    // A row beyond the end walks on and counts.
    Row none;
    int32_t count = 0;
    // The largest row number can never be reached, so the walk passes over every use and the count
    // comes out as the total of 5.
    EXPECT_FALSE(GetRow(2147483647, none, 0, &count));
    EXPECT_EQ(count, 5);
    EXPECT_EQ(none.transferCode, -1);
    EXPECT_TRUE(none.reference.empty());
    // Translated texts come from the string table.
    Row translated;
    // The same row 4 read "Plexifig" for kind and file type when it was asked for untranslated.
    ASSERT_TRUE(GetRow(4, translated, 1));
    EXPECT_EQ(translated.linkKind, "Grouped Picture");
    EXPECT_EQ(translated.fileType, "Grouped Picture");
    EXPECT_EQ(translated.status, "OK");
}

}  // namespace

}  // namespace AssetListsTestFile
