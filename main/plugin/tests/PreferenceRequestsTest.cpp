// The preference requests over the real bus: picture search folders, error handling, marker texts, output
// parameters, general switches and the clean-up of the plug-in's files. Values land at their offsets of the
// preferences record and in its file; refused arguments change nothing.
#include "main/plugin/PreferenceRequests.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "host/base/IDFile.h"
#include "main/datasource/RecordDefinition.h"
#include "main/datasource/RecordDefinitionSet.h"
#include "main/document/SmallDocumentOps.h"
#include "main/document/tests/MainDocumentFixture.h"
#include "main/foundation/EngineGlobals.h"
#include "main/foundation/MergePrefs.h"
#include "main/plugin/tests/MergeModuleTestRequest.h"

namespace PreferenceRequestsTestFile {

namespace {

namespace fs = std::filesystem;

// Fixture for requests sent through MergeModuleTestRequest. A test sets values by request, then
// looks at the global preferences record by raw byte offset rather than through its fields, so a
// value stored at the wrong place fails even if the matching getter reads it from there. Reload
// separates what reached the file from what is only in memory.
class PreferenceRequestsTest : public MainDocumentTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first. The defaults are then put in the record and saved, so
        // memory and file agree before a test starts and a Reload without any change gives the
        // defaults back.
        MainDocumentTest::SetUp();
        ResetMergePrefsToDefaults(PrefsReset::kAll);
        ASSERT_TRUE(SaveMergePrefs());
    }
    // Points into the live global record, not at a copy: a write through it changes the
    // preferences, and a value read earlier does not follow later changes.
    static uint8_t* Bytes() { return reinterpret_cast<uint8_t*>(&GetMergePrefs()); }
    // Puts the low byte first, so bytes 02 00 give 2. The cast brings back the sign: FE FF makes
    // 65534, which becomes -2.
    static int16_t Int16At(size_t offset) { return static_cast<int16_t>(Bytes()[offset] | Bytes()[offset + 1] << 8); }
    static int32_t Int32At(size_t offset)
    {
        const uint8_t* b = Bytes() + offset;
        // The top byte is widened to unsigned before its shift, since a byte of 128 or more moved
        // up by 24 bits does not fit a signed int. The whole value is then unsigned until the
        // cast: FF FF FF FF becomes -1.
        return static_cast<int32_t>(b[0] | b[1] << 8 | b[2] << 16 | static_cast<uint32_t>(b[3]) << 24);
    }
    static std::string PStringAt(size_t offset) { return Text(Bytes() + offset); }
    // The first byte counts the characters after it: 3, E, R, R gives "ERR", and a count of 0
    // gives an empty text. The count is taken as it stands, so the pointer must lead to a
    // length-prefixed text.
    static std::string Text(const uint8_t* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }
    // A length-prefixed text in a 256-byte buffer.
    struct P {
        // Texts given here may have at most 255 bytes: that is the most the length byte can count
        // and the most that fits behind it.
        uint8_t bytes[256] = {};
        explicit P(const std::string& text)
        {
            bytes[0] = static_cast<uint8_t>(text.size());
            std::memcpy(bytes + 1, text.data(), text.size());
        }
    };
    // Reads the file back into the record: what a setter saved survives, what it did not is lost.
    static void Reload()
    {
        // Zeroing first keeps values left in memory from passing for values read from the file.
        // The failed assertion below leaves only this helper, not the test that called it.
        std::memset(&GetMergePrefs(), 0, sizeof(MergePrefsRecord));
        ASSERT_EQ(ReadMergePrefs(), 0);
    }
    // Creates the folder as well as naming it, because a search folder that does not exist is
    // refused. A folder already there is no error, so a name may be asked for twice.
    std::string Folder(const std::string& name)
    {
        const fs::path path = TempFolder() / name;
        fs::create_directories(path);
        return path.string();
    }

    // The start values are ones no test expects back: 9 for the switches and one stale list entry.
    // A getter that leaves an out alone, or appends to the list without emptying it, is seen.
    struct Folders {
        uint8_t further = 9, document = 9, dataFile = 9, subfolders = 9;
        SearchFolderList list{PMString("stale")};
    };
    // The pricing twin takes the same arguments, so only the selector differs. The result is
    // checked with EXPECT because ASSERT cannot be used in a function that returns a value.
    static Folders GetFolders(LumenfieldSelector selector = LumenfieldSelector::kGetSearchFolders)
    {
        Folders out;
        MergeModuleTestRequest request(GetSearchFoldersRequest{.folderList = &out.further,
                                                               .documentFolder = &out.document,
                                                               .dataFileFolder = &out.dataFile,
                                                               .subfolders = &out.subfolders,
                                                               .folders = &out.list},
                                       selector);
        request.Send();
        EXPECT_EQ(request.Result(), 0);
        return out;
    }
    // A null pointer stands for an argument that is not given. The result is handed back unchecked
    // so that callers can expect refusals as well as success.
    static int32_t AddFolder(const IDFile* folder, const uint8_t* further, const uint8_t* document,
                             const uint8_t* dataFile, const uint8_t* subfolders,
                             LumenfieldSelector selector = LumenfieldSelector::kAddSearchFolder)
    {
        MergeModuleTestRequest request(AddSearchFolderRequest{.folder = folder,
                                                              .folderList = further,
                                                              .documentFolder = document,
                                                              .dataFileFolder = dataFile,
                                                              .subfolders = subfolders},
                                       selector);
        request.Send();
        return request.Result();
    }
    // Turns the entries into plain UTF-8 strings, which compare directly with the paths from
    // Folder and are readable in a failure message.
    static std::vector<std::string> Paths(const SearchFolderList& list)
    {
        std::vector<std::string> paths;
        for (const PMString& s : list) paths.push_back(s.GetUTF8String());
        return paths;
    }
};

// ---- Search folders

TEST_F(PreferenceRequestsTest, SearchFoldersAreAddedOnceAndReadBackInOrder)
{
    const std::string pictures = Folder("Pictures");
    const std::string shouting = Folder("PICTURES");  // the same entry, case aside
    const std::string logos = Folder("Logos");
    const std::string file = (TempFolder() / "note.txt").string();
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // on disk before it is offered as a folder below.
    std::ofstream(file) << "x";
    const uint8_t on = 1, off = 0;

    const IDFile picturesFile(pictures), logosFile(logos), shoutingFile(shouting);
    // The first add gives all four switches and the second none. Reading back 1, 0, 1, 0
    // afterwards therefore also shows that switches not given keep their values.
    ASSERT_EQ(AddFolder(&picturesFile, &on, &off, &on, &off), 0);
    ASSERT_EQ(AddFolder(&logosFile, nullptr, nullptr, nullptr, nullptr), 0);

    Folders got = GetFolders();
    EXPECT_EQ(Paths(got.list), (std::vector<std::string>{pictures, logos})) << "the stale entry is emptied first";
    EXPECT_EQ((std::vector<int>{got.further, got.document, got.dataFile, got.subfolders}),
              (std::vector<int>{1, 0, 1, 0}));
    // Byte 9606 follows the first switch, folderList: 1 here, and 0 once the add in another case
    // turns it off.
    EXPECT_EQ(Bytes()[9606], 1);
    EXPECT_EQ(Bytes()[9604], 1);
    // An entry in the list is read up to its zero byte, unlike the length-prefixed texts elsewhere
    // in the record. The first one starts at 9608.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(Bytes() + 9608)), pictures);

    // Already listed in another case: nothing added, the switches still stored.
    EXPECT_EQ(AddFolder(&shoutingFile, &off, &on, &off, &on), 0);
    got = GetFolders();
    EXPECT_EQ(Paths(got.list), (std::vector<std::string>{pictures, logos}));
    EXPECT_EQ((std::vector<int>{got.further, got.document, got.dataFile, got.subfolders}),
              (std::vector<int>{0, 1, 0, 1}));

    // Refused folders return before any switch is stored.
    const IDFile missing((TempFolder() / "absent").string()), notAFolder(file), empty("");
    // A path to nothing, a path to a plain file and an empty path. All switches are offered as on
    // while byte 9606 holds 0, so a switch stored ahead of the folder check would show as 1.
    for (const IDFile* refused : {&missing, &notAFolder, &empty}) {
        SCOPED_TRACE(refused->GetPath());
        EXPECT_EQ(AddFolder(refused, &on, &on, &on, &on), kSearchFolderNotFound);
        EXPECT_EQ(Bytes()[9606], 0);
    }

    // Saved: the file holds the list and the switches.
    Reload();
    got = GetFolders();
    EXPECT_EQ(Paths(got.list), (std::vector<std::string>{pictures, logos}));
    EXPECT_EQ(got.subfolders, 1);

    // The pricing-mode twins answer the same list; clearing empties list and switches, and saves.
    EXPECT_EQ(Paths(GetFolders(LumenfieldSelector::kGetPricingSearchFolders).list),
              (std::vector<std::string>{pictures, logos}));
    // The clearing goes through the pricing selector and the check through the ordinary one, which
    // shows that both work on one list.
    MergeModuleTestRequest clear(LumenfieldSelector::kClearPricingSearchFolders);
    clear.Send();
    EXPECT_EQ(clear.Result(), 0);
    Reload();
    got = GetFolders();
    EXPECT_TRUE(got.list.empty());
    EXPECT_EQ((std::vector<int>{got.further, got.document, got.dataFile, got.subfolders}),
              (std::vector<int>{0, 0, 0, 0}));
}

// Walks the limits of the list in one go: a path too long, a path that just fits, the last free
// entry, one folder too many, and a folder already listed while the list is full.
TEST_F(PreferenceRequestsTest, AFullListAndAPathLongerThanItsEntryAreRefused)
{
    MergeModuleTestRequest clear(LumenfieldSelector::kClearSearchFolders);
    clear.Send();
    const uint8_t on = 1;
    // A folder whose path needs more than the 1023 bytes an entry holds: refused, not cut to another folder.
    fs::path deep = TempFolder();
    while (deep.string().size() < kSearchFolderSlotBytes) deep /= std::string(200, 'd');
    // The folder must exist, or the refusal would be for a missing folder instead of its length.
    // The loop above adds names of 200 characters, below the usual limit of 255 for one name,
    // until the path alone fills a whole entry and leaves no room for its ending zero.
    fs::create_directories(deep);
    const IDFile tooLong(deep.string());
    EXPECT_EQ(AddFolder(&tooLong, &on, &on, &on, &on), kSearchFolderPathTooLong);
    EXPECT_TRUE(GetFolders().list.empty());
    EXPECT_EQ(Bytes()[9604], 0);

    // Exactly 1023 bytes fit.
    fs::path exact = TempFolder();
    // One byte is left for the ending zero and one for the separator that the join adds. With 1024
    // bytes to an entry and a temporary folder of 20 characters the rest is 1002 long, and 20 + 1
    // + 1002 = 1023.
    std::string rest(kSearchFolderSlotBytes - 1 - exact.string().size() - 1, 'e');
    // Turns characters 100, 201, 302 and so on into separators, which leaves names of at most 100
    // characters and does not alter the length. The bound stops before the last character, so the
    // path never ends in a separator.
    for (size_t i = 100; i + 1 < rest.size(); i += 101) rest[i] = '/';
    exact /= rest;
    fs::create_directories(exact);
    // Guards the sum above. If the joined path came out one byte shorter or longer, the next add
    // would no longer test the limit.
    ASSERT_EQ(exact.string().size(), kSearchFolderSlotBytes - 1);
    const IDFile exactFile(exact.string());
    EXPECT_EQ(AddFolder(&exactFile, nullptr, nullptr, nullptr, nullptr), 0);

    // Starts at 1 because the path of exact length already takes the first entry. Nine more
    // folders fill the list to ten.
    for (int i = 1; i < kSearchFolderSlots; ++i) {
        const IDFile folder(Folder("folder" + std::to_string(i)));
        ASSERT_EQ(AddFolder(&folder, nullptr, nullptr, nullptr, nullptr), 0);
    }
    const Folders full = GetFolders();
    ASSERT_EQ(full.list.size(), 10u);
    EXPECT_EQ(full.list[0].GetUTF8String(), exact.string());

    const IDFile eleventh(Folder("eleventh"));
    // All switches are offered as on with the folder that finds no room, so the check of byte 9607
    // below would catch one stored before the list was found full.
    EXPECT_EQ(AddFolder(&eleventh, &on, &on, &on, &on), kSearchFolderListFull);
    EXPECT_EQ(Bytes()[9607], 0) << "the switches stay as they were";
    EXPECT_EQ(GetFolders().list.size(), 10u);
    // A folder already listed still only stores the switches, full list or not.
    const IDFile again((TempFolder() / "FOLDER3").string());
    fs::create_directories(again.GetPath());
    EXPECT_EQ(AddFolder(&again, &on, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(Bytes()[9606], 1);
}

// ---- Error handling and marker texts

TEST_F(PreferenceRequestsTest, ErrorHandlingSettingsAreStoredAsTheirFieldsKeepThemAndReadBack)
{
    // Three of the settings are kept as 1 or 2 rather than 0 or 1. The second and third are stored
    // as 1 for on and 2 for off, the last one the other way round, 2 for on and 1 for off.
    struct Case {
        const char* why;
        uint8_t values[5];  // settings 1, 2, 3, 4, 6
        const char* marker;
        int16_t stored9592, stored9594, stored9602;
    };
    // The mixed row tells neighbouring fields apart: with 1, 0, 1, 0, 1 the second setting is off
    // and lands as 2 at 9592, while the third is on and lands as 1 at 9594.
    const Case kCases[] = {
        {"all on", {1, 1, 1, 1, 1}, "ERR", 1, 1, 2},
        {"all off", {0, 0, 0, 0, 0}, "", 2, 2, 1},
        {"mixed", {1, 0, 1, 0, 1}, "#", 2, 1, 2},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        const P marker(c.marker);
        MergeModuleTestRequest set(SetErrorHandlingPrefsRequest{.reportMissingPictures = &c.values[0],
                                                                .oversetHandling = &c.values[1],
                                                                .missingPictureHandling = &c.values[2],
                                                                .requestOption = &c.values[3],
                                                                .marker = marker.bytes,
                                                                .errorHandlingSetting = &c.values[4]});
        set.Send();
        ASSERT_EQ(set.Result(), 0);
        // Everything checked from here on comes from the file, so the setter must have saved and
        // not only changed the record.
        Reload();
        EXPECT_EQ(Bytes()[9433], c.values[0]);
        EXPECT_EQ(Int16At(9592), c.stored9592);
        EXPECT_EQ(Int16At(9594), c.stored9594);
        EXPECT_EQ(Bytes()[9597], c.values[3]);
        EXPECT_EQ(PStringAt(9598), c.marker);
        EXPECT_EQ(Int16At(9602), c.stored9602);

        uint8_t out[5] = {9, 9, 9, 9, 9};
        // Room for the length byte and three characters, the longest marker that is accepted;
        // "ERR" fills it completely.
        uint8_t markerOut[4] = {};
        MergeModuleTestRequest get(GetErrorHandlingPrefsRequest{.reportMissingPictures = &out[0],
                                                                .oversetHandling = &out[1],
                                                                .missingPictureHandling = &out[2],
                                                                .requestOption = &out[3],
                                                                .marker = markerOut,
                                                                .errorHandlingSetting = &out[4]});
        get.Send();
        ASSERT_EQ(get.Result(), 0);
        for (int i = 0; i < 5; ++i) EXPECT_EQ(out[i], c.values[i]) << "value " << i;
        EXPECT_EQ(Text(markerOut), c.marker);
    }

    // A marker of four characters changes nothing, not even the settings given with it.
    const std::vector<uint8_t> before(Bytes(), Bytes() + sizeof(MergePrefsRecord));
    const P tooLong("ABCD");
    const uint8_t on = 1;
    // The mixed case left oversetHandling off, kept as 2 at 9592. Had the settings been stored
    // before the marker was checked, that field would now be 1 and the records would differ.
    MergeModuleTestRequest refused(
        SetErrorHandlingPrefsRequest{.reportMissingPictures = &on, .oversetHandling = &on, .marker = tooLong.bytes});
    refused.Send();
    EXPECT_EQ(refused.Result(), kErrorMarkerTooLong);
    EXPECT_EQ(std::vector<uint8_t>(Bytes(), Bytes() + sizeof(MergePrefsRecord)), before);

    // No arguments: nothing changes; a get with no outs writes nothing.
    MergeModuleTestRequest none(SetErrorHandlingPrefsRequest{});
    none.Send();
    EXPECT_EQ(none.Result(), 0);
    EXPECT_EQ(std::vector<uint8_t>(Bytes(), Bytes() + sizeof(MergePrefsRecord)), before);
    MergeModuleTestRequest noOuts(GetErrorHandlingPrefsRequest{});
    noOuts.Send();
    EXPECT_EQ(noOuts.Result(), 0);
}

// The two copies lie 1542 bytes apart: 41 and 1583, 1069 and 2611, 1326 and 2868. The texts for a
// missing article and a missing picture share one position, 812 in the first copy and 2354 in the
// second, so each of them is stored once.
TEST_F(PreferenceRequestsTest, MarkerTextsGoToBothCopiesAndReadBackFromTheFirst)
{
    const P empty("<empty>"), picture("<no picture>"), article("<no article>"), end("<eof>"), pad("<pad>");
    MergeModuleTestRequest set(SetMarkerTextsRequest{.emptyField = empty.bytes,
                                                     .missingPicture = picture.bytes,
                                                     .missingArticle = article.bytes,
                                                     .endOfFile = end.bytes,
                                                     .stackPad = pad.bytes});
    set.Send();
    ASSERT_EQ(set.Result(), 0);
    Reload();
    const struct {
        size_t offset;
        const char* text;
    } kStored[] = {{41, "<empty>"}, {1583, "<empty>"}, {2354, "<no picture>"}, {812, "<no article>"},
                   {1069, "<eof>"}, {2611, "<eof>"},   {1326, "<pad>"},        {2868, "<pad>"}};
    for (const auto& s : kStored) EXPECT_EQ(PStringAt(s.offset), s.text) << "at " << s.offset;

    // Only the given texts change.
    const P other("x");
    MergeModuleTestRequest one(SetMarkerTextsRequest{.missingArticle = other.bytes});
    one.Send();
    EXPECT_EQ(PStringAt(812), "x");
    EXPECT_EQ(PStringAt(41), "<empty>");

    // The request carries bare pointers without a size, so each buffer has room for the longest
    // length-prefixed text, 1 + 255 bytes.
    uint8_t outs[5][256] = {};
    MergeModuleTestRequest get(GetMarkerTextsRequest{.emptyField = outs[0],
                                                     .missingPicture = outs[1],
                                                     .missingArticle = outs[2],
                                                     .endOfFile = outs[3],
                                                     .stackPad = outs[4]});
    get.Send();
    ASSERT_EQ(get.Result(), 0);
    EXPECT_EQ((std::vector<std::string>{Text(outs[0]), Text(outs[1]), Text(outs[2]), Text(outs[3]), Text(outs[4])}),
              (std::vector<std::string>{"<empty>", "<no picture>", "x", "<eof>", "<pad>"}));
}

// ---- General switches

// Each general switch of the requests, as the setter and the getter name it, and its byte in the record.
struct GeneralSwitchRow {
    // Pointers to members let the test fill and read the two request types by index in a loop. The
    // setter's member points to a constant byte, the getter's to one that can be written, hence
    // two columns.
    const uint8_t* SetGeneralPrefsRequest::*set;
    uint8_t* GetGeneralPrefsRequest::*get;
    size_t offset;
};
// Works only while a switch has the same member name in the setter and the getter request.
#define SWITCH(name, offset)                                                                                           \
    GeneralSwitchRow { &SetGeneralPrefsRequest::name, &GetGeneralPrefsRequest::name, offset }
// The row's position gives the switch number in failure messages; the offsets follow no order.
// Byte 9433, reportMissingPictures, is the same one the error handling requests store.
const GeneralSwitchRow kGeneralSwitches[12] = {
    SWITCH(missingFileQuestion, 19885), SWITCH(useDocumentDefinition, 3129),  SWITCH(verifyDefinition, 3139),
    SWITCH(pageSetNumbering, 9434),     SWITCH(reportMissingPictures, 9433),  SWITCH(mergeReportOption, 19856),
    SWITCH(verifyDataFile, 9425),       SWITCH(fillWarning, 19855),           SWITCH(askForSearchKey, 23360),
    SWITCH(previewTagFileText, 19884),  SWITCH(keyChangeReportOption, 20426), SWITCH(trimFieldSpaces, 20448),
};
#undef SWITCH

TEST_F(PreferenceRequestsTest, GeneralSwitchesLandAtTheirBytesInOrder)
{
    uint8_t values[12];
    // Alternates 1, 0, 1, 0 through the table, so a switch that ends up at the byte of the row
    // next to it shows as a wrong value.
    for (int i = 0; i < 12; ++i) values[i] = static_cast<uint8_t>(i % 2 == 0 ? 1 : 0);
    // Start from the opposite so every byte must change.
    for (int i = 0; i < 12; ++i) Bytes()[kGeneralSwitches[i].offset] = static_cast<uint8_t>(1 - values[i]);
    SetGeneralPrefsRequest switches;
    // The request holds pointers to these values and not the values themselves, so the array has
    // to stay alive until the request has been sent.
    for (int i = 0; i < 12; ++i) switches.*kGeneralSwitches[i].set = &values[i];
    MergeModuleTestRequest set(switches);
    set.Send();
    ASSERT_EQ(set.Result(), 0);
    Reload();
    for (int i = 0; i < 12; ++i) EXPECT_EQ(Bytes()[kGeneralSwitches[i].offset], values[i]) << "switch " << i + 1;

    uint8_t out[12];
    // 7 is neither of the two values stored, so a switch the getter does not answer cannot pass by
    // chance.
    std::memset(out, 7, sizeof(out));
    GetGeneralPrefsRequest outs;
    for (int i = 0; i < 12; ++i) outs.*kGeneralSwitches[i].get = &out[i];
    MergeModuleTestRequest get(outs);
    get.Send();
    ASSERT_EQ(get.Result(), 0);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(out[i], values[i]) << "switch " << i + 1;

    // An absent switch is left alone.
    const uint8_t two = 2;
    // The value 2 comes back as 2: the byte is stored as given and not reduced to 0 or 1.
    MergeModuleTestRequest one(SetGeneralPrefsRequest{.trimFieldSpaces = &two});
    one.Send();
    EXPECT_EQ(Bytes()[20448], 2);
    EXPECT_EQ(Bytes()[19885], values[0]);
}

// ---- Output parameters

// A 1231 request: the arguments a case gives (null: not given).
struct OutputParams {
    const int32_t* fileType = nullptr;
    const char* extension = nullptr;
    const uint8_t* option1 = nullptr;
    const char* separator = nullptr;
    const int32_t* number = nullptr;
    // In order: preprocessOnce, consecutiveNumbering, copyDocumentFonts and noLayoutWindow. Both
    // senders below rely on this order.
    const uint8_t* options2to5[4] = {};
    const uint8_t* option6 = nullptr;
    const int32_t* count = nullptr;
};

// The numbers start at 9 or -9 so that an out left alone is noticed. The texts start zeroed and so
// read as empty until something is written. The separator buffer holds a length byte and three
// characters, as four are refused.
struct OutputOuts {
    uint8_t extension[8] = {};
    uint8_t option1 = 9;
    uint8_t separator[4] = {};
    int32_t number = -9;
    uint8_t options2to5[4] = {9, 9, 9, 9};
    uint8_t option6 = 9;
    int32_t count = -9;
};

// A length-prefixed copy of the text in the buffer; null for no text.
const uint8_t* LengthPrefixed(const char* text, uint8_t (&buffer)[256])
{
    // Null stays null, so the request can tell a text that is not given from an empty one, which
    // becomes a length byte of 0. Taking the buffer as an array of 256 keeps a smaller one from
    // compiling.
    if (!text) return nullptr;
    buffer[0] = static_cast<uint8_t>(std::strlen(text));
    std::memcpy(buffer + 1, text, buffer[0]);
    return buffer;
}

int32_t SendOutputParams(const OutputParams& p)
{
    // The request only points at these buffers, so they are locals of this function and outlive
    // the sending.
    uint8_t extension[256] = {}, separator[256] = {};
    MergeModuleTestRequest request(SetOutputParamsRequest{.fileType = p.fileType,
                                                          .extension = LengthPrefixed(p.extension, extension),
                                                          .rangeAfterName = p.option1,
                                                          .separator = LengthPrefixed(p.separator, separator),
                                                          .number = p.number,
                                                          .preprocessOnce = p.options2to5[0],
                                                          .consecutiveNumbering = p.options2to5[1],
                                                          .copyDocumentFonts = p.options2to5[2],
                                                          .noLayoutWindow = p.options2to5[3],
                                                          .hideSecondProgress = p.option6,
                                                          .recordCount = p.count});
    request.Send();
    return request.Result();
}

// The file type is an input although this is a getter: it picks the extension to answer. The outs
// are the caller's, so a second call with the same object starts from the answers of the first.
int32_t GetOutputParams(const int32_t* fileType, OutputOuts& out)
{
    MergeModuleTestRequest request(GetOutputParamsPrefsRequest{.fileType = fileType,
                                                               .extension = out.extension,
                                                               .rangeAfterName = &out.option1,
                                                               .separator = out.separator,
                                                               .number = &out.number,
                                                               .preprocessOnce = &out.options2to5[0],
                                                               .consecutiveNumbering = &out.options2to5[1],
                                                               .copyDocumentFonts = &out.options2to5[2],
                                                               .noLayoutWindow = &out.options2to5[3],
                                                               .hideSecondProgress = &out.option6,
                                                               .recordCount = &out.count});
    request.Send();
    return request.Result();
}

TEST_F(PreferenceRequestsTest, OutputParametersAreStoredReadBackAndRefusedInTheirOrder)
{
    const int32_t pdf = 3, none = 0, unknown = 77, twelve = 12, tooBig = 251, negative = -1, forty = 40;
    const uint8_t yes = 1, no = 0;

    // Everything given and good.
    OutputParams good;
    good.fileType = &pdf;
    good.extension = "pdfx";
    good.option1 = &yes;
    good.separator = "_";
    good.number = &twelve;
    good.options2to5[0] = &yes;
    good.options2to5[1] = &no;
    good.options2to5[2] = &yes;
    good.options2to5[3] = &no;
    good.option6 = &no;
    good.count = &forty;
    ASSERT_EQ(SendOutputParams(good), 0);
    Reload();
    // The text sits 4 bytes into a row of 12 bytes, and file type 3 uses the third row: 9440 + 24
    // + 4 = 9468.
    EXPECT_EQ(PStringAt(9440 + 2 * 12 + 4), "pdfx");
    // Option 1 is kept as 2 for on and 1 for off; the refusal cases below send it off and expect
    // 1.
    EXPECT_EQ(Int16At(9562), 2);
    EXPECT_EQ(PStringAt(9564), "_");
    // This byte is 1 when the number is none, so a real number such as 12 leaves it at 0.
    EXPECT_EQ(Bytes()[9568], 0);
    EXPECT_EQ(Int32At(9572), 12);
    // Options 2 to 5 are not side by side in the record; the list follows the order of the
    // request, so noLayoutWindow at 9576 comes last.
    EXPECT_EQ((std::vector<int>{Bytes()[9577], Bytes()[9578], Bytes()[9583], Bytes()[9576]}),
              (std::vector<int>{1, 0, 1, 0}));
    EXPECT_EQ(Bytes()[9582], 1) << "option 6 is kept inverted";
    EXPECT_EQ(Bytes()[9584], 1);
    EXPECT_EQ(Int32At(9588), 40);

    OutputOuts out;
    ASSERT_EQ(GetOutputParams(&pdf, out), 0);
    EXPECT_EQ(Text(out.extension), "pdfx");
    EXPECT_EQ(out.option1, 1);
    EXPECT_EQ(Text(out.separator), "_");
    EXPECT_EQ(out.number, 12);
    EXPECT_EQ((std::vector<int>(out.options2to5, out.options2to5 + 4)), (std::vector<int>{1, 0, 1, 0}));
    EXPECT_EQ(out.option6, 0);
    EXPECT_EQ(out.count, 40);

    EXPECT_EQ(GetOutputParams(&unknown, out), kOutputTypeUnknown);
    EXPECT_EQ(GetOutputParams(nullptr, out), kOutputTypeUnknown);

    // Refusals: option 1 and the count are stored whatever happens, the rest only without a failure, and a
    // failure saves nothing.
    struct Case {
        const char* why;
        OutputParams params;
        int32_t result;
        bool laterFieldsStored;  // the separator "-" and the number 7
    };
    // Builds the arguments of one row: option 1 off, separator "-", number 7 and count 40, all
    // acceptable, and then the row's own change. A refusal is thus caused by that change alone.
    auto with = [&](auto change) {
        OutputParams p;
        p.option1 = &no;
        p.separator = "-";
        // Static because the parameters keep a pointer to it after the lambda has returned.
        static const int32_t seven = 7;
        p.number = &seven;
        p.count = &forty;
        change(p);
        return p;
    };
    // File type 0 without an extension counts as nothing given and passes. In the rows with a bad
    // number, 251 or -1, the separator is good and still not stored, so these checks all come
    // before the later fields are written.
    const Case kCases[] = {
        {"no file type and no extension", with([&](OutputParams& p) { p.fileType = &none; }), 0, true},
        {"an extension without file type", with([&](OutputParams& p) { p.extension = "eps"; }), -6033, false},
        {"a file type without extension", with([&](OutputParams& p) { p.fileType = &pdf; }), -6034, false},
        {"an empty extension", with([&](OutputParams& p) {
             p.fileType = &pdf;
             p.extension = "";
         }),
         -6034, false},
        {"an extension of six characters", with([&](OutputParams& p) {
             p.fileType = &pdf;
             p.extension = "abcdef";
         }),
         -6035, false},
        {"a file type not in the table", with([&](OutputParams& p) {
             p.fileType = &unknown;
             p.extension = "x";
         }),
         -6036, false},
        {"a separator of four characters", with([&](OutputParams& p) { p.separator = "----"; }), -6031, false},
        {"a number above 250", with([&](OutputParams& p) { p.number = &tooBig; }), -6032, false},
        {"a negative number", with([&](OutputParams& p) { p.number = &negative; }), -6032, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // Every row starts from saved defaults, with the count and its switch at 0 in the file as
        // well. Otherwise a 40 saved by an earlier row would look like one saved by this row.
        ResetMergePrefsToDefaults(PrefsReset::kAll);
        GetMergePrefs().passRecordCountWithOutputRun = 0;
        GetMergePrefs().outputRunRecordCount.Set(0);
        ASSERT_TRUE(SaveMergePrefs());
        const std::string separatorBefore = PStringAt(9564);
        const int32_t numberBefore = Int32At(9572);
        EXPECT_EQ(SendOutputParams(c.params), c.result);
        EXPECT_EQ(Int16At(9562), 1) << "option 1 stored in every case";
        EXPECT_EQ(Bytes()[9584], 1);
        EXPECT_EQ(Int32At(9588), 40) << "the count stored in every case";
        EXPECT_EQ(PStringAt(9564), c.laterFieldsStored ? "-" : separatorBefore);
        EXPECT_EQ(Int32At(9572), c.laterFieldsStored ? 7 : numberBefore);
        EXPECT_EQ(PStringAt(9440 + 2 * 12 + 4), ".pdf") << "the table keeps its extension";
        Reload();
        // After a refusal the record in memory holds count 40 and switch 1 while the file still
        // has zeros. Reading the file back shows which of the two happened.
        EXPECT_EQ(Int32At(9588) == 40 && Bytes()[9584] == 1, c.result == 0) << "saved only without a failure";
    }
}

// A file type the extension table does not list is refused, but the other values are answered all the same: a
// script reads them whatever file type it names.
TEST_F(PreferenceRequestsTest, AnUnknownFileTypeStillReadsBackTheOtherOutputParameters)
{
    const int32_t pdf = 3, unknown = 77, twelve = 12, forty = 40;
    const uint8_t yes = 1, no = 0;
    OutputParams stored;
    stored.fileType = &pdf;
    stored.extension = "pdfx";
    stored.option1 = &no;
    stored.separator = "+";
    stored.number = &twelve;
    stored.options2to5[0] = &yes;
    stored.options2to5[1] = &no;
    stored.options2to5[2] = &yes;
    stored.options2to5[3] = &yes;
    stored.option6 = &yes;
    stored.count = &forty;
    ASSERT_EQ(SendOutputParams(stored), 0);

    struct Case {
        const char* why;
        const int32_t* fileType;
        int32_t result;
        const char* extension;  // what the extension buffer holds afterwards
    };
    const Case kCases[] = {
        {"a listed file type", &pdf, 0, "pdfx"},
        {"a file type not in the table: no extension", &unknown, kOutputTypeUnknown, ""},
        {"no file type: no extension", nullptr, kOutputTypeUnknown, ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // A new object for each row, so the extension answered for the listed type cannot be
        // mistaken for an answer to the next row.
        OutputOuts out;
        EXPECT_EQ(GetOutputParams(c.fileType, out), c.result);
        EXPECT_EQ(Text(out.extension), c.extension);
        EXPECT_EQ(out.option1, 0);
        EXPECT_EQ(Text(out.separator), "+");
        EXPECT_EQ(out.number, 12);
        EXPECT_EQ((std::vector<int>(out.options2to5, out.options2to5 + 4)), (std::vector<int>{1, 0, 1, 1}));
        EXPECT_EQ(out.option6, 1);
        EXPECT_EQ(out.count, 40);
    }
}

// The number and the count each have a value and a switch byte, with opposite meanings: 9568 is 1
// when there is no number, 9584 is 1 when there is a count. The getter reports 0 for whichever is
// switched off.
TEST_F(PreferenceRequestsTest, OutputNumberZeroAndTheCountSwitchReadBackAsZero)
{
    const int32_t pdf = 3, zero = 0, seven = 7, leave = -2, five = 5, belowZero = -5;
    OutputParams p;
    p.number = &seven;
    p.count = &five;
    ASSERT_EQ(SendOutputParams(p), 0);
    OutputOuts out;
    ASSERT_EQ(GetOutputParams(&pdf, out), 0);
    EXPECT_EQ(out.number, 7);
    EXPECT_EQ(out.count, 5);

    struct Step {
        const char* why;
        const int32_t* number;
        const int32_t* count;
        int32_t number9572, reportedNumber, reportedCount;
        uint8_t numberSwitch, countSwitch;
    };
    // The rows build on each other, as the record is not reset between them. The first sets 9568
    // to 1 but keeps 7 at 9572, so 0 is reported; the fourth sends 7 and 5 and both are reported
    // again. Of the negative counts only -2 means leave alone, while -5 acts like 0.
    const Step kSteps[] = {
        {"number 0: the switch says none, the number stays", &zero, nullptr, 7, 0, 5, 1, 1},
        {"count -2 leaves the count", nullptr, &leave, 7, 0, 5, 1, 1},
        {"count 0 clears its switch", nullptr, &zero, 7, 0, 0, 1, 0},
        {"a number again clears the switch", &seven, &five, 7, 7, 5, 0, 1},
        {"a count below zero clears its switch", nullptr, &belowZero, 7, 7, 0, 0, 0},
    };
    for (const Step& s : kSteps) {
        SCOPED_TRACE(s.why);
        OutputParams q;
        q.number = s.number;
        q.count = s.count;
        ASSERT_EQ(SendOutputParams(q), 0);
        EXPECT_EQ(Int32At(9572), s.number9572);
        EXPECT_EQ(Bytes()[9568], s.numberSwitch);
        EXPECT_EQ(Bytes()[9584], s.countSwitch);
        ASSERT_EQ(GetOutputParams(&pdf, out), 0);
        EXPECT_EQ(out.number, s.reportedNumber);
        EXPECT_EQ(out.count, s.reportedCount);
    }
}

// ---- Clean-up

int32_t CleanUp(const uint8_t* index, const uint8_t* temp, const int32_t* definitions, const int32_t* prefs,
                LumenfieldSelector selector = LumenfieldSelector::kCleanUpFiles)
{
    // A null argument leaves its step out. The selector lets the pricing twin run with the same
    // arguments.
    MergeModuleTestRequest request(
        CleanUpFilesRequest{
            .indexFiles = index, .tempFiles = temp, .definitionsAction = definitions, .preferencesAction = prefs},
        selector);
    request.Send();
    return request.Result();
}

fs::path WorkFolder(const char* name)
{
    // The folder is asked for by name from the same function for every test, and its path is what
    // the clean-up is expected to empty.
    IDFile folder;
    EXPECT_TRUE(GetProductWorkFolder(folder, name));
    return folder.GetPath();
}

void Touch(const fs::path& path)
{
    // Creating the parent first allows files in subfolders that do not exist yet, such as
    // "sub/b.idx".
    fs::create_directories(path.parent_path());
    std::ofstream(path) << "x";
}

TEST_F(PreferenceRequestsTest, CleanUpEmptiesTheWorkFoldersWithoutFollowingLinksOut)
{
    const fs::path index = WorkFolder("Index Files"), temp = WorkFolder("TempFiles");
    const fs::path outside = TempFolder() / "outside";
    Touch(index / "a.idx");
    Touch(index / "sub" / "b.idx");
    Touch(temp / "t.tmp");
    Touch(outside / "keep.txt");
    // A clean-up that went through this link would delete keep.txt, which lies outside the work
    // folder.
    fs::create_directory_symlink(outside, temp / "link");

    const uint8_t yes = 1, no = 0;
    // Temporary files are declined here with a 0 instead of a null pointer, and t.tmp must survive
    // that as well. The index folder itself stays, while its subfolder goes with the files.
    EXPECT_EQ(CleanUp(&yes, &no, nullptr, nullptr), 0);
    EXPECT_TRUE(fs::is_directory(index));
    EXPECT_TRUE(fs::is_empty(index));
    EXPECT_TRUE(fs::exists(temp / "t.tmp")) << "temporary files only when asked";

    EXPECT_EQ(CleanUp(nullptr, &yes, nullptr, nullptr, LumenfieldSelector::kCleanUpPricingFiles), 0);
    EXPECT_TRUE(fs::is_empty(temp));
    EXPECT_TRUE(fs::exists(outside / "keep.txt")) << "the link is removed, not followed";

    // A work folder that is itself a link to elsewhere is not emptied.
    fs::remove(temp);
    // The plain removal above works only because the clean-up has just emptied the folder. The
    // name has to be free before the link can take its place.
    fs::create_directory_symlink(outside, temp);
    EXPECT_EQ(CleanUp(nullptr, &yes, nullptr, nullptr), 1);
    EXPECT_TRUE(fs::exists(outside / "keep.txt"));
}

TEST_F(PreferenceRequestsTest, CleanUpRefusesUnknownActionsAfterTheStepsBefore)
{
    const fs::path index = WorkFolder("Index Files");
    const uint8_t yes = 1;
    const int32_t three = 3, none = 0, minusOne = -1;
    struct Case {
        const char* why;
        const int32_t* definitions;
        const int32_t* prefs;
        int32_t result;
    };
    // Action 0 is accepted and does nothing, which lets the third row get past the definitions to
    // the preferences. The values 3 and -1 lie just outside 0 to 2 on either side.
    const Case kCases[] = {
        {"definitions action 3", &three, nullptr, kCleanUpBadDefinitionsAction},
        {"definitions action -1", &minusOne, &none, kCleanUpBadDefinitionsAction},
        {"preferences action 3", &none, &three, kCleanUpBadPreferencesAction},
        {"preferences action -1", nullptr, &minusOne, kCleanUpBadPreferencesAction},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // Made again for each row, because the clean-up of the row before has removed it although
        // it ended in a refusal.
        Touch(index / "a.idx");
        const std::vector<uint8_t> before(Bytes(), Bytes() + sizeof(MergePrefsRecord));
        EXPECT_EQ(CleanUp(&yes, nullptr, c.definitions, c.prefs), c.result);
        EXPECT_FALSE(fs::exists(index / "a.idx")) << "the step before the refusal is done";
        EXPECT_EQ(std::vector<uint8_t>(Bytes(), Bytes() + sizeof(MergePrefsRecord)), before);
    }
}

std::vector<std::string> DefinitionNames()
{
    std::vector<std::string> names;
    const RecordDefinitionSet* set = GetRecordDefinitionState().sets;
    if (!set || !set->definitions) return names;
    const RecordDefinitionNode* node = set->definitions;
    // The list is a ring: the last node leads back to the first, and there the loop stops. The
    // body runs before the test, so an empty list has to be turned away above.
    do {
        names.emplace_back(reinterpret_cast<const char*>(node->name + 1), node->name[0]);
        node = node->next;
    } while (node != set->definitions);
    return names;
}

TEST_F(PreferenceRequestsTest, CleanUpRemovesTheDefinitionsOrMakesTheFileAfresh)
{
    const int32_t removeAll = 1, fresh = 2;
    // Starts from a known file and leaves the definition sets loaded; the lines below read the set
    // directly.
    ASSERT_EQ(CleanUp(nullptr, nullptr, &fresh, nullptr), 0);
    const std::vector<std::string> defaults = DefinitionNames();
    // Also guards the next line: the helper gives no names when there is no set, so one name
    // proves that the set can be read.
    ASSERT_EQ(defaults.size(), 1u) << "a fresh file holds the default definition";
    const std::string file = GetRecordDefinitionState().sets->filePath;
    EXPECT_TRUE(fs::exists(file));

    uint8_t name[256] = {6, 'P', 'r', 'i', 'c', 'e', 's'};
    RecordDefinitionNode* node = nullptr;
    ASSERT_EQ(
        NewRecordDefinitionInSet(GetRecordDefinitionState().sets, name, RecordDefinitionDefaults::kProgram, &node, 0),
        0);
    // Without this save the added definition would exist in memory only, and the clean-up below
    // would not have to remove it from the file.
    ASSERT_EQ(SaveRecordDefinitionsIfChanged(0), 0);
    ASSERT_EQ(DefinitionNames().size(), 2u);

    ASSERT_EQ(CleanUp(nullptr, nullptr, &removeAll, nullptr, LumenfieldSelector::kCleanUpPricingFiles), 0);
    EXPECT_EQ(DefinitionNames(), defaults) << "only the default definition, made afresh";
    ASSERT_NE(GetRecordDefinitionState().sets->definitions, nullptr);
    // The current definition has to point at the new default one, since the definitions it could
    // have pointed at before were removed.
    EXPECT_EQ(GetEngineGlobals().currentDefinition, GetRecordDefinitionState().sets->definitions->definition);
    // Saved: the file reads back the same.
    uint8_t flag = 0, first[256] = {};
    ASSERT_EQ(LoadRecordDefinitions(false, &flag, first, 0), 0);
    EXPECT_EQ(DefinitionNames(), defaults);

    // Afresh again: the definition added since is gone from the file too.
    ASSERT_EQ(
        NewRecordDefinitionInSet(GetRecordDefinitionState().sets, name, RecordDefinitionDefaults::kProgram, &node, 0),
        0);
    ASSERT_EQ(SaveRecordDefinitionsIfChanged(0), 0);
    ASSERT_EQ(CleanUp(nullptr, nullptr, &fresh, nullptr), 0);
    EXPECT_EQ(DefinitionNames(), defaults);
    // The set the clean-up loaded is the engine's now; the fixture does not free loaded sets.
    DiscardRecordDefinitionSets(&GetRecordDefinitionState().sets);
}

TEST_F(PreferenceRequestsTest, CleanUpResetsThePreferencesNowOrAtTheNextStart)
{
    // A reference to the global record, which Reload overwrites in place, so it stays valid and
    // shows the new contents after each step.
    MergePrefsRecord& record = GetMergePrefs();
    const uint8_t defaultTrim = record.trimFieldSpaces;
    const int32_t now = 1, nextStart = 2;

    // Now: defaults, but the companion-presence flags as the idle task keeps them.
    record.trimFieldSpaces = static_cast<uint8_t>(1 - defaultTrim);
    // Both groups are filled with ones, so the bytes that survive the reset can be told from those
    // that return to their defaults.
    std::memset(&record.companions, 1, sizeof record.companions);
    std::memset(&record.session, 1, sizeof record.session);
    ASSERT_EQ(CleanUp(nullptr, nullptr, nullptr, &now), 0);
    Reload();
    EXPECT_EQ(record.trimFieldSpaces, defaultTrim);
    auto defaults = std::make_unique<MergePrefsRecord>();
    // The defaults are built for the product mode now in use, as the mode is one of the inputs;
    // another mode could give other bytes to compare with.
    ResetMergePrefsToDefaults(*defaults, PrefsReset::kAll, GetMergePrefsState().productMode);
    const auto* fresh = reinterpret_cast<const uint8_t*>(defaults.get());
    // Single bytes, not a range: 20458, 20463 and 20464 lie among them and must return to their
    // defaults.
    const std::set<size_t> kept = {20456, 20457, 20459, 20460, 20461, 20462, 20465};
    // Compares every byte and reports each wrong offset without stopping, so one run shows the
    // full extent of a difference.
    for (size_t offset = 0; offset < sizeof(MergePrefsRecord); ++offset) {
        if (kept.count(offset)) EXPECT_EQ(Bytes()[offset], 1) << "kept at " << offset;
        else if (Bytes()[offset] != fresh[offset]) ADD_FAILURE() << "not the default at " << offset;
    }

    // At the next start: today's settings stay in memory; the file then gives way to the defaults.
    record.trimFieldSpaces = static_cast<uint8_t>(1 - defaultTrim);
    ASSERT_EQ(CleanUp(nullptr, nullptr, nullptr, &nextStart), 0);
    EXPECT_EQ(record.trimFieldSpaces, 1 - defaultTrim);
    // Only this mark changes the fate of the file: the setting in memory is untouched, yet the
    // next read gives a current record with the default instead of the changed value.
    EXPECT_EQ(Int32At(32), -1);
    Reload();
    EXPECT_TRUE(IsMergePrefsRecordCurrent(record));
    EXPECT_EQ(record.trimFieldSpaces, defaultTrim);
}

// Every preference selector with nothing given: no argument area at all, or one whose pointers are all null.
// Nothing is read through a null pointer, the getters write nothing, and only the clearing requests change the
// record.
TEST_F(PreferenceRequestsTest, EverySelectorTakesARequestWithNothingGiven)
{
    using S = LumenfieldSelector;
    struct Case {
        LumenfieldSelector selector;
        int32_t result;
        bool changes;
        // The pricing-mode twins switch the product mode first, which stores settings of its own: the record is
        // compared after a request in that mode.
        bool pricing = false;
    };
    // Only the two clearing requests change the record. The getter of the output parameters
    // answers kOutputTypeUnknown because a file type that is not given counts as unknown, and it
    // does so in both forms.
    const Case kCases[] = {
        {S::kClearSearchFolders, 0, true},     {S::kClearPricingSearchFolders, 0, true, true},
        {S::kAddSearchFolder, 0, false},       {S::kAddPricingSearchFolder, 0, false, true},
        {S::kGetSearchFolders, 0, false},      {S::kGetPricingSearchFolders, 0, false, true},
        {S::kSetErrorHandlingPrefs, 0, false}, {S::kGetErrorHandlingPrefs, 0, false},
        {S::kSetMarkerTexts, 0, false},        {S::kGetMarkerTexts, 0, false},
        {S::kSetOutputParams, 0, false},       {S::kGetOutputParamsPrefs, kOutputTypeUnknown, false},
        {S::kSetGeneralPrefs, 0, false},       {S::kGetGeneralPrefs, 0, false},
        {S::kCleanUpFiles, 0, false},          {S::kCleanUpPricingFiles, 0, false, true},
    };
    const IDFile pictures(Folder("Pictures"));
    for (const Case& c : kCases) {
        for (const bool withArguments : {false, true}) {
            SCOPED_TRACE(std::to_string(SelectorNumber(c.selector)) +
                         (withArguments ? " null pointers" : " no argument area"));
            // Repeated in every round because a clearing request empties the list, and the next
            // one must again find something to clear. In the other rounds the folder is already
            // listed and is not added twice.
            ASSERT_EQ(AddFolder(&pictures, nullptr, nullptr, nullptr, nullptr), 0);
            const uint8_t on = 1;
            // With no folder given, the add request stores just the switches and succeeds. All
            // four are now on, which gives the clearing requests switches to reset too.
            ASSERT_EQ(AddFolder(nullptr, &on, &on, &on, &on), 0);
            // A search folder getter serves to enter the mode because it changes no setting of its
            // own. The snapshot is taken only after it, so the change of mode is not blamed on the
            // request under test.
            MergeModuleTestRequest mode(c.pricing ? S::kGetPricingSearchFolders : S::kGetSearchFolders);
            mode.Send();
            const std::vector<uint8_t> before(Bytes(), Bytes() + sizeof(MergePrefsRecord));
            MergeModuleTestRequest request(c.selector, true, withArguments);
            request.Send();
            // The status of the block and the result of the request are separate: the output
            // parameter getter refuses through its result while the status stays 0.
            EXPECT_EQ(request.block.status, 0);
            EXPECT_EQ(request.Result(), c.result);
            const bool same = std::vector<uint8_t>(Bytes(), Bytes() + sizeof(MergePrefsRecord)) == before;
            // Works both ways: a getter that writes fails, and so does a clearing request that
            // leaves the record as it was.
            EXPECT_EQ(same, !c.changes);
        }
    }
}

}  // namespace

}  // namespace PreferenceRequestsTestFile
