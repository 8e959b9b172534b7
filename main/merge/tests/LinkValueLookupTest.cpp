/*
 * Checks how a link's value is found for one record, in the cases that are settled without reading
 * a data file. Each look-up goes from the link's names to the records of the definition, then to
 * the run's record list, and may end in a marker text from the preferences. The fixture supplies a
 * definition with the link "City" and the style record "Euro", plus distinct marker texts, so the
 * text returned tells which path was taken. The record list, preferences and engine status are
 * global and must be set before the call.
 */
#include "main/merge/LinkValueLookup.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "main/datasource/RecordDefinition.h"
#include "main/datasource/tests/DataSourceTestSupport.h"
#include "main/foundation/EngineGlobals.h"
#include "main/foundation/MergePrefs.h"
#include "main/foundation/RecordRanges.h"
#include "main/merge/VariableLinkInfo.h"

namespace LinkValueLookupTestFile {

namespace {

class LinkValueLookupTest : public DefinitionSetTest {
protected:
    void SetUp() override
    {
        DefinitionSetTest::SetUp();
        // A failed ASSERT in the base SetUp leaves that function alone, so without this check the
        // code below would go on with a set that may not exist.
        if (HasFatalFailure()) return;
        fDefinition = NewDefinition("Mailing");
        ASSERT_NE(fDefinition, nullptr);
        bool outOfMemory = false;
        fLink = InsertNewExtractionRecord(fSet, fDefinition, P("City").data(), &outOfMemory);
        ASSERT_NE(fLink, nullptr);
        ASSERT_NE(InsertNewStyleRecord(fSet, fDefinition, P("Euro").data(), &outOfMemory), nullptr);
        MergePrefsRecord& prefs = GetMergePrefs();
        prefs.firstRecordHoldsFieldNames = 0;
        SetMarker(prefs.textMarkers[kMarkerBadTag], true, "[badtag]");
        SetMarker(prefs.textMarkers[kMarkerStackPad], true, "[pad]");
        // Off, while its text counterpart is on, so a look-up with string set 1 shows that the
        // picture markers are the ones consulted.
        SetMarker(prefs.pictureMarkers[kMarkerBadTag], false, "[badpic]");
        SetMarker(prefs.pictureMarkers[kMarkerStackPad], true, "[padpic]");
    }
    static void SetMarker(MarkerStringEntry& entry, bool enabled, const std::string& text)
    {
        entry.enabled = enabled ? 1 : 0;
        Put(entry.text, text);
    }
    // The bytes flag keeps "no block came back" apart from a block of length 0, which value alone
    // cannot show.
    struct Answer {
        int16_t status = 0;
        int16_t code = 0;
        std::string value;
        bool bytes = false;
        LinkDataLookup lookup;
    };
    // The returned block belongs to the caller, so it is copied by its length and disposed of
    // here. The lookup record carries the request in and the link, style and update flag out.
    Answer Look(const VariableLinkInfo& info, int32_t record, int16_t stringSet = 0, int16_t utf8 = 0)
    {
        Answer a;
        a.lookup.recordIndex = record;
        a.lookup.stringSet = stringSet;
        a.lookup.utf8 = utf8;
        Ptr bytes = nullptr;
        int32_t length = 0;
        a.status = GetLinkDataForRecord(fDefinition, nullptr, &info, a.lookup, &bytes, &length, &a.code, 0);
        a.bytes = bytes != nullptr;
        if (bytes) {
            a.value.assign(bytes, static_cast<size_t>(length));
            MemDisposePtr(bytes);
        }
        return a;
    }
    static VariableLinkInfo Info(const std::string& link, const std::string& criteria = "",
                                 const std::string& style = "")
    {
        VariableLinkInfo info;
        Put(info.linkName, link);
        Put(info.searchCriteria, criteria);
        Put(info.styleName, style);
        return info;
    }

    RecordDefinition* fDefinition = nullptr;
    // The record for "City", kept so tests can compare it with the one a look-up finds and set its
    // locked flag.
    ExtractionRecord* fLink = nullptr;
};

// A missing name is no error: the status stays 0 and the code reports the bad tag. With the marker
// off the code is the same, but no block comes back.
TEST_F(LinkValueLookupTest, MissingLinkCriteriaOrStyleGiveTheBadTagText)
{
    struct Case {
        const char* why;
        VariableLinkInfo info;
        int16_t stringSet;
        const char* value;  // null: no bytes
    };
    const Case kCases[] = {
        {"link gone", Info("Town"), 0, "[badtag]"},
        {"criteria gone", Info("City", "ByZip"), 0, "[badtag]"},
        {"style record deleted", Info("City", "", "Dollar"), 0, "[badtag]"},
        {"bad-tag text switched off", Info("Town"), 1, nullptr},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        const Answer a = Look(c.info, 0, c.stringSet);
        EXPECT_EQ(a.status, 0);
        EXPECT_EQ(a.code, kLinkValueBadTag);
        EXPECT_EQ(a.bytes, c.value != nullptr);
        if (c.value) {
            EXPECT_EQ(a.value, c.value);
        }
    }
}

TEST_F(LinkValueLookupTest, ARecordPastTheRunsListGivesTheStackPadText)
{
    // Records 4 and 8 are the run's list and -2 closes it, so index 2 is already past the end.
    GetRunRecordRange().list = {4, 8, -2};
    const Answer text = Look(Info("City", "", "Euro"), 2);
    // The pad text counts as a found value, and link and style are filled in as for a real record.
    EXPECT_EQ(text.code, kLinkValueFound);
    EXPECT_EQ(text.value, "[pad]");
    EXPECT_EQ(text.lookup.link, fLink);
    EXPECT_NE(text.lookup.style, nullptr);
    EXPECT_EQ(Look(Info("City"), 2, 1).value, "[padpic]");
    // A UTF-8 value gets the substitution text converted.
    SetMarker(GetMergePrefs().textMarkers[kMarkerStackPad], true, "\xE9t\xE9");
    EXPECT_EQ(Look(Info("City"), 2, 0, 1).value, "\xC3\xA9t\xC3\xA9");
}

TEST_F(LinkValueLookupTest, UpdateFlagFollowsTheLockedFlags)
{
    // With the list closed at index 0 the pad text answers, so the flag can be checked without
    // data.
    GetRunRecordRange().list = {-2};
    VariableLinkInfo info = Info("City");
    EXPECT_EQ(Look(info, 0).lookup.updateFlag, 1);
    info.locked = 1;
    EXPECT_EQ(Look(info, 0).lookup.updateFlag, 0);
    // Unlocked again so that the 0 below can come from the link record's own lock alone.
    info.locked = 0;
    fLink->locked = 1;
    EXPECT_EQ(Look(info, 0).lookup.updateFlag, 0);
}

TEST_F(LinkValueLookupTest, PendingStatusAndMissingArguments)
{
    const VariableLinkInfo info = Info("Town");
    LinkDataLookup lookup;
    Ptr bytes = nullptr;
    int32_t length = 0;
    // Any value other than a real answer will do: still finding 5 shows the code was not written.
    int16_t code = 5;
    EXPECT_EQ(GetLinkDataForRecord(fDefinition, nullptr, &info, lookup, &bytes, &length, &code, 9), 9);
    EXPECT_EQ(code, 5);
    // Missing link info is passed over with status 0, leaving the code and the block pointer
    // untouched.
    EXPECT_EQ(GetLinkDataForRecord(fDefinition, nullptr, nullptr, lookup, &bytes, &length, &code, 0), 0);
    EXPECT_EQ(code, 5);
    EXPECT_EQ(bytes, nullptr);
}

TEST_F(LinkValueLookupTest, ValueAsNumber)
{
    int32_t number = 0;
    int16_t code = 0;
    EXPECT_EQ(GetLinkValueAsNumber(fDefinition, nullptr, PMString(""), 0, 0, &number, &code), 1);
    // A pending engine status asks nothing.
    GetEngineGlobals().engineStatus = 3;
    // The result 1 means no number was obtained, and the pending 3 must survive the call.
    EXPECT_EQ(GetLinkValueAsNumber(fDefinition, nullptr, PMString("City"), 0, 0, &number, &code), 1);
    EXPECT_EQ(GetEngineGlobals().engineStatus, 3);
    GetEngineGlobals().engineStatus = 0;
    // The stack-pad text of a record past the list is no number.
    GetRunRecordRange().list = {-2};
    // Starts at -1 so that the 0 below must have been written by the call.
    int16_t lookup = -1;
    // "[pad]" is found but cannot be read as a number, so the result is 1 while the look-up status
    // is 0.
    EXPECT_EQ(GetLinkValueAsNumber(fDefinition, nullptr, PMString("City"), 0, 0, &number, &code, &lookup), 1);
    EXPECT_EQ(lookup, 0) << "the look-up itself went through";
}

}  // namespace

}  // namespace LinkValueLookupTestFile
