// Tindrel's module service on the session, its temporary-files folder, its router and the script-run request,
// and its alerts, with the plug-in object linked in.
#include "matrixcodes/TindrelModule.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "common/bus/ScriptingRequests.h"
#include "host/base/CAlert.h"
#include "host/om/InterfacePtr.h"
#include "host/testing/BusDouble.h"
#include "matrixcodes/TindrelAlerts.h"
#include "matrixcodes/TindrelRequests.h"
#include "matrixcodes/tests/TindrelFixture.h"
#include "common/bus/ModuleRoutes.h"

namespace TindrelModuleTestFile {

namespace {

// The tests drive the module by selector and judge it by the status left in the request block and
// by the files on disk. Bus doubles stand in for the other modules, each answering only for the
// interface it was made for. Statuses are preset to a value that differs from the expected answer
// wherever a test has to prove that somebody wrote it.
class TindrelModuleTest : public TindrelFixture {
protected:
    // A long-form request with the selector, handed to the module object on the session.
    int32_t Send(int32_t selector)
    {
        InterfacePtr<ITNDRModule> module(Session(), IID_ITNDRMODULE);
        EXPECT_TRUE(module) << "the module service is on the session";
        if (!module) return 0;
        LongModuleRequest request;
        // The status starts as RequestNotHandled, so a selector that nobody serves returns exactly
        // that, and a 0 must have been written by the service.
        request.Prepare(selector, RequestNotHandled, LongModuleRequest::SenderCode::kWith);
        module->HandleModuleRequest(&request.block);
        EXPECT_EQ(std::vector<uint8_t>(request.reply, request.reply + 360), std::vector<uint8_t>(360, 0))
            << "the reply area is never written";
        return request.block.status;
    }
    std::filesystem::path TempFiles() const { return RoamingMakerFolder() / "Tindrel" / "TempFiles"; }
};

TEST_F(TindrelModuleTest, ClearingTheTemporaryFilesFolder)
{
    // Two levels of folders with a file at the bottom make sure that clearing goes all the way
    // down, while beside.txt, one level up, marks where it must stop.
    std::filesystem::create_directories(TempFiles() / "nested" / "deeper");
    std::ofstream(TempFiles() / "QR1abc.eps") << "eps";
    std::ofstream(TempFiles() / "nested" / "deeper" / "x") << "x";
    std::ofstream(RoamingMakerFolder() / "Tindrel" / "beside.txt") << "stays";

    EXPECT_EQ(Send(SelectorNumber(MatrixSymbolSelector::kClearSymbolTempFiles)), 0);
    // This has to be an ASSERT: is_empty throws on a path that does not exist, which would hide
    // the real failure.
    ASSERT_TRUE(std::filesystem::is_directory(TempFiles()));
    EXPECT_TRUE(std::filesystem::is_empty(TempFiles()));
    EXPECT_TRUE(std::filesystem::exists(RoamingMakerFolder() / "Tindrel" / "beside.txt"));

    // The parent folder goes too, so the service must create both levels and not just the last
    // one.
    std::filesystem::remove_all(RoamingMakerFolder() / "Tindrel");
    EXPECT_EQ(Send(SelectorNumber(MatrixSymbolSelector::kClearSymbolTempFiles)), 0) << "a missing folder is made";
    EXPECT_TRUE(std::filesystem::is_directory(TempFiles()));
}

TEST_F(TindrelModuleTest, SelectorsNotServedAnswerNotHandled)
{
    // Just past the symbol plug-in's selectors, just before them, zero and a negative number.
    constexpr int32_t kSelectorsOutsideTheTable[] = {1339, 1329, 0, -1};
    for (const int32_t selector : kSelectorsOutsideTheTable) {
        SCOPED_TRACE(selector);
        EXPECT_EQ(Send(selector), RequestNotHandled);
    }
    Handle2DCodeModuleMessage(nullptr);  // nothing to do, no crash
}

TEST_F(TindrelModuleTest, RouterKnowsThreeCodes)
{
    // The router forwards by module code alone: any selector will do, one no receiver names.
    constexpr int32_t kAnySelector = 77;
    BusDouble scripting(kScriptingModuleInterface);
    scripting.AnswerSelector(kAnySelector, 0);
    LongModuleRequest request;
    // The preset -5 is replaced by the double's 0 only if the block itself reaches the receiver.
    request.Prepare(kAnySelector, -5, LongModuleRequest::SenderCode::kWithout);
    EXPECT_EQ(RouteTindrelRequest(MakeModuleCode("AQMS"), 0, &request.block), 0);
    EXPECT_EQ(request.block.status, 0);

    // Known to other routers, not to this one: the block stays as it was.
    BusDouble wexmoor(kLinearBarcodeModuleInterface);
    // This double would answer 0 if it were asked. The untouched -5 and the empty request list
    // therefore show that the router refused the code before forwarding, not that a receiver was
    // lacking.
    wexmoor.AnswerSelector(kAnySelector, 0);
    request.Prepare(kAnySelector, -5, LongModuleRequest::SenderCode::kWithout);
    EXPECT_EQ(RouteTindrelRequest(MakeModuleCode("AQMk"), 0, &request.block), NoModuleForCode);
    EXPECT_EQ(request.block.status, -5);
    EXPECT_TRUE(wexmoor.Requests().empty());
    // A code of the table that nobody serves.
    EXPECT_EQ(RouteTindrelRequest(MakeModuleCode("AQMw"), 0, &request.block), NoModuleForCode);
    EXPECT_EQ(GetTindrelModuleRoutes().size(), 3u);
}

TEST_F(TindrelModuleTest, ScriptRunRequest)
{
    // The name is length-prefixed: 0x1d is 29, the number of characters from "QVR" to "jsxbin".
    const uint8_t name[] = "\x1dQVR 2D Template Editor.jsxbin";
    const IDFile folder("/options/VDP");
    char* result = nullptr;
    int32_t length = -1;
    {
        // The inner block limits the life of the double, so that the last call of the test finds
        // no scripting module.
        BusDouble scripting(kScriptingModuleInterface);
        scripting.OnSelector(SelectorNumber(ScriptingSelector::kRunScriptFile), [&](ModuleRequestBlock& block) {
            EXPECT_EQ(block.status, -1) << "preset";
            ASSERT_NE(block.argumentArea, nullptr);
            // Decoded as the module service decodes it.
            const ScriptRunRequest seen = DecodeScriptRunRequest(block.argumentArea);
            // A failed ASSERT leaves only this handler, not the test, and does so before the
            // status is set.
            ASSERT_NE(seen.scriptName, nullptr);
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(seen.scriptName + 1), seen.scriptName[0]),
                      "QVR 2D Template Editor.jsxbin");
            // The addresses themselves are compared, since the receiver has to write its result
            // into the caller's variables.
            EXPECT_EQ(seen.resultText, &result);
            EXPECT_EQ(seen.resultLength, &length);
            ASSERT_NE(seen.folder, nullptr);
            EXPECT_EQ(seen.folder->GetPath(), "/options/VDP");
            block.status = kScriptFileNotFoundStatus;
        });
        EXPECT_EQ(RunScriptFileRequest(name, &result, &length, &folder), kScriptFileNotFoundStatus);
        EXPECT_EQ(scripting.Requests().size(), 1u);
    }
    // The result and length pointers may be null when the caller wants no text back.
    EXPECT_EQ(RunScriptFileRequest(name, nullptr, nullptr, &folder), NoModuleForCode)
        << "no scripting plug-in: the preset -1";
}

TEST_F(TindrelModuleTest, AlertsFollowTheHostsSwitch)
{
    // The number is the button that gets pressed: 1 is Yes and gives true, 2 is No and gives
    // false.
    UI().ExpectAlert("Go on?", 1);
    EXPECT_TRUE(AskYesNo(PMString("Go on?"), CAlert::kQuestionIcon));
    UI().ExpectAlert("Go on?", 2);
    EXPECT_FALSE(AskYesNo(PMString("Go on?"), CAlert::kQuestionIcon));
    ASSERT_EQ(UI().Alerts().size(), 2u);
    EXPECT_EQ(UI().Alerts()[0].buttons, (std::vector<std::string>{"Yes", "No"}));
    EXPECT_EQ(UI().Alerts()[0].defaultButton, 1);

    // The kind 7 is none of the three named ones and must fall back to an error alert.
    struct Case { int16_t kind; AlertRequest::Kind want; };
    const Case kCases[] = {{kTNDRInformationAlert, AlertRequest::Kind::kInformation},
                           {kTNDRWarningAlert, AlertRequest::Kind::kWarning},
                           {kTNDRErrorAlert, AlertRequest::Kind::kError},
                           {7, AlertRequest::Kind::kError}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.kind);
        // The expected text differs from the key, so the key has to be turned into its message
        // before the alert shows.
        UI().ExpectAlert("another version", 1);
        ShowAlertByKey("0x169b00kTNDRPrefsResetMessageKey", c.kind);
        EXPECT_EQ(UI().Alerts().back().kind, c.want);
    }

    // Alerts switched off, as in an unattended run: nothing shows, the question takes its default, the switch
    // stays off.
    const size_t shown = UI().Alerts().size();
    CAlert::SetShowAlerts(false);
    // With alerts off the answer is the default button, which is Yes, so the result is true
    // although nobody was asked.
    EXPECT_TRUE(AskYesNo(PMString("Go on?"), CAlert::kQuestionIcon));
    ShowAlert(PMString("an error"), kTNDRErrorAlert);
    ShowAlertByKey("0x169b00kTNDRPrefsResetMessageKey", kTNDRWarningAlert);
    EXPECT_FALSE(CAlert::GetShowAlerts());
    // The switch is set through a static call and not through the fixture, so the test turns it
    // back on itself.
    CAlert::SetShowAlerts(true);
    EXPECT_EQ(UI().Alerts().size(), shown);
}

}  // namespace

}  // namespace TindrelModuleTestFile
