// Corvale's start-up, preferences file, idle task and application-preferences text.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "common/bus/LumenfieldRequests.h"
#include "host/om/InterfacePtr.h"
#include "rules/CorvaleStartup.h"
#include "rules/RulesAppPrefs.h"
#include "rules/RulesPrefs.h"
#include "rules/tests/CorvaleFixture.h"

namespace CorvaleStartupTestFile {

namespace {

// The tests treat the preferences file as raw bytes, so field positions such as 32, 48 and 51 are
// offsets into the stored record.
class CorvaleStartupTest : public CorvaleFixture {
protected:
    std::filesystem::path PrefsFile() const { return RoamingFolder() / "Talvern" / "Config" / "Corvale.prf"; }
    std::vector<uint8_t> FileBytes() const
    {
        // Binary mode keeps the bytes unaltered. A missing file yields an empty vector, so a
        // comparison fails on size rather than reading stale data.
        std::ifstream in(PrefsFile(), std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    void WriteFile(const std::vector<uint8_t>& bytes) const
    {
        // The stream cannot make folders, so the path must exist before the file is opened for
        // writing.
        std::filesystem::create_directories(PrefsFile().parent_path());
        std::ofstream(PrefsFile(), std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    static std::vector<uint8_t> Defaults()
    {
        RulesPrefsRecord record;
        SetRulesPrefsDefaults(record);
        // The file is a plain memory image of the record, so a change to the record's field order
        // or padding changes the file format and these expected bytes.
        const auto* bytes = reinterpret_cast<const uint8_t*>(&record);
        return std::vector<uint8_t>(bytes, bytes + sizeof record);
    }
};

TEST_F(CorvaleStartupTest, StartUpMakesTheStoreAndWritesTheDefaults)
{
    EXPECT_TRUE(GetCorvaleState().started);
    ASSERT_TRUE(GetCorvaleState().store);
    EXPECT_TRUE(UI().Alerts().empty()) << "a missing preferences file is made without a word";
    // By hand from the record's table: "Corvale", version 104, the palette expanded, the height 20,512,768.
    std::vector<uint8_t> expected(72, 0);
    // The name is stored as a length byte followed by its characters, hence 7 here and the text
    // from offset 1.
    expected[0] = 7;
    std::memcpy(expected.data() + 1, "Corvale", 7);
    expected[32] = 104;
    expected[51] = 1;
    expected[54] = 0x39;  // 20,512,768 = 0x01390000, little-endian
    expected[55] = 0x01;
    EXPECT_EQ(FileBytes(), expected);
    // Checking the default-setting routine against the same hand-made bytes catches a layout
    // change that would alter the file and the routine alike.
    EXPECT_EQ(Defaults(), expected);
}

TEST_F(CorvaleStartupTest, PreferencesOfAnotherVersionAreReplacedWithAWarning)
{
    std::vector<uint8_t> older = Defaults();
    older[32] = 103;
    // A byte that is zero in the defaults is changed too, so correcting the version number alone
    // would not make the file match.
    older[60] = 9;
    WriteFile(older);
    UI().ExpectAlert("belongs to another version", 1);
    ReadRulesPrefs();
    EXPECT_EQ(FileBytes(), Defaults());
    // The first read left a file of the current version, so this one has nothing to warn about.
    ReadRulesPrefs();
    EXPECT_EQ(UI().Alerts().size(), 1u) << "the warning comes once";

    // Three bytes are fewer than the 72 of a full record, and the alert count must stay at the one
    // from before.
    WriteFile({1, 2, 3});
    ReadRulesPrefs();
    EXPECT_EQ(FileBytes(), Defaults()) << "a short file gives the defaults silently";
    EXPECT_EQ(UI().Alerts().size(), 1u);
}

TEST_F(CorvaleStartupTest, ACollapsedPaletteOpensExpandedInTheNextSession)
{
    std::vector<uint8_t> collapsed = Defaults();
    collapsed[51] = 0;
    // A second non-default byte shows that the palette is corrected by itself, without the whole
    // record falling back to defaults.
    collapsed[48] = 1;
    WriteFile(collapsed);
    ShutdownHost();
    // Clearing the state makes the values checked below come from the file instead of surviving in
    // memory from the first host.
    GetCorvaleState().Reset();
    Host host;
    HostOptions options;
    options.pluginLibraries.push_back(BuiltPlugIn("SessionMemory"));
    options.linkedPlugIns.push_back(&CorvalePlugIn());
    ASSERT_TRUE(host.Start(options));
    EXPECT_EQ(GetCorvaleState().prefs.paletteExpanded, 1);
    EXPECT_EQ(GetCorvaleState().prefs.testShowsDataValues, 1) << "the rest is read as saved";
    // The correction is written back to the file as well as made in memory.
    EXPECT_EQ(FileBytes()[51], 1);
    host.Shutdown();
    EXPECT_FALSE(GetCorvaleState().store) << "shutdown frees the store";
}

TEST_F(CorvaleStartupTest, TheFirstIdleTickAsksTheMainPlugInForItsRulesOnce)
{
    MergeModuleStandIn merge;
    EXPECT_EQ(GetHost().RunIdleTasks(1600), 4) << "at 0, 500, 1000 and 1500 ms";
    // Four ticks ran, yet the request was sent once, so later ticks must not repeat it.
    EXPECT_EQ(merge.CountRequests(SelectorNumber(LumenfieldSelector::kReselectCurrentRecordDefinition)), 1);
}

TEST_F(CorvaleStartupTest, APaletteRefreshWaitsForThePalette)
{
    GetCorvaleState().paletteRefresh = true;
    EXPECT_EQ(RunRulesIdleTick(), 500u);
    EXPECT_TRUE(GetCorvaleState().paletteRefresh) << "the flag stays until the palette exists";
}

TEST_F(CorvaleStartupTest, ResettingThePreferences)
{
    // Saving without first restoring the defaults would carry this 1 into the file and fail the
    // comparison.
    GetCorvaleState().prefs.builderShowsWholeSet = 1;
    // Cleared beforehand, so that finding it set afterwards proves the request did it.
    GetCorvaleState().paletteRefresh = false;
    RulesRequest reset(RulesSelector::kResetRulesPreferences);
    EXPECT_EQ(reset.Send(), 0);
    EXPECT_EQ(FileBytes(), Defaults());
    EXPECT_TRUE(GetCorvaleState().paletteRefresh);
}

TEST_F(CorvaleStartupTest, WithoutASessionNothingStarts)
{
    ShutdownHost();
    GetCorvaleState().Reset();
    // The fixture's own start-up already wrote this file; it has to go for its absence to mean
    // anything.
    std::filesystem::remove(PrefsFile());
    StartCorvalePlugIn();
    EXPECT_FALSE(GetCorvaleState().store);
    EXPECT_FALSE(GetCorvaleState().started);
    EXPECT_FALSE(std::filesystem::exists(PrefsFile()));
}

class CorvaleLocaleTest : public CorvaleFixture {
protected:
    void ConfigureHost(HostOptions& options) override
    {
        // The base settings come first, so that they cannot overwrite the locale set next.
        CorvaleFixture::ConfigureHost(options);
        options.uiLocale = "deDE";
    }
};

TEST_F(CorvaleLocaleTest, AnotherLanguageThanEnglishIsRecorded)
{
    EXPECT_FALSE(GetCorvaleState().englishInterface);
}

TEST_F(CorvaleStartupTest, TheApplicationPreferencesTextIsKeptWithTheWorkspace)
{
    {
        // The inner block ends the life of both interface pointers before the host is shut down.
        InterfacePtr<IWorkspace> workspace(Session()->QueryWorkspace());
        InterfacePtr<IORVSRulesAppPrefs> prefs(workspace, IID_IORVSRULESAPPPREFS);
        ASSERT_TRUE(prefs);
        EXPECT_FALSE(prefs->GetText());
        // The length 9 counts four letters, the zero byte and four more. Without it the string
        // would stop at the zero and hold just "kept".
        prefs->SetText(std::string("kept\0text", 9));
        EXPECT_TRUE(workspace->IsModified());
    }
    // Asked for while the first host is still running, then given to the second so that it opens
    // the same workspace.
    const auto workspaceFile = GetHost().WorkspaceFile();
    ShutdownHost();
    Host host;
    HostOptions options;
    options.pluginLibraries.push_back(BuiltPlugIn("SessionMemory"));
    options.linkedPlugIns.push_back(&CorvalePlugIn());
    options.workspaceFile = workspaceFile;
    ASSERT_TRUE(host.Start(options));
    {
        InterfacePtr<IWorkspace> workspace(host.GetSession()->QueryWorkspace());
        InterfacePtr<IORVSRulesAppPrefs> prefs(workspace, IID_IORVSRULESAPPPREFS);
        ASSERT_TRUE(prefs);
        EXPECT_EQ(prefs->GetText(), std::string("kept\0text", 9));
    }
    host.Shutdown();
}

}  // namespace

}  // namespace CorvaleStartupTestFile
