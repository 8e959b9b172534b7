// Record lookup and field values over real index files built from small data files: lookups by number and by
// key (with both case rules, criteria prefixes and suffixes, long keys), the criteria test, every result code of
// a field value with its substitution text, record counts, keys by position, field-table lookups, the raw field
// comparison, and damaged indexes that must answer a status without reading outside their sections.
#include "main/datasource/RecordLookup.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "common/bus/HttpDataRequests.h"
#include "common/bus/ModuleRoutes.h"
#include "common/bus/OdbcRequests.h"
#include "host/base/StringTables.h"
#include "main/datasource/DataFileIndex.h"
#include "main/datasource/DataFileIndexBuild.h"
#include "main/datasource/DataFileReader.h"
#include "main/datasource/DataSourceEngine.h"
#include "main/datasource/FieldNumberTable.h"
#include "main/datasource/HttpDataBridge.h"
#include "main/datasource/OdbcCompanion.h"
#include "main/datasource/TranslationTables.h"
#include "main/datasource/tests/CompanionAreaTestSupport.h"
#include "main/datasource/tests/DataSourceTestSupport.h"
#include "main/foundation/LumenfieldIDs.h"
#include "main/foundation/MergePrefs.h"

namespace RecordLookupTestFile {

namespace fs = std::filesystem;

namespace {

// A key field value of 70 bytes: the index keeps its first 64.
const std::string kLongKey = "Z" + std::string(63, 'k') + "TAILXY";

// The main data file. Record numbers (0 first) in the comments; the first record is the field names.
const std::string kPeople = std::string("Name,City,Note\r\n") +  // 0
                            "Smith,Paris,x\r\n" +                   // 1
                            "SMITH,Rome,\r\n" +                     // 2: Note empty
                            "A-100,Oslo,\"q\"\"t\"\r\n" +           // 3: Note qualified, q"t
                            "Brown,,y\r\n" +                        // 4: City empty
                            "Lone\r\n" +                            // 5: a single field
                            "Zed,Z\xE9rich,w\r\n" +                 // 6: a Windows-1252 byte in City
                            kLongKey + ",Bern,z";                   // 7

}  // namespace

class RecordLookupTest : public IndexedDataTest {
protected:
    void SetUp() override
    {
        IndexedDataTest::SetUp();
        if (HasFatalFailure()) return;
        SetMarker(GetMergePrefs().textMarkers[kMarkerNoData], true, "[none]");
        SetMarker(GetMergePrefs().textMarkers[kMarkerNoMatch], true, "[nomatch]");
        SetMarker(GetMergePrefs().textMarkers[kMarkerBadTag], true, "[badtag]");
        SetMarker(GetMergePrefs().pictureMarkers[kMarkerNoData], true, "[nopic]");
        SetMarker(GetMergePrefs().pictureMarkers[kMarkerNoMatch], false, "[off]");
        fDefinition->textQualifierOn = 1;
        Put(fDefinition->textQualifier, "\"");
        AddField(1, "Name");
        AddField(2, "City");
        AddField(3, "Note");
        Put(fDefinition->keyField, "name");
        std::memset(static_cast<void*>(&fSession), 0, sizeof(fSession));
    }
    void TearDown() override
    {
        FreeDataFileIndex(&fSession.index);
        fBuffer.reset();  // its blocks come from the memory service, which counts them at the end
        IndexedDataTest::TearDown();
    }
    static void SetMarker(MarkerStringEntry& entry, bool enabled, const std::string& text)
    {
        entry.enabled = enabled ? 1 : 0;
        Put(entry.text, text);
    }
    // Writes the data file, builds its index and loads it into the fixture's session, as acquisition would.
    void Open(const std::string& data)
    {
        FreeDataFileIndex(&fSession.index);
        AcquireResult result = AcquireResult::kReady;
        ASSERT_EQ(Build(Data(data), &result), 0);
        ASSERT_EQ(result, AcquireResult::kReady);
        Load();
    }
    void Load()
    {
        FreeDataFileIndex(&fSession.index);
        std::snprintf(fSession.indexPath, sizeof(fSession.indexPath), "%s", fIndexPath.c_str());
        ASSERT_EQ(LoadDataFileIndex(fSession.indexPath, fDefinition.get(), &fSession.index, 0), 0);
        ASSERT_NE(fSession.index, nullptr);
        ASSERT_TRUE(fSession.index->dataTextLoaded);
    }
    struct Value {
        int16_t status = 0;
        int16_t result = 0;
        std::string bytes;
        bool block = false;
        int32_t recordNumber = 0;
        std::string key;
    };
    // GetRecordFieldValue, with the returned block freed.
    Value Get(RecordRequest& request, bool utf8 = false)
    {
        Value v;
        Ptr bytes = nullptr;
        int32_t length = -1;
        v.result = 99;
        v.status = GetRecordFieldValue(&fSession, &request, utf8, &bytes, &length, &v.result, 0);
        v.block = bytes != nullptr;
        if (bytes) {
            v.bytes.assign(bytes, static_cast<size_t>(length));
            MemDisposePtr(bytes);
        }
        v.recordNumber = request.recordNumber;
        if (request.key) v.key = TextOf(request.key);
        return v;
    }
    // ReadRecordFieldValue through the fixture's buffer, which a series of reads shares; block tells whether a
    // view was given.
    Value Read(RecordRequest& request, bool utf8 = false, FieldValueBuffer* buffer = nullptr)
    {
        Value v;
        FieldValueView view{reinterpret_cast<const uint8_t*>(1), 7};
        v.result = 99;
        v.status = ReadRecordFieldValue(&fSession, &request, utf8, buffer ? *buffer : *fBuffer, &view, &v.result, 0);
        v.block = view.bytes != nullptr;
        if (view.bytes) v.bytes.assign(reinterpret_cast<const char*>(view.bytes), static_cast<size_t>(view.length));
        EXPECT_EQ(view.bytes == nullptr, view.length == 0) << "a view has bytes exactly when it has a length";
        v.recordNumber = request.recordNumber;
        if (request.key) v.key = TextOf(request.key);
        return v;
    }
    // Opens kPeople and reads the first person's city, which makes the session's field numbers; the request made.
    RecordRequest OpenPeopleAndReadTheFirstCity()
    {
        Open(kPeople);
        RecordRequest request;
        if (HasFatalFailure()) return request;
        request.recordNumber = 1;
        request.link = Link("City");
        EXPECT_EQ(Read(request).bytes, "Paris");
        return request;
    }
    // WriteRecordFieldValue, its pieces joined; fPieces counts them.
    Value Write(RecordRequest& request, bool utf8 = false)
    {
        Value v;
        v.result = 99;
        fPieces = 0;
        v.status = WriteRecordFieldValue(
            &fSession, &request, utf8,
            [&](const uint8_t* bytes, int32_t length) {
                EXPECT_GT(length, 0);
                EXPECT_LE(length, kFieldValuePieceSize);
                v.bytes.append(reinterpret_cast<const char*>(bytes), static_cast<size_t>(length));
                ++fPieces;
            },
            &v.result, 0);
        v.recordNumber = request.recordNumber;
        return v;
    }
    ExtractionRecord* Link(const std::string& field)
    {
        fLinks.push_back(std::make_unique<ExtractionRecord>());
        ExtractionRecord* link = fLinks.back().get();
        Put(link->name, "L");
        Put(link->field, field);
        return link;
    }

    std::vector<std::unique_ptr<ExtractionRecord>> fLinks;
    DataSourceSession fSession;
    std::unique_ptr<FieldValueBuffer> fBuffer = std::make_unique<FieldValueBuffer>();
    int fPieces = 0;
};

// Lookups by key. Expected numbers are the records' positions in kPeople. Keys longer than 64 bytes are indexed
// by their first 64 bytes; without the key case setting Smith and SMITH form one group that answers its first
// record in file order.
TEST_F(RecordLookupTest, FindRecordByKeyFollowsKeyOrderAndCaseRule)
{
    struct Case {
        const char* why;
        uint8_t useCase;
        std::string key;
        std::string prefix;  // criteria prefix, on when not empty
        std::string suffix;
        int32_t want;  // -1: not found
    };
    const Case kCases[] = {
        {"folded: Smith finds the group's first record", 0, "Smith", "", "", 1},
        {"folded: SMITH finds the same first record", 0, "SMITH", "", "", 1},
        {"folded: any case of the key", 0, "sMiTh", "", "", 1},
        {"a key in the middle of the order", 0, "Brown", "", "", 4},
        {"the first record of field names is an ordinary record", 0, "Name", "", "", 0},
        {"a key that is not in the file", 0, "Nobody", "", "", -1},
        {"a key before every key", 0, "0", "", "", -1},
        {"a key after every key", 0, std::string(70, 'z'), "", "", -1},
        {"a prefix of a key is not the key", 0, "Smit", "", "", -1},
        {"criteria prefix A- and key 100 search A-100", 0, "100", "A-", "", 3},
        {"criteria suffix joins behind the key", 0, "A-1", "", "00", 3},
        {"prefix and suffix together", 0, "-1", "A", "00", 3},
        {"the whole 70-byte key value finds nothing", 0, kLongKey, "", "", -1},
        {"its first 64 bytes find the record", 0, kLongKey.substr(0, 64), "", "", 7},
        {"case kept: Smith is its own group", 1, "Smith", "", "", 1},
        {"case kept: SMITH is its own group", 1, "SMITH", "", "", 2},
        {"case kept: smith is no key", 1, "smith", "", "", -1},
        {"case kept: a-100 is no key", 1, "a-100", "", "", -1},
    };
    int lastCase = -1;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        if (c.useCase != lastCase) {
            fDefinition->useKeyfieldCase = c.useCase;
            Open(kPeople);
            if (HasFatalFailure()) return;
            lastCase = c.useCase;
        }
        SearchCriteria criteria{};
        criteria.prefixOn = !c.prefix.empty();
        Put(criteria.prefix, c.prefix);
        criteria.suffixOn = !c.suffix.empty();
        Put(criteria.suffix, c.suffix);
        const std::string key = PString(c.key);
        int32_t number = 55;
        bool found = true;
        EXPECT_EQ(FindRecordByKey(&fSession, U(key), &criteria, &number, &found, 0), 0);
        EXPECT_EQ(found, c.want >= 0);
        EXPECT_EQ(number, c.want);
    }
}

// A lookup by key and then the reads of the found record's fields by its number, the way a search or a filter
// asks, against the same reads in a session that remembers no record: the same records, numbers, result codes
// and values, with both case rules, shared keys, absent keys, empty values and no record-number section, and
// with a record-number entry that leads elsewhere, where the number's own record answers.
TEST_F(RecordLookupTest, ReadsByTheNumberAKeyFoundAnswerAsAFreshSessionDoes)
{
    struct Case {
        const char* why;
        uint8_t useCase;
        uint8_t numbers;  // the record-number section built
        bool misdirect;   // record 1's entry made to lead to record 2's information
        std::string key;
        int32_t want;  // -1: not found
        std::string city;  // the value of City read by the number found
        int16_t result;
    };
    const Case kCases[] = {
        {"folded key of a shared group", 0, 1, false, "SMITH", 1, "Paris", kFieldValueFound},
        {"case kept: the second record of the pair", 1, 1, false, "SMITH", 2, "Rome", kFieldValueFound},
        {"an empty value", 0, 1, false, "Brown", 4, "[none]", kFieldValueNoData},
        {"a record without the field", 0, 1, false, "Lone", 5, "[none]", kFieldValueNoData},
        {"an absent key", 0, 1, false, "Nobody", -1, "", kFieldValueFound},
        {"no record-number section: found by key, not by number", 0, 0, false, "Zed", 6, "[nomatch]",
         kFieldValueNoMatch},
        {"an entry that leads elsewhere answers its own record", 0, 1, true, "Smith", 1, "Rome", kFieldValueFound},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        fDefinition->useKeyfieldCase = c.useCase;
        GetMergePrefs().buildRecordNumberSection = c.numbers;
        Open(kPeople);
        if (HasFatalFailure()) return;
        if (c.misdirect) {
            FreeDataFileIndex(&fSession.index);
            std::string bytes = ReadWholeFile(fIndexPath);
            const size_t numbers = static_cast<size_t>(ReadLE(bytes, 1288 + 8 * 3));
            // Record 2 (SMITH) is the second record information of the group of record 1 (Smith).
            ASSERT_EQ(ReadLE(bytes, numbers + 8 * 1), ReadLE(bytes, numbers + 8 * 2));
            PutLE(bytes, numbers + 8 * 1 + 4, ReadLE(bytes, numbers + 8 * 2 + 4));
            WriteWholeFile(fIndexPath, bytes);
            Load();
            if (HasFatalFailure()) return;
        }
        const std::string key = PString(c.key);
        int32_t number = 55;
        bool found = false;
        ASSERT_EQ(FindRecordByKey(&fSession, U(key), nullptr, &number, &found, 0), 0);
        EXPECT_EQ(found, c.want >= 0);
        EXPECT_EQ(number, c.want);
        if (!found) continue;
        RecordRequest request;
        request.recordNumber = number;
        request.link = Link("City");
        const Value read = Read(request);
        fSession.index->lastLocated.held = false;
        request.recordNumber = number;
        const Value fresh = Get(request);
        for (const Value* v : {&read, &fresh}) {
            EXPECT_EQ(v->status, 0);
            EXPECT_EQ(v->result, c.result);
            EXPECT_EQ(v->bytes, c.city);
        }
    }
}

// A data file or an index file cut short in place while a session holds its index loaded: the reads past the
// new end read zeros instead of ending the process, and the lookup that meets them and every lookup after it
// answer the read status of what was cut (7 the data text, 1 the key map, the first section a lookup reads).
TEST_F(RecordLookupTest, AFileCutShortUnderALoadedIndexAnswersItsReadStatus)
{
    for (const bool cutIndex : {false, true}) {
        SCOPED_TRACE(cutIndex ? "index file emptied" : "data file emptied");
        Open(kPeople);
        if (HasFatalFailure()) return;
        RecordRequest request;
        request.recordNumber = 1;
        request.link = Link("City");
        ASSERT_EQ(Read(request).bytes, "Paris");
        const std::string key = PString("Zed");
        int32_t number = -1;
        bool found = false;
        ASSERT_EQ(FindRecordByKey(&fSession, U(key), nullptr, &number, &found, 0), 0);
        ASSERT_TRUE(found);

        fs::resize_file(cutIndex ? fIndexPath : std::string(fSession.index->header.dataFilePath), 0);
        const int16_t cut = cutIndex ? kIndexStatusKeyMapRead : kIndexStatusDataTextRead;
        if (!cutIndex) {
            // Finding a record by key reads only the index, which is whole.
            EXPECT_EQ(FindRecordByKey(&fSession, U(key), nullptr, &number, &found, 0), 0);
            EXPECT_EQ(number, 6);
        } else {
            EXPECT_EQ(FindRecordByKey(&fSession, U(key), nullptr, &number, &found, 0), cut);
            EXPECT_FALSE(found);
            EXPECT_EQ(number, -1);
        }
        request.recordNumber = 6;
        const Value view = Read(request);
        EXPECT_EQ(view.status, cut);
        EXPECT_FALSE(view.block);
        request.recordNumber = 3;
        const Value block = Get(request);
        EXPECT_EQ(block.status, cut);
        EXPECT_FALSE(block.block);
        request.recordNumber = 4;
        EXPECT_EQ(Write(request).status, cut);
        // Every lookup after it answers the same.
        EXPECT_EQ(FindRecordByKey(&fSession, U(key), nullptr, &number, &found, 0), cut);
        EXPECT_FALSE(found);
        int32_t count = 0;
        EXPECT_EQ(GetRecordCount(&fSession, true, &count, 0), cut);
        uint8_t text65[65] = {};
        EXPECT_EQ(GetKeyAtIndex(&fSession, 0, text65, &found, 0), cut);
        EXPECT_FALSE(found);
        FreeDataFileIndex(&fSession.index);
    }
}

// A prefix or suffix whose flag is off is not part of the search text.
TEST_F(RecordLookupTest, CriteriaPrefixAndSuffixCountOnlyWhenOn)
{
    Open(kPeople);
    if (HasFatalFailure()) return;
    SearchCriteria criteria{};
    Put(criteria.prefix, "A-");
    Put(criteria.suffix, "!");
    const std::string withPrefix = PString("A-100"), bare = PString("100");
    int32_t number = 0;
    bool found = false;
    EXPECT_EQ(FindRecordByKey(&fSession, U(withPrefix), &criteria, &number, &found, 0), 0);
    EXPECT_TRUE(found);
    EXPECT_EQ(number, 3);
    EXPECT_EQ(FindRecordByKey(&fSession, U(bare), &criteria, &number, &found, 0), 0);
    EXPECT_FALSE(found);
    EXPECT_EQ(number, -1);
}

// The criteria test within the Smith group (records 1 Paris/x and 2 Rome/empty) and on the qualified record 3.
TEST_F(RecordLookupTest, CriteriaPickTheFirstRecordOfTheGroupThatPasses)
{
    struct Search {
        bool enable;
        const char* field;
        const char* text;
    };
    struct Case {
        const char* why;
        const char* key;
        SearchContext context;
        uint8_t caseSense;
        Search searches[3];
        int32_t want;
    };
    const Case kCases[] = {
        {"context 2: either search holds for record 2 only", "Smith", SearchContext::kOr, 0,
         {{true, "City", "Rome"}, {true, "Note", "nothing"}, {false, "", ""}}, 2},
        {"context 2: the first record for which either holds", "Smith", SearchContext::kOr, 0,
         {{true, "City", "Rome"}, {true, "Note", "x"}, {false, "", ""}}, 1},
        {"context 1: both must hold, no record has both", "Smith", SearchContext::kAnd, 0,
         {{true, "City", "Rome"}, {true, "Note", "x"}, {false, "", ""}}, -1},
        {"context 1: both hold for record 1", "SMITH", SearchContext::kAnd, 0,
         {{true, "city", "PARIS"}, {true, "Note", "X"}, {false, "", ""}}, 1},
        {"context 0 behaves as every search", "Smith", SearchContext::kNone, 0,
         {{true, "City", "Rome"}, {false, "", ""}, {false, "", ""}}, 2},
        {"case sense on: PARIS is not Paris", "Smith", SearchContext::kAnd, 1,
         {{true, "City", "PARIS"}, {false, "", ""}, {false, "", ""}}, -1},
        {"case sense on: Paris is Paris", "Smith", SearchContext::kAnd, 1,
         {{true, "City", "Paris"}, {false, "", ""}, {false, "", ""}}, 1},
        {"an empty field equals an empty text", "Smith", SearchContext::kAnd, 0,
         {{true, "Note", ""}, {false, "", ""}, {false, "", ""}}, 2},
        {"a disabled search is not tested", "Smith", SearchContext::kAnd, 0,
         {{false, "City", "Rome"}, {false, "", ""}, {false, "", ""}}, 1},
        {"no enabled search passes every record", "Smith", SearchContext::kAnd, 0,
         {{false, "", ""}, {false, "", ""}, {false, "", ""}}, 1},
        {"no enabled search with context 2 passes none", "Smith", SearchContext::kOr, 0,
         {{false, "", ""}, {false, "", ""}, {false, "", ""}}, -1},
        {"an unknown field makes its search false", "Smith", SearchContext::kAnd, 0,
         {{true, "Country", ""}, {false, "", ""}, {false, "", ""}}, -1},
        {"an unknown field with context 2 leaves the other search", "Smith", SearchContext::kOr, 0,
         {{true, "Country", "Rome"}, {true, "City", "Rome"}, {false, "", ""}}, 2},
        {"the qualifier is skipped and a doubled one compares once", "A-100", SearchContext::kAnd, 0,
         {{true, "Note", "q\"t"}, {false, "", ""}, {false, "", ""}}, 3},
        {"the raw qualified bytes are not the value", "A-100", SearchContext::kAnd, 0,
         {{true, "Note", "\"q\"\"t\""}, {false, "", ""}, {false, "", ""}}, -1},
        {"a field the record lacks makes its search false", "Lone", SearchContext::kAnd, 0,
         {{true, "City", ""}, {false, "", ""}, {false, "", ""}}, -1},
    };
    Open(kPeople);
    if (HasFatalFailure()) return;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        SearchCriteria criteria{};
        criteria.context = c.context;
        criteria.caseSense = c.caseSense;
        for (int i = 0; i < 3; ++i) {
            criteria.fieldSearches[i].enable = c.searches[i].enable ? 1 : 0;
            Put(criteria.fieldSearches[i].fieldName, c.searches[i].field);
            Put(criteria.fieldSearches[i].searchText, c.searches[i].text);
        }
        const std::string key = PString(c.key);
        int32_t number = 55;
        bool found = false;
        EXPECT_EQ(FindRecordByKey(&fSession, U(key), &criteria, &number, &found, 0), 0);
        EXPECT_EQ(number, c.want);
        EXPECT_EQ(found, c.want >= 0);
    }
}

// Every result code of a field value and the text that comes with it. Texts of the preferences set up in SetUp:
// text set no data "[none]", no match "[nomatch]", bad tag "[badtag]"; picture set no data "[nopic]", no match
// switched off.
TEST_F(RecordLookupTest, FieldValueAnswersEveryResultCode)
{
    struct Case {
        const char* why;
        int32_t record;   // -1: by key
        const char* key;  // by key, or null
        const char* field;  // link field, null: no link
        int16_t stringSet;
        bool utf8;
        int16_t nodata;  // the link's mode
        int16_t wantResult;
        std::string wantBytes;
        bool wantBlock;
        int32_t wantRecord;  // the request's record number afterwards
    };
    const Case kCases[] = {
        {"by number", 1, nullptr, "City", 0, false, 0, 0, "Paris", true, 1},
        {"by number, field names match ignoring case", 1, nullptr, "cItY", 0, false, 0, 0, "Paris", true, 1},
        {"by key: the first record of the group", -1, "SMITH", "City", 0, false, 0, 0, "Paris", true, 1},
        {"by key: the number found is written back", -1, "brown", "Note", 0, false, 0, 0, "y", true, 4},
        {"qualifiers removed, a doubled one kept once", 3, nullptr, "Note", 0, false, 0, 0, "q\"t", true, 3},
        {"values keep the data file's bytes under the UTF-8 flag", 6, nullptr, "City", 0, true, 0, 0, "Z\xE9rich",
         true, 6},
        {"empty field: no data with its text", 2, nullptr, "Note", 0, false, 0, -3, "[none]", true, 2},
        {"empty field in the middle of a record", 4, nullptr, "City", 0, false, 0, -3, "[none]", true, 4},
        {"empty field, link's own text with nodata 3", 2, nullptr, "Note", 0, false, 3, -3, "n/a", true, 2},
        {"a field the record lacks", 5, nullptr, "City", 0, false, 0, -3, "[none]", true, 5},
        {"a field the definition lacks", 1, nullptr, "Country", 0, false, 0, -3, "[none]", true, 1},
        {"no data in the picture set", 2, nullptr, "Note", 1, false, 0, -3, "[nopic]", true, 2},
        {"record 8 of 8 records is no match", 8, nullptr, "City", 0, false, 0, -2, "[nomatch]", true, 8},
        {"a key not in the file is no match", -1, "Nobody", "City", 0, false, 0, -2, "[nomatch]", true, -1},
        {"no match with its text switched off", 99, nullptr, "City", 1, false, 0, -2, "", false, 99},
        {"no link is a bad tag", 1, nullptr, nullptr, 0, false, 0, -1, "[badtag]", true, 1},
        {"a negative number with an empty key asks for nothing", -1, "", "City", 0, false, 0, 0, "", false, -1},
    };
    Open(kPeople);
    if (HasFatalFailure()) return;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        uint8_t key[256] = {};
        if (c.key) Put(key, c.key);
        RecordRequest request;
        request.recordNumber = c.record;
        request.key = c.key ? key : nullptr;
        request.stringSet = c.stringSet;
        if (c.field) {
            ExtractionRecord* link = Link(c.field);
            link->nodata = NoDataOptionFromNumber(c.nodata);
            Put(link->nodatastring, "n/a");
            request.link = link;
        }
        const Value v = Get(request, c.utf8);
        // The same value read as a view.
        request.recordNumber = c.record;
        const Value r = Read(request, c.utf8);
        for (const Value* got : {&v, &r}) {
            EXPECT_EQ(got->status, 0);
            EXPECT_EQ(got->result, c.wantResult);
            EXPECT_EQ(got->bytes, c.wantBytes);
            EXPECT_EQ(got->block, c.wantBlock);
            EXPECT_EQ(got->recordNumber, c.wantRecord);
        }
        // The value written in pieces is the same value with the same result.
        request.recordNumber = c.record;
        const Value w = Write(request, c.utf8);
        EXPECT_EQ(w.status, 0);
        EXPECT_EQ(w.result, c.wantResult);
        EXPECT_EQ(w.bytes, c.wantBytes);
    }
}

// Random requests over random data answer the same through every road: the new block, the pieces, the view, and
// the new block of a second session on the same index that remembers no record between lookups. The data mixes
// empty fields, qualified values with doubled qualifiers, vertical tabs and keys in both cases; the field table
// names a field twice in two cases (the first entry counts); the rounds switch the qualifier, the vertical-tab
// translation and an import translation table on and off.
TEST_F(RecordLookupTest, EveryRoadAnswersTheSameOnRandomRequests)
{
    AddField(4, "Extra");
    AddField(1, "CITY");  // behind City: never found
    std::mt19937 random(1208);
    const std::vector<std::string> keys = {"alpha", "ALPHA", "Beta", "gamma", "G", "delta-7", "Epsilon12345"};
    const auto pick = [&](const std::vector<std::string>& from) { return from[random() % from.size()]; };
    const std::vector<std::string> values = {"", "", "plain", "two words", "\"q\"\"t\"", "\"\"", "a\x0B" "b", "x\xE9y",
                                             "\"lone\"x", "aaa"};
    std::string data;
    const int32_t records = 60;
    for (int32_t r = 0; r < records; ++r) {
        data += pick(keys);
        const int fields = 1 + static_cast<int>(random() % 4);  // some records lack the last fields
        for (int f = 1; f < fields; ++f) data += "," + pick(values);
        data += "\r\n";
    }
    const std::vector<std::string> linkFields = {"Name", "city", "NOTE", "Extra", "extra", "Missing"};
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        fDefinition->textQualifierOn = round % 2 == 0 ? 1 : 0;
        fDefinition->vtTranslationOn = round >= 2 ? 1 : 0;
        Put(fDefinition->vtTranslation, "\\n");
        TranslationTable& import = GetTranslationTableState().importTable;
        import.Reset();
        if (round >= 4) {
            // An import table that turns a into b and drops y.
            Put(import.loadedName, "T");
            import.map[static_cast<uint8_t>('a')] = 'b';
            import.keep[static_cast<uint8_t>('y')] = 0;
        }
        Open(data);
        if (HasFatalFailure()) return;
        DataSourceSession plain;
        std::memset(static_cast<void*>(&plain), 0, sizeof(plain));
        ASSERT_EQ(LoadDataFileIndex(fSession.indexPath, fDefinition.get(), &plain.index, 0), 0);
        ASSERT_NE(plain.index, nullptr);
        int32_t lastFound = 0;
        int found = 0;
        for (int i = 0; i < 400; ++i) {
            ExtractionRecord* link = Link(pick(linkFields));
            link->nodata = random() % 4 == 0 ? NoDataOption::kUseText : link->nodata;
            Put(link->nodatastring, "own");
            std::string key = pick(keys);
            if (random() % 3 == 0) key = OtherASCIICase(key);
            if (random() % 8 == 0) key = "absent";
            const int kind = static_cast<int>(random() % 3);
            const int32_t number = kind == 0 ? -1 : kind == 1 ? lastFound : static_cast<int32_t>(random() % (records + 3));
            const bool keyOut = random() % 2 == 0;
            const bool utf8 = random() % 4 == 0;
            const int16_t stringSet = static_cast<int16_t>(random() % 2);
            SCOPED_TRACE(std::to_string(i) + ": " + (number < 0 ? "key " + key : "record " + std::to_string(number)));
            const auto ask = [&](auto&& road) {
                uint8_t keyText[256] = {};
                Put(keyText, key);
                RecordRequest request;
                request.recordNumber = number;
                request.key = number < 0 || keyOut ? keyText : nullptr;
                request.link = link;
                request.stringSet = stringSet;
                return road(request);
            };
            const Value block = ask([&](RecordRequest& r) { return Get(r, utf8); });
            const Value view = ask([&](RecordRequest& r) { return Read(r, utf8); });
            const Value pieces = ask([&](RecordRequest& r) { return Write(r, utf8); });
            std::swap(plain, fSession);
            fSession.index->lastLocated.held = false;
            const Value fresh = ask([&](RecordRequest& r) { return Get(r, utf8); });
            std::swap(plain, fSession);
            for (const Value* other : {&view, &pieces, &fresh}) {
                EXPECT_EQ(other->status, block.status);
                EXPECT_EQ(other->result, block.result);
                EXPECT_EQ(other->bytes, block.bytes);
                EXPECT_EQ(other->recordNumber, block.recordNumber);
            }
            EXPECT_EQ(view.block, block.block);
            EXPECT_EQ(view.key, block.key);
            EXPECT_EQ(fresh.key, block.key);
            EXPECT_EQ(fresh.block, block.block);
            if (block.result == kFieldValueFound) {
                ++found;
                lastFound = block.recordNumber;
            }
        }
        EXPECT_GT(found, 60);
        FreeDataFileIndex(&plain.index);
    }
    GetTranslationTableState().importTable.Reset();
}

// The field numbers a session remembers belong to its definition: a definition put in its place names the
// fields anew, unless its field table is the same.
TEST_F(RecordLookupTest, ANewDefinitionOfTheSessionNamesTheFieldsAnew)
{
    RecordRequest request = OpenPeopleAndReadTheFirstCity();
    if (HasFatalFailure()) return;
    const FieldNumberTable* made = fSession.index->fieldNumbers;
    ASSERT_NE(made, nullptr);
    // The same definition again (a session acquired anew) keeps them.
    auto again = std::make_unique<RecordDefinition>(*fDefinition);
    SetLoadedIndexDefinition(fSession.index, again.get());
    EXPECT_EQ(fSession.index->fieldNumbers, made);
    // The same name now stands for the third field.
    auto renamed = std::make_unique<RecordDefinition>(*fDefinition);
    for (FieldNameEntry& entry : renamed->fieldNames) {
        if (TextOf(entry.name) == "City") entry.fieldNumber = 3;
    }
    SetLoadedIndexDefinition(fSession.index, renamed.get());
    EXPECT_EQ(fSession.index->fieldNumbers, nullptr);
    request.recordNumber = 1;
    EXPECT_EQ(Read(request).bytes, "x");
    request.recordNumber = 1;
    EXPECT_EQ(Get(request).bytes, "x");
    // Changed in place and given again, the session's own definition names them anew too.
    ASSERT_NE(fSession.index->fieldNumbers, nullptr);
    for (FieldNameEntry& entry : fSession.index->definition.fieldNames) {
        if (TextOf(entry.name) == "City") entry.fieldNumber = 1;
    }
    SetLoadedIndexDefinition(fSession.index, &fSession.index->definition);
    request.recordNumber = 1;
    EXPECT_EQ(Read(request).bytes, "Smith");
}

// A definition given again is taken whole when it differs anywhere a lookup or a later copy could read, at the
// start, in the field table or after it; given unchanged it leaves the copy and its field numbers alone.
TEST_F(RecordLookupTest, TheSessionsCopyOfTheDefinitionTakesEveryChange)
{
    RecordRequest request = OpenPeopleAndReadTheFirstCity();
    if (HasFatalFailure()) return;
    ASSERT_NE(fSession.index->fieldNumbers, nullptr);
    struct Case {
        const char* why;
        void (*change)(RecordDefinition&);
        bool namesAnew;  // the field numbers are dropped
    };
    const Case kCases[] = {
        {"the last update, the first bytes", [](RecordDefinition& d) { d.lastUpdate += 1; }, false},
        {"the name, just before the table", [](RecordDefinition& d) { d.name[1] ^= 1; }, false},
        {"a field added after the last", [](RecordDefinition& d) { (void)InsertFieldName(&d, 9, P("Zip").data()); },
         true},
        {"the key case, just after the table", [](RecordDefinition& d) { d.useKeyfieldCase ^= 1; }, false},
        {"the vertical-tab translation", [](RecordDefinition& d) { d.vtTranslationOn ^= 1; }, false},
        {"a variable link, near the end",
         [](RecordDefinition& d) { d.extractionRecords[kMaxExtractionRecords - 1] = d.extractionRecords[0]; }, false},
        {"the last byte", [](RecordDefinition& d) { reinterpret_cast<uint8_t*>(&d)[sizeof d - 1] ^= 1; }, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        auto same = std::make_unique<RecordDefinition>(fSession.index->definition);
        SetLoadedIndexDefinition(fSession.index, same.get());
        ASSERT_NE(fSession.index->fieldNumbers, nullptr);
        const FieldNumberTable* made = fSession.index->fieldNumbers;
        auto changed = std::make_unique<RecordDefinition>(fSession.index->definition);
        c.change(*changed);
        SetLoadedIndexDefinition(fSession.index, changed.get());
        EXPECT_EQ(std::memcmp(&fSession.index->definition, changed.get(), sizeof(RecordDefinition)), 0);
        EXPECT_EQ(fSession.index->fieldNumbers == nullptr, c.namesAnew);
        if (!c.namesAnew) {
            EXPECT_EQ(fSession.index->fieldNumbers, made);
        }
        request.recordNumber = 1;
        EXPECT_EQ(Read(request).bytes, "Paris");
    }
}

TEST_F(RecordLookupTest, AValueOfAnyLengthIsWrittenThroughABoundedBlock)
{
    // A field of 256 KB whose doubled qualifier falls across the first two pieces of 64 KB: the pieces give the
    // value with the pair made one, and no block larger than a piece is asked for. The whole copy cannot be made.
    const std::string before(kFieldValuePieceSize - 2, 'a');
    const std::string after(3 * kFieldValuePieceSize, 'b');
    Open("K,x,\"" + before + "\"\"" + after + "\"\r\n");
    if (HasFatalFailure()) return;
    RecordRequest request;
    request.recordNumber = 0;
    request.link = Link("Note");
    Faults().FailAbove(static_cast<uint32_t>(kFieldValuePieceSize));
    const Value whole = Get(request);
    EXPECT_EQ(whole.status, kLookupStatusNoMemory);
    request.recordNumber = 0;
    const Value pieces = Write(request);
    Faults().Clear();
    EXPECT_EQ(pieces.status, 0);
    EXPECT_EQ(pieces.result, kFieldValueFound);
    EXPECT_EQ(pieces.bytes.size(), before.size() + 1 + after.size());
    EXPECT_TRUE(pieces.bytes == before + "\"" + after);
    EXPECT_EQ(fPieces, 5) << "four pieces of the value and the last one of the closing qualifier's piece";
}

// Criteria on a field value: wanted but missing is a bad tag before any lookup; given, they narrow the group;
// not wanted, they are ignored.
TEST_F(RecordLookupTest, FieldValueWithCriteria)
{
    Open(kPeople);
    if (HasFatalFailure()) return;
    SearchCriteria criteria{};
    criteria.context = SearchContext::kAnd;
    criteria.prefixOn = 1;
    Put(criteria.prefix, "SM");
    criteria.fieldSearches[0].enable = 1;
    Put(criteria.fieldSearches[0].fieldName, "City");
    Put(criteria.fieldSearches[0].searchText, "rome");
    struct Case {
        const char* why;
        bool wanted;
        bool given;
        const char* key;
        int16_t wantResult;
        std::string wantBytes;
    };
    const Case kCases[] = {
        {"wanted but none given: bad tag", true, false, "ITH", -1, "[badtag]"},
        {"wanted and given: prefix joined, record 2 passes", true, true, "ITH", -3, "[none]"},
        {"given but not wanted: the key alone", false, true, "Smith", 0, "x"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        uint8_t key[256] = {};
        Put(key, c.key);
        RecordRequest request;
        request.key = key;
        request.link = Link("Note");
        request.criteriaWanted = c.wanted;
        request.criteria = c.given ? &criteria : nullptr;
        const Value v = Get(request);
        EXPECT_EQ(v.status, 0);
        EXPECT_EQ(v.result, c.wantResult);
        EXPECT_EQ(v.bytes, c.wantBytes);
    }
}

// A lookup by number hands back its group's key; substitution texts follow the UTF-8 flag.
TEST_F(RecordLookupTest, FieldValueByNumberCopiesKeyAndConvertsTexts)
{
    SetMarker(GetMergePrefs().textMarkers[kMarkerNoData], true, "n\xE9\x80");
    Open(kPeople);
    if (HasFatalFailure()) return;
    uint8_t key[256] = {};
    RecordRequest request;
    request.recordNumber = 2;
    request.key = key;
    request.link = Link("Note");
    // Record 2 (SMITH) lies in the group that carries the key of its first record, Smith.
    Value v = Get(request, true);
    EXPECT_EQ(v.key, "Smith");
    EXPECT_EQ(v.result, -3);
    EXPECT_EQ(v.bytes, "n\xC3\xA9\xE2\x82\xAC") << "é and the euro sign in UTF-8";
    request.recordNumber = 2;
    v = Get(request, false);
    EXPECT_EQ(v.bytes, "n\xE9\x80");
}

// Sessions that cannot answer: nothing, and no failure.
TEST_F(RecordLookupTest, LookupsWithoutIndexAnswerNothing)
{
    RecordRequest request;
    request.recordNumber = 0;
    request.link = Link("City");
    Value v = Get(request);
    EXPECT_EQ(v.status, 0);
    EXPECT_EQ(v.result, 0);
    EXPECT_FALSE(v.block);

    Ptr bytes = reinterpret_cast<Ptr>(1);
    int32_t length = 7;
    int16_t result = 7;
    EXPECT_EQ(GetRecordFieldValue(nullptr, &request, false, &bytes, &length, &result, 0), 0);
    EXPECT_EQ(bytes, nullptr);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(result, 0);

    const std::string key = PString("Smith");
    int32_t number = 5;
    bool found = true;
    EXPECT_EQ(FindRecordByKey(&fSession, U(key), nullptr, &number, &found, 0), 0);
    EXPECT_EQ(number, -1);
    EXPECT_FALSE(found);
    int32_t count = 5;
    EXPECT_EQ(GetRecordCount(&fSession, true, &count, 0), 0);
    EXPECT_EQ(count, 0);
    uint8_t text[65] = {3, 'a', 'b', 'c'};
    EXPECT_EQ(GetKeyAtIndex(&fSession, 0, text, &found, 0), 0);
    EXPECT_FALSE(found);
    EXPECT_EQ(text[0], 0);
}

// Record counts, with and without the empty tail, and without a record-number section.
TEST_F(RecordLookupTest, RecordCountSkipsOnlyTheEmptyTail)
{
    struct Case {
        const char* why;
        std::string data;
        uint8_t numbers;  // record-number section built
        int32_t all;
        int32_t skipping;
    };
    const Case kCases[] = {
        // Records: a,1 / b,2 / empty / empty (the end completes an empty last record).
        {"two empty lines at the end", "a,1\r\nb,2\r\n\r\n", 1, 4, 2},
        // Records: a,1 / empty / c,3 / empty.
        {"an empty record inside is counted", "a,1\r\n\r\nc,3\r\n", 1, 4, 3},
        {"no empty tail", "a,1\r\nb,2", 1, 2, 2},
        {"delimiters alone are no content", "a,1\r\n,\r\n", 1, 3, 1},
        {"every record empty", "\r\n\r\n", 1, 3, 0},
        {"no record-number section", "a,1\r\nb,2\r\nc,3", 0, 0, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        GetMergePrefs().buildRecordNumberSection = c.numbers;
        Open(c.data);
        if (HasFatalFailure()) return;
        int32_t count = -5;
        EXPECT_EQ(GetRecordCount(&fSession, false, &count, 0), 0);
        EXPECT_EQ(count, c.all);
        EXPECT_EQ(GetRecordCount(&fSession, true, &count, 0), 0);
        EXPECT_EQ(count, c.skipping);
    }
}

// Record 5 of a file of three records, and lookups by number without a record-number section.
TEST_F(RecordLookupTest, RecordNumbersOutsideTheFileAreNoMatch)
{
    struct Case {
        const char* why;
        uint8_t numbers;
        int32_t record;
        int16_t wantResult;
        std::string wantBytes;
    };
    const Case kCases[] = {
        {"the last record", 1, 2, 0, "3"},
        {"record 5 of 3", 1, 5, -2, "[nomatch]"},
        {"one past the last", 1, 3, -2, "[nomatch]"},
        {"no record-number section: not found by number", 0, 0, -2, "[nomatch]"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        GetMergePrefs().buildRecordNumberSection = c.numbers;
        Open("a,1\r\nb,2\r\nc,3");
        if (HasFatalFailure()) return;
        RecordRequest request;
        request.recordNumber = c.record;
        request.link = Link("City");
        const Value v = Get(request);
        EXPECT_EQ(v.status, 0);
        EXPECT_EQ(v.result, c.wantResult);
        EXPECT_EQ(v.bytes, c.wantBytes);
    }
}

// Keys by position in key order: A-100, Brown, Lone, Name, Smith (group of Smith and SMITH), Zed, the long key.
TEST_F(RecordLookupTest, KeyAtIndexWalksKeyOrder)
{
    struct Case {
        const char* why;
        int32_t n;
        bool found;
        std::string key;
    };
    const Case kCases[] = {
        {"first key", 0, true, "A-100"},
        {"the group carries its first record's key", 4, true, "Smith"},
        {"Zed before the long key", 5, true, "Zed"},
        {"the long key cut to 64 bytes", 6, true, kLongKey.substr(0, 64)},
        {"past the last key", 7, false, ""},
        {"negative", -1, false, ""},
    };
    Open(kPeople);
    if (HasFatalFailure()) return;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        uint8_t key[65] = {2, 'x', 'y'};
        bool found = !c.found;
        EXPECT_EQ(GetKeyAtIndex(&fSession, c.n, key, &found, 0), 0);
        EXPECT_EQ(found, c.found);
        EXPECT_EQ(TextOf(key), c.key);
    }
}

// Field numbers by name and names by number over a table whose numbers are not its order.
TEST_F(RecordLookupTest, FieldTableLookups)
{
    FieldNameEntry table[kMaxFieldNames] = {};
    table[0].fieldNumber = 4;
    Put(table[0].name, "City");
    table[1].fieldNumber = 1;
    Put(table[1].name, "Name");
    table[2].fieldNumber = 2;
    Put(table[2].name, "Note");
    // Behind the first empty entry nothing counts.
    table[4].fieldNumber = 9;
    Put(table[4].name, "Hidden");

    struct NameCase {
        const char* why;
        std::string name;
        int16_t want;
    };
    const NameCase kNames[] = {
        {"exact", "City", 4},
        {"case ignored", "nOTE", 2},
        {"a prefix is not the name", "Nam", -1},
        {"empty name", "", -1},
        {"behind the first empty entry", "Hidden", -1},
    };
    for (const NameCase& c : kNames) {
        SCOPED_TRACE(c.why);
        const std::string name = PString(c.name);
        int16_t number = 77;
        EXPECT_EQ(FindFieldNumberInTable(table, U(name), &number, 0), 0);
        EXPECT_EQ(number, c.want);
        RecordDefinition definition{};
        std::memcpy(definition.fieldNames, table, sizeof(table));
        EXPECT_EQ(FindFieldNumber(&definition, U(name)), c.want);
    }
    RecordDefinition empty{};
    const std::string city = PString("City");
    EXPECT_EQ(FindFieldNumber(&empty, U(city)), -1);

    struct NumberCase {
        const char* why;
        int16_t number;
        std::string name;
        bool pastEnd;
    };
    const NumberCase kNumbers[] = {
        {"a number in the table", 2, "Note", false},
        {"the highest number", 4, "City", false},
        {"a gap below the highest", 3, "", false},
        {"above every number", 5, "", true},
        {"a number behind the first empty entry does not count", 9, "", true},
        {"zero", 0, "", true},
        {"negative", -3, "", true},
    };
    for (const NumberCase& c : kNumbers) {
        SCOPED_TRACE(c.why);
        uint8_t name[64] = {1, 'x'};
        bool pastEnd = !c.pastEnd;
        EXPECT_EQ(GetFieldNameByNumber(table, c.number, name, &pastEnd, 0), 0);
        EXPECT_EQ(TextOf(name), c.name);
        EXPECT_EQ(pastEnd, c.pastEnd);
    }
}

// The raw comparison of a field against a text. Results by hand from the rules: qualifier bytes skipped (first,
// lone), a doubled one compared once, A to Z folded without the case flag, unsigned byte order.
TEST_F(RecordLookupTest, CompareFieldToTextTable)
{
    struct Case {
        const char* why;
        std::string field;
        std::string text;
        bool caseSensitive;
        bool qualifierOn;
        std::string qualifier;  // length-prefixed
        int want;
    };
    const std::string q = PString("\"");
    const Case kCases[] = {
        {"qualified abc against abc", "\"abc\"", "abc", false, true, q, 0},
        {"qualified abc against ab", "\"abc\"", "ab", false, true, q, 1},
        {"qualified ab against abc", "\"ab\"", "abc", false, true, q, -1},
        {"plain equal", "abc", "abc", false, true, q, 0},
        {"smaller byte", "abc", "abd", false, false, q, -1},
        {"greater byte", "abd", "abc", false, false, q, 1},
        {"doubled qualifier compares once", "\"a\"\"b\"", "a\"b", false, true, q, 0},
        {"a lone qualifier inside is skipped", "ab\"c", "abc", false, true, q, 0},
        {"qualifier off: its bytes compare", "\"abc\"", "abc", false, false, q, -1},
        {"a qualifier of two bytes is not considered", "\"abc\"", "abc", false, true, PString("\"\""), -1},
        {"case folded", "ABC", "abc", false, false, q, 0},
        {"case kept: A sorts before a", "ABC", "abc", true, false, q, -1},
        {"only A to Z fold", "\xC9", "\xE9", false, false, q, -1},
        {"unsigned order", "\xE9", "e", false, false, q, 1},
        {"both empty", "", "", false, true, q, 0},
        {"empty field against a text", "", "a", false, true, q, -1},
        {"only qualifiers against empty", "\"\"", "", false, true, q, 0},
        {"a field against empty text", "a", "", false, true, q, 1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(CompareFieldToText(reinterpret_cast<const uint8_t*>(c.field.data()),
                                     static_cast<int32_t>(c.field.size()),
                                     reinterpret_cast<const uint8_t*>(c.text.data()),
                                     static_cast<int32_t>(c.text.size()), c.caseSensitive, c.qualifierOn,
                                     U(c.qualifier)),
                  c.want);
    }
}

// Copies of length-prefixed texts into blocks, Windows-1252 to UTF-8 by the code page's table.
TEST_F(RecordLookupTest, CopyPStringToBlockAndByteOrderMark)
{
    struct Case {
        const char* why;
        std::string text;
        bool utf8;
        std::string want;
        bool block;
    };
    const Case kCases[] = {
        {"bytes as they are", "a\xE9", false, "a\xE9", true},
        {"e acute in UTF-8", "a\xE9", true, "a\xC3\xA9", true},
        {"the euro sign of 0x80", "\x80", true, "\xE2\x82\xAC", true},
        {"the unassigned 0x81 stays its C1 control", "\x81", true, "\xC2\x81", true},
        {"empty text gives no block", "", true, "", false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        const std::string text = PString(c.text);
        Ptr block = nullptr;
        int32_t length = -1;
        EXPECT_EQ(CopyPStringToBlock(U(text), c.utf8, &block, &length, 0), 0);
        EXPECT_EQ(block != nullptr, c.block);
        EXPECT_EQ(length, static_cast<int32_t>(c.want.size()));
        if (block) {
            EXPECT_EQ(std::string(block, static_cast<size_t>(length)), c.want);
            MemDisposePtr(block);
        }
    }
    const std::string text = PString("abc");
    Ptr block = nullptr;
    int32_t length = 0;
    Faults().FailAllocation(1, false);
    EXPECT_EQ(CopyPStringToBlock(U(text), false, &block, &length, 0), kLookupStatusNoMemory);
    EXPECT_EQ(block, nullptr);
    Faults().Clear();

    struct Mark {
        const char* why;
        std::string bytes;
        bool want;
    };
    const Mark kMarks[] = {
        {"the mark alone", "\xEF\xBB\xBF", true},
        {"the mark and text", "\xEF\xBB\xBF" "abc", true},
        {"two bytes are too few", "\xEF\xBB", false},
        {"another third byte", "\xEF\xBB\xBE", false},
        {"empty", "", false},
    };
    for (const Mark& m : kMarks) {
        SCOPED_TRACE(m.why);
        const auto* first = reinterpret_cast<const uint8_t*>(m.bytes.data());
        EXPECT_EQ(HasUTF8ByteOrderMark(first, first + m.bytes.size()), m.want);
    }
    EXPECT_FALSE(HasUTF8ByteOrderMark(nullptr, nullptr));
}

// Out of memory for a value answers 33 and leaves nothing behind.
TEST_F(RecordLookupTest, FieldValueOutOfMemory)
{
    Open(kPeople);
    if (HasFatalFailure()) return;
    struct Case {
        const char* why;
        int32_t record;
        const char* field;
    };
    const Case kCases[] = {
        {"a field value", 1, "City"},
        {"a substitution text", 2, "Note"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        RecordRequest request;
        request.recordNumber = c.record;
        request.link = Link(c.field);
        Faults().FailAllocation(1, true);
        const Value v = Get(request);
        Faults().Clear();
        EXPECT_EQ(v.status, kLookupStatusNoMemory);
        EXPECT_FALSE(v.block);
    }
    // Read as a view, a value that is the data text's own bytes needs no memory; one that must be cut, or a
    // substitution text, needs room in the buffer.
    const struct {
        const char* why;
        int32_t record;
        const char* field;
        int16_t wantStatus;
        std::string wantBytes;
    } kViews[] = {
        {"the data text's bytes", 1, "City", 0, "Paris"},
        {"a qualified value", 3, "Note", kLookupStatusNoMemory, ""},
        {"a substitution text", 2, "Note", kLookupStatusNoMemory, ""},
    };
    for (const auto& c : kViews) {
        SCOPED_TRACE(c.why);
        FieldValueBuffer fresh;
        RecordRequest request;
        request.recordNumber = c.record;
        request.link = Link(c.field);
        Faults().FailAllocation(1, true);
        const Value v = Read(request, false, &fresh);
        Faults().Clear();
        EXPECT_EQ(v.status, c.wantStatus);
        EXPECT_EQ(v.bytes, c.wantBytes);
    }
}

// A non-zero incoming status is answered unchanged and nothing is looked up.
TEST_F(RecordLookupTest, StatusChainIsKept)
{
    Open(kPeople);
    if (HasFatalFailure()) return;
    const int16_t incoming = 42;
    RecordRequest request;
    request.recordNumber = 1;
    request.link = Link("City");
    Ptr bytes = nullptr;
    int32_t length = 0;
    int16_t result = 5;
    EXPECT_EQ(GetRecordFieldValue(&fSession, &request, false, &bytes, &length, &result, incoming), incoming);
    EXPECT_EQ(bytes, nullptr);
    EXPECT_EQ(result, 5);
    const std::string key = PString("Smith");
    int32_t number = 5;
    bool found = false;
    EXPECT_EQ(FindRecordByKey(&fSession, U(key), nullptr, &number, &found, incoming), incoming);
    EXPECT_EQ(number, 5);
    int32_t count = 5;
    EXPECT_EQ(GetRecordCount(&fSession, false, &count, incoming), incoming);
    EXPECT_EQ(count, 5);
    uint8_t text[65] = {};
    EXPECT_EQ(GetKeyAtIndex(&fSession, 0, text, &found, incoming), incoming);
    EXPECT_FALSE(found);
    int16_t field = 5;
    EXPECT_EQ(FindFieldNumberInTable(fDefinition->fieldNames, U(key), &field, incoming), incoming);
    EXPECT_EQ(field, 5);
    EXPECT_EQ(CopyPStringToBlock(U(key), false, &bytes, &length, incoming), incoming);
    EXPECT_EQ(bytes, nullptr);
}

// An index damaged inside its sections (the file still fits its header) answers the status of the section that
// does not hold, never a value and never a read outside. Data: one record "k,v" (key k), so the sections are:
// key map {0, 10}; key group {0, 36, key k}; record information {36, 1, 0, 3, 0, 2, 1, 1, 1}; record number
// {0, 0}.
TEST_F(RecordLookupTest, DamagedIndexAnswersAStatus)
{
    fDefinition->textQualifierOn = 0;
    Open("k,v");
    if (HasFatalFailure()) return;
    FreeDataFileIndex(&fSession.index);
    const std::string good = ReadWholeFile(fIndexPath);
    ASSERT_GE(good.size(), static_cast<size_t>(kDataFileIndexHeaderSize));
    int32_t sections[4];
    for (int s = 0; s < 4; ++s) sections[s] = ReadLE(good, 1288 + 8 * static_cast<size_t>(s));
    // The undamaged index as worked out above.
    ASSERT_EQ(ReadLE(good, static_cast<size_t>(sections[0]) + 4), 10);
    ASSERT_EQ(ReadLE(good, static_cast<size_t>(sections[2]) + 20), 2);

    struct Case {
        const char* why;
        int section;
        int32_t at;  // byte in the section
        int32_t value;
        bool byteOnly;
        int16_t byKey;     // status of FindRecordByKey("k")
        int16_t keyAt;     // status of GetKeyAtIndex(0)
        int16_t byNumber;  // status of the value of record 0, field City
        int16_t count;     // status of GetRecordCount with the skip flag
    };
    const int16_t groups = kIndexStatusKeyGroupsRead, infos = kIndexStatusRecordInfoRead,
                  text = kIndexStatusDataTextRead, numbers = kIndexStatusRecordNumbersRange;
    const Case kCases[] = {
        {"key group offset outside its section", 0, 0, 1000, false, groups, groups, groups, groups},
        {"key group length below its fixed part", 0, 4, 3, false, groups, groups, groups, groups},
        {"key longer than 64 bytes", 1, 8, 200, true, groups, groups, groups, groups},
        {"group's record informations outside their section", 1, 0, 5000, false, infos, infos, infos, infos},
        {"record past the data text", 2, 8, 100000, false, text, 0, text, text},
        {"field count out of range", 2, 20, 5000, false, infos, 0, infos, infos},
        // Only the value needs the field lengths; the key lookup and the count do not.
        {"field lengths that do not fit the record", 2, 28, 1000, false, 0, 0, infos, 0},
        {"record number's key index out of range", 3, 0, 7, false, 0, 0, numbers, numbers},
        {"record number's offset past its group", 3, 4, 36, false, 0, 0, numbers, numbers},
        {"record number's offset negative", 3, 4, -4, false, 0, 0, numbers, numbers},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        std::string bad = good;
        const size_t at = static_cast<size_t>(sections[c.section] + c.at);
        if (c.byteOnly) {
            bad[at] = static_cast<char>(c.value);
        } else {
            PutLE(bad, at, c.value);
        }
        WriteWholeFile(fIndexPath, bad);
        Load();
        if (HasFatalFailure()) return;

        const std::string key = PString("k");
        int32_t number = 55;
        bool found = false;
        EXPECT_EQ(FindRecordByKey(&fSession, U(key), nullptr, &number, &found, 0), c.byKey);
        EXPECT_EQ(found, c.byKey == 0);
        EXPECT_EQ(number, c.byKey == 0 ? 0 : -1);
        uint8_t text65[65] = {};
        EXPECT_EQ(GetKeyAtIndex(&fSession, 0, text65, &found, 0), c.keyAt);
        EXPECT_EQ(found, c.keyAt == 0);
        RecordRequest request;
        request.recordNumber = 0;
        request.link = Link("City");
        const Value v = Get(request);
        EXPECT_EQ(v.status, c.byNumber);
        EXPECT_FALSE(v.block);
        request.recordNumber = 0;
        const Value r = Read(request);
        EXPECT_EQ(r.status, c.byNumber);
        EXPECT_FALSE(r.block);
        int32_t count = -1;
        EXPECT_EQ(GetRecordCount(&fSession, true, &count, 0), c.count);
        EXPECT_EQ(count, 1) << "the count reached is kept";
    }
}

// ODBC and HTTP sessions answer field values through their companions and count rows through the ODBC
// row-count statement; the companions here are doubles that answer statement and request selectors.
class RecordLookupCompanionTest : public CompanionRequestTest {
protected:
    static constexpr InterfaceID kOdbcCompanion = kOdbcModuleInterface;
    static constexpr InterfaceID kHttpCompanion = kHttpDataModuleInterface;
    // Answers a statement or request with result 0 and the reply text, noting the fragment it was sent.
    BusDouble::Handler Reply(const std::string& text)
    {
        return [this, text](ModuleRequestBlock& block) {
            uint8_t* area = block.replyArea;
            const auto* fragment = static_cast<const char*>(GetAreaPointer(area, CompanionSlotOffset(4)));
            fSent.push_back(std::string(fragment, static_cast<size_t>(GetAreaInt32(area, CompanionSlotOffset(5)))));
            *static_cast<char**>(GetAreaPointer(area, CompanionSlotOffset(10))) = NewTextBlock(text);
            *static_cast<int32_t*>(GetAreaPointer(area, CompanionSlotOffset(11))) = static_cast<int32_t>(text.size());
            SetAreaInt16(area, kCompanionAreaResultOffset, 0);
            block.status = RequestHandled;
        };
    }
    static DataSourceConnection Connection(const std::string& rowCount)
    {
        DataSourceConnection connection{};
        Put(connection.source, "Source");
        connection.environment = reinterpret_cast<void*>(0x10);
        connection.connection = reinterpret_cast<void*>(0x20);
        connection.connected = 1;
        connection.rowCountOn = rowCount.empty() ? 0 : 1;
        Put(connection.rowCount, rowCount);
        return connection;
    }
    std::vector<std::string> fSent;
};

TEST_F(RecordLookupCompanionTest, ConnectionSessionsAskTheirCompanion)
{
    const int64_t liveBefore = LiveBlocks();
    ExtractionRecord link{};
    link.sqlFragment.on = 1;
    Put(link.sqlFragment.text, "SELECT city WHERE k = <SEARCH_KEY>");
    link.reqFragment.on = 1;
    Put(link.reqFragment.text, "/city/<SEARCH_KEY>");
    uint8_t key[256] = {};
    Put(key, "K7");

    struct Case {
        const char* why;
        bool http;
        std::string rowCount;
        std::string wantFragment;  // the link fragment the companion got
        int32_t wantCount;
    };
    const Case kCases[] = {
        {"ODBC: the SQL fragment, then the row-count statement", false, "SELECT COUNT(*)",
         "SELECT city WHERE k = <SEARCH_KEY>", 42},
        {"ODBC without a row count counts 0", false, "", "SELECT city WHERE k = <SEARCH_KEY>", 0},
        {"HTTP: the request fragment; no row count", true, "GET /count", "/city/<SEARCH_KEY>", 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        fSent.clear();
        BusDouble companion(c.http ? kHttpCompanion : kOdbcCompanion);
        ASSERT_TRUE(companion.IsInstalled());
        companion.OnSelector(c.http ? SelectorNumber(HttpDataSelector::kRunREQQuery) : SelectorNumber(OdbcSelector::kSendODBCStatement),
                             Reply("42"));
        DataSourceConnection connection = Connection(c.rowCount);
        DataSourceSession session;
        std::memset(static_cast<void*>(&session), 0, sizeof(session));
        (c.http ? session.httpConnection : session.odbcConnection) = &connection;

        RecordRequest request;
        request.key = key;
        request.link = &link;
        Ptr bytes = nullptr;
        int32_t length = 0;
        int16_t result = 99;
        EXPECT_EQ(GetRecordFieldValue(&session, &request, false, &bytes, &length, &result, 0), 0);
        EXPECT_EQ(result, 0);
        EXPECT_EQ(BlockOf(bytes).substr(0, static_cast<size_t>(length)), "42");
        MemDisposePtr(bytes);
        ASSERT_EQ(fSent.size(), 1u);
        EXPECT_EQ(fSent[0], c.wantFragment);
        {
            // Read as a view, the companion's block is held by the buffer until its next read or its end.
            FieldValueBuffer buffer;
            FieldValueView view;
            result = 99;
            EXPECT_EQ(ReadRecordFieldValue(&session, &request, false, buffer, &view, &result, 0), 0);
            EXPECT_EQ(result, 0);
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(view.bytes), static_cast<size_t>(view.length)), "42");
            EXPECT_EQ(ReadRecordFieldValue(&session, &request, false, buffer, &view, &result, 0), 0);
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(view.bytes), static_cast<size_t>(view.length)), "42");
            ASSERT_EQ(fSent.size(), 3u);
            fSent.resize(1);
        }

        int32_t count = -1;
        EXPECT_EQ(GetRecordCount(&session, false, &count, 0), 0);
        EXPECT_EQ(count, c.wantCount);
        EXPECT_EQ(fSent.size(), c.wantCount != 0 ? 2u : 1u) << "a row count is asked only when there is one";
        if (fSent.size() == 2) {
            EXPECT_EQ(fSent[1], c.rowCount);
        }
    }
    EXPECT_EQ(LiveBlocks(), liveBefore);
}

}  // namespace RecordLookupTestFile
