// SQL and request fragments: the placeholder list taken from a record request, what a field-value request
// sends to the ODBC and HTTP companions (the fragments as they are, the values as separate entries), how each
// companion result becomes a value or a result code with its substitution text, the import translation of a
// reply, prologues and epilogues with their questions, and the row-count statement.
#include "main/datasource/RequestFragments.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "common/bus/HttpDataRequests.h"
#include "common/bus/OdbcRequests.h"
#include "common/bus/ModuleRequest.h"
#include "host/testing/BusDouble.h"
#include "main/datasource/TranslationTables.h"
#include "main/datasource/tests/DataSourceTestSupport.h"
#include "main/foundation/LumenfieldIDs.h"
#include "main/foundation/MergePrefs.h"
#include "main/foundation/MergeRunResult.h"

namespace RequestFragmentsTestFile {

namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

// A null pointer, a zero length and a negative length all become an empty string. The result alone
// therefore cannot tell a missing text from an empty one; a caller that needs the difference must
// look at the pointer itself.
std::string Text(const char* bytes, int32_t length)
{
    return bytes && length > 0 ? std::string(bytes, static_cast<size_t>(length)) : std::string();
}

// Copies each name and value by its own length, since the entries are pointer and length pairs.
// The copy stays usable after the request's memory is gone. A null array gives an empty list
// whatever the count says.
Entries EntriesOf(const HTTPPlaceholderValue* entries, int32_t count)
{
    Entries out;
    for (int32_t i = 0; entries && i < count; ++i) {
        out.emplace_back(Text(entries[i].name, entries[i].nameLength), Text(entries[i].value, entries[i].valueLength));
    }
    return out;
}

// What a companion saw of one statement or request.
struct SeenStatement {
    // The two handles are kept as plain numbers. The fixture fills them with made-up values that
    // point at nothing, so they may be compared but never dereferenced.
    uint64_t environment = 0;
    uint64_t connection = 0;
    std::string source;
    std::string fragment;
    // Recorded apart from the text because a null second fragment and an empty one both end up as
    // an empty string in second.
    bool hasSecond = false;
    std::string second;
    Entries placeholders;
};

// A double of the ODBC (selector 810) or HTTP (860) companion's statement: it records what it was sent and
// answers a result with a reply made of a new block of the memory service (none when reply is null).
struct StatementDouble {
    // The handler captures this, so the double must stay where it was built and must not be copied
    // while its bus is in use. It reads handled, result, reply and replyLength at the moment a
    // statement arrives, which is why a test can build the double first and set those fields
    // afterwards.
    StatementDouble(bool http) : bus(http ? kHttpCompanionInterface : kOdbcCompanionInterface)
    {
        // The two companions differ here only in interface and selector number. The handler reads
        // the same slots for both, so a change to the slot layout of one request kind would need a
        // handler of its own.
        const int32_t statement = http ? SelectorNumber(HttpDataSelector::kRunREQQuery)
                                       : SelectorNumber(OdbcSelector::kSendODBCStatement);
        bus.OnSelector(statement, [this](ModuleRequestBlock& block) {
            // Returning before anything is touched plays an absent companion: no status is set and
            // nothing is added to seen. An empty seen can therefore also mean that a statement was
            // sent and nobody took it.
            if (!handled) return;
            uint8_t* area = block.replyArea;
            SeenStatement s;
            // Slots 0 and 1 carry the handles. Then come pairs of pointer and length: 2 and 3 the
            // source, 4 and 5 the fragment, 6 and 7 the optional second fragment, 8 and 9 the
            // entries and their count. Slots 10 and 11 hold the addresses where the reply pointer
            // and its length are to be written.
            s.environment = reinterpret_cast<uintptr_t>(GetAreaPointer(area, CompanionSlotOffset(0)));
            s.connection = reinterpret_cast<uintptr_t>(GetAreaPointer(area, CompanionSlotOffset(1)));
            s.source = Text(static_cast<const char*>(GetAreaPointer(area, CompanionSlotOffset(2))),
                            GetAreaInt32(area, CompanionSlotOffset(3)));
            s.fragment = Text(static_cast<const char*>(GetAreaPointer(area, CompanionSlotOffset(4))),
                              GetAreaInt32(area, CompanionSlotOffset(5)));
            const auto* second = static_cast<const char*>(GetAreaPointer(area, CompanionSlotOffset(6)));
            s.hasSecond = second != nullptr;
            s.second = Text(second, GetAreaInt32(area, CompanionSlotOffset(7)));
            s.placeholders =
                EntriesOf(static_cast<const HTTPPlaceholderValue*>(GetAreaPointer(area, CompanionSlotOffset(8))),
                          GetAreaInt32(area, CompanionSlotOffset(9)));
            // Stored before the reply is made, so a statement that ends in an error result is
            // recorded as well.
            seen.push_back(s);
            auto** out = static_cast<char**>(GetAreaPointer(area, CompanionSlotOffset(10)));
            auto* outLength = static_cast<int32_t*>(GetAreaPointer(area, CompanionSlotOffset(11)));
            // A null reply leaves the caller's two output variables untouched, while an empty
            // string writes a block of size zero and a length of 0. The reply is written whatever
            // the result is, so a test can combine an error result with reply bytes.
            if (reply) {
                const std::string text = reply;
                // The block is exactly as long as the text and has no closing zero, so the reader
                // has to go by the length.
                Ptr made = MemNewPtr(static_cast<uint32_t>(text.size()));
                // An empty text skips the copy because memcpy requires valid pointers even for
                // zero bytes, and a block of size zero need not have one.
                if (!text.empty()) std::memcpy(made, text.data(), text.size());
                *out = made;
                *outLength = replyLength >= 0 ? replyLength : static_cast<int32_t>(text.size());
            }
            // The companion's own result goes into the reply area, while block.status says only
            // that somebody took the request. An error result is still a handled request, and the
            // tests expect different outcomes for the two.
            SetAreaInt16(area, 2, result);
            block.status = RequestHandled;
        });
    }
    BusDouble bus;
    std::vector<SeenStatement> seen;
    bool handled = true;
    int16_t result = 0;
    const char* reply = nullptr;
    int32_t replyLength = -1;  // -1: the reply's own length
};

using FetchProc = int16_t (*)(DataSourceConnection*, RecordRequest*, bool, Ptr*, int32_t*, int16_t*, int16_t);
using RunProc = int16_t (*)(DataSourceConnection*, AcquireResult*, uint8_t*, int16_t);

}  // namespace

class RequestFragmentsTest : public LinkedHostTest {
protected:
    // Each test starts with marker texts for both string sets, a connected source and a link whose
    // SQL and request fragments are both on. The same request can therefore go through either
    // branch, and a test changes only what it is about.
    void SetUp() override
    {
        LinkedHostTest::SetUp();
        // A fatal assertion in the base SetUp leaves only that function, so without this check the
        // code below would go on with a host that was not set up.
        if (HasFatalFailure()) return;
        MergePrefsRecord& prefs = GetMergePrefs();
        const std::pair<int, const char*> texts[] = {
            {kMarkerNoData, "NODATA"}, {kMarkerNoMatch, "NOMATCH"}, {kMarkerBadTag, "BADTAG"}};
        // The picture texts get a prefix so that a returned text shows which set it came from:
        // NOMATCH is the text set, PIC-NOMATCH the picture set.
        for (const auto& [marker, text] : texts) {
            prefs.textMarkers[marker].enabled = 1;
            Put(prefs.textMarkers[marker].text, text);
            prefs.pictureMarkers[marker].enabled = 1;
            Put(prefs.pictureMarkers[marker].text, std::string("PIC-") + text);
        }

        std::memset(&fConnection, 0, sizeof fConnection);
        Put(fConnection.source, "sales");
        fConnection.environment = reinterpret_cast<void*>(0xE1);
        fConnection.connection = reinterpret_cast<void*>(0xC2);
        fConnection.connected = 1;

        std::memset(&fLink, 0, sizeof fLink);
        Put(fLink.name, "Name");
        fLink.sqlFragment.on = 1;
        Put(fLink.sqlFragment.text, "SELECT name FROM people WHERE id = <SEARCH_KEY>");
        fLink.reqFragment.on = 1;
        Put(fLink.reqFragment.text, "/people/<SEARCH_KEY>/name");
        std::memset(&fCriteria, 0, sizeof fCriteria);
        Put(fCriteria.name, "ByRegion");
        // The request holds only a pointer into this vector, so the vector is a member that lives
        // as long as the request. A test that assigns a new key must set fRequest.key again.
        fKey = P("K7");
        fRequest = RecordRequest{};
        fRequest.recordNumber = 12;
        fRequest.key = fKey.data();
        fRequest.link = &fLink;
    }
    // Fetches through the ODBC or HTTP branch; the value's bytes come back as text.
    int16_t Fetch(bool http, int16_t* code, std::string* value, bool* hasBytes = nullptr)
    {
        Ptr bytes = nullptr;
        // Starts at a value no fetch should leave, so the check for 0 below proves that the length
        // is written even when no bytes come back.
        int32_t length = -1;
        const FetchProc fetch = http ? FetchHTTPFieldValue : FetchODBCFieldValue;
        // The last argument is the incoming status; 0 lets the fetch run.
        const int16_t status = fetch(&fConnection, &fRequest, false, &bytes, &length, code, 0);
        if (hasBytes) *hasBytes = bytes != nullptr;
        *value = bytes ? std::string(bytes, static_cast<size_t>(length)) : std::string();
        // The returned block belongs to the caller. Its bytes were copied into value above, so it
        // can be disposed of here.
        if (bytes) {
            EXPECT_EQ(MemGetPtrSize(bytes), length) << "the block holds the value and nothing after it";
            MemDisposePtr(bytes);
        } else {
            EXPECT_EQ(length, 0);
        }
        return status;
    }

    DataSourceConnection fConnection;
    ExtractionRecord fLink;
    SearchCriteria fCriteria;
    std::vector<uint8_t> fKey;
    RecordRequest fRequest;
};

// ---- The placeholder list

TEST_F(RequestFragmentsTest, ThePlaceholderListHoldsTheGivenValuesInItsOrder)
{
    // The requests keep bare pointers into these vectors and the case lambdas capture them by
    // reference, so they have to outlive the loop at the end of the test.
    const std::vector<uint8_t> doc = P("Doc"), ddf = P("Mailing"), link = P("Name"), criteria = P("ByRegion"),
                               style = P("Plain"), page = P("A-Master"), number = P("3"), n1 = P("one"),
                               n2 = P("two"), n3 = P("three");
    // Pairs (Region, North) and (Team, B), then an empty name.
    const std::vector<uint8_t> tree = {6, 'R', 'e', 'g', 'i', 'o', 'n', 5, 'N', 'o', 'r', 't', 'h',
                                       4, 'T', 'e', 'a', 'm', 1, 'B', 0};
    // Each case changes a fresh request that already has record number 12 and key K7. The whole
    // list is compared, so an entry too many or one out of order fails just like a missing one.
    struct Case {
        const char* why;
        std::function<void(RecordRequest&, SearchCriteria&)> setUp;
        Entries want;
    };
    const Case cases[] = {
        {"no criteria, record 12, key K7 and a document name: four entries",
         [&](RecordRequest& r, SearchCriteria&) { r.documentName = doc.data(); },
         {{"<SEARCH_KEY>", "K7"}, {"<RECORD_NUMBER>", "12"}, {"<SEQUENCE_NUMBER>", "K7"}, {"<DOC_NAME>", "Doc"}}},
        {"a criteria prefix A- with the suffix off: A-K7, the sequence number stays K7",
         [&](RecordRequest& r, SearchCriteria& c) {
             r.criteriaWanted = true;
             r.criteria = &c;
             c.prefixOn = 1;
             Put(c.prefix, "A-");
             // The suffix text is filled in while its switch stays off, which shows that the
             // switch decides and not the presence of a text.
             Put(c.suffix, "-Z");
         },
         {{"<SEARCH_KEY>", "A-K7"}, {"<RECORD_NUMBER>", "12"}, {"<SEQUENCE_NUMBER>", "K7"}}},
        {"prefix and suffix on", [&](RecordRequest& r, SearchCriteria& c) {
             r.criteriaWanted = true;
             r.criteria = &c;
             c.prefixOn = c.suffixOn = 1;
             Put(c.prefix, "A-");
             Put(c.suffix, "-Z");
         },
         {{"<SEARCH_KEY>", "A-K7-Z"}, {"<RECORD_NUMBER>", "12"}, {"<SEQUENCE_NUMBER>", "K7"}}},
        {"criteria given but not wanted: the bare key", [&](RecordRequest& r, SearchCriteria& c) {
             r.criteria = &c;
             c.prefixOn = 1;
             Put(c.prefix, "A-");
         },
         {{"<SEARCH_KEY>", "K7"}, {"<RECORD_NUMBER>", "12"}, {"<SEQUENCE_NUMBER>", "K7"}}},
        {"a record asked by key: record number -1 and no key text", [&](RecordRequest& r, SearchCriteria&) {
             r.recordNumber = -1;
             // A null key does not drop its entries: search key and sequence number stay in the
             // list with empty values, so the first three entries keep their places.
             r.key = nullptr;
         },
         {{"<SEARCH_KEY>", ""}, {"<RECORD_NUMBER>", "-1"}, {"<SEQUENCE_NUMBER>", ""}}},
        {"every value given, in the list's order", [&](RecordRequest& r, SearchCriteria&) {
             r.definitionName = ddf.data();
             // This one name feeds two entries, the extraction record name and the variable link
             // name, which is why both are expected to be "Name".
             r.linkName = link.data();
             r.criteriaName = criteria.data();
             r.styleName = style.data();
             r.documentName = doc.data();
             r.pageName = page.data();
             r.pageNumber = number.data();
             r.notes1 = n1.data();
             r.notes2 = n2.data();
             r.notes3 = n3.data();
             // Each name and value in the tree is a length byte followed by that many characters.
             // The bytes 6, Region, 5, North become "Region:North;", then 4, Team, 1, B add
             // "Team:B;", and the zero length ends the walk.
             r.labelTreeNode = tree.data();
         },
         {{"<SEARCH_KEY>", "K7"},
          {"<RECORD_NUMBER>", "12"},
          {"<SEQUENCE_NUMBER>", "K7"},
          {"<DDF_NAME>", "Mailing"},
          {"<EXTRACTION_RECORD_NAME>", "Name"},
          {"<VARIABLE_LINK_NAME>", "Name"},
          {"<SEARCH_CRITERIA_NAME>", "ByRegion"},
          {"<STYLE_RECORD_NAME>", "Plain"},
          {"<DOC_NAME>", "Doc"},
          {"<PAGE_NAME>", "A-Master"},
          {"<PAGE_NUMBER>", "3"},
          {"<NOTES_FIELD_1>", "one"},
          {"<NOTES_FIELD_2>", "two"},
          {"<NOTES_FIELD_3>", "three"},
          {"<LABEL_TREE_NODE>", "Region:North;Team:B;"}}},
        {"the style record name comes only with the criteria name", [&](RecordRequest& r, SearchCriteria&) {
             r.styleName = style.data();
         },
         {{"<SEARCH_KEY>", "K7"}, {"<RECORD_NUMBER>", "12"}, {"<SEQUENCE_NUMBER>", "K7"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // A new request is used instead of the fixture's, so nothing set by one case can reach the
        // next.
        RecordRequest request;
        request.recordNumber = 12;
        request.key = fKey.data();
        SearchCriteria criteria{};
        c.setUp(request, criteria);
        PlaceholderList list;
        BuildPlaceholderList(request, &list);
        EXPECT_EQ(EntriesOf(list.entries, list.count), c.want);
    }
}

TEST_F(RequestFragmentsTest, AnOverlongLabelTreeIsCutAt1023Bytes)
{
    // Eight pairs of a 60-byte name and a 60-byte value: 8 * 122 = 976 bytes fit, the ninth pair is cut.
    std::vector<uint8_t> tree;
    std::string expected;
    for (int i = 0; i < 9; ++i) {
        const std::string name(60, static_cast<char>('a' + i));
        const std::string value(60, static_cast<char>('A' + i));
        tree.push_back(60);
        tree.insert(tree.end(), name.begin(), name.end());
        tree.push_back(60);
        tree.insert(tree.end(), value.begin(), value.end());
        // One pair takes 60 + 1 + 60 + 1 = 122 bytes as text, counting the colon and the
        // semicolon.
        expected += name + ":" + value + ";";
    }
    // The empty name marks the end of the tree. Without it a reader would run on past the last
    // pair.
    tree.push_back(0);
    RecordRequest request;
    request.labelTreeNode = tree.data();
    PlaceholderList list;
    BuildPlaceholderList(request, &list);
    const Entries got = EntriesOf(list.entries, list.count);
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.back().first, "<LABEL_TREE_NODE>");
    // All nine pairs would be 1098 bytes. After the 976 bytes of the first eight, 47 bytes are
    // left, so the text ends within the ninth name, before its colon.
    EXPECT_EQ(got.back().second, expected.substr(0, 1023));
}

// ---- Fetching a value

TEST_F(RequestFragmentsTest, ValuesReachTheCompanionAsEntriesNeverPastedIntoTheFragment)
{
    // The key contains quotes and SQL words so that pasting would show. The fragment must still
    // read <SEARCH_KEY> and the key must arrive unchanged as an entry's value.
    const std::string hostileKey = "K7' OR '1'='1";
    fKey = P(hostileKey);
    // The assignment above gave the vector new contents and possibly a new buffer, so the pointer
    // is taken again.
    fRequest.key = fKey.data();
    fRequest.criteriaWanted = true;
    fRequest.criteria = &fCriteria;
    fCriteria.sqlFragment.on = 1;
    Put(fCriteria.sqlFragment.text, "AND region = <DOC_NAME>");
    // The request fragment is off but has a text, so the HTTP round proves that an unused second
    // fragment arrives as a null pointer.
    fCriteria.reqFragment.on = 0;
    Put(fCriteria.reqFragment.text, "?region=<DOC_NAME>");
    for (bool http : {false, true}) {
        SCOPED_TRACE(http ? "HTTP" : "ODBC");
        StatementDouble companion(http);
        companion.reply = "Ann";
        // A start value that no fetch is expected to give, so that a code of 0 is known to have
        // been written.
        int16_t code = 99;
        std::string value;
        ASSERT_EQ(Fetch(http, &code, &value), 0);
        EXPECT_EQ(code, 0);
        EXPECT_EQ(value, "Ann");
        ASSERT_EQ(companion.seen.size(), 1u);
        const SeenStatement& s = companion.seen[0];
        EXPECT_EQ(s.environment, 0xE1u);
        EXPECT_EQ(s.connection, 0xC2u);
        EXPECT_EQ(s.source, "sales");
        EXPECT_EQ(s.fragment, http ? "/people/<SEARCH_KEY>/name" : "SELECT name FROM people WHERE id = <SEARCH_KEY>");
        // The criteria's fragment goes along only when it is on.
        EXPECT_EQ(s.hasSecond, !http);
        EXPECT_EQ(s.second, http ? "" : "AND region = <DOC_NAME>");
        // Only three entries come although the request has a link with a name: the list takes the
        // link's name from linkName, which is not set here. No document name is given either, so
        // <DOC_NAME> in the second fragment travels without an entry.
        EXPECT_EQ(s.placeholders, (Entries{{"<SEARCH_KEY>", hostileKey},
                                           {"<RECORD_NUMBER>", "12"},
                                           {"<SEQUENCE_NUMBER>", hostileKey}}));
    }
}

TEST_F(RequestFragmentsTest, EveryCompanionResultHasItsResultCodeAndText)
{
    // The status is what the fetch returns and the code is what it reports about the value. A
    // missing match is a code with status 0, while an unexpected result or an absent companion is
    // a status, 285 for ODBC and 368 for HTTP, with the code set to 0. A code of 0 therefore means
    // a value only when the status is 0 too.
    struct Case {
        const char* why;
        bool http;
        bool handled;
        int16_t result;
        const char* reply;
        int16_t status;
        int16_t code;
        const char* value;  // null: no bytes
    };
    // The two companions have separate number ranges. -9012 is "no match" from ODBC but an unknown
    // result from HTTP, and -9044 is an error for ODBC although -10044 is a known code for HTTP.
    // The -9043 case also supplies reply bytes, to show that they are not passed on.
    const Case cases[] = {
        {"ODBC value", false, true, 0, "Ann", 0, 0, "Ann"},
        {"ODBC empty reply: no data", false, true, 0, "", 0, -3, "NODATA"},
        {"ODBC no reply at all: no data", false, true, 0, nullptr, 0, -3, "NODATA"},
        {"ODBC -9012: no match", false, true, -9012, nullptr, 0, -2, "NOMATCH"},
        {"ODBC -9009: bad tag", false, true, -9009, nullptr, 0, -1, "BADTAG"},
        {"ODBC -9041: bad tag", false, true, -9041, nullptr, 0, -1, "BADTAG"},
        {"ODBC -9042: bad tag", false, true, -9042, nullptr, 0, -1, "BADTAG"},
        {"ODBC -9043: no text", false, true, -9043, "ignored", 0, -6, nullptr},
        {"ODBC any other result", false, true, -9044, nullptr, 285, 0, nullptr},
        {"ODBC companion absent", false, false, 0, nullptr, 285, 0, nullptr},
        {"HTTP value", true, true, 0, "Ann", 0, 0, "Ann"},
        {"HTTP empty reply: no data", true, true, 0, "", 0, -3, "NODATA"},
        {"HTTP -10012: no match", true, true, -10012, nullptr, 0, -2, "NOMATCH"},
        {"HTTP -10009: bad tag", true, true, -10009, nullptr, 0, -1, "BADTAG"},
        {"HTTP -10041: bad tag", true, true, -10041, nullptr, 0, -1, "BADTAG"},
        {"HTTP -10042: bad tag", true, true, -10042, nullptr, 0, -1, "BADTAG"},
        {"HTTP -10043: no text", true, true, -10043, nullptr, 0, -6, nullptr},
        {"HTTP -10044: no text", true, true, -10044, nullptr, 0, -6, nullptr},
        {"HTTP -10047: no text", true, true, -10047, nullptr, 0, -6, nullptr},
        {"HTTP any other result", true, true, -9012, nullptr, 368, 0, nullptr},
        {"HTTP companion absent", true, false, 0, nullptr, 368, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        StatementDouble companion(c.http);
        companion.handled = c.handled;
        companion.result = c.result;
        companion.reply = c.reply;
        int16_t code = 99;
        std::string value;
        bool hasBytes = true;
        EXPECT_EQ(Fetch(c.http, &code, &value, &hasBytes), c.status);
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(hasBytes, c.value != nullptr);
        // The guard is needed because comparing a string with a null character pointer is
        // undefined.
        if (c.value) {
            EXPECT_EQ(value, c.value);
        }
    }
}

TEST_F(RequestFragmentsTest, SubstitutionTextsFollowTheStringSetAndTheLinksOwnNoDataText)
{
    struct Case {
        const char* why;
        int16_t stringSet;
        bool fragmentOn;
        int16_t nodataMode;
        const char* reply;
        int16_t result;
        int16_t code;
        const char* value;
        // The count of statements seen separates an outcome decided before sending from one that
        // follows the companion's answer.
        size_t requests;
    };
    const Case cases[] = {
        {"a link whose fragment is off is a bad tag, nothing is sent", 0, false, 0, "x", 0, -1, "BADTAG", 0},
        {"the picture set's text", 1, true, 0, nullptr, -9012, -2, "PIC-NOMATCH", 1},
        {"the link's own no-data text with its nodata mode 3", 0, true, 3, "", 0, -3, "nothing here", 1},
        {"nodata mode 2 takes the set's text", 0, true, 2, "", 0, -3, "NODATA", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        StatementDouble companion(false);
        companion.reply = c.reply;
        companion.result = c.result;
        fLink.sqlFragment.on = c.fragmentOn;
        fLink.nodata = NoDataOptionFromNumber(c.nodataMode);
        // The link's own text is present in every case, so only the nodata mode decides whether it
        // is used: mode 3 returns it, mode 2 returns the set's text.
        Put(fLink.nodatastring, "nothing here");
        fRequest.stringSet = c.stringSet;
        int16_t code = 99;
        std::string value;
        // Even the bad tag and the missing match return status 0, because a substitution text
        // counts as a completed fetch.
        EXPECT_EQ(Fetch(false, &code, &value), 0);
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(companion.seen.size(), c.requests);
    }

    // Without a link there is nothing to fetch; with the bad-tag text switched off no bytes come back.
    GetMergePrefs().textMarkers[kMarkerBadTag].enabled = 0;
    // Set 0 takes the text markers, the set whose bad-tag text has just been switched off.
    fRequest.stringSet = 0;
    fRequest.link = nullptr;
    int16_t code = 99;
    std::string value;
    bool hasBytes = true;
    // No companion double is alive at this point. An HTTP request sent now would end in status
    // 368, so the 0 also shows that nothing was sent.
    EXPECT_EQ(Fetch(true, &code, &value, &hasBytes), 0);
    EXPECT_EQ(code, -1);
    EXPECT_FALSE(hasBytes);
}

TEST_F(RequestFragmentsTest, TheReplyPassesThroughTheImportTable)
{
    // The import table maps a to A and deletes x.
    TranslationTable& table = GetTranslationTableState().importTable;
    // The table is shared state reached through a reference, so it is reset before the two changes
    // and the fetch sees them directly.
    table.Reset();
    table.map[static_cast<uint8_t>('a')] = 'A';
    table.keep[static_cast<uint8_t>('x')] = 0;
    Put(table.loadedName, "T");
    struct Case {
        const char* why;
        const char* reply;
        int32_t replyLength;
        int16_t code;
        const char* value;
    };
    // The test for an empty value comes after the translation: "xxx" arrives with three bytes,
    // loses them all and then counts as no data.
    const Case cases[] = {
        {"translated", "banana", -1, 0, "bAnAnA"},
        {"a reply the table empties is no data", "xxx", -1, -3, "NODATA"},
        {"a length past the reply's block is cut to the block", "ab", 4000, 0, "Ab"},
    };
    for (bool http : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(http ? "HTTP: " : "ODBC: ") + c.why);
            StatementDouble companion(http);
            companion.reply = c.reply;
            // In the last case the companion claims 4000 bytes for a block of 2. The block's real
            // size limits the read, so "ab" becomes "Ab" and nothing beyond the block is touched.
            companion.replyLength = c.replyLength;
            int16_t code = 99;
            std::string value;
            EXPECT_EQ(Fetch(http, &code, &value), 0);
            EXPECT_EQ(code, c.code);
            EXPECT_EQ(value, c.value);
        }
    }
}

TEST_F(RequestFragmentsTest, AnIncomingStatusSendsNothing)
{
    StatementDouble companion(false);
    // This address is no real block, so a fetch that is stopped by its incoming status must
    // neither read nor dispose of it.
    Ptr bytes = reinterpret_cast<Ptr>(1);
    int32_t length = 5;
    int16_t code = 5;
    EXPECT_EQ(FetchODBCFieldValue(&fConnection, &fRequest, false, &bytes, &length, &code, 12), 12);
    // The prologue is switched on and has a text, so the incoming status is the only reason left
    // for not sending it.
    fConnection.prologueOn = 1;
    Put(fConnection.prologue, "SET A");
    AcquireResult prologue = AcquireResult::kReady;
    EXPECT_EQ(RunSQLPrologue(&fConnection, &prologue, nullptr, 12), 12);
    int32_t count = 0;
    EXPECT_EQ(RunSQLRowCount(&fConnection, &count, 12), 12);
    EXPECT_TRUE(companion.seen.empty());
}

// ---- Prologues, epilogues, the row count

TEST_F(RequestFragmentsTest, ProloguesAndEpiloguesRunOnceAndAFailureIsAskedAbout)
{
    struct Kind {
        const char* why;
        bool http;
        bool prologue;
        // The four procedures share one signature, so a single loop can run them all. The prologue
        // flag then picks which fields of the connection are filled and checked.
        RunProc run;
        const char* question;
    };
    const Kind kinds[] = {
        {"SQL prologue", false, true, RunSQLPrologue, "SQL prologue \"STMT\" failed"},
        {"SQL epilogue", false, false, RunSQLEpilogue, "SQL epilogue \"STMT\" failed"},
        {"REQ prologue", true, true, RunREQPrologue, "request prologue \"STMT\" failed"},
        {"REQ epilogue", true, false, RunREQEpilogue, "request epilogue \"STMT\" failed"},
    };
    struct Case {
        const char* why;
        bool handled;
        int16_t result;
        int answer;  // 0: no question
        AcquireResult code;
        bool done;
    };
    // The return status is 0 in each case and the outcome is in the code. A failure leaves the
    // done flag clear even when the user chooses to go on, so only a success marks the statement
    // as run.
    const Case cases[] = {
        {"succeeds: done", true, 0, 0, AcquireResult::kReady, true},
        {"fails, the user goes on", true, -1, kYes, AcquireResult::kWentOn, false},
        {"fails, the user stops", true, -1, kNo, AcquireResult::kDeclined, false},
        {"nobody answers, the user stops", false, 0, kNo, AcquireResult::kDeclined, false},
    };
    for (const Kind& k : kinds) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(k.why) + ": " + c.why);
            StatementDouble companion(k.http);
            companion.handled = c.handled;
            companion.result = c.result;
            companion.reply = "reply";
            // Each case works on a copy, because a successful run sets the done flag and would
            // keep the next case from sending anything.
            DataSourceConnection connection = fConnection;
            (k.prologue ? connection.prologueOn : connection.epilogueOn) = 1;
            Put(k.prologue ? connection.prologue : connection.epilogue, "STMT");
            // The answer has to be registered before the run, since the question comes up while
            // the procedure is working.
            if (c.answer) UI().ExpectAlert(k.question, c.answer);
            uint8_t log[256] = {};
            Put(log, "before. ");
            AcquireResult code = static_cast<AcquireResult>(99);  // an answer none gives
            EXPECT_EQ(k.run(&connection, &code, log, 0), 0);
            EXPECT_EQ(code, c.code);
            EXPECT_EQ((k.prologue ? connection.prologueDone : connection.epilogueDone) != 0, c.done);
            if (c.answer) {
                // Searching backwards from position 0 can match only at the start, so this checks
                // that the earlier log text is still in front and the failure was appended to it.
                EXPECT_EQ(TextOf(log).rfind("before. ", 0), 0u);
                EXPECT_NE(TextOf(log).find(k.question), std::string::npos) << TextOf(log);
            } else {
                EXPECT_EQ(TextOf(log), "before. ");
            }
            // An unhandled statement is not recorded by the double, so there is nothing to look at
            // in that case.
            if (c.handled) {
                ASSERT_EQ(companion.seen.size(), 1u);
                EXPECT_EQ(companion.seen[0].fragment, "STMT");
                EXPECT_FALSE(companion.seen[0].hasSecond);
                EXPECT_TRUE(companion.seen[0].placeholders.empty());
            }
            // Once done it is not sent again.
            if (c.done) {
                // The second run passes no log. It still answers kReady while the number of
                // statements seen stays at 1.
                EXPECT_EQ(k.run(&connection, &code, nullptr, 0), 0);
                EXPECT_EQ(code, AcquireResult::kReady);
                EXPECT_EQ(companion.seen.size(), 1u);
            }
        }
        // Off, or on with an empty text: nothing is sent.
        StatementDouble companion(k.http);
        DataSourceConnection connection = fConnection;
        Put(k.prologue ? connection.prologue : connection.epilogue, "STMT");
        AcquireResult code = static_cast<AcquireResult>(99);  // an answer none gives
        // The first run has a text but is switched off; the second is switched on but has no text.
        // Either one alone must keep the companion from being called.
        EXPECT_EQ(k.run(&connection, &code, nullptr, 0), 0);
        (k.prologue ? connection.prologueOn : connection.epilogueOn) = 1;
        Put(k.prologue ? connection.prologue : connection.epilogue, "");
        EXPECT_EQ(k.run(&connection, &code, nullptr, 0), 0);
        EXPECT_EQ(code, AcquireResult::kReady);
        EXPECT_TRUE(companion.seen.empty());
    }
}

TEST_F(RequestFragmentsTest, TheRowCountStatementIsReadAsADecimalNumber)
{
    struct Case {
        const char* why;
        bool on;
        bool handled;
        int16_t result;
        const char* reply;
        int16_t status;
        int32_t count;
        // Counts the statements recorded, not those attempted. With nobody answering it is 0
        // because the double records nothing, and the status 285 tells this apart from a row count
        // that is off, which returns 0.
        size_t requests;
    };
    const Case cases[] = {
        {"a count", true, true, 0, "42", 0, 42, 1},
        {"row count off: 0, nothing sent", false, true, 0, "42", 0, 0, 0},
        {"no reply: 0", true, true, 0, nullptr, 0, 0, 1},
        {"the statement failed", true, true, -1, nullptr, 285, 0, 1},
        {"nobody answers", true, false, 0, nullptr, 285, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        StatementDouble companion(false);
        companion.handled = c.handled;
        companion.result = c.result;
        companion.reply = c.reply;
        DataSourceConnection connection = fConnection;
        connection.rowCountOn = c.on;
        Put(connection.rowCount, "SELECT COUNT(*) FROM people");
        // Starts at a value no case expects, so each 0 below proves that the count is written,
        // also when the statement fails.
        int32_t count = -5;
        EXPECT_EQ(RunSQLRowCount(&connection, &count, 0), c.status);
        EXPECT_EQ(count, c.count);
        // This must be fatal, because the checks below index the first element.
        ASSERT_EQ(companion.seen.size(), c.requests);
        if (c.requests) {
            EXPECT_EQ(companion.seen[0].fragment, "SELECT COUNT(*) FROM people");
            EXPECT_TRUE(companion.seen[0].placeholders.empty());
        }
    }
}

}  // namespace RequestFragmentsTestFile
