// The session's EPS export preferences: page ranges read and written, the flattener presets the host lists, and
// a new host starting with the preferences of a new session.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/output/EPSExportPreferences.h"
#include "host/testing/HostFixture.h"

namespace EPSExportPreferencesTestFile {

namespace {

// Checks that page ranges are one-based text over zero-based page numbers, that a refused text
// leaves the caller's pages untouched, and that the session's preferences do not outlive the host
// they were changed in.
TEST(EPSPageRangeTest, RangesReadBackAsThePagesTheyWereMadeOf)
{
    const struct {
        std::vector<int32_t> pages;
        std::string range;
    } cases[] = {{{}, ""}, {{0}, "+1"}, {{2, 3}, "+3,+4"}, {{9, 0, 9}, "+10,+1,+10"}};
    for (const auto& c : cases) {
        EXPECT_EQ(MakeEPSPageRange(c.pages), c.range);
        // The stale 77 shows that a successful parse replaces what the vector held; for the empty
        // text it has to end up empty.
        std::vector<int32_t> read{77};
        ASSERT_TRUE(ParseEPSPageRange(c.range, read)) << c.range;
        EXPECT_EQ(read, c.pages) << c.range;
    }
}

TEST(EPSPageRangeTest, TextsThatAreNoRangeLeaveThePagesAlone)
{
    // Pages count from 1 in the text, so "+0" names no page, and "+99999999999" does not fit into
    // the int32_t a page is kept in.
    for (const char* text : {"3", "+", "+0", "+-2", "+1,", ",+1", "+1,,+2", "+1 ", "+x", "+99999999999"}) {
        std::vector<int32_t> pages{7};
        EXPECT_FALSE(ParseEPSPageRange(text, pages)) << text;
        EXPECT_EQ(pages, std::vector<int32_t>{7}) << text;
    }
}

TEST(FlattenerPresetsTest, TheHostListsItsThreePresetsInOrder)
{
    const auto names = GetFlattenerPresetNames();
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.end()),
              (std::vector<std::string>{"[Low Resolution]", "[Medium Resolution]", "[High Resolution]"}));
    EXPECT_EQ(EPSExportSettings().flattenerPreset, "[Medium Resolution]");
}

class EPSExportPreferencesTest : public HostFixture {};

TEST_F(EPSExportPreferencesTest, ANewHostStartsWithTheDefaults)
{
    EXPECT_EQ(GetSessionEPSExportPreferences(), EPSExportSettings());
    // Two fields are moved off their defaults through the session's own object, so the comparison
    // after RestartHost would fail if the old preferences survived.
    GetSessionEPSExportPreferences().useBleed = true;
    GetSessionEPSExportPreferences().pageRange = "+2";
    RestartHost();
    EXPECT_EQ(GetSessionEPSExportPreferences(), EPSExportSettings());
}

}  // namespace

}  // namespace EPSExportPreferencesTestFile
