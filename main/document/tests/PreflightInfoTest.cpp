// The preflight results kept with a document: written compactly in their key order from the run's lists, read
// back into the preflight lists, and checked against the data file (path, or name and size; the date compared
// unsigned, so a file saved after 2038 is newer), the record range and the version; the stored text is
// document data, so deep nesting and wrong types are answered, not crashed on.
#include "main/document/PreflightInfo.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>

#include "common/foundation/FileLayer.h"
#include "main/datasource/CurrentRecordDefinition.h"
#include "main/datasource/RecordDefinition.h"
#include "main/datasource/tests/DataSourceTestSupport.h"
#include "main/document/AssetLists.h"
#include "main/document/PreflightCloneList.h"
#include "main/foundation/EngineGlobals.h"
#include "main/foundation/MergePrefs.h"
#include "main/foundation/RecordRanges.h"

namespace PreflightInfoTestFile {

namespace {

namespace fs = std::filesystem;

// The preflight's range given as text, as a run given a range keeps it in the preferences.
void GivePreflightRange(const char* text)
{
    MergePrefsRecord& prefs = GetMergePrefs();
    prefs.preflightRangeAsText = 1;
    // The whole buffer is cleared first, so a shorter range given after a longer one leaves no
    // tail of the old text behind its end.
    std::memset(prefs.preflightRangeText, 0, sizeof prefs.preflightRangeText);
    // The length goes in the first byte and the characters follow from the second, without a
    // closing zero: "1-10" is kept as the byte 4 and then four characters. The text must therefore
    // fit in the buffer less one byte and be no longer than 255.
    prefs.preflightRangeText[0] = static_cast<uint8_t>(std::strlen(text));
    std::memcpy(prefs.preflightRangeText + 1, text, std::strlen(text));
}

// Each test starts with a current definition whose index file was made for addresses.csv, and with
// the range 1-10 in the preferences. The tests write the results as text, change the text or the
// surroundings, and read it again. Definition, preferences and lists are global state, so the
// order of the calls within a test matters.
class PreflightInfoTest : public DefinitionSetTest {
protected:
    void SetUp() override
    {
        DefinitionSetTest::SetUp();
        // A fatal failure in the base class only returns from its own SetUp, so it has to be asked
        // for here before the temporary folder and the definitions are used.
        if (HasFatalFailure()) return;
        // The file is 11 bytes long and holds two records under its heading. The range 1-10 goes
        // beyond them, and reads for records up to 10 still pass: records are judged against the
        // stored range, not against the rows in the file.
        fDataPath = UseData("addresses.csv", "Key\r\nA\r\nB\r\n");
        GivePreflightRange("1-10");
    }
    void TearDown() override
    {
        // The current definition is global, so its name and pointer are reset before the base
        // class tears down, and no later test starts with a pointer to a definition of this one.
        GetEngineGlobals().currentDefinitionName[0] = 0;
        GetEngineGlobals().currentDefinition = nullptr;
        DefinitionSetTest::TearDown();
    }
    std::string UseData(const std::string& name, const std::string& bytes)
    {
        RecordDefinition* definition = NewDefinition("Current");
        EXPECT_NE(definition, nullptr);
        // EXPECT_NE records a failure but carries on, so the null pointer must be caught here
        // before the fields are set.
        if (!definition) return {};
        definition->osType = RecordDelimiter::kCRLF;
        definition->fileType = FileType::kComma;
        const std::string path = WriteFileIn(TempFolder(), name, bytes);
        const std::string index = IndexFolder() + "/Current";
        EXPECT_EQ(CreateBlankIndexFile(index.c_str(), path.c_str(), 0), 0);
        // The definition is given the path of the index file, not of the data file; the data
        // file's path went into the index just before. The extra byte copies the closing zero, and
        // the path with it must fit in databasePath.
        std::memcpy(definition->databasePath, index.data(), index.size() + 1);
        SetCurrentRecordDefinition(P("Current").data());
        return path;
    }
    // Results of a run with three assets and two frames.
    static void FillRunLists()
    {
        AddAssetFile("logo.png", "/pics/logo.png", 1, kAssetFileGeneric, 0, nullptr, nullptr, nullptr);
        // The quotes and backslashes in this name and path have to be escaped in JSON, which makes
        // this entry the check that escaping and reading back cancel out.
        AddAssetFile("Say \"cheese\"\\now.png", "C:\\pics\\Say \"cheese\"\\now.png", 1, kAssetFileGroupedPicture, 1,
                     nullptr, nullptr, nullptr);
        // The path is empty, and the written entry then has the status "Missing", where the entry
        // with a path has "OK". The name also carries characters outside ASCII, which are expected
        // in the text unescaped.
        AddAssetFile("Zoë ✓.png", "", 1, kAssetFileGeneric, 0, nullptr, nullptr, nullptr);
        PreflightListsState& lists = GetPreflightListsState();
        PreflightCloneEntry frame;
        frame.frameUID = 412;
        frame.uses.push_back({0, 0, 0, 3, 1, PDFCropKind::kBoundingBoxAllLayers, 1});
        // The asset index -1 stands for a use without an entry in the asset list, and it must come
        // back as -1 rather than be dropped or taken for an unsigned number.
        frame.uses.push_back({-1, 0, 0, 1, 0, PDFCropKind::kBoundingBoxVisibleLayers, 0});
        lists.clones.push_back(frame);
        PreflightCloneEntry empty;
        // As a signed number this UID is -16. The text must show it as 4294967280, so this frame
        // fails the test if the writer prints the field with its sign.
        empty.frameUID = static_cast<int32_t>(0xFFFFFFF0u);
        lists.clones.push_back(empty);
    }
    static std::string Written(int16_t includeResults = 0, const PMString* range = nullptr)
    {
        PMString text;
        // With a null range the text takes the range from the preferences, so GivePreflightRange
        // has to be called before this to have an effect on what is written.
        WritePreflightInfo(text, includeResults, range);
        return text.GetUTF8String();
    }
    static int16_t Read(const std::string& text, int32_t first = 1, int32_t last = 10, PMString* range = nullptr)
    {
        // Besides its result, the read leaves its findings in the global preflight lists,
        // replacing what a run or an earlier read put there.
        return ReadPreflightInfo(PMString(text), first, last, range);
    }
    static std::string Replace(std::string text, const std::string& from, const std::string& to)
    {
        const size_t at = text.find(from);
        // A pattern that is not found fails the test. Otherwise the text would come back
        // unchanged, and a case expecting a valid result would pass without testing anything. Only
        // the first occurrence is replaced.
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) text.replace(at, from.size(), to);
        return text;
    }
    static void SetTime(const std::string& path, int year)
    {
        using namespace std::chrono;
        // The time is midnight UTC on the first of January. The file system takes times of its own
        // clock, hence the conversion from the system clock.
        const sys_days day = sys_days(std::chrono::year(year) / January / 1);
        fs::last_write_time(path, file_clock::from_sys(time_point_cast<system_clock::duration>(sys_time<days>(day))));
    }
    static uint32_t DateOf(const std::string& path)
    {
        uint32_t date = 0;
        EXPECT_EQ(GetFileModificationDate(path.c_str(), &date), 0);
        return date;
    }
    std::string fDataPath;
};

TEST_F(PreflightInfoTest, TheResultsAreWrittenCompactlyAndReadBackIntoTheLists)
{
    FillRunLists();
    const std::string text = Written();
    // The head is compared character by character, which fixes the order of the keys and the
    // absence of spaces. The path is put in as it is, so the comparison holds only for a temporary
    // path that needs no JSON escapes.
    const std::string head = R"({"preflightResults":{"version":"8","database":{"path":")" + fDataPath +
                             R"(","lastModified":)" + std::to_string(DateOf(fDataPath)) +
                             R"(,"size":)" + std::to_string(fs::file_size(fDataPath)) + R"(},"recordRange":"1-10",)";
    EXPECT_EQ(text.substr(0, head.size()), head);
    EXPECT_NE(text.find(R"({"path":"/pics/logo.png","data":"logo.png","status":"OK","fileType":0,"ignoreExtension":false})"),
              std::string::npos);
    EXPECT_NE(text.find(R"({"path":"","data":"Zoë ✓.png","status":"Missing","fileType":0,"ignoreExtension":false})"),
              std::string::npos);
    EXPECT_NE(text.find(R"("objects":[{"uid":412,"cloneList":[{"index":0,"page":1,"cropTo":2,"transparentBackground":true,"useCount":3},)"),
              std::string::npos);
    EXPECT_NE(text.find(R"({"uid":4294967280,"cloneList":[]})"), std::string::npos) << "UIDs are unsigned";

    PMString range;
    // Records 2 to 9 lie inside the stored 1-10. The read replaces the lists filled above, so the
    // checks that follow look at what came out of the text.
    ASSERT_EQ(Read(text, 2, 9, &range), kPreflightInfoValid);
    EXPECT_EQ(range.GetUTF8String(), "1-10");
    const PreflightListsState& lists = GetPreflightListsState();
    ASSERT_EQ(lists.assets.size(), 3u);
    EXPECT_EQ(lists.assets[1].pathData.GetUTF8String(), "Say \"cheese\"\\now.png") << "escapes read back unchanged";
    EXPECT_EQ(lists.assets[1].resolvedPath.GetUTF8String(), "C:\\pics\\Say \"cheese\"\\now.png");
    EXPECT_EQ(lists.assets[1].fileType, kAssetFileGroupedPicture);
    EXPECT_EQ(lists.assets[1].searchOption, 1);
    EXPECT_EQ(lists.assets[2].pathData.GetUTF8String(), "Zoë ✓.png");
    EXPECT_EQ(lists.assets[2].status.GetUTF8String(), "Missing");
    ASSERT_EQ(lists.clones.size(), 2u);
    EXPECT_EQ(lists.clones[0].frameUID, 412);
    ASSERT_EQ(lists.clones[0].uses.size(), 2u);
    const CloneUse& use = lists.clones[0].uses[0];
    EXPECT_EQ(use.assetIndex, 0);
    EXPECT_EQ(use.count, 3);
    EXPECT_EQ(use.pdfPage, 1);
    EXPECT_EQ(use.cropKind, PDFCropKind::kBoundingBoxAllLayers);
    EXPECT_EQ(use.transparent, 1);
    // The text has no key for the placement or the copy pair, so the reader sets both to -1
    // instead of the values the run had.
    EXPECT_EQ(use.placementIndex, -1);
    EXPECT_EQ(use.copyPairIndex, -1);
    EXPECT_EQ(lists.clones[0].uses[1].assetIndex, -1);

    // Written again from what was read, with the range read: the same text.
    EXPECT_EQ(Written(1, &range), text);
}

TEST_F(PreflightInfoTest, ARunWithoutAssetsWritesEmptyArraysAndReadsBack)
{
    // The lists were not filled. Both arrays must still be written, because the reader answers a
    // missing "assets" or "objects" with kPreflightInfoMemberMissing.
    const std::string text = Written();
    EXPECT_NE(text.find(R"("assets":[],"objects":[]}})"), std::string::npos) << text;
    EXPECT_EQ(Read(text), kPreflightInfoValid);
}

TEST_F(PreflightInfoTest, EachCheckAnswersItsResult)
{
    FillRunLists();
    const std::string good = Written();
    // Each case alters the good text in one respect or replaces it whole. A version of the wrong
    // type counts as another version, while an absent one counts as a missing member. Cutting the
    // last brace makes the text no JSON at all. 200000 closed brackets in a member nobody asks for
    // are parsed and passed over; unclosed they are a syntax error. Wrong types inside the asset
    // and object entries do not make the results invalid.
    struct Case {
        const char* what;
        std::string text;
        int16_t result;
    } const kCases[] = {
        {"another version", Replace(good, R"("version":"8")", R"("version":"7")"), kPreflightInfoOtherVersion},
        {"a version that is no text", Replace(good, R"("version":"8")", R"("version":8)"), kPreflightInfoOtherVersion},
        {"no version", Replace(good, R"("version":"8",)", ""), kPreflightInfoMemberMissing},
        {"no results", R"({"results":{}})", kPreflightInfoMemberMissing},
        {"not an object", "[1,2]", kPreflightInfoMemberMissing},
        {"no database", Replace(good, R"("database")", R"("base")"), kPreflightInfoMemberMissing},
        {"no path", Replace(good, R"("path":")" + fDataPath, R"("where":")" + fDataPath), kPreflightInfoMemberMissing},
        {"no date", Replace(good, R"("lastModified")", R"("modified")"), kPreflightInfoMemberMissing},
        {"not JSON", good.substr(0, good.size() - 1), kPreflightInfoNotJson},
        {"no range", Replace(good, R"("recordRange")", R"("range")"), kPreflightInfoMemberMissing},
        {"no assets", Replace(good, R"("assets")", R"("things")"), kPreflightInfoMemberMissing},
        {"no objects", Replace(good, R"("objects")", R"("items")"), kPreflightInfoMemberMissing},
        {"deep nesting elsewhere", "{\"x\":" + std::string(200000, '[') + std::string(200000, ']') + "}",
         kPreflightInfoMemberMissing},
        {"deep nesting unclosed", std::string(200000, '['), kPreflightInfoNotJson},
        {"members of the wrong type",
         Replace(Replace(good, R"("fileType":0)", R"("fileType":"zero")"), R"("uid":412)", R"("uid":-3)"),
         kPreflightInfoValid},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Read(c.text), c.result);
    }
    // Assets without objects: the asset list is filled all the same.
    Read(Replace(good, R"("objects")", R"("items")"));
    // The three assets are there although the read ended with a missing member: assets are read
    // before objects, and a failure at the second leaves the first in place.
    EXPECT_EQ(GetPreflightListsState().assets.size(), 3u);
    EXPECT_TRUE(GetPreflightListsState().clones.empty());
    // A read starts with empty lists, also when it fails at once.
    EXPECT_EQ(Read("nonsense"), kPreflightInfoNotJson);
    // The read before this one left three assets, so an empty list shows that the failing read
    // cleared them.
    EXPECT_TRUE(GetPreflightListsState().assets.empty());
}

TEST_F(PreflightInfoTest, TheRecordsToOutputMustHaveBeenPreflighted)
{
    const std::string text = Written();
    EXPECT_EQ(Read(text, 1, 10), kPreflightInfoValid);
    // Record 11 is one past the stored range, and a single record outside is enough to refuse the
    // run.
    EXPECT_EQ(Read(text, 3, 11), kPreflightInfoRecordsNotPreflighted);
    GivePreflightRange("2,4-6,9");
    // The range is part of the text, so the results are written again after the preferences
    // change.
    const std::string listed = Written();
    GetRunRecordRange().list = {3, 4};  // records 4 and 5
    // Record 1 is not in "2,4-6,9", yet the read is valid: while the run has a list of its own,
    // that list is judged and the first and last record passed in are not.
    EXPECT_EQ(Read(listed, 1, 2), kPreflightInfoValid);
    GetRunRecordRange().list = {3, 6};  // records 4 and 7
    EXPECT_EQ(Read(listed, 1, 2), kPreflightInfoRecordsNotPreflighted);
    GetRunRecordRange().list.clear();
    // With the list empty the first and last record count again. Records 4 to 6 are one whole
    // piece; record 7 falls in the gap before 9.
    EXPECT_EQ(Read(listed, 4, 6), kPreflightInfoValid);
    EXPECT_EQ(Read(listed, 4, 7), kPreflightInfoRecordsNotPreflighted);
}

TEST_F(PreflightInfoTest, AStoredListNamingBillionsOfRecordsIsReadByItsPieces)
{
    // The stored text comes with the document: its ranges are judged as ranges, never spelt out record by record.
    GivePreflightRange("3,5-2000000000,2000000003");
    const std::string listed = Written();
    // The indexes count from zero, so index 2 is record 3. The cases sit on both sides of each
    // edge: index 3 is record 4, in the gap before 5; index 1999999999 is record 2000000000, the
    // last of the big piece; index 2000000000 is the record after it and is refused.
    const struct {
        int32_t index;
        int16_t result;
    } kCases[] = {{2, kPreflightInfoValid},           {3, kPreflightInfoRecordsNotPreflighted},
                  {4, kPreflightInfoValid},           {1999999999, kPreflightInfoValid},
                  {2000000000, kPreflightInfoRecordsNotPreflighted}, {2000000002, kPreflightInfoValid},
                  {2000000003, kPreflightInfoRecordsNotPreflighted}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.index);
        GetRunRecordRange().list = {c.index};
        EXPECT_EQ(Read(listed, 1, 1), c.result);
    }
    // A huge piece followed by one out of order is refused, as any list out of order is, and the reader says so.
    GivePreflightRange("1-2000000000,5");
    // Index 1 is record 2, which the first piece covers. The refusal therefore comes from the
    // order of the list and not from the record.
    GetRunRecordRange().list = {1};
    // The alert has to be announced before the read that raises it; the call after the read then
    // confirms that it was shown.
    UI().ExpectAlert("ascending", 1);
    EXPECT_EQ(Read(Written(), 1, 1), kPreflightInfoRecordsNotPreflighted);
    UI().ExpectAllAnswered();
    GetRunRecordRange().list.clear();
}

TEST_F(PreflightInfoTest, TheDataFileMustBeTheOnePreflightedAndUnchanged)
{
    // The date is set before writing, because the writer takes it from the file at that moment.
    SetTime(fDataPath, 2030);
    const std::string text = Written();
    EXPECT_EQ(Read(text), kPreflightInfoValid);
    SetTime(fDataPath, 2031);
    EXPECT_EQ(Read(text), kPreflightInfoDataFileModified);
    // A file saved after 2038: its date is above 2^31 and still later than the stored one.
    SetTime(fDataPath, 2040);
    ASSERT_GE(DateOf(fDataPath), 0x80000000u);
    EXPECT_EQ(Read(text), kPreflightInfoDataFileModified);
    // This text stores the date of 2040, so setting the file back to 2039 makes it older than the
    // stored date.
    const std::string later = Written();
    SetTime(fDataPath, 2039);
    EXPECT_EQ(Read(later), kPreflightInfoValid) << "an older file than the stored date passes";

    // The definition now names a file of the same name and size in another folder: still the one preflighted.
    fs::create_directories(TempFolder() / "moved");
    const std::string moved = (TempFolder() / "moved" / "addresses.csv").string();
    // After the replacement the old path must be gone from the text altogether, or the reads below
    // could still match by path. The lists are empty here, so the database entry is the one place
    // that names it.
    EXPECT_EQ(Replace(later, fDataPath, moved).find(fDataPath), std::string::npos);
    // The changed path is the one in the stored text. Only the folder was created, with no file in
    // it, so the match must come from the name and the size and not from comparing two files on
    // disk.
    EXPECT_EQ(Read(Replace(later, fDataPath, moved)), kPreflightInfoValid);
    // The replacement puts a 1 in front of the stored size, so 11 becomes 111 and the size no
    // longer fits.
    EXPECT_EQ(Read(Replace(Replace(later, fDataPath, moved), R"("size":)", R"("size":1)")), kPreflightInfoOtherDataFile);
    EXPECT_EQ(Read(Replace(later, fDataPath, (TempFolder() / "moved" / "people.csv").string())),
              kPreflightInfoOtherDataFile);
}

TEST_F(PreflightInfoTest, PathsAreTheSameWhenEqualOrTheSameFile)
{
    // Equal text is enough for the answer 1, without a file of that name having been made by the
    // test.
    EXPECT_EQ(IsSamePath(PMString("/a/b"), PMString("/a/b")), 1);
    // The path with "/./" differs as text from the plain one, so the two can only be found equal
    // by asking the file system.
    const std::string dotted = (TempFolder() / "." / "addresses.csv").string();
    EXPECT_EQ(IsSamePath(PMString(dotted), PMString(fDataPath)), 1);
    EXPECT_EQ(IsSamePath(PMString("/no/such"), PMString(fDataPath)), 0);
    EXPECT_EQ(IsSamePath(PMString(""), PMString(fDataPath)), 0);
}

}  // namespace

}  // namespace PreflightInfoTestFile
