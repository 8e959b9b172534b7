// The filtered record range: the records whose value for a link is empty, has data or contains a text, as range
// text; a definition whose index file went away indexed anew before the data file is confirmed; the alerts of
// what cannot be searched, and the engine status the search leaves.
#include "main/jobs/FilteredRecordRange.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "common/foundation/FileLayer.h"
#include "main/datasource/DataFileReader.h"
#include "main/jobs/tests/MergeRunFixture.h"

namespace FilteredRecordRangeTestFile {

namespace {

// Runs QVRGetFilteredRecordRange on an eight-record data file and checks the count, the range
// text, the returned status and the alerts. A test sets up the records through the fixture,
// deletes or rewrites the files where it wants a failure, then builds a query and hands it to the
// search. Alerts are announced before the call that raises them, and ExpectAllAnswered closes the
// tests that announce one. The search's last argument is a pending status, which some outcomes
// hand back and others replace.
class FilteredRecordRangeTest : public MergeRunFixture {
protected:
    // Values of the Note field: records 2, 3, 4 and 7 are empty.
    RecordDefinition* Mailing()
    {
        return UseRecords("Mailing", {"Key", "Note"}, {"Key", "Note"},
                          "K1,xABCx\r\nK2,\r\nK3,\r\nK4,\r\nK5,abc\r\nK6,ab\r\nK7,\r\nK8,Abc!\r\n");
    }
};

FilteredRecordRangeQuery MakeQuery(const std::vector<uint8_t>* link, RecordFilterMode mode, const char* search, int16_t header)
{
    FilteredRecordRangeQuery query;
    // The query keeps a bare pointer into the caller's vector, so the vector has to outlive the
    // search; that is why the tests hold the name in a local. A null link gives a query without a
    // name, a different input from an empty name.
    query.linkName = link ? link->data() : nullptr;
    query.mode = mode;
    query.searchText = PMString(search);
    query.headerFlag = header;
    return query;
}

TEST_F(FilteredRecordRangeTest, TheRecordsThatPassTheFilterBecomeRangeText)
{
    ASSERT_NE(Mailing(), nullptr);
    const std::vector<uint8_t> note = Pv("Note");
    using Mode = RecordFilterMode;
    struct Case {
        const char* why;
        RecordFilterMode mode;
        const char* search;
        int16_t header;
        int32_t count;
        const char* range;
    };
    const Case kCases[] = {
        {"empty values", Mode::kEmpty, "", 0, 4, "2-4,7"},
        {"values with data", Mode::kNotEmpty, "", 0, 4, "1,5,6,8"},
        {"contains, letter case aside: xABCx, abc and Abc! but not ab", Mode::kContains, "abc", 0, 3, "1,5,8"},
        {"another mode scans and finds nothing", Mode{5}, "", 0, 0, ""},
        {"with a header the next line is record 1", Mode::kNotEmpty, "", 1, 3, "4,5,7"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        FilteredRecordRange found;
        EXPECT_EQ(QVRGetFilteredRecordRange(MakeQuery(&note, c.mode, c.search, c.header), found, 0), 0);
        EXPECT_EQ(found.count, c.count);
        EXPECT_EQ(found.rangeText.GetUTF8String(), c.range);
        EXPECT_FALSE(found.cancelled);
    }
}

TEST_F(FilteredRecordRangeTest, WhatCannotBeSearchedIsSaidAndLeavesThePendingStatus)
{
    const std::vector<uint8_t> empty = Pv("");
    const std::vector<uint8_t> note = Pv("Note");
    const std::vector<uint8_t> town = Pv("Town");
    FilteredRecordRange found;
    // A leftover count shows that a refused search still resets the result: 9 has to become 0.
    found.count = 9;
    UI().ExpectAlert("The variable link name is empty.", 1);
    // The pending 7 comes back unchanged, since the refusal sets no status of its own. The null
    // name below passes 0 and gets 0 back in the same way.
    EXPECT_EQ(QVRGetFilteredRecordRange(MakeQuery(&empty, RecordFilterMode::kEmpty, "", 0), found, 7), 7);
    EXPECT_EQ(found.count, 0);
    UI().ExpectAlert("The variable link name is empty.", 1);
    EXPECT_EQ(QVRGetFilteredRecordRange(MakeQuery(nullptr, RecordFilterMode::kEmpty, "", 0), found, 0), 0);
    // This step has to come before Mailing() is called: "Note" is a good name, but no definition
    // is in use yet, so the search stops at the definition.
    UI().ExpectAlert("The DDF was not found.", 1);
    EXPECT_EQ(QVRGetFilteredRecordRange(MakeQuery(&note, RecordFilterMode::kEmpty, "", 0), found, 7), 7);
    ASSERT_NE(Mailing(), nullptr);
    UI().ExpectAlert("The specified variable link name was not found.", 1);
    // The definition exists now but has only the fields Key and Note, so "Town" gets as far as the
    // field look-up and fails there.
    EXPECT_EQ(QVRGetFilteredRecordRange(MakeQuery(&town, RecordFilterMode::kEmpty, "", 0), found, 7), 7);
    UI().ExpectAllAnswered();
}

TEST_F(FilteredRecordRangeTest, AGoneIndexIsBuiltAnewFromTheDataFileBeforeTheDataFileIsConfirmed)
{
    RecordDefinition* definition = Mailing();
    ASSERT_NE(definition, nullptr);
    const std::string index = definition->databasePath;
    ASSERT_EQ(std::remove(index.c_str()), 0);
    // The answer is compared with 1, the value that stands for an existing file throughout these
    // tests, and not taken as a truth value.
    ASSERT_NE(FileExistsAtPath(index.c_str()), 1);
    const std::vector<uint8_t> note = Pv("Note");
    FilteredRecordRangeQuery query = MakeQuery(&note, RecordFilterMode::kEmpty, "", 0);
    bool indexedWhenAsked = false;
    // The callback runs in the middle of the search, which is the only moment that shows the order
    // of the steps. It looks the definition up again by name and records whether the index that
    // definition names exists by then.
    query.confirmDataFile = [&](bool* chooseAnew) {
        RecordDefinition* current = nullptr;
        FindRecordDefinition(GetCurrentRecordDefinitionName(), &current, 0);
        indexedWhenAsked = current && FileExistsAtPath(current->databasePath) == 1;
        *chooseAnew = false;
        return true;
    };
    FilteredRecordRange found;
    // Unlike the refusals, which hand back a pending 7, a search that runs through replaces the
    // pending 5 with its own 0.
    EXPECT_EQ(QVRGetFilteredRecordRange(query, found, 5), 0) << "a pending status gives way to the search's";
    EXPECT_TRUE(indexedWhenAsked);
    EXPECT_EQ(found.count, 4);
    EXPECT_EQ(found.rangeText.GetUTF8String(), "2-4,7");
    RecordDefinition* current = nullptr;
    ASSERT_EQ(FindRecordDefinition(GetCurrentRecordDefinitionName(), &current, 0), 0);
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(FileExistsAtPath(current->databasePath), 1) << "the definition names the new index";
}

TEST_F(FilteredRecordRangeTest, ANewIndexThatCannotBeBuiltIsSaidAndLeavesStatus1)
{
    RecordDefinition* definition = Mailing();
    ASSERT_NE(definition, nullptr);
    // The data file now holds a record of more fields than an index takes.
    const std::string data = definition->databaseFullPath;
    // Without its index the definition has to be indexed anew, which makes the search read the
    // altered data file.
    ASSERT_EQ(std::remove(definition->databasePath), 0);
    // A line of kMaxRecordFields + 1 commas splits into kMaxRecordFields + 2 empty fields, which
    // is over the limit. The ordinary record before it shows that one bad record is enough to fail
    // the whole index.
    WriteFileIn(TempFolder(), "Mailing.csv", "K1,a\r\n" + std::string(kMaxRecordFields + 1, ',') + "\r\n");
    // The data file has to be there, or the search would fail for a missing file and not for its
    // content.
    ASSERT_EQ(FileExistsAtPath(data.c_str()), 1);
    const std::vector<uint8_t> note = Pv("Note");
    FilteredRecordRangeQuery query = MakeQuery(&note, RecordFilterMode::kEmpty, "", 0);
    int asked = 0;
    // The callback would agree if asked, so a count of 0 can only mean that the search stopped
    // before it.
    query.confirmDataFile = [&](bool*) { return ++asked > 0; };
    FilteredRecordRange found;
    UI().ExpectAlert("Error in ReindexAttachedDataIfNeeded() during call from QVRGetFilteredRecordRange().", 1);
    EXPECT_EQ(QVRGetFilteredRecordRange(query, found, 0), 1);
    EXPECT_EQ(asked, 0) << "nothing is confirmed after the failure";
    EXPECT_EQ(found.count, 0);
    UI().ExpectAllAnswered();
}

TEST_F(FilteredRecordRangeTest, ACancelledConfirmationFindsNothingWithoutAnAlert)
{
    ASSERT_NE(Mailing(), nullptr);
    const std::vector<uint8_t> note = Pv("Note");
    FilteredRecordRangeQuery query = MakeQuery(&note, RecordFilterMode::kEmpty, "", 0);
    int asked = 0;
    query.confirmDataFile = [&](bool*) {
        ++asked;
        return false;
    };
    FilteredRecordRange found;
    // A cancel is no error: the status stays 0, and only the cancelled flag tells it apart from a
    // search that matched no record. The index is still in place here, so the question is asked
    // even when nothing had to be rebuilt.
    EXPECT_EQ(QVRGetFilteredRecordRange(query, found, 0), 0);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(found.cancelled);
    EXPECT_EQ(found.count, 0);
    EXPECT_TRUE(found.rangeText.IsEmpty());
    UI().ExpectAllAnswered();
}

TEST_F(FilteredRecordRangeTest, ADataFileThatIsGoneIsSaid)
{
    RecordDefinition* definition = Mailing();
    ASSERT_NE(definition, nullptr);
    ASSERT_EQ(std::remove(definition->databaseFullPath), 0);
    // The index goes too, so the search can neither use it nor build another from the data file.
    ASSERT_EQ(std::remove(definition->databasePath), 0);
    const std::vector<uint8_t> note = Pv("Note");
    FilteredRecordRange found;
    UI().ExpectAlert("The specified database file was not found.", 1);
    // The missing data file is told by the alert and the zero count alone; the status is 0, where
    // a failed rebuild gives 1.
    EXPECT_EQ(QVRGetFilteredRecordRange(MakeQuery(&note, RecordFilterMode::kEmpty, "", 0), found, 0), 0);
    EXPECT_EQ(found.count, 0);
    UI().ExpectAllAnswered();
}

}  // namespace

}  // namespace FilteredRecordRangeTestFile
