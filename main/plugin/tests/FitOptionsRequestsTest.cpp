// Requests 1419 and 1420 of the output drivers: the copy-fitting options of output read from the preferences
// and the run, and set into the preferences' file.
#include <gtest/gtest.h>

#include <cstring>

#include "main/document/tests/MainDocumentFixture.h"
#include "main/foundation/EngineGlobals.h"
#include "main/foundation/MergePrefs.h"
#include "main/plugin/tests/MergeModuleTestRequest.h"

namespace FitOptionsRequestsTestFile {

namespace {

// Every test starts from the default preferences, already saved to their file. The saving matters
// for the second test, which reads that file back.
class FitOptionsRequestsTest : public MainDocumentTest {
protected:
    void SetUp() override
    {
        MainDocumentTest::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it is checked here
        // before the preferences are touched.
        if (HasFatalFailure()) return;
        ResetMergePrefsToDefaults(PrefsReset::kAll);
        ASSERT_TRUE(SaveMergePrefs());
    }
};

// The starting values are ones no test expects, so an output the request leaves unwritten fails
// its comparison.
struct FitOptions {
    int32_t result = -99;
    uint8_t available = 0xEE, enabled = 0xEE;
    int16_t preset = -99;
    int32_t fitFrames = -99;
};

FitOptions Ask()
{
    FitOptions options;
    MergeModuleTestRequest request(GetFitOutputOptionsRequest{.available = &options.available,
                                                              .enabled = &options.enabled,
                                                              .presetIndex = &options.preset,
                                                              .fittedFrames = &options.fitFrames});
    request.Send();
    options.result = request.Result();
    return options;
}

// A null pointer stands for an option the sender does not want to change.
int32_t Store(const uint8_t* enabled, const int16_t* preset)
{
    MergeModuleTestRequest request(SetFitOutputOptionsRequest{.enabled = enabled, .presetIndex = preset});
    request.Send();
    return request.Result();
}

TEST_F(FitOptionsRequestsTest, TheDriversReadTheOptionsOfThePreferencesAndTheRun)
{
    MergePrefsRecord& prefs = GetMergePrefs();
    prefs.companions.fitPluginPresent = 1;
    prefs.copyFitDuringOutput = 0;
    // 3 and the 17 below differ from each other and from the starting values in FitOptions, so
    // swapped outputs would show as well as missing ones.
    prefs.copyFitSettingsIndex.Set(3);
    GetEngineGlobals().runFitFrameCount = 17;
    const FitOptions options = Ask();
    EXPECT_EQ(options.result, 0);
    EXPECT_EQ(options.available, 1);
    EXPECT_EQ(options.enabled, 0);
    EXPECT_EQ(options.preset, 3);
    EXPECT_EQ(options.fitFrames, 17);

    MergeModuleTestRequest withoutOutputs(GetFitOutputOptionsRequest{});
    withoutOutputs.Send();
    EXPECT_EQ(withoutOutputs.Result(), 0) << "every output may be absent";
}

TEST_F(FitOptionsRequestsTest, TheDriversSetTheOptionsIntoThePreferencesFile)
{
    const uint8_t off = 0;
    const int16_t preset = 5;
    ASSERT_EQ(Store(&off, &preset), 0);
    // Wiping the record in memory makes sure that the values compared below come from the file and
    // not from what the request left in memory.
    std::memset(&GetMergePrefs(), 0, sizeof(MergePrefsRecord));
    ASSERT_EQ(ReadMergePrefs(), 0);
    EXPECT_EQ(GetMergePrefs().copyFitDuringOutput, 0);
    EXPECT_EQ(GetMergePrefs().copyFitSettingsIndex.Get(), 5);

    const uint8_t on = 1;
    // Only the switch is sent this time. The 5 stored by the first request has to survive both the
    // new save and the new read.
    ASSERT_EQ(Store(&on, nullptr), 0);
    std::memset(&GetMergePrefs(), 0, sizeof(MergePrefsRecord));
    ASSERT_EQ(ReadMergePrefs(), 0);
    EXPECT_EQ(GetMergePrefs().copyFitDuringOutput, 1);
    EXPECT_EQ(GetMergePrefs().copyFitSettingsIndex.Get(), 5) << "an absent preset is left as it was";
}

}  // namespace

}  // namespace FitOptionsRequestsTestFile
