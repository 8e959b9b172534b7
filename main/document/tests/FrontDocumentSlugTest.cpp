// The front document keeps the current definition's name in its slug and a copy of the definition without its
// passwords; without a front document nothing is written; a long name is kept whole.
#include "main/document/FrontDocumentSlug.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "main/datasource/RecordDefinition.h"
#include "main/dialogs/FrontDocumentDefinition.h"
#include "main/document/DocumentDefinitionUpkeep.h"
#include "main/document/DocumentRecordDefinition.h"
#include "main/foundation/MergePrefs.h"
#include "main/document/DocumentSlug.h"
#include "main/foundation/EngineGlobals.h"
#include "main/document/tests/MainDocumentFixture.h"

namespace FrontDocumentSlugTestFile {

namespace {

// Checks how a document comes to carry the name and a copy of the current record definition, and
// how slug names and record delimiters are written. The fixture puts a definition "Orders" with a
// password into global state and names it as current; the tests then build a document, call the
// storing or binding functions, and read back the slug and the "AQMg" entry. Names travel as
// length-prefixed bytes, which the helper here turns into strings for comparing. Definitions,
// preferences and the batch flag outlive a document, so the order of steps within a test matters.
std::string Text(const uint8_t* pstring)
{
    return std::string(reinterpret_cast<const char*>(pstring + 1), pstring[0]);
}

class FrontDocumentSlugTest : public MainDocumentTest {
protected:
    // The definition has to be in a set and named in the engine globals before a test runs, since
    // the storing functions are given only a status and find the current definition through that
    // state.
    void SetUp() override
    {
        MainDocumentTest::SetUp();
        RecordDefinitionSet* set = nullptr;
        ASSERT_EQ(CreateRecordDefinitionSet(reinterpret_cast<const uint8_t*>("\x04" "Sets"),
                                            &GetRecordDefinitionState().sets, &set, 0), 0);
        RecordDefinitionNode* node = nullptr;
        ASSERT_EQ(NewRecordDefinitionInSet(set, reinterpret_cast<const uint8_t*>("\x06" "Orders"),
                                           RecordDefinitionDefaults::kProgram, &node, 0), 0);
        // The first byte is the length, 0x0B = 11 for the eleven characters that follow. The copy
        // below takes 12 bytes, prefix included, and no terminator.
        const std::string password = "\x0Bsecret-word";
        std::memcpy(node->definition->odbcPassword, password.data(), password.size());
        const std::string name = "\x06Orders";
        std::memcpy(GetEngineGlobals().currentDefinitionName, name.data(), name.size());
    }
    // The sets hang on global state and not on the fixture, so they are freed by hand, before the
    // base class tears down its part.
    void TearDown() override
    {
        FreeRecordDefinitionSets(&GetRecordDefinitionState().sets);
        MainDocumentTest::TearDown();
    }
};

TEST_F(FrontDocumentSlugTest, TheFrontDocumentKeepsTheCurrentDefinitionWithoutItsPassword)
{
    EXPECT_FALSE(HasFrontDocument());
    // Without a front document the status passed in comes straight back: 0 stays 0, 12 stays 12
    // and 7 stays 7.
    EXPECT_EQ(StoreRecordDefinitionInFrontDocument(0), 0);
    EXPECT_EQ(StoreRecordDefinitionInFrontDocument(12), 12);
    EXPECT_EQ(StoreCurrentDefinitionWithFrontDocument(7), 7);

    DocumentBuilder b;
    ASSERT_TRUE(HasFrontDocument());
    // Status 0 lets the store go ahead, and 0 is also the answer when it worked.
    EXPECT_EQ(StoreCurrentDefinitionWithFrontDocument(0), 0);

    uint8_t slug[kDocumentSlugLength] = {};
    ASSERT_EQ(AccessDocumentSlug(b.Document(), kAccessRead, slug, ProductMode::kMerge), 1);
    EXPECT_EQ(Text(GetSlugDefinitionName(slug)), "Orders");
    // The entry holds text that can be searched: the definition must be found by its name, the
    // password must not be found.
    const std::string stored = Entry(b.Document(), kMainDocumentKind, "AQMg");
    EXPECT_NE(stored.find("\"Orders\" recordDefinition"), std::string::npos) << stored;
    EXPECT_EQ(stored.find("secret-word"), std::string::npos);

    // A failed status stores nothing.
    ASSERT_EQ(AccessStoredRecordDefinition(b.Document(), kAccessWrite, nullptr, ProductMode::kMerge), 1);
    // The write with null above removed the entry, so "-" afterwards shows that status 5 wrote
    // nothing. Without the removal the copy stored earlier would hide the difference.
    EXPECT_EQ(StoreCurrentDefinitionWithFrontDocument(5), 5);
    EXPECT_EQ(Entry(b.Document(), kMainDocumentKind, "AQMg"), "-");
}

TEST_F(FrontDocumentSlugTest, RecordingTheNameWritesOnlyTheSlug)
{
    DocumentBuilder b;
    RecordCurrentDefinitionNameWithFrontDocument();
    uint8_t slug[kDocumentSlugLength] = {};
    ASSERT_EQ(AccessDocumentSlug(b.Document(), kAccessRead, slug, ProductMode::kMerge), 1);
    EXPECT_EQ(Text(GetSlugDefinitionName(slug)), "Orders");
    EXPECT_EQ(Entry(b.Document(), kMainDocumentKind, "AQMg"), "-");
}

TEST_F(FrontDocumentSlugTest, SlugNamesUpToSixtyThreeCharactersAreKeptWhole)
{
    // The length is what the prefix claims and the string holds, kept is how much must come back.
    // The limit is 63, so a name of 70 is cut to 63.
    struct Case {
        size_t length;
        size_t kept;
    };
    const Case cases[] = {{0, 0}, {47, 47}, {60, 60}, {63, 63}, {70, 63}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        // Case 47 gives the byte 47 followed by 47 letters; case 0 gives a lone zero byte, which
        // is an empty name.
        std::string name(1, static_cast<char>(c.length));
        name += std::string(c.length, 'a');
        uint8_t slug[kDocumentSlugLength];
        // Filled with 0xFF so that a stray write just before or just after the name field would
        // show.
        std::memset(slug, 0xFF, sizeof slug);
        SetSlugDefinitionName(slug, reinterpret_cast<const uint8_t*>(name.data()));
        EXPECT_EQ(Text(GetSlugDefinitionName(slug)), std::string(c.kept, 'a'));
        EXPECT_EQ(slug[kDocumentSlugNameOffset - 1], 0xFF) << "the field before is left alone";
        // One length byte and 63 characters take up offsets 0 to 63 of the field, so offset 64 is
        // the first byte that must keep its 0xFF.
        EXPECT_EQ(slug[kDocumentSlugNameOffset + 64], 0xFF) << "nothing past the longest name is touched";
    }
}

TEST_F(FrontDocumentSlugTest, ADocumentIsBoundOnlyToTheCurrentDefinitionOrNone)
{
    // With this preference on, binding also stores the copy of the definition next to the slug;
    // the end of the test turns it off to tell the two apart.
    GetMergePrefsState().record.storeDDFTextInDocument = 1;
    struct Case {
        const char* why;
        const char* globalName;  // length-prefixed
        uint8_t batch;
        // Covers both the slug and the stored copy, which must appear together or stay away
        // together.
        bool bound;
    };
    const Case cases[] = {
        {"no definition named yet", "", 0, true},
        {"the current definition named", "\x06Orders", 0, true},
        {"bound to another definition", "\x05Other", 0, false},
        {"a batch runs", "", 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The document watch binds a new document itself; here the binding is the test's.
        GetDocumentDefinitionState().batchRunActive = 1;
        DocumentBuilder b;
        // An empty case name is passed as a zero length byte, meaning no name yet; the others
        // already carry their prefix.
        SetDocumentSettingsDefinitionName(reinterpret_cast<const uint8_t*>(c.globalName[0] ? c.globalName : "\0"));
        GetDocumentDefinitionState().batchRunActive = c.batch;
        BindDocumentToCurrentDefinition(b.Document());
        GetDocumentDefinitionState().batchRunActive = 0;
        uint8_t slug[kDocumentSlugLength] = {};
        // Reading answers 1 when the document has a slug and 0 when it has none, so the result
        // itself tells whether the binding took place.
        EXPECT_EQ(AccessDocumentSlug(b.Document(), kAccessRead, slug, ProductMode::kMerge), c.bound ? 1 : 0);
        if (c.bound) {
            EXPECT_EQ(Text(GetSlugDefinitionName(slug)), "Orders");
        }
        EXPECT_EQ(Entry(b.Document(), kMainDocumentKind, "AQMg") != "-", c.bound);
        ASSERT_EQ(Files()->Close(b.Document()), kSuccess);
    }
    // Without the preference only the slug is written.
    GetMergePrefsState().record.storeDDFTextInDocument = 0;
    SetDocumentSettingsDefinitionName(nullptr);
    GetDocumentDefinitionState().batchRunActive = 1;
    DocumentBuilder b;
    GetDocumentDefinitionState().batchRunActive = 0;
    BindDocumentToCurrentDefinition(b.Document());
    // The whole slug record is stored and not just the name, so the entry has the full slug
    // length.
    EXPECT_EQ(Entry(b.Document(), kMainDocumentKind, "AQMs").size(), kDocumentSlugLength);
    EXPECT_EQ(Entry(b.Document(), kMainDocumentKind, "AQMg"), "-");
    BindDocumentToCurrentDefinition(b.Page(0));
    // The request answers 1 and also leaves 1 in recordDefinitionsChanged, where it can still be
    // read after the call.
    EXPECT_EQ(RequestDefinitionListRefresh(), 1);
    EXPECT_EQ(GetDocumentDefinitionState().recordDefinitionsChanged, 1);
}

// The record delimiter of a definition, named or the current one, is set and stored; the front document then
// keeps the current definition. A definition that is not there changes nothing and the document is not written.
TEST_F(FrontDocumentSlugTest, TheRecordDelimiterIsSetOnTheNamedOrTheCurrentDefinition)
{
    // A second definition that is not the current one, so that a change by name can be told from a
    // change to the current definition.
    RecordDefinitionNode* letters = nullptr;
    ASSERT_EQ(NewRecordDefinitionInSet(GetRecordDefinitionState().sets, reinterpret_cast<const uint8_t*>("\x07" "Letters"),
                                       RecordDefinitionDefaults::kProgram, &letters, 0), 0);
    // Looks the definition up afresh in the global state on each call. If it is not found, the
    // check fails and a value made from -1 is returned, so no null pointer is followed.
    const auto osTypeOf = [](const char* name) {
        RecordDefinition* d = nullptr;
        const std::string pname = std::string(1, static_cast<char>(std::strlen(name))) + name;
        EXPECT_EQ(FindRecordDefinition(reinterpret_cast<const uint8_t*>(pname.data()), &d, 0), 0);
        return d ? d->osType : RecordDelimiterFromNumber(-1);
    };
    struct Case {
        const char* why;
        const char* name;  // nullptr: no name
        RecordDelimiter mode;
        // The expected delimiters build up from case to case, because the definitions are not
        // reset in between. Orders goes from detect to LF, then to CRLF and stays there; Letters
        // becomes CR in the third case and keeps it in the fourth. Reordering the cases changes
        // these values.
        RecordDelimiter wantOrders;
        RecordDelimiter wantLetters;
        bool documentWritten;
    };
    // Both start with the program's delimiter, RecordDelimiter::kDetect.
    const Case cases[] = {
        {"no name: the current definition", nullptr, RecordDelimiter::kLF, RecordDelimiter::kLF, RecordDelimiter::kDetect, true},
        {"an empty name: the current definition", "", RecordDelimiter::kCRLF, RecordDelimiter::kCRLF, RecordDelimiter::kDetect, true},
        {"a named definition", "Letters", RecordDelimiter::kCR, RecordDelimiter::kCRLF, RecordDelimiter::kCR, true},
        {"a definition that is not there", "Missing", RecordDelimiter::kLF, RecordDelimiter::kCRLF, RecordDelimiter::kCR, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        DocumentBuilder b;
        // A new document is bound to the current definition at once; its copy is taken away to see what is
        // written now.
        ASSERT_EQ(AccessStoredRecordDefinition(b.Document(), kAccessWrite, nullptr, ProductMode::kMerge), 1);
        // Null and an empty name are different inputs: null is passed on as it is, while an empty
        // name becomes a single zero byte. Both mean the current definition.
        std::string pname;
        if (c.name) pname = std::string(1, static_cast<char>(std::strlen(c.name))) + c.name;
        // The answer is 0 even for the missing definition; that nothing happened shows only in the
        // unchanged delimiters and the absent entry.
        EXPECT_EQ(SetRecordDelimiterMode(c.name ? reinterpret_cast<const uint8_t*>(pname.data()) : nullptr, c.mode), 0);
        EXPECT_EQ(osTypeOf("Orders"), c.wantOrders);
        EXPECT_EQ(osTypeOf("Letters"), c.wantLetters);
        const std::string stored = Entry(b.Document(), kMainDocumentKind, "AQMg");
        EXPECT_EQ(stored != "-", c.documentWritten) << stored;
        if (c.documentWritten) {
            uint8_t slug[kDocumentSlugLength] = {};
            ASSERT_EQ(AccessDocumentSlug(b.Document(), kAccessRead, slug, ProductMode::kMerge), 1);
            EXPECT_EQ(Text(GetSlugDefinitionName(slug)), "Orders") << "the front document keeps the current definition";
            EXPECT_NE(stored.find("\"Orders\" recordDefinition"), std::string::npos) << stored;
        }
        ASSERT_EQ(Files()->Close(b.Document()), kSuccess);
    }
}

}  // namespace

}  // namespace FrontDocumentSlugTestFile
