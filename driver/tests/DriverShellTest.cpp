// The driver's shell: start-up, the idle task, the one registration with the main merge plug-in (handshake 401,
// registration 305) and its alerts, shutdown, and the numbered message and paper-size texts.
#include "driver/DriverShell.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "common/bus/OutputDriverWire.h"
#include "driver/DriverAlerts.h"
#include "driver/DriverRequests.h"
#include "driver/VSPDPrefsData.h"
#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"
#include "driver/tests/QuorrelFixture.h"
#include "host/base/StringTables.h"
#include "host/testing/BusDouble.h"
#include "common/bus/ModuleRoutes.h"

namespace DriverShellTestFile {

namespace {

// These tests check what the driver keeps in GetDriverState() and what it sends over the module
// bus. Where an answering merge plug-in is needed, a test creates a BusDouble for this interface
// and installs the handshake and registration handlers before it calls the driver; the
// registration handler copies what it received into the fixture for the test to compare. Start-up
// has already happened when a test body begins, so bodies change the shell flags directly to reach
// nested or already registered situations. The later tests need no bus and check the text tables
// and the clearing of the preferences.
constexpr uint32_t kMergeInterface = kMergeModuleInterface.Get();

// The registration handler writes to the fields below through this, so a BusDouble given that
// handler must not outlive the fixture; as a local of the test body it is destroyed first.
class DriverShellTest : public QuorrelFixture {
protected:
    // A main merge plug-in that answers the handshake with a version and the registration with a status and a
    // result word, and keeps the registration record it was sent.
    void AnswerHandshake(BusDouble& merge, int32_t major, int32_t minor)
    {
        // The two numbers are captured by value because the handler runs long after this helper
        // has returned. The version goes back in the argument area, not in the reply area.
        merge.OnSelector(kVersionHandshakeSelector, [=](ModuleRequestBlock& block) {
            SetAreaInt32(block.argumentArea, kHandshakeMajorOffset, major);
            SetAreaInt32(block.argumentArea, kHandshakeMinorOffset, minor);
            block.status = RequestHandled;
        });
    }
    void AnswerRegistration(BusDouble& merge, int32_t status, int16_t result)
    {
        merge.OnSelector(kRegisterOutputKindSelector, [=, this](ModuleRequestBlock& block) {
            // The reply area carries the record in and the result out. It has to be read first,
            // since the result word written at offset 0 overwrites the first two bytes of the
            // record.
            registration = ReadWireRecord<OutputDriverRegistration>(block.replyArea);
            registrationSent = true;
            SetAreaInt16(block.replyArea, 0, result);
            block.status = status;
        });
    }
    static int CountSelector(const BusDouble& merge, int32_t selector)
    {
        int count = 0;
        for (const auto& request : merge.Requests()) count += request.selector == selector ? 1 : 0;
        return count;
    }
    // The first byte holds the length and no terminator is needed: {3, 'a', 'b', 'c'} gives "abc",
    // and a length of 0 gives an empty string.
    static std::string Text(const uint8_t* pstring) { return std::string(reinterpret_cast<const char*>(pstring + 1), pstring[0]); }

    OutputDriverRegistration registration{};
    // Kept apart from the record, because a zeroed record alone could not tell "nothing sent" from
    // "zeros sent".
    bool registrationSent = false;
};

}  // namespace

TEST_F(DriverShellTest, StartUpSetsTheOwnModuleCodeAndTheStartedFlag)
{
    EXPECT_EQ(GetDriverModuleCode(), MakeModuleCode("RozF"));
    EXPECT_TRUE(GetDriverState().shell.started);
    EXPECT_FALSE(GetDriverState().shell.registered);
    EXPECT_TRUE(GetDriverState().shell.englishInterface);
    // The maker folder lies in the roaming folder here (no "Plug-Ins/Talvern/Config"); its "Imposition" folder
    // is made at start-up.
    EXPECT_FALSE(GetDriverState().shell.makerFolderInPlugIns);
    EXPECT_TRUE(std::filesystem::is_directory(RoamingFolder() / "Talvern" / "Imposition"));
}

TEST_F(DriverShellTest, RegistrationOutcomes)
{
    struct Case {
        const char* name;
        bool handshakeAnswered;
        int32_t major, minor;
        int32_t registrationStatus;
        int16_t registrationResult;
        int16_t expected;
        bool registrationSent;
        const char* alertPart;  // null: no alert
    };
    // The 6.0 row shows that the major number decides first: minor 0 is below 12 and still passes.
    // 5.11 stops after the handshake, so no registration goes out. Of the registration results,
    // -1050 is turned into kDriverVersionRefused, while -1708 and -77 come back unchanged, each
    // with its own alert.
    const Case kCases[] = {
        {"5.12 registers", true, 5, 12, RequestHandled, 0, 0, true, nullptr},
        {"6.0 registers", true, 6, 0, RequestHandled, 0, 0, true, nullptr},
        {"5.11 is refused", true, 5, 11, RequestHandled, 0, kDriverVersionRefused, false, "5.12 and above."},
        {"nobody answers the handshake", false, 0, 0, RequestHandled, 0, -1708, false, "may not be running."},
        {"registration not taken", true, 5, 12, RequestNotHandled, 0, -1708, true, "may not be running."},
        {"registration answers -1708", true, 5, 12, RequestHandled, -1708, -1708, true, "may not be running."},
        {"registration answers -1050", true, 5, 12, RequestHandled, -1050, kDriverVersionRefused, true,
         "works only with Lumenfield 5.12 and above."},
        {"registration refused with a code", true, 5, 12, RequestHandled, -77, -77, true,
         "Lumenfield reported error code: -77"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // All rows share one fixture. Without this reset the 5.11 row would still see the true
        // left by the 6.0 row.
        registrationSent = false;
        // A new double for each row starts without handlers, so the row in which nobody answers
        // the handshake really gets no answer.
        BusDouble merge{InterfaceID(kMergeInterface)};
        if (c.handshakeAnswered) AnswerHandshake(merge, c.major, c.minor);
        AnswerRegistration(merge, c.registrationStatus, c.registrationResult);
        // The expectation must be in place before the call, because the alert comes up inside
        // RegisterDriver.
        if (c.alertPart) UI().ExpectAlert(c.alertPart, 1);
        EXPECT_EQ(RegisterDriver("Quorrel PDF", kPdfOutputKind, 0), c.expected);
        EXPECT_EQ(registrationSent, c.registrationSent);
        // Checked inside the loop so that an alert that did not appear is reported under the name
        // of its own row.
        UI().ExpectAllAnswered();
    }
}

TEST_F(DriverShellTest, TheRegistrationRecordCarriesKindNameAndOwnCode)
{
    BusDouble merge{InterfaceID(kMergeInterface)};
    AnswerHandshake(merge, 5, 12);
    AnswerRegistration(merge, RequestHandled, 0);
    ASSERT_EQ(RegisterDriver("Quorrel PDF", kPdfOutputKind, 0), 0);
    // The number is written out instead of kPdfOutputKind, so a change of that constant, which
    // would alter what goes over the bus, fails here.
    EXPECT_EQ(registration.outputKind, 11007);
    EXPECT_EQ(registration.driverValue1, 0);
    EXPECT_EQ(Text(registration.displayName), "Quorrel PDF");
    EXPECT_EQ(registration.moduleCode, MakeModuleCode("RozF"));
}

TEST_F(DriverShellTest, TheFirstIdleTickRegistersOnceAndNeverAgain)
{
    BusDouble merge{InterfaceID(kMergeInterface)};
    AnswerHandshake(merge, 5, 12);
    AnswerRegistration(merge, RequestHandled, 0);
    // The tick that registers returns the same delay as the one after it; registration does not
    // shorten the wait.
    EXPECT_EQ(RunDriverIdleTask(), kDriverIdleDelayIdle);
    EXPECT_EQ(RunDriverIdleTask(), kDriverIdleDelayIdle);
    // Counted after both ticks, so a second handshake would show up even if no second registration
    // followed it.
    EXPECT_EQ(CountSelector(merge, kVersionHandshakeSelector), 1);
    EXPECT_EQ(CountSelector(merge, kRegisterOutputKindSelector), 1);
    EXPECT_EQ(Text(registration.displayName), "Quorrel PDF");
}

TEST_F(DriverShellTest, AFailedRegistrationIsNotRetried)
{
    UI().ExpectAlert("may not be running.", 1);
    RunDriverIdleTask();
    // The double appears only after the first tick has failed. It would accept a registration now,
    // so an empty request list proves that the second tick did not even try the handshake.
    BusDouble merge{InterfaceID(kMergeInterface)};
    AnswerHandshake(merge, 5, 12);
    AnswerRegistration(merge, RequestHandled, 0);
    RunDriverIdleTask();
    EXPECT_TRUE(merge.Requests().empty());
}

TEST_F(DriverShellTest, TheIdleTaskAsksForFiftyMillisecondsWhileARunIsActive)
{
    GetDriverState().shell.registered = true;  // no registration traffic in this test
    EXPECT_EQ(RunDriverIdleTask(), kDriverIdleDelayIdle);
    GetDriverState().run.state = kJobShowReport;  // a state the machine leaves as it is without its dialog
    // With the flag set the call returns the active delay, although DriverIdleDelayFor gives the
    // ready delay for kJobShowReport: a nested call cannot advance the run, so asking for the next
    // moment would gain nothing.
    GetDriverState().shell.inIdleTask = true;     // a nested call while a pass runs
    EXPECT_EQ(RunDriverIdleTask(), kDriverIdleDelayActive);
    EXPECT_EQ(GetDriverState().run.state, kJobShowReport);
    // The flag belongs to the outer pass. If the nested call cleared it, a further nested call
    // would be taken for an outer one.
    EXPECT_TRUE(GetDriverState().shell.inIdleTask);
}

TEST_F(DriverShellTest, OnlyAStateWithAStepThatMovesTheRunAsksForTheNextIdleMoment)
{
    // The waiting states and the optimizer's busy state have no step, and the states of the PostScript and
    // record-range loops none in this build: asked again at once, they would keep the host busy for nothing.
    const int32_t waiting[] = {kJobCheckingResources, kJobAwaitRememberSource, kJobAwaitCollectFiles,
                               kJobOptimizerBusy,     kJobAwaitSaveCopy,       kJobAwaitCloseCopy,
                               kJobAwaitOpenCopy,     kJobAwaitCloseCopyLate,  kJobAwaitReopenSource};
    for (const int32_t state : waiting) EXPECT_EQ(DriverIdleDelayFor(state), kDriverIdleDelayActive) << state;
    // Walking the range by number relies on the states from kJobReopenCopyPS to kJobRollBackRange
    // being consecutive; a state inserted between them is tested here as well.
    for (int32_t state = kJobReopenCopyPS; state <= kJobRollBackRange; ++state)
        EXPECT_EQ(DriverIdleDelayFor(state), kDriverIdleDelayActive) << state;
    for (const int32_t state : {kJobRememberSource, kJobSaveCopy, kJobReopenCopy, kJobExportNextJob, kJobFinishJob,
                                kJobExportDone, kJobShowReport, kJobCancel, kJobEnd})
        EXPECT_EQ(DriverIdleDelayFor(state), kDriverIdleDelayReady) << state;
    EXPECT_EQ(DriverIdleDelayFor(kJobIdle), kDriverIdleDelayIdle);
    // An unknown number falls back to the active delay, neither to the ready delay, which would
    // spin, nor to the idle one.
    EXPECT_EQ(DriverIdleDelayFor(45), kDriverIdleDelayActive) << "no such state";
}

TEST_F(DriverShellTest, ANestedIdleCallDoesNotRegister)
{
    BusDouble merge{InterfaceID(kMergeInterface)};
    GetDriverState().shell.inIdleTask = true;
    EXPECT_EQ(RunDriverIdleTask(), kDriverIdleDelayActive);
    EXPECT_TRUE(merge.Requests().empty());
    // The nested call leaves the flag false, so it does not use up the single registration
    // attempt.
    EXPECT_FALSE(GetDriverState().shell.registered);
}

TEST_F(DriverShellTest, ShutdownBeforeRegistrationSendsNothingAndClearsTheOwnCode)
{
    BusDouble merge{InterfaceID(kMergeInterface)};
    ShutDownQuorrelPlugIn();
    EXPECT_EQ(GetDriverModuleCode(), 0);
    // Called directly, without the idle task, to show that the function itself checks whether the
    // driver is started. The double is still listening and would record a handshake.
    RegisterDriverOnce();  // not started any more
    EXPECT_TRUE(merge.Requests().empty());
}

TEST_F(DriverShellTest, MessagesOutsideTheirTablesAreEmpty)
{
    for (int n : {0, 69, -1, 1000}) {
        // The buffer starts with length 9, so a function that handed it back without writing the
        // length byte would fail the check. The key below starts as "old" for the same reason.
        uint8_t buffer[256] = {9, 'x'};
        EXPECT_EQ(GetDriverMessage(buffer, n)[0], 0) << n;
        PMString key("old");
        SetDriverMessageKey(key, n);
        EXPECT_TRUE(key.IsEmpty()) << n;
    }
    for (int n : {0, 33}) {
        uint8_t buffer[256] = {9, 'x'};
        EXPECT_EQ(GetPaperSizeName(buffer, n)[0], 0) << n;
    }
}

TEST_F(DriverShellTest, EveryMessageAndPaperSizeKeyHasItsText)
{
    for (int n = 1; n <= kDriverMessageCount; ++n) {
        const std::string key = GetDriverMessageKeyName(n);
        // Number 8 ends in "Keyy", and that spelling is part of the key: message 7 is looked up as
        // kVSPDMsgStr7Key, message 8 as kVSPDMsgStr8Keyy. Correcting it on one side only would
        // break the lookup.
        EXPECT_EQ(key, "0x178C00kVSPDMsgStr" + std::to_string(n) + (n == 8 ? "Keyy" : "Key"));
        uint8_t buffer[256];
        const std::string text = Text(GetDriverMessage(buffer, n));
        EXPECT_FALSE(text.empty()) << n;
        EXPECT_NE(text, key) << n;  // a key without a translation would come back as itself
    }
    for (int n = 1; n <= kPaperSizeCount; ++n) {
        uint8_t buffer[256];
        const std::string text = Text(GetPaperSizeName(buffer, n));
        // These texts are dimensions written as digits, so each must parse to a positive number;
        // an untranslated key would not.
        EXPECT_GT(PMString(text).GetAsNumber(), 0) << n << " " << text;
    }
    uint8_t buffer[256];
    EXPECT_EQ(Text(GetPaperSizeName(buffer, 1)), "612");  // Letter, width
    EXPECT_EQ(Text(GetPaperSizeName(buffer, 2)), "792");  // Letter, height
}

TEST_F(DriverShellTest, AMessageKeyTranslatesWhenShown)
{
    PMString text;
    SetDriverMessageKey(text, 8);
    // Until Translate is called the string holds the bare key and is only marked as translatable;
    // afterwards it must equal the text GetDriverMessage gives for the same number.
    EXPECT_EQ(text.GetUTF8String(), "0x178C00kVSPDMsgStr8Keyy");
    EXPECT_TRUE(text.IsTranslatable());
    text.Translate();
    uint8_t buffer[256];
    EXPECT_EQ(text.GetPlatformString(), Text(GetDriverMessage(buffer, 8)));
}

TEST_F(DriverShellTest, TheSessionPrefsClearingCallDropsTheWorkspaceBlock)
{
    ISession* session = GetExecutionContextSession();
    ASSERT_NE(session, nullptr);
    InterfacePtr<IWorkspace> workspace(session->QueryWorkspace());
    InterfacePtr<IVSPDAppPrefs> block(workspace, IID_IVSPDAPPPREFS);
    ASSERT_TRUE(block);
    Ptr data = MemNewPtr(4);
    std::memcpy(data, "abcd", 4);
    block->SetData(data);
    MemDisposePtr(data);
    InterfacePtr<IVSPDSessionPrefs> prefs(session, IID_IVSPDSESSIONPREFS);
    ASSERT_TRUE(prefs);
    // Clear is called on the session's interface, but its effect is read from the workspace's
    // block, which holds no data afterwards.
    prefs->Clear();
    EXPECT_EQ(block->GetData(), nullptr);
}

}  // namespace DriverShellTestFile
