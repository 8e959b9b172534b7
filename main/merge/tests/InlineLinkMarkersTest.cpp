/*
 * Exercises two operations on text holding inline markers such as <$Name> or [$Name]: one counts
 * the markers and checks their names against the current record definition, the other turns an em
 * dash ending a name into two hyphens. Both work on the caller's PMString in place. The fixture
 * builds a definition with three links and makes it current through the engine globals, state that
 * is shared between tests and therefore cleared after each.
 */
#include "main/merge/InlineLinkMarkers.h"

#include <gtest/gtest.h>

#include "main/datasource/CurrentRecordDefinition.h"
#include "main/datasource/tests/DataSourceTestSupport.h"
#include "main/foundation/EngineGlobals.h"

namespace InlineLinkMarkersTestFile {

namespace {

class InlineLinkMarkersTest : public DefinitionSetTest {
protected:
    void SetUp() override
    {
        DefinitionSetTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so without this check
        // the code below would run on a half-built fixture.
        if (HasFatalFailure()) return;
        RecordDefinition* definition = NewDefinition("Mailing");
        bool outOfMemory = false;
        for (const char* name : {"Name", "City", "Zip-Code"}) InsertNewExtractionRecord(fSet, definition, P(name).data(), &outOfMemory);
        SetCurrentRecordDefinition(P("Mailing").data());
    }
    void TearDown() override
    {
        GetEngineGlobals().currentDefinitionName[0] = 0;
        GetEngineGlobals().currentDefinition = nullptr;
        DefinitionSetTest::TearDown();
    }
};

TEST_F(InlineLinkMarkersTest, MarkersAreCheckedAgainstTheCurrentDefinitionsLinks)
{
    struct Case {
        const char* why;
        const char* text;
        int16_t result;
        int32_t count;
        const char* after;  // the text afterwards
    };
    // The count covers failing and escaped markers too: "<$Name> <$Phone>" gives -1 with 2, and
    // the escaped Phone case gives 0 with 2 because that name is not looked up. Once an angle
    // marker is found, square ones are neither counted nor checked.
    const Case kCases[] = {
        {"no markers", "MECARD:N:Smith;;", 0, 0, "MECARD:N:Smith;;"},
        {"two links that exist", "<$Name>, <$City>", 0, 2, "<$Name>, <$City>"},
        {"letter case of a name does not count", "<$name>", 0, 1, "<$name>"},
        {"the record suffixes are not part of the name", "<$Name++> <$City-->", 0, 2, "<$Name++> <$City-->"},
        {"a name ending in a hyphen keeps it when it has only one", "<$Zip-Code>", 0, 1, "<$Zip-Code>"},
        {"a name that is no link", "<$Name> <$Phone>", -1, 2, "<$Name> <$Phone>"},
        {"the angle style wins over the square style", "<$Name> [$Phone]", 0, 1, "<$Name> [$Phone]"},
        {"the square style alone", "[$City] [$Phone]", -1, 2, "[$City] [$Phone]"},
        {"the nearer of two openers opens the marker", "<$<$City>", 0, 1, "<$<$City>"},
        {"an escaped marker is not looked up and loses its backslashes", "\\<$Phone\\> <$Name>", 0, 2,
         "<$Phone> <$Name>"},
        {"a backslash earlier in the text keeps a marker from being escaped", "C:\\x \\<$Phone\\>", -1, 1,
         "C:\\x \\<$Phone\\>"},
        {"an empty marker is counted and skipped", "<$> <$City>", 0, 2, "<$> <$City>"},
        {"an opener without a closer is no marker", "<$Name", 0, 0, "<$Name"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        PMString text(c.text);
        text.SetTranslatable(false);
        // Starting at -1 shows that the call itself writes the 0 expected for text without
        // markers.
        int32_t count = -1;
        EXPECT_EQ(CheckInlineLinkMarkers(text, &count), c.result);
        EXPECT_EQ(count, c.count);
        EXPECT_EQ(text.GetUTF8String(), c.after);
    }
}

TEST_F(InlineLinkMarkersTest, WithoutACurrentDefinitionEveryMarkerFails)
{
    // Emptying the name is enough to leave no current definition; text without markers still
    // passes, and the count pointer may be null.
    GetEngineGlobals().currentDefinitionName[0] = 0;
    PMString text("<$Name>");
    EXPECT_EQ(CheckInlineLinkMarkers(text, nullptr), -1);
    PMString plain("no markers");
    EXPECT_EQ(CheckInlineLinkMarkers(plain, nullptr), 0);
}

TEST_F(InlineLinkMarkersTest, AnEmDashEndingANameBecomesTwoHyphens)
{
    struct Case {
        const char* text;
        const char* want;
    };
    // The bytes E2 80 94 are the em dash in UTF-8. It changes only as the last character of a name
    // in an unescaped marker; inside a name, outside markers or in an escaped marker it stays. A
    // digit or a letter from a to f placed right after \x94 would be read as part of the escape.
    const Case kCases[] = {
        {"<$Name\xE2\x80\x94>", "<$Name-->"},
        {"<$Name\xE2\x80\x94> and <$City\xE2\x80\x94>", "<$Name--> and <$City-->"},
        {"<$Na\xE2\x80\x94me>", "<$Na\xE2\x80\x94me>"},
        {"text \xE2\x80\x94 outside", "text \xE2\x80\x94 outside"},
        {"\\<$Name\xE2\x80\x94\\>", "\\<$Name\xE2\x80\x94\\>"},
        {"[$Name\xE2\x80\x94]", "[$Name--]"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        PMString text(c.text);
        RestoreDoubleHyphensInLinkMarkers(text);
        EXPECT_EQ(text.GetUTF8String(), c.want);
    }
}

}  // namespace

}  // namespace InlineLinkMarkersTestFile
