// The application's set of record definitions and its files: loading and creating "Record Definitions",
// writing through a new file beside the target (never torn), opening and exporting DDF files, importing single definitions.
#include "main/datasource/RecordDefinitionSet.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <string>

#include "host/base/StringTables.h"
#include "host/testing/FileFaults.h"
#include "host/testing/ScratchFolder.h"
#include "main/datasource/RecordDefinitionRequests.h"
#include "main/datasource/SecretStoreSink.h"
#include "main/datasource/tests/DDFTestSupport.h"
#include "main/foundation/EngineGlobals.h"
#include "main/plugin/LumenfieldPlugIn.h"
#include "main/foundation/MergePrefs.h"
#include "common/foundation/WorkingFolders.h"
#include "platform/credentials/MemorySecretStore.h"

namespace RecordDefinitionSetTestFile {

namespace fs = std::filesystem;

namespace {

// Builds a length-prefixed string: P("Id") gives the bytes 2, 'I', 'd'. The length has one byte,
// so text may hold at most 255 characters.
std::string P(const char* text) { return std::string(1, static_cast<char>(std::strlen(text))) + text; }
// The pointer aims into the buffer of pstring and dies with it. In U(P(name)) the temporary lives
// to the end of the full expression, which covers the call it is passed to; keeping the pointer
// beyond that statement would leave it dangling.
const uint8_t* U(const std::string& pstring) { return reinterpret_cast<const uint8_t*>(pstring.data()); }

// Names of definitions of a set, in list order.
std::vector<std::string> NamesOf(const RecordDefinitionSet* set)
{
    std::vector<std::string> names;
    // A null set and a set without definitions both give an empty vector. The loop below relies on
    // this, because it reads its first node before it tests anything.
    if (!set || !set->definitions) return names;
    const RecordDefinitionNode* node = set->definitions;
    // The nodes form a ring, so the walk ends on coming back to the head and not at a null. The
    // test has to stand at the bottom: at the start node already equals the head, and a leading
    // test would visit nothing.
    do {
        names.push_back(TextOf(node->definition->name));
        node = node->next;
    } while (node != set->definitions);
    return names;
}

// Two definitions: one names a data file by an absolute path, the other keeps rules.
const std::string kTwoDefinitions =
    Head("Orders") + "\"/data/orders.idx\" databasePath; \"/data/orders.csv\" databaseFullPath;\n"
                     "1:\"Id\", 2:\"Total\" fieldName; \"Total\" extractionRecord; \"Total\" field;\n" +
    Head("Stock") + "\"0A0B0C\" ruleSetData; 1:\"Sku\" fieldName;\n";

// Adds to DDFTest the plug-in's string table and short ways to load the application's file and
// look into the current set. The helpers go through the global state, so what they return depends
// on the load, open or reset that ran last.
class RecordDefinitionSetTest : public DDFTest {
protected:
    void SetUp() override
    {
        DDFTest::SetUp();
        // A fatal failure inside the base SetUp returns only from that function, so it has to be
        // checked here before more is built on a fixture that is not ready.
        if (HasFatalFailure()) return;
        StringTables::Get().AddTable(kLumenfieldPluginID, LumenfieldPlugIn().GetResources().strings);
    }
    // Undoes SetUp in reverse order: the base is torn down while the strings are still registered,
    // and only then does the table leave the shared StringTables instance.
    void TearDown() override
    {
        DDFTest::TearDown();
        StringTables::Get().RemoveTable(kLumenfieldPluginID);
    }
    fs::path ApplicationFile() const { return RoamingFolder() / "Talvern" / "Lumenfield" / "Record Definitions"; }
    RecordDefinitionSet* Current() const { return GetCurrentRecordDefinitionSet(); }
    // Loads the application's file without a reset and returns the status unjudged. The flag
    // starts at 7 and must come back as 0, so each load also proves that the call writes it. The
    // buffer has room for the longest length-prefixed string, 1 + 255 bytes.
    int16_t Load(std::string* name = nullptr)
    {
        uint8_t buffer[256] = {};
        uint8_t flag = 7;
        const int16_t status = LoadRecordDefinitions(false, &flag, buffer, 0);
        EXPECT_EQ(flag, 0);
        if (name) *name = TextOf(buffer);
        return status;
    }
    // Looks in the current set only and gives null for an absent name. The result belongs to that
    // set: a load, an open or a reset frees it unless a RecordDefinitionHold is alive, so look it
    // up again after such a call.
    RecordDefinition* Find(const char* name) const
    {
        RecordDefinition* definition = nullptr;
        FindRecordDefinition(U(P(name)), &definition, 0);
        return definition;
    }
};

TEST_F(RecordDefinitionSetTest, AFirstStartCreatesTheFileWithTheDefaultDefinitionWrittenOnSave)
{
    std::string name;
    ASSERT_EQ(Load(&name), 0);
    ASSERT_TRUE(fs::exists(ApplicationFile()));
    EXPECT_EQ(fs::file_size(ApplicationFile()), 0u) << "written by the idle task, not at load";
    EXPECT_EQ(NamesOf(Current()), std::vector<std::string>{"Default"});
    EXPECT_EQ(name, "Default");
    // The default was added in memory only, so the set counts as changed. Without this mark the
    // save below would have nothing to do and the file would stay empty.
    EXPECT_EQ(Current()->changed, 1);
    const RecordDefinition* definition = Find("Default");
    ASSERT_NE(definition, nullptr);
    EXPECT_EQ(TextOf(definition->signature), "TALVERNJNT");
    ASSERT_EQ(CountSearchCriteria(definition), 1);
    ASSERT_EQ(CountExtractionRecords(definition), 1);
    ASSERT_EQ(CountStyleRecords(definition), 1);
    EXPECT_EQ(TextOf(definition->searchCriteria[0]->name), "Default Criteria");
    EXPECT_EQ(TextOf(definition->extractionRecords[0]->name), "Default Link");
    EXPECT_EQ(TextOf(definition->styleRecords[0]->name), "Default Style");
    EXPECT_EQ(definition->styleRecords[0]->checkPrice, 1);
    EXPECT_EQ(definition->styleRecords[0]->priceStyles[2].currency.sizeSymbol[0], 65536);

    ASSERT_EQ(SaveRecordDefinitionsIfChanged(0), 0);
    EXPECT_EQ(Current()->changed, 0);
    EXPECT_GT(fs::file_size(ApplicationFile()), 0u);
    // No temporary name remains in the folder, so the file that was written beside the target has
    // taken its place.
    EXPECT_EQ(TemporaryNamesIn(ApplicationFile().parent_path()), std::vector<std::string>{});
    // The written file loads again as it was, and nothing is changed by loading it.
    ASSERT_EQ(Load(&name), 0);
    // Still one name: a file that already holds the default gets no second one, and that is why
    // changed stays 0 after this load, unlike after the first.
    EXPECT_EQ(NamesOf(Current()), std::vector<std::string>{"Default"});
    EXPECT_EQ(Current()->changed, 0);
    EXPECT_EQ(CountStyleRecords(Find("Default")), 1);
    EXPECT_TRUE(UI().Alerts().empty());
}

TEST_F(RecordDefinitionSetTest, LoadingStatuses)
{
    // Here content tells a missing file from an empty one, and the two end differently: null
    // leaves no file, which is then created with status 0, while "" writes a file of zero bytes,
    // which is refused for lacking a signature.
    struct Case {
        const char* why;
        const char* content;  // null: no file
        bool reset;
        int16_t want;
        std::vector<std::string> names;
    };
    const Case kCases[] = {
        {"no file: created, default only", nullptr, false, 0, {"Default"}},
        {"an existing empty file has no signature", "", false, kRDStatusNoSignature, {}},
        {"a reset recreates it empty", "garbage", true, 0, {"Default"}},
        {"a file without the default gets it", kTwoDefinitions.c_str(), false, 0, {"Default", "Orders", "Stock"}},
        {"not a DDF text", "hello;", false, kRDStatusNoSignature, {}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // An earlier case may have left a file, either written here or created by the load.
        // Removing a file that does not exist is no error for fs::remove, so the first case passes
        // as well.
        fs::remove(ApplicationFile());
        if (c.content) WriteWholeFile(ApplicationFile(), c.content);
        uint8_t name[256];
        // The flag argument is null here, unlike in the fixture's Load, so this also covers a
        // caller that does not ask for the flag.
        EXPECT_EQ(LoadRecordDefinitions(c.reset, nullptr, name, 0), c.want);
        EXPECT_EQ(NamesOf(Current()), c.names);
        // Drops the set before the next case. Otherwise the names of an earlier case could be
        // taken for the result of a load that was refused.
        FreeRecordDefinitionSets(&GetRecordDefinitionState().sets);
    }
}

TEST_F(RecordDefinitionSetTest, TheStartDefinitionFollowsTheUseDocumentDefinitionSwitch)
{
    WriteWholeFile(ApplicationFile(), kTwoDefinitions);
    // Both switch values give the same name with this file: "Default" sorts before "Orders" and
    // "Stock", so the first definition and the one named Default are the same.
    for (const auto& [useDocument, want] : {std::pair{0, "Default"}, std::pair{1, "Default"}}) {
        GetMergePrefs().useDocumentDefinition = static_cast<uint8_t>(useDocument);
        std::string name;
        ASSERT_EQ(Load(&name), 0);
        EXPECT_EQ(name, want);
    }
    // Without a definition sorting before it, the first definition is not the default one.
    WriteWholeFile(ApplicationFile(), Head("Alpha") + Head("Default") + "\"/x\" databasePath;\n");
    // With the switch off the first definition in list order is the start one. "Alpha" sorts
    // before "Default", so now the two choices differ.
    GetMergePrefs().useDocumentDefinition = 0;
    std::string name;
    ASSERT_EQ(Load(&name), 0);
    EXPECT_EQ(name, "Alpha");
    // With the switch on the definition named Default is chosen although it stands second.
    GetMergePrefs().useDocumentDefinition = 1;
    ASSERT_EQ(Load(&name), 0);
    EXPECT_EQ(name, "Default");
}

TEST_F(RecordDefinitionSetTest, AWriteThatFailsLeavesTheOldFileWhole)
{
    WriteWholeFile(ApplicationFile(), kTwoDefinitions);
    ASSERT_EQ(Load(), 0);
    // The load added "Default" to the two definitions, so this save really writes. The text kept
    // in before is therefore the program's own output and not the hand-written input.
    ASSERT_EQ(SaveRecordDefinitionsIfChanged(0), 0);
    const std::string before = ReadWholeFile(ApplicationFile());
    // A change that makes the text longer.
    auto request = std::make_unique<ExtractionRecordRequest>();
    SetSlotText(request->name, sizeof(request->name), "Added");
    request->operation = RequestOperation::kStore;
    // The request puts a link named "Added" into "Stock". That name is the mark by which the
    // checks below tell the new text from the old. The test keeps ownership of the request.
    ASSERT_EQ(ApplyExtractionRecordRequest(Current(), Find("Stock"), request.get(), 0), 0);
    ASSERT_EQ(Current()->changed, 1);

    std::string after;
    // Covers the steps of a save one after another: opening, writing and renaming. The file is not
    // put back between the rounds, so a later round starts from what the earlier one left.
    for (const FileFaults::Op op : {FileFaults::Op::kOpen, FileFaults::Op::kWrite, FileFaults::Op::kRename}) {
        RunFaultLoop(
            op, FileFaults::Persistence::kTransient,
            [&] {
                // A save that succeeds clears the mark, and the next one would then return without
                // touching the disk. Raising it before each trial makes sure that there is a write
                // for the fault to hit.
                Current()->changed = 1;
                const int16_t status = SaveRecordDefinitionsIfChanged(0);
                EXPECT_TRUE(status == 0 || status == kRDStatusTempFileNotCreated || status == kRDStatusFileNotOpened ||
                            status == kRDStatusWriteError || status == kRDStatusReplaceFailed)
                    << status;
                // The mark goes only with a successful save. After a failure it must stay, or the
                // change would never be written by a later save.
                EXPECT_EQ(Current()->changed, status == 0 ? 0 : 1);
            },
            [&](const FaultTrial& trial) {
                const std::string now = ReadWholeFile(ApplicationFile());
                // A trial in which no fault fired is a plain successful save, so its text is the
                // new content in full.
                if (!trial.fired) after = now;
                // Both texts are allowed because the rounds share one file. Until a save succeeds
                // a failing trial leaves before in place; once the kOpen round has ended with a
                // clean save, the failing kWrite and kRename trials find the new text there and
                // must leave that one alone.
                EXPECT_TRUE(now == before || now.find("\"Added\" extractionRecord") != std::string::npos)
                    << "call " << trial.n << " left a torn file";
                EXPECT_EQ(TemporaryNamesIn(ApplicationFile().parent_path()), std::vector<std::string>{});
            });
    }
    EXPECT_NE(after, before);
    // The new text reads back with the change.
    ASSERT_EQ(Load(), 0);
    ExtractionRecord* added = nullptr;
    FindExtractionRecord(Find("Stock"), U(P("Added")), &added, 0);
    EXPECT_NE(added, nullptr);
}

TEST_F(RecordDefinitionSetTest, OpeningAFileReplacesTheSetAndKeepsTheOldDefault)
{
    ASSERT_EQ(Load(), 0);
    // The old default names a data file: it survives the open without it.
    SetSlotPath(Find("Default")->databasePath, kRecordDefinitionPathSize, "/old/default.idx", 16);
    const fs::path chosen = TempFolder() / "work" / "theirs.ddf";
    WriteWholeFile(chosen, kTwoDefinitions);

    // Starts as true, so the false expected below can only come from the call.
    bool cancelled = true;
    uint8_t name[256];
    ASSERT_EQ(OpenRecordDefinitionFile(&cancelled, name, chosen.c_str(), 0), 0);
    EXPECT_FALSE(cancelled);
    // The opened file holds only "Orders" and "Stock". "Default" was carried over from the set
    // that was replaced.
    EXPECT_EQ(NamesOf(Current()), (std::vector<std::string>{"Default", "Orders", "Stock"}));
    EXPECT_STREQ(Find("Default")->databasePath, "");
    // Data-file paths of an opened file are ignored.
    EXPECT_STREQ(Find("Orders")->databasePath, "");
    EXPECT_STREQ(Find("Orders")->databaseFullPath, "");
    EXPECT_EQ(CountExtractionRecords(Find("Orders")), 1);
    // The new set took the application's file and is written there.
    EXPECT_STREQ(Current()->filePath, ApplicationFile().c_str());
    // No save was called in this test, so the open itself wrote the new set to the application's
    // file.
    EXPECT_NE(ReadWholeFile(ApplicationFile()).find("\"Orders\" recordDefinition"), std::string::npos);

    // A file without a signature is refused and the current set stays.
    WriteWholeFile(chosen, "1 fileType;");
    // Kept to compare addresses: if a refused open had built a new set and swapped it in,
    // Current() would differ even with equal contents.
    RecordDefinitionSet* before = Current();
    EXPECT_EQ(OpenRecordDefinitionFile(&cancelled, name, chosen.c_str(), 0), kRDStatusNoSignature);
    EXPECT_EQ(Current(), before);
    // A file that cannot be opened has a status of its own, distinct from one that was read and
    // lacks the signature.
    EXPECT_EQ(OpenRecordDefinitionFile(&cancelled, name, (TempFolder() / "missing.ddf").c_str(), 0),
              kRDStatusFileNotOpened);
    EXPECT_EQ(Current(), before);
}

// A whole-set replace (a DDF file opened, the application's file loaded again) while definitions are held
// retires the old set: what the holders keep stays readable where it is, the old current definition stops being
// current, and the retired sets are freed with the last hold. Without a hold the old set is freed at once.
TEST_F(RecordDefinitionSetTest, AWholeSetReplaceKeepsHeldDefinitionsUntilTheLastHoldEnds)
{
    ASSERT_EQ(Load(), 0);
    const fs::path chosen = TempFolder() / "work" / "theirs.ddf";
    WriteWholeFile(chosen, kTwoDefinitions);
    RecordDefinitionState& state = GetRecordDefinitionState();
    RecordDefinition* firstDefault = Find("Default");
    ASSERT_NE(firstDefault, nullptr);
    // Makes the old default the engine's current definition, so that the replace below has a
    // pointer to clear.
    GetEngineGlobals().currentDefinition = firstDefault;
    bool cancelled = false;
    uint8_t name[256];
    RecordDefinition* orders = nullptr;
    {
        // The hold has to begin before the open. Taken afterwards it would come too late, as the
        // old set would already be freed and firstDefault would dangle.
        RecordDefinitionHold run;
        ASSERT_EQ(OpenRecordDefinitionFile(&cancelled, name, chosen.c_str(), 0), 0);
        EXPECT_NE(Find("Default"), firstDefault) << "the new set has its own";
        EXPECT_EQ(TextOf(firstDefault->name), "Default");
        ASSERT_EQ(CountExtractionRecords(firstDefault), 1);
        EXPECT_EQ(TextOf(firstDefault->extractionRecords[0]->name), "Default Link");
        // Held memory stays readable, but the engine must not go on working with a definition of a
        // retired set, so the pointer is cleared even while the hold lasts.
        EXPECT_EQ(GetEngineGlobals().currentDefinition, nullptr);
        orders = Find("Orders");
        ASSERT_NE(orders, nullptr);
        {
            // A nested hold: when it ends, run is still alive, so the count does not reach zero
            // and nothing retired may be freed yet. The checks on orders after this block depend
            // on that.
            RecordDefinitionHold walk;
            ASSERT_EQ(Load(), 0);
        }
        EXPECT_NE(Find("Orders"), orders) << "the application's file was loaded anew";
        EXPECT_EQ(TextOf(orders->name), "Orders") << "the outer hold still keeps it";
        EXPECT_EQ(CountExtractionRecords(orders), 1);
        ASSERT_NE(state.retired, nullptr);
        // The retired sets form a ring as well. A single set would point to itself, so a different
        // next proves that at least two are waiting: the one replaced by the open and the one
        // replaced by the load.
        EXPECT_NE(state.retired->next, state.retired) << "both replaced sets are retired";
    }
    // The end of run brought the count to 0, and that last release freed both retired sets
    // together. From here on firstDefault and orders must not be read.
    EXPECT_EQ(state.holds, 0);
    EXPECT_EQ(state.retired, nullptr);
    ASSERT_EQ(OpenRecordDefinitionFile(&cancelled, name, chosen.c_str(), 0), 0);
    EXPECT_EQ(state.retired, nullptr) << "nothing held: freed at once";
    EXPECT_NE(Find("Orders"), nullptr);

    // A reset while held: the held definition stays, the set that takes the place keeps its name and file.
    orders = Find("Orders");
    // Name and path are copied into strings because the reset puts another set in place of the one
    // they are read from.
    const std::string setName = TextOf(Current()->name);
    const std::string file = Current()->filePath;
    {
        RecordDefinitionHold run;
        ASSERT_EQ(ResetRecordDefinitionSet(0), 0);
        // The lookup searches the current set only. The definition is not found by name any more,
        // though the pointer taken before the reset still reads well under the hold.
        EXPECT_EQ(Find("Orders"), nullptr);
        EXPECT_EQ(TextOf(orders->name), "Orders");
        EXPECT_EQ(CountExtractionRecords(orders), 1);
        EXPECT_EQ(NamesOf(Current()), std::vector<std::string>{"Default"});
        EXPECT_EQ(TextOf(Current()->name), setName);
        EXPECT_EQ(std::string(Current()->filePath), file);
        // The reset happens in memory, so the set is marked and the next save brings the file into
        // line.
        EXPECT_EQ(Current()->changed, 1);
    }
    EXPECT_EQ(state.retired, nullptr);
}

TEST_F(RecordDefinitionSetTest, ExportReplacesAFileOnlyWithCompleteText)
{
    ASSERT_EQ(Load(), 0);
    const fs::path target = TempFolder() / "work" / "export.ddf";
    bool cancelled = true;
    ASSERT_EQ(ExportRecordDefinitionsToFile(&cancelled, target.c_str(), 0), 0);
    EXPECT_FALSE(cancelled);
    // The text of an undisturbed export, used below as the measure of a complete one.
    const std::string first = ReadWholeFile(target);
    EXPECT_NE(first.find("\"Default\" recordDefinition"), std::string::npos);

    // An existing export survives every failing write of a new one.
    WriteWholeFile(target, "old export");
    RunFaultLoop(
        FileFaults::Op::kWrite, FileFaults::Persistence::kPersistent,
        [&] { ExportRecordDefinitionsToFile(&cancelled, target.c_str(), 0); },
        [&](const FaultTrial& trial) {
            const std::string now = ReadWholeFile(target);
            // The set does not change between the trials, so an export without a fault must give
            // the same bytes as the first. With a fault the earlier content has to be there
            // untouched, which rules out writing straight into the target.
            if (trial.fired) EXPECT_EQ(now, "old export");
            else EXPECT_EQ(now, first);
        });
    // The target is an existing folder, which an export cannot replace. It is told apart from the
    // next case, where the target's parent folder does not exist and no new file can be created.
    EXPECT_EQ(ExportRecordDefinitionsToFile(&cancelled, TempFolder().c_str(), 0), kRDStatusExportNotDeleted);
    EXPECT_EQ(ExportRecordDefinitionsToFile(&cancelled, (TempFolder() / "no" / "folder.ddf").c_str(), 0),
              kRDStatusExportNotCreated);
}

TEST_F(RecordDefinitionSetTest, ImportedDataPathsAreKeptOnlyWhenAbsolute)
{
    // Here kept speaks for both paths of the definition, not just for the one in path.
    struct Case {
        const char* why;
        const char* path;
        bool clearPaths;
        bool kept;
    };
    const Case kCases[] = {
        {"an absolute path is kept", "/data/orders.idx", false, true},
        {"unless the caller clears paths", "/data/orders.idx", true, false},
        {"colons as folder separators", "Macintosh HD:Data:orders.idx", false, false},
        {"a drive letter is not a path here", "C:\\Data\\orders.idx", false, false},
        {"a relative path", "data/orders.idx", false, false},
    };
    ASSERT_EQ(Load(), 0);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // The second path is absolute in every case, yet it is expected only where the first is
        // kept. The two stand or fall together: with "data/orders.idx" as the first path,
        // "/data/orders.csv" is dropped too.
        const std::string text = Head("Orders") + "\"" + c.path + "\" databasePath; \"/data/orders.csv\" databaseFullPath;\n";
        Handle handle = HandleWith(text);
        // Takes "Orders" out of the text and stores it as "Imported". From the second case on that
        // name already exists, so each import replaces the one before it.
        ASSERT_EQ(ImportRecordDefinitionFromHandle(U(P("Orders")), U(P("Imported")), handle, 0, c.clearPaths, kImportAll), 0);
        EXPECT_EQ(HandleText(handle), text) << "the caller keeps its handle";
        MemDisposeHandle(handle);
        const RecordDefinition* imported = Find("Imported");
        ASSERT_NE(imported, nullptr);
        EXPECT_EQ(std::string(imported->databasePath), c.kept ? c.path : "");
        EXPECT_EQ(std::string(imported->databaseFullPath), c.kept ? "/data/orders.csv" : "");
        EXPECT_EQ(Current()->changed, 1);
    }
    // Five imports under one name leave one definition, and "Orders", the name used in the text,
    // never enters the set.
    EXPECT_EQ(NamesOf(Current()), (std::vector<std::string>{"Default", "Imported"}));
    // A source name the text lacks imports nothing.
    Handle handle = HandleWith(Head("Orders"));
    // The status is 0 although nothing was imported. A caller that needs to know has to look for
    // the definition afterwards.
    EXPECT_EQ(ImportRecordDefinitionFromHandle(U(P("Other")), U(P("Other")), handle, 0, false, kImportAll), 0);
    MemDisposeHandle(handle);
    EXPECT_EQ(Find("Other"), nullptr);
}

TEST_F(RecordDefinitionSetTest, ImportModesDecideWhatTheReplacedDefinitionKeeps)
{
    // The set's own "Orders": a key field, one link, one criteria, rules "01".
    WriteWholeFile(ApplicationFile(), Head("Orders") + "\"Mine\" keyField; 1:\"Mine\" fieldName; \"01\" ruleSetData;\n"
                                                  "\"MyLink\" extractionRecord; \"MyCrit\" searchCriteria;\n");
    // The imported "Orders": another key field, field name, link and rules "02"; no criteria.
    const std::string imported =
        Head("Orders") + "\"Theirs\" keyField; 1:\"Theirs\" fieldName; \"02\" ruleSetData;\n"
                         "\"TheirLink\" extractionRecord;\n";
    struct Case {
        const char* why;
        int16_t mode;
        const char* keyField;
        const char* fieldName;
        const char* link;
        const char* criteria;  // "" for none
        char rules;
    };
    // Each value names its side, so a row shows where every part came from. The imported text has
    // no criteria: "MyCrit" can only be kept from the old definition, and "" shows that it went
    // with it.
    const Case kCases[] = {
        {"import all: the imported one whole", kImportAll, "Theirs", "Theirs", "TheirLink", "", '\x02'},
        {"rules only: everything of the old one but its rules", kImportRulesOnly, "Mine", "Mine", "MyLink", "MyCrit", '\x02'},
        {"links only: field names and links are the imported ones", kImportLinksOnly, "Mine", "Theirs", "TheirLink", "MyCrit", '\x01'},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // Loads afresh for each case. The import before changed the set in memory only and was not
        // saved, so the file still holds the "Mine" definition to start from.
        ASSERT_EQ(Load(), 0);
        Handle handle = HandleWith(imported);
        ASSERT_EQ(ImportRecordDefinitionFromHandle(U(P("Orders")), U(P("Orders")), handle, 0, false, c.mode), 0);
        MemDisposeHandle(handle);
        EXPECT_EQ(NamesOf(Current()), (std::vector<std::string>{"Default", "Orders"}));
        const RecordDefinition* d = Find("Orders");
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(TextOf(d->keyField), c.keyField);
        EXPECT_EQ(TextOf(d->fieldNames[0].name), c.fieldName);
        ASSERT_EQ(CountExtractionRecords(d), 1);
        EXPECT_EQ(TextOf(d->extractionRecords[0]->name), c.link);
        // The first entry is read only when the count is not zero; an empty table becomes "", the
        // table's sign for none.
        EXPECT_EQ(CountSearchCriteria(d) ? TextOf(d->searchCriteria[0]->name) : std::string(), c.criteria);
        // The rules are written as hexadecimal text and kept as bytes, so "02" in the file is the
        // single byte 2 in the store.
        EXPECT_EQ(BlockOf(d->rulesStore), std::string(1, c.rules));
    }
}

TEST_F(RecordDefinitionSetTest, ResettingLeavesOnlyTheDefault)
{
    WriteWholeFile(ApplicationFile(), kTwoDefinitions);
    ASSERT_EQ(Load(), 0);
    // The load added the default and so marked the set. Saving clears that mark, and the 1
    // expected below must then come from the reset.
    ASSERT_EQ(SaveRecordDefinitionsIfChanged(0), 0);
    ASSERT_EQ(ResetRecordDefinitionSet(0), 0);
    EXPECT_EQ(NamesOf(Current()), std::vector<std::string>{"Default"});
    EXPECT_EQ(Current()->changed, 1);
    // A status that is not zero on entry comes straight back, so calls can be chained without a
    // check after each; 57 is just a value that no step here would produce.
    EXPECT_EQ(ResetRecordDefinitionSet(57), 57);
}

}  // namespace

namespace {

TEST_F(RecordDefinitionSetTest, PasswordsOfAnOlderFileGoToTheSecretStoreAndNeverBackToTheFile)
{
    // The sink takes ownership through the unique_ptr in the next line. This raw pointer is kept
    // only to look into the store and is good for as long as sink lives.
    auto* store = new MemorySecretStore;
    SecretStoreSink sink{std::unique_ptr<SecretStore>(store)};
    // The global state now refers to a local object, so it has to let go of it before this test
    // returns.
    GetRecordDefinitionFileState().secrets = &sink;
    WriteWholeFile(ApplicationFile(), Head("Sales") + "1 dataAccessMode; \"Warehouse\" odbcDataSourceName; \"clerk\" odbcUserId;"
                                                 " \"s3cret\" odbcPassword;\n");
    ASSERT_EQ(Load(), 0);
    // The password is taken out while the file is loaded, so the definition in memory does not
    // carry it either.
    EXPECT_EQ(TextOf(Find("Sales")->odbcPassword), "");
    std::string secret;
    // The entry is filed under the data source together with the user, so both must match the
    // values in the file for the lookup to succeed.
    EXPECT_EQ(store->Lookup({SecretStoreSink::FilingName("Warehouse", "clerk"), SecretKind::kOdbcPassword}, secret), 0);
    EXPECT_EQ(secret, "s3cret");
    // The set is written back without it.
    Current()->changed = 1;
    ASSERT_EQ(SaveRecordDefinitionsIfChanged(0), 0);
    const std::string text = ReadWholeFile(ApplicationFile());
    EXPECT_NE(text.find("\"Warehouse\" odbcDataSourceName"), std::string::npos);
    // Searches for the bare value and not for the whole odbcPassword entry, so the secret would be
    // noticed anywhere in the text.
    EXPECT_EQ(text.find("s3cret"), std::string::npos);
    // Detaches the sink from the global state before it is destroyed at the end of this scope.
    GetRecordDefinitionFileState().Reset();
}

}  // namespace

}  // namespace RecordDefinitionSetTestFile
