// The data-file, definition and link-data requests over the real bus: 503, 559 and 1209 make a file the data
// file and report its records; 558 and 1207 choose a document's record definition; 1208, 1238 and 1242 read a
// link's data for a record or a key. Each is sent with good blocks, missing pointers and values out of range.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "common/foundation/MemoryLayer.h"
#include "host/testing/DocumentBuilder.h"
#include "main/datasource/DataSourceChoice.h"
#include "main/datasource/RecordDefinitionRequests.h"
#include "main/datasource/RecordDefinitionWriter.h"
#include "main/document/DocumentDefinitionUpkeep.h"
#include "main/document/DocumentRecordDefinition.h"
#include "main/document/DocumentSlug.h"
#include "main/document/FrontDocumentSlug.h"
#include "main/foundation/Alerts.h"
#include "main/foundation/RequestMode.h"
#include "main/jobs/MergeRunState.h"
#include "main/jobs/PageSetTables.h"
#include "main/jobs/tests/MergeRunFixture.h"
#include "main/plugin/DataRequests.h"
#include "main/plugin/MergeModuleRequests.h"
#include "main/plugin/tests/MergeModuleTestRequest.h"

namespace DataRequestsTestFile {

namespace {

using TestRequest = MergeModuleTestRequest;

// Sends requests that change or read the merge data and compares the answers with the shared state
// they leave behind. The groups have senders of their own: SendSetDataFile, SendAssign,
// SendRecordLookup and SendKeyLookup fill a request block, send it and hand back plain values. The
// data is mostly the small Members table. Two selectors can share one request type, one for merge
// and one for pricing, and several tests run both. The current definition, the kept path, the
// preferences and the run state outlive a request, so the order of steps within a test matters.
constexpr LumenfieldSelector kSetDataFile = LumenfieldSelector::kSetDataFileForRequest;
constexpr LumenfieldSelector kSetPricingDataFile = LumenfieldSelector::kSetPricingDataFileForRequest;
constexpr LumenfieldSelector kAssign = LumenfieldSelector::kAssignDocumentRecordDefinition;
constexpr LumenfieldSelector kAssignPricing = LumenfieldSelector::kAssignPricingDocumentRecordDefinition;
constexpr LumenfieldSelector kLinkData = LumenfieldSelector::kGetLinkData;

// The line of names counts as record 1, so K1 is record 2, K3 is record 4 and record 5 does not
// exist. K2 has an empty Note for the no-data case, and K3's Note is a file name for the asset
// cases.
constexpr const char* kRecords = "Key,Plan,Note\r\nK1,Gold,Call us\r\nK2,Standard,\r\nK3,Gold,pic.png\r\n";

class DataRequestsTest : public MergeRunFixture {
protected:
    RecordDefinition* UseMembers() { return UseRecords("Members", {"Key", "Plan", "Note"}, {"Plan", "Note"}, kRecords); }
    // The path is a fixed array, so the length is capped at its size and the read stops inside it
    // even without a terminator.
    static std::string DataFileOf(const RecordDefinition* definition)
    {
        return std::string(definition->databaseFullPath,
                           strnlen(definition->databaseFullPath, sizeof definition->databaseFullPath));
    }
    static RecordDefinition* Named(const std::string& name)
    {
        RecordDefinition* definition = nullptr;
        return FindRecordDefinition(Pv(name).data(), &definition, 0) == 0 ? definition : nullptr;
    }
    // Reads a text whose first byte is its length, so the characters start at text + 1 and there
    // is no terminator to look for.
    static std::string Text(const uint8_t* text) { return std::string(reinterpret_cast<const char*>(text + 1), text[0]); }
    static std::string CurrentName() { return Text(GetEngineGlobals().currentDefinitionName); }
    // Returns a reference to the live state, so what it shows can change with the next request.
    static const std::string& KeptPath() { return GetDataSourceChoiceState().scriptDataFilePath; }
};

// ---- 503, 559, 1209: the data file

// 559 and 1209 with the path and a place for the record count.
struct SetFileAnswer {
    int32_t result = 0;
    // Stays -1 when the request writes no count, which tells a failure from a count of 0.
    int32_t count = -1;
};
// Both selectors take the same block, so the selector is passed beside it. The block's status is
// expected to be 0 even when the request fails; the failure is in the result.
SetFileAnswer SendSetDataFile(LumenfieldSelector selector, const char* path, bool withCount = true)
{
    int32_t count = -1;
    TestRequest request(SetDataFileForRequestRequest{.path = path, .recordCount = withCount ? &count : nullptr},
                        selector);
    request.Send();
    EXPECT_EQ(request.block.status, 0);
    return {request.Result(), count};
}

TEST_F(DataRequestsTest, AFileBecomesTheDataFileAndItsRecordsAreCounted)
{
    ASSERT_NE(UseMembers(), nullptr);
    const std::string other = WriteFileIn(TempFolder(), "other.csv", "Key,Plan,Note\r\nA,1,x\r\nB,2,y\r\nC,3,z\r\nD,4,w\r\nE,5,v\r\n");
    // The pricing selector goes first and the merge one second, and each must leave the product
    // mode at its own kind.
    for (const LumenfieldSelector selector : {kSetPricingDataFile, kSetDataFile}) {
        SCOPED_TRACE(selector);
        const SetFileAnswer answer = SendSetDataFile(selector, other.c_str());
        EXPECT_EQ(answer.result, 0);
        // Five records and the line of names make 6.
        EXPECT_EQ(answer.count, 6);
        EXPECT_EQ(DataFileOf(Named("Members")), other) << "the definition names the new file";
        EXPECT_FALSE(RequestInProgress()) << "the frame clears the scripted-run flag after the request";
        EXPECT_EQ(GetMergePrefsState().productMode,
                  selector == kSetPricingDataFile ? ProductMode::kPricing : ProductMode::kMerge);
    }
    // The data read afterwards is the new file's.
    const int32_t record = 3;
    const auto name = Pv("Plan");
    Ptr data = nullptr;
    int32_t length = 0;
    TestRequest link(
        GetLinkDataRequest{.recordNumber = &record, .linkName = name.data(), .data = &data, .length = &length});
    link.Send();
    EXPECT_EQ(link.Result(), 0);
    // Record 3 is the line B,2,y, whose Plan is 2. The stop on null comes before the data is read,
    // and the block is the caller's to free.
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::string(data, static_cast<size_t>(length)), "2");
    MemDisposePtr(data);
}

TEST_F(DataRequestsTest, TheDriversRequestReadsThePathInItsSlotAndAnswersInTheReply)
{
    ASSERT_NE(UseMembers(), nullptr);
    const std::string other = WriteFileIn(TempFolder(), "driver.csv", "Key,Plan,Note\r\nA,1,x\r\nB,2,y\r\n");
    GetRequestModeState().requestInProgress = false;
    TestRequest request(LumenfieldSelector::kSetDataFileInReply);
    // The whole 256-byte slot is cleared first, then the path is copied with its terminator, which
    // the size + 1 covers.
    std::memset(request.reply.data() + kMergeReplyNameOffset, 0, 256);
    std::memcpy(request.reply.data() + kMergeReplyNameOffset, other.c_str(), other.size() + 1);
    request.Send();
    EXPECT_EQ(request.block.status, 0);
    EXPECT_EQ(request.Result(), 0);
    EXPECT_EQ(GetAreaInt32(request.reply.data(), kLumenfieldReplyCountOffset), 3);
    EXPECT_EQ(GetAreaInt16(request.reply.data(), kLumenfieldReplyHeaderFlagOffset), 0) << "no header record in the run";
    EXPECT_EQ(GetAreaInt16(request.reply.data(), kLumenfieldReplySourceModeOffset), 0) << "a data file";
    EXPECT_EQ(DataFileOf(Named("Members")), other);
    EXPECT_FALSE(RequestInProgress()) << "the flag is as the driver found it";

    // A slot filled to its end without a terminator names no file: refused, nothing kept, the count untouched.
    TestRequest full(LumenfieldSelector::kSetDataFileInReply);
    // All 256 bytes of the slot are filled and the next byte is 0. A read that ran past the slot
    // would find an end there and take a 256-byte path, so the refusal shows that the read stays
    // within the slot.
    std::memset(full.reply.data() + kMergeReplyNameOffset, 'a', 256);
    full.reply[kMergeReplyNameOffset + 256] = 0;
    full.Send();
    EXPECT_EQ(full.Result(), -6026);
    EXPECT_EQ(GetAreaInt32(full.reply.data(), kLumenfieldReplyCountOffset),
              GetAreaInt32(full.sent.data(), kLumenfieldReplyCountOffset));
    EXPECT_EQ(KeptPath(), other);
}

TEST_F(DataRequestsTest, APathThatDoesNotFitIsRefusedAndNothingIsKept)
{
    ASSERT_NE(UseMembers(), nullptr);
    const std::string before = DataFileOf(Named("Members"));
    // A known kept path makes it visible which cases replace it.
    GetDataSourceChoiceState().scriptDataFilePath = "kept.csv";
    // 1,024 bytes without a terminator: the path would not fit the data-file path, so it is not cut to fit.
    std::vector<char> tooLong(1100, 'b');
    // The terminator is the last of 1,100 bytes, beyond the 1,024 that may hold a path.
    tooLong.back() = 0;
    std::vector<char> longest(1024, 'c');  // 1,023 bytes and the terminator: fits, names no file
    longest.back() = 0;
    struct Case {
        const char* why;
        const char* path;
        int32_t result;
        // Null stands for the longest path, which has no literal of its own.
        const char* kept;
    };
    const Case kCases[] = {
        {"no path", nullptr, -6026, "kept.csv"},
        {"an empty path", "", -6026, "kept.csv"},
        {"no terminator within 1,024 bytes", tooLong.data(), -6026, "kept.csv"},
        {"the longest path that fits, naming no file", longest.data(), -6018, nullptr},
        {"a file that does not exist", "/nowhere/at/all.csv", -6018, "/nowhere/at/all.csv"},
    };
    // The cases share the kept path, so their order counts: the three refused ones leave kept.csv,
    // and the last two replace it although no data file can be had from them. A path that fits is
    // kept whether or not its file can be used.
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        const SetFileAnswer answer = SendSetDataFile(kSetDataFile, c.path);
        EXPECT_EQ(answer.result, c.result);
        EXPECT_EQ(answer.count, -1) << "no count after a failure";
        EXPECT_EQ(KeptPath(), c.kept ? std::string(c.kept) : std::string(longest.data()));
        // The definition goes on naming its old file after each failure, unlike the kept path.
        EXPECT_EQ(DataFileOf(Named("Members")), before);
        EXPECT_FALSE(RequestInProgress());
    }
    // Without an argument area the path is missing too.
    TestRequest bare(kSetPricingDataFile, true, false);
    bare.Send();
    EXPECT_EQ(bare.Result(), -6026);
}

// A UTF-16 data file is taken (a script is asked nothing) and the answer says so: no count follows.
TEST_F(DataRequestsTest, AUTF16DataFileIsTakenAndTheAnswerSaysSo)
{
    ASSERT_NE(UseMembers(), nullptr);
    // The bytes FF FE mark little-endian UTF-16; each ASCII character then takes two bytes, K
    // becoming 4B 00.
    std::string utf16 = "\xFF\xFE";
    for (const char c : std::string("Key,Plan\r\nA,1\r\n")) {
        utf16 += c;
        utf16 += '\0';
    }
    const std::string file = WriteFileIn(TempFolder(), "wide.csv", utf16);
    const SetFileAnswer answer = SendSetDataFile(kSetDataFile, file.c_str());
    // The result is not 0 although the file was taken, as the definition naming it below shows. A
    // caller that treats each non-zero result as a refusal would be wrong here.
    EXPECT_EQ(answer.result, -6053);
    EXPECT_EQ(answer.count, -1);
    EXPECT_EQ(DataFileOf(Named("Members")), file);
}

TEST_F(DataRequestsTest, WithoutACurrentDefinitionThePathIsKeptAndTheAnswerIsNoDefinition)
{
    const std::string file = WriteFileIn(TempFolder(), "alone.csv", "A,1\r\n");
    const SetFileAnswer answer = SendSetDataFile(kSetDataFile, file.c_str());
    // The path is kept even though there is no definition to give it to.
    EXPECT_EQ(answer.result, -6002);
    EXPECT_EQ(answer.count, -1);
    EXPECT_EQ(KeptPath(), file);
}

// ---- 558, 1207: a document's record definition

int32_t SendAssign(LumenfieldSelector selector, const UIDRef* document, const uint8_t* name,
                   const uint8_t* reload = nullptr)
{
    TestRequest request(AssignDocumentRecordDefinitionRequest{.document = document, .name = name, .reload = reload},
                        selector);
    request.Send();
    EXPECT_EQ(request.block.status, 0);
    return request.Result();
}

std::string SlugNameOf(const UIDRef& document)
{
    uint8_t slug[kDocumentSlugLength] = {};
    // A document whose slug cannot be read gives "-", which cannot be mistaken for a slug with an
    // empty name.
    if (AccessDocumentSlug(document, kAccessRead, slug, ProductMode::kMerge) != 1) return "-";
    const uint8_t* name = GetSlugDefinitionName(slug);
    return std::string(reinterpret_cast<const char*>(name + 1), name[0]);
}

TEST_F(DataRequestsTest, ANamedDefinitionBecomesCurrentAndTheDocumentNamesIt)
{
    ASSERT_NE(UseMembers(), nullptr);
    // Orders is loaded second and so is the current one, which makes the first pass, to Members, a
    // real change and the second a change back.
    ASSERT_NE(UseRecords("Orders", {"Id", "Item"}, {"Item"}, "O1,Pen\r\n"), nullptr);
    DocumentBuilder b;
    const UIDRef document = b.Document();
    for (const LumenfieldSelector selector : {kAssign, kAssignPricing}) {
        SCOPED_TRACE(selector);
        // Cleared in each pass, or the bit set by the first would satisfy the check in the second.
        GetDocumentDefinitionState().recordDefinitionsChanged = 0;
        const std::string wanted = selector == kAssign ? "Members" : "Orders";
        EXPECT_EQ(SendAssign(selector, &document, Pv(wanted).data()), 0);
        EXPECT_EQ(CurrentName(), wanted);
        EXPECT_EQ(SlugNameOf(document), wanted);
        EXPECT_EQ(GetDocumentDefinitionState().recordDefinitionsChanged & 1, 1);
    }
    // A name no definition has changes nothing.
    GetDocumentDefinitionState().recordDefinitionsChanged = 0;
    EXPECT_EQ(SendAssign(kAssign, &document, Pv("Nobody").data()), -6002);
    EXPECT_EQ(CurrentName(), "Orders");
    EXPECT_EQ(SlugNameOf(document), "Orders");
    EXPECT_EQ(GetDocumentDefinitionState().recordDefinitionsChanged, 0);
}

TEST_F(DataRequestsTest, WithoutANameTheDefinitionTheDocumentKeepsIsInstalled)
{
    ASSERT_NE(UseMembers(), nullptr);
    ASSERT_NE(UseRecords("Orders", {"Id", "Item"}, {"Item"}, "O1,Pen\r\n"), nullptr);
    DocumentBuilder keeping;
    // The document keeps "Orders" (name and copy), which is then removed from the application's set.
    ASSERT_EQ(CurrentName(), "Orders");
    // The name and the copy are written while Orders is still current, since both calls take the
    // current definition. Deleting it afterwards leaves the document's copy as the one source to
    // install from.
    ASSERT_EQ(WriteCurrentDefinitionNameIntoSlug(keeping.Document()), 1);
    ASSERT_EQ(StoreCurrentDefinitionCopy(keeping.Document()), 0);
    ASSERT_EQ(DeleteRecordDefinitionByName(fSet, Pv("Orders").data(), 0), 0);
    ASSERT_EQ(Named("Orders"), nullptr);
    (void)SetCurrentRecordDefinition(Pv("Members").data());

    const UIDRef document = keeping.Document();
    const uint8_t empty[1] = {0};
    EXPECT_EQ(SendAssign(kAssign, &document, empty), 0);
    EXPECT_NE(Named("Orders"), nullptr) << "installed from the document";
    EXPECT_EQ(CurrentName(), "Orders");
    EXPECT_EQ(SlugNameOf(document), "Orders");
    // No name at all reads as an empty one.
    EXPECT_EQ(SendAssign(kAssignPricing, &document, nullptr), 0);

    DocumentBuilder bare;
    const UIDRef plain = bare.Document();
    // Writing null removes the kept definition, so the document has none whatever it was made
    // with.
    ASSERT_EQ(AccessStoredRecordDefinition(plain, kAccessWrite, nullptr, ProductMode::kMerge), 1);
    EXPECT_EQ(SendAssign(kAssign, &plain, empty), -6003) << "a document that keeps no definition";
    EXPECT_EQ(CurrentName(), "Orders");
}

// With the preference to always use the document's own definition, the kept one is installed as the default
// definition: the document still names its own, the plug-in's settings the default one.
TEST_F(DataRequestsTest, TheKeptDefinitionBecomesTheDefaultOneWhenThePreferencesAlwaysUseIt)
{
    ASSERT_NE(UseRecords("Orders", {"Id", "Item"}, {"Item"}, "O1,Pen\r\n"), nullptr);
    DocumentBuilder keeping;
    const UIDRef document = keeping.Document();
    ASSERT_EQ(WriteCurrentDefinitionNameIntoSlug(document), 1);
    ASSERT_EQ(StoreCurrentDefinitionCopy(document), 0);
    GetMergePrefsState().record.useDocumentDefinition = 1;
    // The default definition's name is a message text, so it is fetched instead of spelled out
    // here.
    uint8_t defaultName[256] = {};
    GetMessageString(defaultName, 18);
    ASSERT_NE(defaultName[0], 0);
    EXPECT_EQ(SendAssign(kAssign, &document, nullptr), 0);
    EXPECT_EQ(CurrentName(), Text(defaultName));
    EXPECT_NE(Named(Text(defaultName)), nullptr);
    EXPECT_EQ(Text(GetSlugDefinitionName(GetEngineGlobals().frontDocumentSettings)), Text(defaultName));
    EXPECT_EQ(SlugNameOf(document), "Orders");
}

TEST_F(DataRequestsTest, WithoutADocumentTheKeptDefinitionCannotBeRead)
{
    ASSERT_NE(UseMembers(), nullptr);
    // With no front document either, there is nowhere to read a kept definition from.
    ASSERT_FALSE(GetFrontDocumentRef().IsValid());
    const uint8_t empty[1] = {0};
    EXPECT_EQ(SendAssign(kAssign, nullptr, empty), -6005);
    const UIDRef invalid;
    // A null pointer and a reference that names nothing are answered alike.
    EXPECT_EQ(SendAssign(kAssignPricing, &invalid, nullptr), -6005);
    // A named definition needs no document.
    EXPECT_EQ(SendAssign(kAssign, nullptr, Pv("Members").data()), 0);
}

TEST_F(DataRequestsTest, TheReloadFlagStoresTheDefinitionWithTheFrontDocument)
{
    ASSERT_NE(UseMembers(), nullptr);
    DocumentBuilder b;
    const UIDRef document = b.Document();
    // The copy is stored with the front document, so the check below only makes sense while that
    // is the document sent.
    ASSERT_EQ(GetFrontDocumentRef(), document);
    // The flag 1 comes last and the kept copy is removed before each send, so a copy found
    // afterwards comes from that send.
    for (const uint8_t flag : {0, 2, 1}) {
        SCOPED_TRACE(static_cast<int>(flag));
        ASSERT_EQ(AccessStoredRecordDefinition(document, kAccessWrite, nullptr, ProductMode::kMerge), 1);
        EXPECT_EQ(SendAssign(kAssign, &document, Pv("Members").data(), &flag), 0);
        Handle kept = nullptr;
        const bool stored = AccessStoredRecordDefinition(document, kAccessRead, &kept, ProductMode::kMerge) == 1 && kept;
        // The read hands over a handle that the reader must free.
        if (kept) MemDisposeHandle(kept);
        EXPECT_EQ(stored, flag == 1) << "only the flag 1 reloads and keeps a copy";
    }
}

// ---- 1208, 1238, 1242: a link's data

struct LinkAnswer {
    int32_t result = 0;
    // Separates no block from a block with no bytes; data is an empty string in both cases.
    bool block = false;
    std::string data;
    int32_t length = -1;
    std::string path;
};

// Reads the data and path blocks of an answer (each a block of the memory service) and frees them.
void TakeBlocks(LinkAnswer& answer, Ptr data, int32_t length, char* path)
{
    answer.block = data != nullptr;
    answer.length = length;
    if (data) {
        // The block is exactly as long as the data, with no room for a terminator, so the string
        // is built from the length. The path, in contrast, is read as a text that ends with a zero
        // byte.
        EXPECT_EQ(MemGetPtrSize(data), length);
        answer.data.assign(data, static_cast<size_t>(length));
        MemDisposePtr(data);
    }
    if (path) {
        answer.path = path;
        MemDisposePtr(path);
    }
}

// Pointers, so that a case can leave out the record, the link or the format flag by passing null.
struct RecordAsk {
    const int32_t* record;
    const uint8_t* link;
    const uint8_t* format = nullptr;
};
LinkAnswer SendRecordLookup(LumenfieldSelector selector, const RecordAsk& ask)
{
    // The outputs start with values that are no real pointers. The request has to overwrite them
    // whether it succeeds or fails; a pointer left at 0x1 would be read and freed in TakeBlocks.
    Ptr data = reinterpret_cast<Ptr>(0x1);
    int32_t length = 77;
    char* path = reinterpret_cast<char*>(0x1);
    TestRequest request(GetLinkDataRequest{.recordNumber = ask.record,
                                           .linkName = ask.link,
                                           .formatFlag = ask.format,
                                           .data = &data,
                                           .length = &length,
                                           .assetPath = &path},
                        selector);
    request.Send();
    EXPECT_EQ(request.block.status, 0);
    LinkAnswer answer;
    answer.result = request.Result();
    TakeBlocks(answer, data, length, path);
    return answer;
}

TEST_F(DataRequestsTest, ALinksDataForARecordOfTheRun)
{
    ASSERT_NE(UseMembers(), nullptr);
    // Lies in the folder of the data file, so the bare name in K3's Note can be resolved to a full
    // path.
    WriteFileIn(TempFolder(), "pic.png", "not really a picture");
    const auto plan = Pv("Plan");
    const auto note = Pv("Note");
    const auto town = Pv("Town");
    const uint8_t resolve = 1;
    // Records 2 to 4 hold data, 5 is one past the end, and 0 and -3 are below the first. Numbers
    // out of range are not moved to the nearest record but answered with -6042.
    const int32_t two = 2, three = 3, four = 4, five = 5, zero = 0, negative = -3;
    struct Case {
        const char* why;
        RecordAsk ask;
        int32_t result;
        const char* data;  // null: no block
        const char* path;
    };
    const std::string picture = (TempFolder() / "pic.png").string();
    const Case kCases[] = {
        {"a record's value (the line of names is record 1)", {&two, plan.data()}, 0, "Gold", ""},
        {"another link of another record", {&three, plan.data()}, 0, "Standard", ""},
        {"an empty field answers no data", {&three, note.data()}, 0, nullptr, ""},
        {"a value resolved as an asset beside the data file", {&four, note.data(), &resolve}, 0, "pic.png",
         picture.c_str()},
        {"a value that names no file resolves to no path", {&two, note.data(), &resolve}, 0, "Call us", ""},
        {"the last record", {&four, plan.data()}, 0, "Gold", ""},
        {"a record beyond the data", {&five, plan.data()}, -6042, nullptr, ""},
        {"record 0", {&zero, plan.data()}, -6042, nullptr, ""},
        {"a negative record", {&negative, plan.data()}, -6042, nullptr, ""},
        {"a link the definition lacks", {&two, town.data()}, -6006, nullptr, ""},
        {"no record", {nullptr, plan.data()}, -6026, nullptr, ""},
        {"no link name", {&two, nullptr}, -6026, nullptr, ""},
    };
    for (const LumenfieldSelector selector : {kLinkData, LumenfieldSelector::kGetPricingLinkData}) {
        for (const Case& c : kCases) {
            SCOPED_TRACE(std::string(c.why) + " / " + std::to_string(SelectorNumber(selector)));
            const LinkAnswer answer = SendRecordLookup(selector, c.ask);
            EXPECT_EQ(answer.result, c.result);
            // An empty field is a success without a block, so the result alone does not say
            // whether data came.
            EXPECT_EQ(answer.block, c.data != nullptr);
            EXPECT_EQ(answer.data, c.data ? c.data : "");
            EXPECT_EQ(answer.length, c.data ? static_cast<int32_t>(std::strlen(c.data)) : 0);
            EXPECT_EQ(answer.path, c.path);
            EXPECT_FALSE(RequestInProgress());
        }
    }
}

TEST_F(DataRequestsTest, ARecordLookupWithoutADefinitionOrWithoutOutputs)
{
    const int32_t two = 2;
    const auto plan = Pv("Plan");
    EXPECT_EQ(SendRecordLookup(kLinkData, {&two, plan.data()}).result, -6002);
    EXPECT_FALSE(RequestInProgress());

    ASSERT_NE(UseMembers(), nullptr);
    // Without a place for the data the block is not handed out (nor lost): the length says there is none.
    int32_t length = 77;
    // The data pointer is left out, and the length starts at 77 so that the 0 below is the
    // request's doing.
    TestRequest request(GetLinkDataRequest{.recordNumber = &two, .linkName = plan.data(), .length = &length});
    request.Send();
    EXPECT_EQ(request.Result(), 0);
    EXPECT_EQ(length, 0);
    // Without an argument area nothing is given.
    TestRequest bare(kLinkData, true, false);
    bare.Send();
    EXPECT_EQ(bare.Result(), -6026);
}

// While a build runs, a record outside the window of records it draws from has no data for the requests.
TEST_F(DataRequestsTest, ARecordOutsideARunningBuildsRangeHasNoData)
{
    ASSERT_NE(UseMembers(), nullptr);
    MergeRunState& run = GetMergeRunState();
    // The phase set here and the slot hook below are shared state, set back by hand at the end.
    // The checks in between are EXPECTs, since a fatal one would return early and skip those last
    // lines.
    run.runPhase = RunPhase::kRunning;
    run.range.SkipCount = 0;
    run.range.RecordsToRun = 4;
    run.range.RangeEnd = 2;  // the positions 0 and 1: records 1 and 2
    GetMergeRunContext().recordSlotUse = &UsePageSetRecordSlot;
    const auto plan = Pv("Plan");
    // Record 3 is in the file, with the Plan Standard. Its position 2 is not below RangeEnd, so
    // the refusal comes from the range alone.
    const int32_t inside = 2, outside = 3;
    const LinkAnswer in = SendRecordLookup(kLinkData, {&inside, plan.data()});
    EXPECT_EQ(in.result, 0);
    EXPECT_EQ(in.data, "Gold");
    const LinkAnswer out = SendRecordLookup(kLinkData, {&outside, plan.data()});
    EXPECT_EQ(out.result, -6042);
    EXPECT_FALSE(out.block);
    GetMergeRunContext().recordSlotUse = nullptr;
    run.runPhase = RunPhase::kIdle;
}

// Request after request finds the session open; what they read still follows the data file, replaced between two
// requests, and the current definition, changed between two requests.
TEST_F(DataRequestsTest, RequestAfterRequestFollowsTheDataFileAndTheDefinition)
{
    RecordDefinition* definition = UseMembers();
    ASSERT_NE(definition, nullptr);
    const auto plan = Pv("Plan");
    const int32_t two = 2, five = 5;
    auto planOf = [&](const int32_t& record) { return SendRecordLookup(kLinkData, {&record, plan.data()}); };
    EXPECT_EQ(planOf(two).data, "Gold");
    EXPECT_EQ(planOf(two).data, "Gold") << "the session found again";
    EXPECT_EQ(planOf(five).result, -6042);

    // Another file put in the data file's place, as an editor saves it: written beside it and renamed over it,
    // dated after the index was made.
    const std::string dataFile = DataFileOf(definition);
    // The same columns with other values and a fourth record, K4, which becomes record 5.
    const std::string written = WriteFileIn(TempFolder(), "replacement.csv",
                                            "Key,Plan,Note\r\nK1,Silver,x\r\nK2,Bronze,\r\nK3,Gold,y\r\nK4,Tin,z\r\n");
    // The rename puts the new file under the old path, so the path alone gives no sign of the
    // change.
    std::filesystem::rename(written, dataFile);
    // Five seconds are added because two files written in quick succession can have the same
    // modification time, and then the time would not show the change.
    std::filesystem::last_write_time(dataFile, std::filesystem::last_write_time(dataFile) + std::chrono::seconds(5));
    EXPECT_EQ(planOf(two).data, "Silver");
    const LinkAnswer added = planOf(five);
    EXPECT_EQ(added.result, 0) << "the new file's added record is counted";
    EXPECT_EQ(added.data, "Tin");

    // The definition's field table changed in place: the link's field now names the third column.
    auto setPlanField = [&](int16_t number) {
        // Changes the entry through the pointer that UseMembers gave, which is the definition the
        // requests read and not a copy of it.
        for (FieldNameEntry& entry : definition->fieldNames)
            if (Text(entry.name) == "Plan") entry.fieldNumber = number;
    };
    setPlanField(3);
    // Column 3 is Note: K1 has x there and K4 has z.
    EXPECT_EQ(planOf(two).data, "x");
    EXPECT_EQ(planOf(five).data, "z");
    setPlanField(2);
    // Back at column 2 the earlier answer returns, so neither setting was held on to.
    EXPECT_EQ(planOf(two).data, "Silver");
    EXPECT_FALSE(RequestInProgress());
}

// Takes a key in place of a record number; the outputs are primed and freed the same way as in
// SendRecordLookup.
LinkAnswer SendKeyLookup(const uint8_t* key, const uint8_t* link, const uint8_t* criteria = nullptr,
                         const uint8_t* format = nullptr)
{
    Ptr data = reinterpret_cast<Ptr>(0x1);
    int32_t length = 77;
    char* path = reinterpret_cast<char*>(0x1);
    TestRequest request(LookUpPricingLinkDataRequest{.searchKey = key,
                                                     .linkName = link,
                                                     .criteriaName = criteria,
                                                     .formatFlag = format,
                                                     .data = &data,
                                                     .length = &length,
                                                     .assetPath = &path});
    request.Send();
    EXPECT_EQ(request.block.status, 0);
    LinkAnswer answer;
    answer.result = request.Result();
    TakeBlocks(answer, data, length, path);
    return answer;
}

TEST_F(DataRequestsTest, ALinksDataLookedUpByKey)
{
    ASSERT_NE(UseMembers(), nullptr);
    const auto plan = Pv("Plan");
    const auto k2 = Pv("K2"), k3 = Pv("K3"), k9 = Pv("K9");
    // An overlong key gets the same answer as one that no record has, not an error about the
    // argument.
    const auto longKey = Pv(std::string(65, 'K'));
    // A criteria name that the definition lacks has a result of its own, -6029, so a wrong search
    // setting can be told from a key that is not found.
    const auto noCriteria = Pv("Nowhere");
    struct Case {
        const char* why;
        const uint8_t* key;
        const uint8_t* link;
        const uint8_t* criteria;
        int32_t result;
        const char* data;
    };
    const Case kCases[] = {
        {"a key", k2.data(), plan.data(), nullptr, 0, "Standard"},
        {"another key", k3.data(), plan.data(), nullptr, 0, "Gold"},
        {"a key no record has", k9.data(), plan.data(), nullptr, -6042, nullptr},
        {"a key longer than any key", longKey.data(), plan.data(), nullptr, -6042, nullptr},
        {"search criteria the definition lacks", k2.data(), plan.data(), noCriteria.data(), -6029, nullptr},
        {"no key", nullptr, plan.data(), nullptr, -6026, nullptr},
        {"no link name", k2.data(), nullptr, nullptr, -6026, nullptr},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        const LinkAnswer answer = SendKeyLookup(c.key, c.link, c.criteria);
        EXPECT_EQ(answer.result, c.result);
        EXPECT_EQ(answer.block, c.data != nullptr);
        EXPECT_EQ(answer.data, c.data ? c.data : "");
        // None of these cases passes a format flag, so no path is expected.
        EXPECT_EQ(answer.path, "");
        EXPECT_FALSE(RequestInProgress());
    }
    EXPECT_EQ(GetMergePrefsState().productMode, ProductMode::kPricing) << "1242 is a pricing request";

    // With the format flag the value is resolved as an asset.
    WriteFileIn(TempFolder(), "pic.png", "not really a picture");
    const auto note = Pv("Note");
    const uint8_t resolve = 1;
    // K3's Note is pic.png, which now exists beside the data file. The data stays the bare name
    // and the full path comes separately.
    const LinkAnswer asset = SendKeyLookup(k3.data(), note.data(), nullptr, &resolve);
    EXPECT_EQ(asset.result, 0);
    EXPECT_EQ(asset.data, "pic.png");
    EXPECT_EQ(asset.path, (TempFolder() / "pic.png").string());
}

}  // namespace

}  // namespace DataRequestsTestFile
