// Data-source sessions: sessions shared between definitions, revalidated and rebuilt when the data file
// changes, a new data file chosen anew, the access mode resolved by the companions present, ODBC and HTTP
// connections kept or replaced, prologue questions, closing, the data encoding, passwords kept in the secret
// store, and the queue of index files to delete.
#include "main/datasource/DataSourceSession.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <utime.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "common/bus/HttpDataRequests.h"
#include "common/bus/ModuleRequest.h"
#include "common/bus/OdbcRequests.h"
#include "common/foundation/WorkingFolders.h"
#include "host/testing/BusDouble.h"
#include "host/testing/FileFaults.h"
#include "main/datasource/CompanionRequestArea.h"
#include "main/datasource/DataFileIndex.h"
#include "main/datasource/DataFileIndexBuild.h"
#include "main/datasource/DataSourceChoice.h"
#include "main/datasource/DataSourceEngine.h"
#include "main/datasource/LinkValues.h"
#include "main/datasource/RecordDefinitionSet.h"
#include "main/datasource/SecretStoreSink.h"
#include "main/datasource/tests/DataSourceTestSupport.h"
#include "main/foundation/LumenfieldIDs.h"
#include "main/foundation/MergePrefs.h"
#include "main/foundation/RequestMode.h"
#include "platform/credentials/MemorySecretStore.h"

namespace DataSourceSessionTestFile {

namespace fs = std::filesystem;

namespace {

// A path that cannot be read gives 0. The tests compare the number before and after an
// acquisition: an index file replaced by a newly written one gets another inode, while a file left
// in place keeps its own, whatever its date says.
ino_t InodeOf(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

// Walks the ring of session nodes from its head. The list is circular, so the walk ends on coming
// back to the head, and an empty list is a null head rather than a ring of no nodes.
int CountSessions()
{
    DataSourceSessionNode* head = GetDataSourceSessionList();
    if (!head) return 0;
    int count = 0;
    const DataSourceSessionNode* node = head;
    // The body runs before the test because the walk starts on the head itself. The bound of 100
    // ends the loop if a broken link leads into a ring that does not contain the head.
    do {
        ++count;
        EXPECT_EQ(node->next->previous, node) << "the list is linked both ways";
        node = node->next;
    } while (node != head && count < 100);
    return count;
}

// Reads a text that a request area carries as two slots, a pointer and a length. The length bounds
// the text, so no terminating NUL is relied on. A null pointer or a length of zero or less reads
// as an empty string.
std::string SlotText(const uint8_t* area, uint32_t pointerSlot, uint32_t lengthSlot)
{
    const auto* text = static_cast<const char*>(GetAreaPointer(area, CompanionSlotOffset(pointerSlot)));
    const int32_t length = GetAreaInt32(area, CompanionSlotOffset(lengthSlot));
    return text && length > 0 ? std::string(text, static_cast<size_t>(length)) : std::string();
}

// The selectors of one companion.
struct Companion {
    // Names the row in the trace of a failing check, since the same test body runs for both
    // companions.
    const char* why;
    InterfaceID interface;
    // Selects, throughout the tests, which half of the definition is filled in (the http and req
    // fields or the odbc and sql fields) and which connection pointer of the session is looked at.
    bool http;
    // Six neighbouring members of one type, filled by position below: two selectors swapped in an
    // initializer would still compile and would only show as wrong entries in the log.
    int32_t version, alloc, connect, disconnect, release, send;
    // The statuses an acquisition must return when the handles cannot be allocated, when the
    // connection is refused, and when memory runs out once the connection stands. For ODBC these
    // are 280, 281 and 282, for HTTP 363, 364 and 365.
    int16_t environmentStatus, connectStatus, noMemoryStatus;
};
using O = OdbcSelector;
using H = HttpDataSelector;
const Companion kODBC{"ODBC", kOdbcCompanionInterface, false, SelectorNumber(O::kQueryODBCModuleVersion),
                      SelectorNumber(O::kAllocODBCHandles), SelectorNumber(O::kConnectODBCSource),
                      SelectorNumber(O::kDisconnectODBCSource), SelectorNumber(O::kFreeODBCHandles),
                      SelectorNumber(O::kSendODBCStatement), 280, 281, 282};
const Companion kHTTP{"HTTP", kHttpCompanionInterface, true, SelectorNumber(H::kGetNettickVersion),
                      SelectorNumber(H::kAllocateHTTPHandles), SelectorNumber(H::kConnectHTTPSource),
                      SelectorNumber(H::kDisconnectHTTPSource), SelectorNumber(H::kFreeHTTPHandles),
                      SelectorNumber(H::kRunREQQuery), 363, 364, 365};

// A companion double that logs what the engine asks of it: "alloc", "connect <source>/<user>/<password>",
// "disconnect", "release", and "send <statement>". Results are set per step; a statement's result per text.
struct CompanionDouble {
    // Registers a handler for each selector of the companion. While the double lives, the engine
    // finds the companion present; the tests make it in an inner scope to take it away again. The
    // handlers capture this object's address, so it must stay where it was built.
    explicit CompanionDouble(const Companion& c) : companion(c), bus(c.interface)
    {
        // The version query is answered but not logged, so the expected logs hold just the steps
        // of a connection and do not depend on how often the engine asks whether the companion is
        // there.
        bus.OnSelector(c.version, [](ModuleRequestBlock& block) { Answer(block, 0); });
        bus.OnSelector(c.alloc, [this](ModuleRequestBlock& block) {
            // The two handles are made-up non-null values put in slots 0 and 1. The double does
            // not dereference them; they only have to differ from null. They are written even when
            // the result set for this step is a failure.
            log.push_back("alloc");
            *static_cast<void**>(GetAreaPointer(block.replyArea, CompanionSlotOffset(0))) =
                reinterpret_cast<void*>(0xE1);
            *static_cast<void**>(GetAreaPointer(block.replyArea, CompanionSlotOffset(1))) =
                reinterpret_cast<void*>(0xC2);
            Answer(block, allocResult);
        });
        bus.OnSelector(c.connect, [this](ModuleRequestBlock& block) {
            const uint8_t* area = block.replyArea;
            // Slots 2 and 3 hold the source, 4 and 5 the user, 6 and 7 the password, each as
            // pointer and length. A connected definition of the fixture logs "connect
            // sales/ana/pw42"; a missing user and password log "connect sales//".
            log.push_back("connect " + SlotText(area, 2, 3) + "/" + SlotText(area, 4, 5) + "/" + SlotText(area, 6, 7));
            Answer(block, connectResult);
        });
        bus.OnSelector(c.disconnect, [this](ModuleRequestBlock& block) {
            log.push_back("disconnect");
            Answer(block, 0);
        });
        bus.OnSelector(c.release, [this](ModuleRequestBlock& block) {
            log.push_back("release");
            Answer(block, 0);
        });
        bus.OnSelector(c.send, [this](ModuleRequestBlock& block) {
            // The same slots 4 and 5 that carry the user in a connect request carry the statement
            // here: the meaning of a slot depends on the selector.
            const std::string text = SlotText(block.replyArea, 4, 5);
            log.push_back("send " + text);
            const auto found = statementResults.find(text);
            // A statement without an entry of its own succeeds, so a test lists only those that
            // are to fail.
            Answer(block, found == statementResults.end() ? 0 : found->second);
        });
    }
    // Gives a companion's answer in two places. The result of the step goes into the reply area,
    // and the block's status says that the request was taken. A failing step is therefore still a
    // handled request, which is not the same as a companion that is absent.
    static void Answer(ModuleRequestBlock& block, int16_t result)
    {
        SetAreaInt16(block.replyArea, kCompanionAreaResultOffset, result);
        block.status = RequestHandled;
    }
    // Held by reference: the description must outlive the double, as the two constants above do.
    const Companion& companion;
    BusDouble bus;
    // Grows in the order of the requests. Tests clear it between two acquisitions so that a
    // comparison covers the second one alone.
    std::vector<std::string> log;
    int16_t allocResult = 0;
    int16_t connectResult = 0;
    std::map<std::string, int16_t> statementResults;
};

}  // namespace

// Fixture whose helpers build on one another: Define makes a plain definition, BlankIndex and
// UseIndex tie it to a data file, DefineConnected turns it into one that goes through a companion,
// and Acquire runs the engine on the result with the usual arguments filled in.
class DataSourceSessionTest : public DefinitionSetTest {
protected:
    void SetUp() override
    {
        DefinitionSetTest::SetUp();
        // A fatal failure in the base set-up returns from that function only, so it has to be
        // asked for here before the preferences are touched.
        if (HasFatalFailure()) return;
        // Both preferences are set here, so the expected results do not depend on whatever values
        // the base set-up leaves.
        GetMergePrefs().verifyDefinitionAgainstData = 0;
        GetMergePrefs().buildRecordNumberSection = 1;
    }

    // A definition of the current set for comma-separated data with CR LF line ends, keyed by its first field.
    RecordDefinition* Define(const std::string& name)
    {
        // Gives null when no definition could be made; the definition otherwise belongs to the
        // current set, and the tests do not free it.
        RecordDefinition* definition = NewDefinition(name);
        if (!definition) return nullptr;
        definition->osType = RecordDelimiter::kCRLF;
        definition->fileType = FileType::kComma;
        // With the qualifier off and its detection off as well, quotation marks have no bearing on
        // how the test data splits into fields.
        definition->textQualifierOn = 0;
        definition->autoDetectTextQualifier = 0;
        // Field positions count from 1. The names match the data by position: in "K1,one" the key
        // is K1 and the value is one.
        EXPECT_TRUE(InsertFieldName(definition, 1, P("Key").data()));
        EXPECT_TRUE(InsertFieldName(definition, 2, P("Value").data()));
        Put(definition->keyField, "Key");
        return definition;
    }
    // Writes a data file in the temporary folder under a fixed date. The same name overwrites the
    // earlier file, which is how a test changes its data; a later date passed along makes the
    // change visible to the engine.
    std::string Data(const std::string& bytes, const std::string& name = "data.txt", time_t date = 1'700'000'000)
    {
        const std::string path = WriteFileIn(TempFolder(), name, bytes);
        // The date is set after writing, because writing the file would stamp it with the current
        // time.
        SetDate(path, date);
        return path;
    }
    // A blank index file in the index folder naming the data file, as the data-file choice makes it.
    std::string BlankIndex(const std::string& name, const std::string& dataPath)
    {
        const std::string path = IndexFolder() + "/" + name;
        // The data file itself need not exist: a test below makes an index for a file that is gone
        // and expects this call to succeed. The last argument is the incoming status, 0 for none.
        EXPECT_EQ(CreateBlankIndexFile(path.c_str(), dataPath.c_str(), 0), 0);
        return path;
    }
    void UseIndex(RecordDefinition* definition, const std::string& indexPath)
    {
        // The whole buffer is cleared first, so a short path put over a longer one keeps no tail
        // of it and ends in a NUL. The path must be shorter than the buffer, as the copy does not
        // check its length.
        std::memset(definition->databasePath, 0, sizeof definition->databasePath);
        std::memcpy(definition->databasePath, indexPath.data(), indexPath.size());
    }
    // A definition that reaches its source through a companion, with a prologue and an epilogue.
    RecordDefinition* DefineConnected(const std::string& name, const Companion& c)
    {
        // Starts from the plain definition and fills the fields of one companion. Its first
        // acquisition is then expected to log "alloc", "connect sales/ana/pw42" and "send SET A",
        // while "END A" shows up when the connection is replaced.
        RecordDefinition* definition = Define(name);
        definition->dataAccessMode = c.http ? DataAccessMode::kHTTP : DataAccessMode::kODBC;
        Put(c.http ? definition->httpDataSourceName : definition->odbcDataSourceName, "sales");
        Put(c.http ? definition->httpUserId : definition->odbcUserId, "ana");
        Put(c.http ? definition->httpPassword : definition->odbcPassword, "pw42");
        FlaggedText& prologue = c.http ? definition->reqPrologue : definition->sqlPrologue;
        FlaggedText& epilogue = c.http ? definition->reqEpilogue : definition->sqlEpilogue;
        prologue.on = 1;
        Put(prologue.text, "SET A");
        epilogue.on = 1;
        Put(epilogue.text, "END A");
        return definition;
    }
    // Spells out the request for the common case: no prompting, no new choice, no suggested file.
    // The closing 0 is the incoming status; the tests of the status chain and of the default for
    // prompting call the engine directly instead.
    int16_t Acquire(RecordDefinition* definition, DataSourceSession** session, AcquireResult* result,
                    bool noPrompt = true, bool chooseAnew = false, const char* suggested = nullptr,
                    uint8_t* messageLog = nullptr, int16_t* dataKind = nullptr)
    {
        return AcquireDataSource({.definition = definition, .noPrompt = noPrompt, .chooseAnew = chooseAnew,
                                  .session = session, .resultCode = result, .dataKind = dataKind,
                                  .messageLog = messageLog, .suggestedDataFile = suggested}, 0);
    }

};

// ---- Data-file sessions

TEST_F(DataSourceSessionTest, DefinitionsNamingOneIndexFileShareOneSession)
{
    // Two records, the last without a line end, make two keys. A line end after the last record
    // would add an empty record and with it another key, as the memory test further down counts.
    const std::string data = Data("K1,one\r\nK2,two");
    const std::string index = BlankIndex("Shared", data);
    RecordDefinition* first = Define("First");
    RecordDefinition* second = Define("Second");
    UseIndex(first, index);
    UseIndex(second, index);

    DataSourceSession* a = nullptr;
    AcquireResult result = static_cast<AcquireResult>(99);  // an answer none gives
    // Starts at a value that is not expected, so the later check fails if the engine leaves it
    // unwritten.
    int16_t kind = 99;
    ASSERT_EQ(Acquire(first, &a, &result, true, false, nullptr, nullptr, &kind), 0);
    EXPECT_EQ(result, AcquireResult::kReady);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(a->index, nullptr);
    EXPECT_EQ(CountIndexKeys(a->index), 2);
    EXPECT_EQ(std::string(GetCurrentDataFilePath()), data);
    EXPECT_EQ(kind, 0) << "8-bit data of an 8-bit definition";
    // Taken after the first acquisition, which has already turned the blank index into a full one.
    // Taken earlier, it would not show whether the second acquisition rebuilt the file.
    const ino_t built = InodeOf(index);

    DataSourceSession* b = nullptr;
    ASSERT_EQ(Acquire(second, &b, &result), 0);
    EXPECT_EQ(result, AcquireResult::kReady);
    // Sessions are matched by the index file, not by the definition: the two definitions differ in
    // name, yet the second gets the pointer handed to the first.
    EXPECT_EQ(b, a);
    EXPECT_EQ(CountSessions(), 1);
    EXPECT_EQ(InodeOf(index), built) << "a current index is only revalidated, not rebuilt";
    EXPECT_EQ(TextOf(a->index->definition.name), "Second") << "the session holds the definition found current";
}

TEST_F(DataSourceSessionTest, AChangedDataFileRebuildsTheIndexAndKeepsTheSession)
{
    const std::string data = Data("K1,one\r\nK2,two");
    const std::string index = BlankIndex("Prices", data);
    RecordDefinition* definition = Define("Prices");
    UseIndex(definition, index);
    DataSourceSession* first = nullptr;
    AcquireResult result = static_cast<AcquireResult>(99);  // an answer none gives
    ASSERT_EQ(Acquire(definition, &first, &result), 0);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->index, nullptr);
    EXPECT_EQ(CountIndexKeys(first->index), 2);
    const ino_t built = InodeOf(index);

    // Rewrites the same path with a third record and a date 100 seconds later, so the index no
    // longer fits its data file.
    Data("K1,one\r\nK2,two\r\nK3,three", "data.txt", 1'700'000'100);
    DataSourceSession* second = nullptr;
    ASSERT_EQ(Acquire(definition, &second, &result), 0);
    EXPECT_EQ(result, AcquireResult::kReady);
    // The index is replaced inside the existing session, so a caller that kept the pointer from
    // before can go on using it.
    EXPECT_EQ(second, first);
    EXPECT_EQ(CountSessions(), 1);
    EXPECT_NE(InodeOf(index), built) << "the index file was written anew";
    ASSERT_NE(second->index, nullptr);
    EXPECT_EQ(CountIndexKeys(second->index), 3);
}

// The definition first uses an index called "Old" and is then acquired with a new choice. The old
// index file, its session and its place in the definition must all give way in that one call.
TEST_F(DataSourceSessionTest, ChoosingAnewDeletesTheOldIndexAndClosesItsSession)
{
    const std::string oldData = Data("K1,one", "old.txt");
    const std::string newData = Data("K1,one\r\nK2,two\r\nK3,three", "new.txt");
    const std::string oldIndex = BlankIndex("Old", oldData);
    RecordDefinition* definition = Define("Prices");
    UseIndex(definition, oldIndex);
    DataSourceSession* session = nullptr;
    AcquireResult result = static_cast<AcquireResult>(99);  // an answer none gives
    ASSERT_EQ(Acquire(definition, &session, &result), 0);
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(CountSessions(), 1);

    // The suggested file exists, so it is taken without the chooser.
    ASSERT_EQ(Acquire(definition, &session, &result, false, true, newData.c_str()), 0);
    EXPECT_EQ(result, AcquireResult::kReady);
    EXPECT_TRUE(UI().FileChoosers().empty());
    EXPECT_FALSE(fs::exists(oldIndex));
    EXPECT_EQ(CountSessions(), 1) << "the old session was closed with its index";
    ASSERT_NE(session, nullptr);
    // The new index takes its name from the definition, "Prices", not from the data file or the
    // index it replaces.
    EXPECT_EQ(std::string(session->indexPath), IndexFolder() + "/Prices");
    ASSERT_NE(session->index, nullptr);
    EXPECT_EQ(CountIndexKeys(session->index), 3);
    EXPECT_EQ(std::string(GetCurrentDataFilePath()), newData);
    // The old index was deleted within the acquisition itself: nothing is left waiting for a later
    // run of the queue.
    EXPECT_TRUE(GetDataSourceEngineState().deletionQueue.empty());
}

TEST_F(DataSourceSessionTest, ASourceThatIsNotThereGivesANegativeResultAndNoSession)
{
    struct Case {
        const char* why;
        // Prepares the definition for the case. The first row does nothing, which leaves the
        // definition without an index path.
        std::function<void(RecordDefinition*, const std::string&)> setUp;
        bool noPrompt;
        AcquireResult result;
    };
    const std::string data = Data("K1,one");
    const Case cases[] = {
        {"no index file named, no prompting", [](RecordDefinition*, const std::string&) {}, true, AcquireResult::kNoSource},
        {"the index names a data file that is gone",
         [this](RecordDefinition* d, const std::string&) {
             // The index file is real and readable, but the data file it names was not created, so
             // the result must tell this case from a missing index file.
             UseIndex(d, BlankIndex("Gone", (TempFolder() / "gone.txt").string()));
         },
         true, AcquireResult::kNoDataFile},
        {"the index file cannot be opened", [this](RecordDefinition* d,
                                                   const std::string&) { UseIndex(d, IndexFolder() + "/Missing"); },
         true, AcquireResult::kNoIndexFile},
        {"an ODBC definition without a source, no prompting",
         [](RecordDefinition* d, const std::string&) { d->dataAccessMode = DataAccessMode::kODBC; }, true, AcquireResult::kNoSource},
    };
    // ODBC has to be present for the last case. Without the companion the definition would be read
    // as a data file, and the same kNoSource result would come from the wrong path. Answering the
    // version query is enough, as no connection is tried.
    BusDouble odbc(kOdbcCompanionInterface);
    odbc.OnSelector(OdbcSelector::kQueryODBCModuleVersion,
                    [](ModuleRequestBlock& block) { CompanionDouble::Answer(block, 0); });
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Each case gets a definition of its own, so the settings of one do not carry over into
        // the next.
        RecordDefinition* definition = Define("D" + std::to_string(n++));
        c.setUp(definition, data);
        // A non-null pointer that must not be followed, and below it a result of ready: both have
        // to be overwritten by the call, or the checks fail.
        DataSourceSession* session = reinterpret_cast<DataSourceSession*>(1);
        AcquireResult result = AcquireResult::kReady;
        // The status stays 0. A source that is not there is reported through the result code, and
        // the status is kept for errors.
        EXPECT_EQ(Acquire(definition, &session, &result, c.noPrompt), 0);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(session, nullptr);
        // The current path is empty after a failure, so no caller can mistake the file of an
        // earlier acquisition for this one.
        EXPECT_EQ(std::string(GetCurrentDataFilePath()), "");
    }
    EXPECT_TRUE(UI().FileChoosers().empty());
}

TEST_F(DataSourceSessionTest, CancellingTheChooserGivesNoSource)
{
    RecordDefinition* definition = Define("Prices");
    // The definition names no index file and prompting is allowed, so the engine has to ask for a
    // data file. The user's cancelling ends as kNoSource with status 0, the same answer as when
    // asking is not allowed.
    UI().ExpectChooserCancelled();
    DataSourceSession* session = nullptr;
    AcquireResult result = AcquireResult::kReady;
    EXPECT_EQ(Acquire(definition, &session, &result, false), 0);
    EXPECT_EQ(result, AcquireResult::kNoSource);
    EXPECT_EQ(session, nullptr);
    EXPECT_EQ(CountSessions(), 0);
}

// ---- Access modes

TEST_F(DataSourceSessionTest, TheAccessModeNeedsItsCompanion)
{
    // Each row pairs a wanted mode with the companions present. The rows lacking a companion have
    // the other one there, so a check for just any companion would fail them.
    struct Case {
        const char* why;
        DataAccessMode mode;
        bool odbcThere;
        bool httpThere;
        DataAccessMode resolved;
    };
    const DataAccessMode file = DataAccessMode::kDataFile;
    const Case cases[] = {
        {"data file", file, true, true, file},
        {"ODBC with its companion", DataAccessMode::kODBC, true, false, DataAccessMode::kODBC},
        {"ODBC without its companion is read as a data file", DataAccessMode::kODBC, false, true, file},
        {"HTTP with its companion", DataAccessMode::kHTTP, false, true, DataAccessMode::kHTTP},
        {"HTTP without its companion is read as a data file", DataAccessMode::kHTTP, true, false, file},
        {"an unknown mode is read as a data file", DataAccessModeFromNumber(7), true, true, file},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Made anew in each turn and gone at its end, so a companion present in one case is absent
        // in the next unless that case asks for it.
        std::unique_ptr<CompanionDouble> odbc;
        std::unique_ptr<CompanionDouble> http;
        if (c.odbcThere) odbc = std::make_unique<CompanionDouble>(kODBC);
        if (c.httpThere) http = std::make_unique<CompanionDouble>(kHTTP);
        EXPECT_EQ(ResolveDataAccessMode(c.mode), c.resolved);
    }
}

TEST_F(DataSourceSessionTest, AnODBCDefinitionWithoutItsCompanionIsServedFromItsDataFile)
{
    const std::string data = Data("K1,one\r\nK2,two");
    RecordDefinition* definition = Define("Prices");
    definition->dataAccessMode = DataAccessMode::kODBC;
    // The source is named, so it is the missing companion and not an incomplete definition that
    // leads to the data file.
    Put(definition->odbcDataSourceName, "sales");
    UseIndex(definition, BlankIndex("Prices", data));
    DataSourceSession* session = nullptr;
    AcquireResult result = static_cast<AcquireResult>(99);  // an answer none gives
    ASSERT_EQ(Acquire(definition, &session, &result), 0);
    EXPECT_EQ(result, AcquireResult::kReady);
    ASSERT_NE(session, nullptr);
    // No connection is made on the way to the data file; the session is an ordinary one with an
    // index.
    EXPECT_EQ(session->odbcConnection, nullptr);
    ASSERT_NE(session->index, nullptr);
    EXPECT_EQ(CountIndexKeys(session->index), 2);
}

// ---- ODBC and HTTP connections

TEST_F(DataSourceSessionTest, AConnectionIsKeptUntilTheDefinitionChanges)
{
    struct Case {
        const char* why;
        // Changes the definition between two acquisitions; the flag tells which companion's fields
        // to touch.
        std::function<void(RecordDefinition&, bool http)> change;
        std::vector<std::string> log;  // what the second acquisition asks of the companion
        bool sameSession;
    };
    // The order matters: the epilogue has to run while the old connection is open, and
    // disconnecting comes before the handles are released. "END A" is expected even where the
    // definition already says "END B", so the text comes from what the session kept, not from the
    // definition as it now stands.
    const std::vector<std::string> replaced = {"send END A", "disconnect", "release", "alloc",
                                               "connect sales/ana/pw42", "send SET A"};
    // The first four rows keep the session object, with or without a new connection inside it. The
    // password row differs in kind: the old session stays open beside the new one, so its log has
    // no epilogue and no disconnect.
    const Case cases[] = {
        {"nothing changed: the connection is kept", [](RecordDefinition&, bool) {}, {}, true},
        {"only the epilogue text changed: old epilogue, reconnect, prologue again",
         [](RecordDefinition& d, bool http) { Put((http ? d.reqEpilogue : d.sqlEpilogue).text, "END B"); },
         replaced, true},
        {"the row count was switched on",
         [](RecordDefinition& d, bool http) {
             FlaggedText& rows = http ? d.reqRowCount : d.sqlRowCount;
             rows.on = 1;
             Put(rows.text, "SELECT COUNT(*)");
         },
         replaced, true},
        {"the prologue changed: the new prologue runs on the new connection",
         [](RecordDefinition& d, bool http) { Put((http ? d.reqPrologue : d.sqlPrologue).text, "SET B"); },
         {"send END A", "disconnect", "release", "alloc", "connect sales/ana/pw42", "send SET B"}, true},
        {"another password names another session",
         [](RecordDefinition& d, bool http) { Put(http ? d.httpPassword : d.odbcPassword, "other"); },
         {"alloc", "connect sales/ana/other", "send SET A"}, false},
    };
    for (const Companion* companion : {&kODBC, &kHTTP}) {
        int n = 0;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(companion->why) + ": " + c.why);
            // A new double for each case starts with an empty log and with every step succeeding.
            CompanionDouble double_(*companion);
            RecordDefinition* definition = DefineConnected("D" + std::to_string(n++), *companion);
            DataSourceSession* first = nullptr;
            AcquireResult result = static_cast<AcquireResult>(99);  // an answer none gives
            ASSERT_EQ(Acquire(definition, &first, &result), 0);
            EXPECT_EQ(result, AcquireResult::kReady);
            ASSERT_NE(first, nullptr);
            EXPECT_EQ(double_.log,
                      (std::vector<std::string>{"alloc", "connect sales/ana/pw42", "send SET A"}));
            // Cleared so that the next comparison sees the second acquisition alone; for an
            // unchanged definition that means no request at all.
            double_.log.clear();

            // The change is made in the same definition object that opened the first session.
            c.change(*definition, companion->http);
            DataSourceSession* second = nullptr;
            ASSERT_EQ(Acquire(definition, &second, &result), 0);
            EXPECT_EQ(result, AcquireResult::kReady);
            EXPECT_EQ(double_.log, c.log);
            EXPECT_EQ(second == first, c.sameSession);
            // Two sessions when the password changed, because the first is not closed on its
            // behalf.
            EXPECT_EQ(CountSessions(), c.sameSession ? 1 : 2);
            ASSERT_NE(second, nullptr);
            EXPECT_NE(companion->http ? second->httpConnection : second->odbcConnection, nullptr);
            // A connection has no data file, so the current data file path must be empty.
            EXPECT_EQ(std::string(GetCurrentDataFilePath()), "");

            // Closing disconnects and releases every connection without running epilogues.
            double_.log.clear();
            EXPECT_EQ(CloseAllDataSources(0), 0);
            // One connection for each open session, each closed by a disconnect followed by a
            // release. With the changed password that gives disconnect, release, disconnect,
            // release.
            const size_t connections = c.sameSession ? 1 : 2;
            std::vector<std::string> closing;
            for (size_t i = 0; i < connections; ++i) {
                closing.push_back("disconnect");
                closing.push_back("release");
            }
            EXPECT_EQ(double_.log, closing);
            EXPECT_EQ(CountSessions(), 0);
        }
    }
}

// A failing prologue does not fail the acquisition by itself: the user is asked, and the answer
// decides between kDeclined without a session and kWentOn with one. In both cases the prologue
// still counts as not done.
TEST_F(DataSourceSessionTest, AFailedPrologueIsAskedAboutAndTriedAgainNextTime)
{
    struct Case {
        const char* why;
        int answer;
        AcquireResult result;
        bool session;
    };
    const Case cases[] = {
        {"declined: no session", kNo, AcquireResult::kDeclined, false},
        {"accepted: the session opens", kYes, AcquireResult::kWentOn, true},
    };
    int n = 0;
    for (const Companion* companion : {&kODBC, &kHTTP}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(companion->why) + ": " + c.why);
            CompanionDouble double_(*companion);
            // Fails this one statement; allocating and connecting go on working, so the failure is
            // met on an open connection.
            double_.statementResults["SET A"] = -1;
            // The epilogue is then switched off, as otherwise the replacement of the connection
            // further down would also log "send END A".
            RecordDefinition* definition = DefineConnected("D" + std::to_string(n++), *companion);
            (companion->http ? definition->reqEpilogue : definition->sqlEpilogue).on = 0;
            const char* question = companion->http ? "request prologue \"SET A\" failed"
                                                    : "SQL prologue \"SET A\" failed";
            // The question comes although the acquisition below is made without prompting: that
            // setting does not silence the question about a prologue.
            UI().ExpectAlert(question, c.answer);
            // Starts as zeros, so an engine that writes nothing leaves an empty text, and the
            // search for the question fails.
            uint8_t log[256] = {};
            DataSourceSession* session = nullptr;
            AcquireResult result = static_cast<AcquireResult>(99);  // an answer none gives
            ASSERT_EQ(Acquire(definition, &session, &result, true, false, nullptr, log), 0);
            EXPECT_EQ(result, c.result);
            EXPECT_EQ(session != nullptr, c.session);
            EXPECT_NE(TextOf(log).find(question), std::string::npos) << TextOf(log);

            // The prologue is not done, so the next acquisition reconnects and runs it again.
            double_.log.clear();
            double_.statementResults.clear();
            ASSERT_EQ(Acquire(definition, &session, &result), 0);
            EXPECT_EQ(result, AcquireResult::kReady);
            EXPECT_NE(session, nullptr);
            // "disconnect" and "release" come first in the declined case as well. The caller was
            // given no session there, but the connection had stayed open in the list, and this
            // acquisition replaces it.
            EXPECT_EQ(double_.log, (std::vector<std::string>{"disconnect", "release", "alloc",
                                                             "connect sales/ana/pw42", "send SET A"}));
            // The session is used again rather than joined by a second one, also after the user
            // declined.
            EXPECT_EQ(CountSessions(), 1);
            EXPECT_EQ(CloseAllDataSources(0), 0);
        }
    }
}

TEST_F(DataSourceSessionTest, AFailedConnectionIsAStatusAndLeavesNothingOpen)
{
    struct Case {
        const char* why;
        int16_t allocResult;
        int16_t connectResult;
        bool odbc;  // which status: environment or connection
        std::vector<std::string> log;
    };
    // What has to be undone depends on how far the attempt came. With no handles there is nothing
    // to release, and a refused connection releases its handles without a disconnect, as it was
    // never connected.
    const Case cases[] = {
        {"no environment", -1, 0, true, {"alloc"}},
        {"the connection is refused: the handles are released", 0, -7, false,
         {"alloc", "connect sales/ana/pw42", "release"}},
    };
    for (const Companion* companion : {&kODBC, &kHTTP}) {
        int n = 0;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(companion->why) + ": " + c.why);
            CompanionDouble double_(*companion);
            double_.allocResult = c.allocResult;
            double_.connectResult = c.connectResult;
            RecordDefinition* definition = DefineConnected("D" + std::to_string(n++), *companion);
            DataSourceSession* session = nullptr;
            AcquireResult result = AcquireResult::kReady;
            // Unlike a source that is not there, a failing companion is an error and comes back as
            // the status.
            EXPECT_EQ(Acquire(definition, &session, &result),
                      c.odbc ? companion->environmentStatus : companion->connectStatus);
            EXPECT_EQ(session, nullptr);
            EXPECT_EQ(double_.log, c.log);
            EXPECT_EQ(CloseAllDataSources(0), 0);
        }
    }
}

TEST_F(DataSourceSessionTest, RunningOutOfMemoryIsAStatusAndLeaksNothing)
{
    // Allocation n fails, for n = 1, 2, ... until an acquisition runs through: each trial ends ready or with the
    // session's or the connection's memory status, and closing leaves no block behind.
    for (const Companion* companion : {&kODBC, &kHTTP}) {
        SCOPED_TRACE(companion->why);
        CompanionDouble double_(*companion);
        // Made before the count of live blocks is taken, so the definition's own memory is part of
        // the baseline and not seen as a leak.
        RecordDefinition* definition = DefineConnected(std::string("D") + companion->why, *companion);
        const int64_t live = LiveBlocks();
        bool connectionStatusSeen = false;
        // The bound only keeps the loop finite. It normally ends at the first n for which no
        // allocation failed.
        for (int n = 1; n < 50; ++n) {
            SCOPED_TRACE(n);
            double_.log.clear();
            Faults().Clear();
            Faults().FailAllocation(n, false);
            DataSourceSession* session = nullptr;
            AcquireResult result = AcquireResult::kReady;
            const int16_t status = Acquire(definition, &session, &result);
            // Asked before the faults are cleared, while the answer still belongs to this trial.
            // Clearing them then lets the closing and the checks below run undisturbed.
            const bool fired = Faults().HasFired();
            Faults().Clear();
            // Memory ran out after connecting, so the connection has to be taken down again before
            // the status is returned. The prologue must not have been sent.
            if (status == companion->noMemoryStatus) {
                connectionStatusSeen = true;
                EXPECT_EQ(double_.log, (std::vector<std::string>{"alloc", "connect sales/ana/pw42", "disconnect",
                                                                 "release"}));
            } else if (status != kSessionStatusNoMemory) {
                EXPECT_EQ(status, 0);
                EXPECT_NE(session, nullptr);
            }
            EXPECT_EQ(CloseAllDataSources(0), 0);
            // The same count after every trial: whatever the failed acquisition had allocated is
            // released by then, at the latest by closing.
            EXPECT_EQ(LiveBlocks(), live);
            // No failure was met, so the acquisition makes fewer than n allocations and every one
            // of them has had its turn.
            if (!fired) break;
        }
        // Guards the branch above: without it the test would also pass if the status for a lost
        // connection never came up.
        EXPECT_TRUE(connectionStatusSeen);
    }
}

TEST_F(DataSourceSessionTest, RunningOutOfMemoryAnywhereInTheAcquisitionOfADataFileIsAStatus)
{
    // The whole acquisition of a data file met for the first time: its choice (a suggested file), the blank index
    // file, the build (buffers small enough that the sort merges runs, with the record-number section) and the
    // load. Allocation n fails, for n = 1, 2, ... until an acquisition runs through: each trial ends with the
    // index loaded whole or with a no-memory status, and leaves neither a block nor a temporary file behind.
    std::string bytes;
    // Keys run from K1199 down to K1000, the reverse of sorted order. Every record ends in CR LF,
    // the last one too, and so an empty record follows it.
    for (int i = 199; i >= 0; --i) bytes += "K" + std::to_string(1000 + i) + ",v\r\n";
    const std::string data = Data(bytes);
    // A reference to the limits the build reads, so the assignments take effect at once. With 16
    // entries a batch, the 200 records fill more than twelve batches, and a fan-in of 2 then
    // leaves several merges to do.
    DataFileIndexBuildLimits& limits = GetDataFileIndexBuildLimits();
    limits.batchEntries = 16;
    limits.numberBatchEntries = 16;
    limits.runReaderBytes = 256;
    limits.copyBytes = 256;
    limits.mergeFanIn = 2;
    RecordDefinition* definition = Define("D");
    // Each stage has its own status for running out of memory, so the set accepts the failure from
    // wherever it is met and rejects an unrelated error.
    const std::set<int16_t> kNoMemory = {
        kSessionStatusNoMemory,  // also the choice's block for its path
        kDataSourceStatusHeaderNoMemory, kIndexStatusNoMemory, kIndexStatusKeyMapNoMemory,
        kIndexStatusKeyGroupsNoMemory, kIndexStatusRecordInfoNoMemory, kIndexStatusDataTextNoMemory,
        kIndexStatusRecordNumbersNoMemory, kBuildStatusSortNoMemory, kBuildStatusNumberSort, kBuildStatusCopyNoMemory,
    };
    // Counted after the definition and the data file are made, so a trial must bring the count
    // back to exactly this.
    const int64_t live = Faults().GetLiveBlockCount();
    std::set<int16_t> seen;
    for (int n = 1; n < 5000; ++n) {
        SCOPED_TRACE(n);
        Faults().Clear();
        Faults().FailAllocation(n, false);
        DataSourceSession* session = nullptr;
        AcquireResult result = static_cast<AcquireResult>(99);  // an answer none gives
        // Prompting is allowed and nothing is chosen anew; the definition names no index, and the
        // suggested file spares the chooser.
        const int16_t status = Acquire(definition, &session, &result, false, false, data.c_str());
        const bool fired = Faults().HasFired();
        Faults().Clear();
        if (status == 0) {
            EXPECT_EQ(result, AcquireResult::kReady);
            ASSERT_NE(session, nullptr);
            ASSERT_NE(session->index, nullptr);
            // A success must be a whole index: a failed allocation that merely lost some keys
            // would show here.
            EXPECT_EQ(CountIndexKeys(session->index), 201) << "200 records and the empty last one";
        } else {
            EXPECT_TRUE(kNoMemory.count(status)) << status;
            seen.insert(status);
        }
        EXPECT_EQ(CloseAllDataSources(0), 0);
        EXPECT_EQ(Faults().GetLiveBlockCount(), live);
        // The finished index files have no extension, so any name with one in the index folder is
        // taken as a leftover of the build.
        for (const auto& entry : fs::directory_iterator(IndexFolder())) {
            EXPECT_EQ(entry.path().extension(), "") << entry.path();
        }
        if (!fired) break;
    }
    // Proves that the failures reached the sort; otherwise a sort with memory from elsewhere would
    // go untested without notice.
    EXPECT_TRUE(seen.count(kBuildStatusSortNoMemory)) << "the sort's buffers come from the memory service";
}

namespace {

// Runs an action once, in the middle of the file operations of whatever runs while it is installed: at the write
// number `at` (1 first), before that write is made.
class ActionAtWrite : public FileFaults {
public:
    // A number of 0 matches no write, since counting starts at 1. The object is then a plain
    // counter, used below to learn how many writes a build makes.
    ActionAtWrite(int at, std::function<void()> action) : fAt(at), fAction(std::move(action)) {}
    ssize_t Write(int fd, const void* data, size_t count) override
    {
        // The count goes up before the action runs. Writes made by the action pass through here
        // too, but they already count beyond the chosen number, so the action cannot start itself
        // again.
        if (++fWrites == fAt) fAction();
        return FileFaults::Write(fd, data, count);
    }
    // Includes writes made by the action itself, so a count for one build has to be taken with an
    // action that writes nothing.
    int Writes() const { return fWrites; }

private:
    int fAt;
    std::function<void()> fAction;
    int fWrites = 0;
};

// Collected in a set, because a directory gives its entries in no particular order and the tests
// compare whole folders.
std::set<std::string> NamesIn(const std::string& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

// A data file of `count` records in descending key order (so that the sort merges runs), keys with the prefix.
std::string DescendingRecords(const std::string& prefix, int count)
{
    std::string bytes;
    // Adding 10000 keeps the numbers at five digits for the counts used here, so the order of the
    // texts is that of the numbers. For prefix A and 300 records the file runs from "A10299,299"
    // to "A10000,0".
    for (int i = count - 1; i >= 0; --i) bytes += prefix + std::to_string(10000 + i) + "," + std::to_string(i) + "\r\n";
    return bytes;
}

}  // namespace

TEST_F(DataSourceSessionTest, TwoBuildsAtOnceInOneFolderBothGiveTheirIndex)
{
    // A second build runs to its end in the middle of the first one, in the same index folder (two programs, or
    // two hosts sharing the roaming folder): each index must come out as it does alone.
    DataFileIndexBuildLimits& limits = GetDataFileIndexBuildLimits();
    // Small limits make a build of a few hundred records write many times, which gives the second
    // build a true middle to run in.
    limits.batchEntries = 8;
    limits.numberBatchEntries = 8;
    limits.mergeFanIn = 2;
    limits.copyBytes = 512;
    RecordDefinition* definition = Define("D");
    const std::string first = Data(DescendingRecords("A", 300), "first.txt");
    const std::string second = Data(DescendingRecords("B", 200), "second.txt");
    const std::string firstIndex = BlankIndex("First", first);
    const std::string secondIndex = BlankIndex("Second", second);
    // Calls the build directly, without a session or a choice of file, so nothing but the two
    // builds touches the index folder.
    auto build = [&](const std::string& index) {
        AcquireResult result = static_cast<AcquireResult>(99);  // an answer none gives
        EXPECT_EQ(BuildDataFileIndex(definition, index.c_str(), true, false, false, &result, nullptr, 0), 0);
        EXPECT_EQ(result, AcquireResult::kReady);
    };
    int writesOfOneBuild = 0;
    {
        // The inner scope ends the counting before the next build, so the number is that of the
        // first index alone.
        ActionAtWrite counter(0, [] {});
        build(firstIndex);
        writesOfOneBuild = counter.Writes();
    }
    build(secondIndex);
    // The reference bytes come from builds made one after the other; the interleaved builds must
    // match them byte for byte.
    const std::string firstAlone = ReadWholeFile(firstIndex);
    const std::string secondAlone = ReadWholeFile(secondIndex);
    // Makes sure that half the number lies well inside the build and not at its first or last
    // write.
    ASSERT_GT(writesOfOneBuild, 20);

    // Both files are made blank again, so the second round starts as the first one did and cannot
    // pass by finding the finished indexes still there.
    ASSERT_EQ(CreateBlankIndexFile(firstIndex.c_str(), first.c_str(), 0), 0);
    ASSERT_EQ(CreateBlankIndexFile(secondIndex.c_str(), second.c_str(), 0), 0);
    {
        // At the write halfway through the first build, the second build runs from start to end,
        // and then the first goes on with that write. Temporary files sharing a name would be
        // overwritten or removed at this point.
        ActionAtWrite midway(writesOfOneBuild / 2, [&] { build(secondIndex); });
        build(firstIndex);
    }
    // Compared inside EXPECT_TRUE, so a failure does not print the contents of two index files.
    EXPECT_TRUE(ReadWholeFile(firstIndex) == firstAlone) << "the first index as it comes out alone";
    EXPECT_TRUE(ReadWholeFile(secondIndex) == secondAlone) << "the second index as it comes out alone";
    EXPECT_EQ(NamesIn(IndexFolder()), (std::set<std::string>{"First", "Second"})) << "no temporary file is left";
}

TEST_F(DataSourceSessionTest, AnAcquisitionEndedBySignalLeavesTheIndexFolderAsItWas)
{
    // SIGTERM or SIGINT in the middle of the build of a data file met for the first time: the blank index file
    // made for it and the build's temporary files are deleted before the process ends.
    // The child is a fork of this process, so that it works in this test's folders.
    GTEST_FLAG_SET(death_test_style, "fast");
    DataFileIndexBuildLimits& limits = GetDataFileIndexBuildLimits();
    limits.batchEntries = 8;
    limits.numberBatchEntries = 8;
    limits.mergeFanIn = 2;
    RecordDefinition* definition = Define("D");
    const std::string data = Data(DescendingRecords("K", 300));
    // An index from before the acquisition. It must survive, which a clean-up that simply empties
    // the folder would not allow.
    const std::string kept = BlankIndex("Kept", data);
    // Taken in the parent before the child starts. The child works on the same folder, so the
    // parent can compare what is left when the child has ended.
    const std::set<std::string> before = NamesIn(IndexFolder());
    for (int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        // The child raises the signal before its 40th write. It must still die of that signal: a
        // clean-up that ended in an ordinary exit, or went on with the build, would fail the
        // check. The parent's definition is untouched, as the child changes its own copy of the
        // memory.
        EXPECT_EXIT(
            {
                ActionAtWrite midway(40, [signal] { raise(signal); });
                DataSourceSession* session = nullptr;
                AcquireResult result = AcquireResult::kReady;
                Acquire(definition, &session, &result, false, false, data.c_str());
            },
            ::testing::KilledBySignal(signal), "");
        EXPECT_EQ(NamesIn(IndexFolder()), before);
        EXPECT_TRUE(fs::exists(kept));
    }
    // Without a signal the same acquisition makes its index, and the handling of the signals is as it was.
    DataSourceSession* session = nullptr;
    AcquireResult result = static_cast<AcquireResult>(99);  // an answer none gives
    // Runs in the parent, without a fault installed, to show that the acquisition in the child
    // would have succeeded but for the signal.
    ASSERT_EQ(Acquire(definition, &session, &result, false, false, data.c_str()), 0);
    ASSERT_NE(session, nullptr);
    struct sigaction now {};
    // With a null new action the call changes nothing and just reads the present handling.
    sigaction(SIGTERM, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_DFL);
}

TEST_F(DataSourceSessionTest, APasswordKeptInTheSecretStoreConnectsASourceWhoseDefinitionHasNone)
{
    MemorySecretSink secrets;
    // Both kinds have an entry for the same source and user, with different passwords, so a lookup
    // under the wrong kind would show in the connect request.
    secrets.entries[{DataSourceSecretKind::kODBC, "sales", "ana"}] = "kept-odbc";
    secrets.entries[{DataSourceSecretKind::kHTTP, "sales", "ana"}] = "kept-http";
    // The state holds a pointer to this local sink, so the sink has to live as long as
    // acquisitions may look up passwords.
    GetRecordDefinitionFileState().secrets = &secrets;
    struct Case {
        const char* why;
        const char* password;  // in the definition
        const char* user;
        // The expected entry of the log; for a looked-up password the companion's ending is added
        // in the loop, giving "connect sales/ana/kept-odbc" or "connect sales/ana/kept-http".
        const char* connect;
        // Counted because the outcome alone would not show a needless lookup: a password of the
        // definition's own, or a missing user, must not reach the store.
        int lookups;
    };
    const Case cases[] = {
        {"no password in the definition: the kept one", "", "ana", "connect sales/ana/kept-", 1},
        {"the definition's own password wins", "own", "ana", "connect sales/ana/own", 0},
        {"no user: nothing is looked up", "", "", "connect sales//", 0},
    };
    for (const Companion* companion : {&kODBC, &kHTTP}) {
        int n = 0;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(companion->why) + ": " + c.why);
            CompanionDouble double_(*companion);
            RecordDefinition* definition = DefineConnected("D" + std::to_string(n++), *companion);
            Put(companion->http ? definition->httpPassword : definition->odbcPassword, c.password);
            Put(companion->http ? definition->httpUserId : definition->odbcUserId, c.user);
            // Set back for each case, as one sink serves them all.
            secrets.lookups = 0;
            DataSourceSession* session = nullptr;
            AcquireResult result = static_cast<AcquireResult>(99);  // an answer none gives
            ASSERT_EQ(Acquire(definition, &session, &result), 0);
            EXPECT_EQ(result, AcquireResult::kReady);
            // The second entry is read below, so the log must have one: "alloc" comes first and
            // the connect request follows it.
            ASSERT_GE(double_.log.size(), 2u);
            std::string connect = c.connect;
            if (c.lookups) connect += companion->http ? "http" : "odbc";
            EXPECT_EQ(double_.log[1], connect);
            EXPECT_EQ(secrets.lookups, c.lookups);
            // The definition is left without the password.
            EXPECT_EQ(TextOf(companion->http ? definition->httpPassword : definition->odbcPassword), c.password);
            EXPECT_EQ(CloseAllDataSources(0), 0);
        }
    }
}

TEST_F(DataSourceSessionTest, TheSecretStoreSinkFindsAPasswordByKindSourceAndUser)
{
    // The sink takes over the store; nothing else in the test holds it.
    SecretStoreSink sink(std::make_unique<MemorySecretStore>());
    ASSERT_EQ(sink.StorePassword(DataSourceSecretKind::kODBC, "sales", "ana", "pw-odbc"), 0);
    ASSERT_EQ(sink.StorePassword(DataSourceSecretKind::kHTTP, "sales", "ana", "pw-http"), 0);
    struct Case {
        const char* why;
        DataSourceSecretKind kind;
        const char* source;
        const char* user;
        bool found;
        const char* password;
    };
    // The first two rows differ in the kind alone, and the last two each change one part of the
    // key, so every part is shown to take part in the match.
    const Case cases[] = {
        {"ODBC", DataSourceSecretKind::kODBC, "sales", "ana", true, "pw-odbc"},
        {"HTTP of the same source and user", DataSourceSecretKind::kHTTP, "sales", "ana", true, "pw-http"},
        {"another user", DataSourceSecretKind::kODBC, "sales", "bo", false, ""},
        {"another source", DataSourceSecretKind::kODBC, "stock", "ana", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // A lookup that finds nothing must empty the string, not leave an earlier password in it.
        std::string password = "stale";
        // A result of 0 means found; the comparison turns the status into the yes or no of the
        // case.
        EXPECT_EQ(sink.LookupPassword(c.kind, c.source, c.user, password) == 0, c.found);
        EXPECT_EQ(password, c.password);
    }
    // A sink whose store cannot be opened answers no password.
    SecretStoreSink closed(static_cast<OpenSecretStoreProc>(nullptr));
    std::string password = "stale";
    EXPECT_NE(closed.LookupPassword(DataSourceSecretKind::kODBC, "sales", "ana", password), 0);
    EXPECT_EQ(password, "");
}

// ---- Closing, the data encoding, the status chain

TEST_F(DataSourceSessionTest, ClosingTwiceIsHarmlessAndAnIncomingStatusIsKept)
{
    const std::string data = Data("K1,one");
    RecordDefinition* definition = Define("Prices");
    UseIndex(definition, BlankIndex("Prices", data));
    DataSourceSession* session = nullptr;
    AcquireResult result = AcquireResult::kReady;
    ASSERT_EQ(Acquire(definition, &session, &result), 0);
    ASSERT_EQ(CountSessions(), 1);

    // Calls of the engine pass a status along: one that comes in non-zero goes out unchanged and
    // no work is done, so calls can be chained without a check between them.
    EXPECT_EQ(CloseAllDataSources(5), 5);
    EXPECT_EQ(CountSessions(), 1) << "an incoming status does nothing";
    EXPECT_EQ(AcquireDataSource({.definition = definition, .noPrompt = true, .session = &session,
                                 .resultCode = &result}, 7), 7);

    EXPECT_EQ(CloseAllDataSources(0), 0);
    EXPECT_EQ(CountSessions(), 0);
    EXPECT_EQ(GetDataSourceSessionList(), nullptr);
    // With no session left, closing has nothing to do and still succeeds, and the head stays null.
    EXPECT_EQ(CloseAllDataSources(0), 0);
    EXPECT_EQ(GetDataSourceSessionList(), nullptr);
}

TEST_F(DataSourceSessionTest, TheDataEncodingComesFromTheDefinitionOrTheIndexHeader)
{
    // Both companions are present, so neither the ODBC nor the HTTP rows can be taken for a data
    // file, the fallback when a companion is missing.
    CompanionDouble odbc(kODBC);
    CompanionDouble http(kHTTP);
    const std::string data = Data("K1,one");
    RecordDefinition* file = Define("File");
    UseIndex(file, BlankIndex("File", data));
    DataSourceSession* fileSession = nullptr;
    AcquireResult result = static_cast<AcquireResult>(99);  // an answer none gives
    ASSERT_EQ(Acquire(file, &fileSession, &result), 0);
    ASSERT_NE(fileSession, nullptr);
    ASSERT_NE(fileSession->index, nullptr);
    fileSession->index->header.dataKind = DataKind::kUTF8;  // as an index built from UTF-8 data records it

    struct Case {
        const char* why;
        DataAccessMode mode;
        DataType dataType;
        bool withSession;
        int16_t status;
        // 1 for UTF-8 and 0 for 8-bit. Detection counts as UTF-8 for a connection, which has no
        // index header to say otherwise.
        int16_t encoding;
    };
    const Case cases[] = {
        {"HTTP, data type detect: UTF-8", DataAccessMode::kHTTP, DataType::kDetect, false, 0, 1},
        {"HTTP, 8-bit", DataAccessMode::kHTTP, DataType::k8Bit, false, 0, 0},
        {"ODBC, UTF-8", DataAccessMode::kODBC, DataType::kUTF8, false, 0, 1},
        {"ODBC, detect", DataAccessMode::kODBC, DataType::kDetect, false, 0, 1},
        {"data file: the index header's kind, not the definition's type", DataAccessMode::kDataFile, DataType::k8Bit, true, 0, 1},
        {"data file without a session", DataAccessMode::kDataFile, DataType::k8Bit, false, 362, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Each case changes a copy, so the definition keeps its data-file mode for the checks
        // after the loop.
        RecordDefinition copy = *file;
        copy.dataAccessMode = c.mode;
        copy.dataType = c.dataType;
        int16_t encoding = 99;
        EXPECT_EQ(GetDataEncoding(&copy, c.withSession ? fileSession : nullptr, &encoding), c.status);
        // The encoding is written in the failing case too: it becomes 0 and does not stay at 99.
        EXPECT_EQ(encoding, c.encoding);
    }
    int16_t encoding = 99;
    // A definition is required even when the session could supply the header's kind.
    EXPECT_EQ(GetDataEncoding(nullptr, fileSession, &encoding), 362);
    DataSourceSession empty{};
    EXPECT_EQ(GetDataEncoding(file, &empty, &encoding), 362) << "a data-file session without an index";
}

// ---- The deletion queue

TEST_F(DataSourceSessionTest, QueuedFilesAreDeletedInOrderAndAFailureStopsAfterItsEntry)
{
    const std::string missing = IndexFolder() + "/missing";
    const std::string first = IndexFolder() + "/first";
    const std::string second = IndexFolder() + "/second";
    const std::string third = IndexFolder() + "/third";
    for (const std::string& path : {first, second, third}) WriteWholeFile(path, "index");

    EXPECT_EQ(QueueFileForDeletion(first.c_str(), 9), 9);
    EXPECT_TRUE(GetDataSourceEngineState().deletionQueue.empty()) << "an incoming status queues nothing";
    // A path of 1100 characters is turned down quietly, with status 0. Queuing a shortened one
    // could name, and so delete, another file.
    EXPECT_EQ(QueueFileForDeletion(std::string(1100, 'x').c_str(), 0), 0);
    EXPECT_TRUE(GetDataSourceEngineState().deletionQueue.empty()) << "a path that does not fit is never cut";
    Faults().FailAllocation(1, false);
    // Running out of memory for the entry is an error, 61, and leaves the queue as it was.
    EXPECT_EQ(QueueFileForDeletion(first.c_str(), 0), 61);
    Faults().Clear();
    EXPECT_TRUE(GetDataSourceEngineState().deletionQueue.empty());

    for (const std::string& path : {missing, first, second, third}) {
        ASSERT_EQ(QueueFileForDeletion(path.c_str(), 0), 0);
    }
    // The incoming status also holds back the deletions: all four entries are still there
    // afterwards.
    EXPECT_EQ(ProcessFileDeletionQueue(4), 4);
    EXPECT_EQ(GetDataSourceEngineState().deletionQueue.size(), 4);
    {
        FileFaults faults;
        // The missing file comes first in the queue, is no failure and does not use up an unlink
        // call. The first call is thus for "first" and the second, made to fail, for "second".
        faults.FailCall(FileFaults::Op::kUnlink, 2);  // "first" goes, "second" cannot be deleted
        EXPECT_EQ(ProcessFileDeletionQueue(0), 60);
        EXPECT_TRUE(faults.Fired());
    }
    EXPECT_FALSE(fs::exists(first));
    EXPECT_TRUE(fs::exists(second));
    EXPECT_TRUE(fs::exists(third));
    // The entry that failed is taken out as well, so a file that cannot be deleted does not block
    // the queue. What remains is "third", which the next run deletes.
    ASSERT_EQ(GetDataSourceEngineState().deletionQueue.size(), 1);
    EXPECT_EQ(std::string(GetDataSourceEngineState().deletionQueue.first->path), third);

    EXPECT_EQ(ProcessFileDeletionQueue(0), 0);
    EXPECT_FALSE(fs::exists(third));
    EXPECT_TRUE(GetDataSourceEngineState().deletionQueue.empty());
}

TEST_F(DataSourceSessionTest, OnlyFilesOfTheIndexFolderAreQueuedForDeletion)
{
    // Index paths come from DDF text and documents: a path naming any other file is never deleted.
    fs::create_directories(TempFolder() / "elsewhere");
    const std::string outside = (TempFolder() / "elsewhere" / "precious.txt").string();
    WriteWholeFile(outside, "keep me");
    // The link makes a path that begins with the index folder yet leads out of it, so comparing
    // the beginnings of paths is not enough to tell where a file lies.
    fs::create_symlink(TempFolder() / "elsewhere", fs::path(IndexFolder()) / "link");
    struct Case {
        const char* why;
        std::string path;
    };
    const Case kCases[] = {
        {"a file of another folder", outside},
        {"a way out of the index folder", IndexFolder() + "/../../../elsewhere/precious.txt"},
        {"a linked folder inside the index folder", IndexFolder() + "/link/precious.txt"},
        {"the index folder itself", IndexFolder() + "/."},
        {"a relative path", "precious.txt"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // A refused path is no error: the status is 0 and the empty queue shows the refusal.
        EXPECT_EQ(QueueFileForDeletion(c.path.c_str(), 0), 0);
        EXPECT_TRUE(GetDataSourceEngineState().deletionQueue.empty());
    }
    EXPECT_EQ(ProcessFileDeletionQueue(0), 0);
    EXPECT_TRUE(fs::exists(outside));

    // A definition from a DDF file that names an outside file as its index, chosen anew: a new index is made
    // in the index folder and the named file stays.
    const std::string data = Data("K1,one");
    RecordDefinition* definition = Define("Outside");
    UseIndex(definition, outside);
    DataSourceSession* session = nullptr;
    AcquireResult result = AcquireResult::kReady;
    // Prompting is left at the request's default here, and the suggested file makes the choice.
    ASSERT_EQ(AcquireDataSource({.definition = definition, .chooseAnew = true, .session = &session,
                                 .resultCode = &result, .suggestedDataFile = data.c_str()}, 0),
              0);
    EXPECT_EQ(result, AcquireResult::kReady);
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(fs::path(session->indexPath).parent_path(), fs::path(IndexFolder()));
    EXPECT_TRUE(fs::exists(outside));
    // The contents are checked too, as the file could survive and yet have been overwritten by the
    // new index.
    EXPECT_EQ(ReadWholeFile(outside), "keep me");
}

TEST_F(DataSourceSessionTest, DeletingAQueuedIndexClosesTheSessionThatHoldsIt)
{
    const std::string data = Data("K1,one");
    // Two index files for one data file. As sessions go by the index file, the two definitions get
    // two sessions, and one index can be dropped without the other.
    const std::string kept = BlankIndex("Kept", data);
    const std::string dropped = BlankIndex("Dropped", data);
    RecordDefinition* keep = Define("Keep");
    RecordDefinition* drop = Define("Drop");
    UseIndex(keep, kept);
    UseIndex(drop, dropped);
    DataSourceSession* keptSession = nullptr;
    DataSourceSession* session = nullptr;
    AcquireResult result = static_cast<AcquireResult>(99);  // an answer none gives
    ASSERT_EQ(Acquire(keep, &keptSession, &result), 0);
    ASSERT_EQ(Acquire(drop, &session, &result), 0);
    ASSERT_EQ(CountSessions(), 2);

    ASSERT_EQ(QueueFileForDeletion(dropped.c_str(), 0), 0);
    EXPECT_EQ(ProcessFileDeletionQueue(0), 0);
    EXPECT_FALSE(fs::exists(dropped));
    EXPECT_TRUE(fs::exists(kept));
    ASSERT_EQ(CountSessions(), 1);
    // The remaining node must be the very session handed out before, with its path intact: closing
    // the other one neither moved nor changed it.
    EXPECT_EQ(GetDataSourceSessionList()->session, keptSession);
    EXPECT_EQ(std::string(keptSession->indexPath), kept);
}

}  // namespace DataSourceSessionTestFile
