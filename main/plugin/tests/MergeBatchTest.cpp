// Lumenfield's batch processor as the plug-in carries it: a run over three documents (one that cannot be
// opened) is moved on by the plug-in's document watch while other documents come and go, and reports through
// the progress dialog, whose Cancel button stops the rest of the run; the dialog's own rules of opening,
// moving on, closing and placing.
#include "main/plugin/MergeBatch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/foundation/WidgetAccessors.h"
#include "host/doc/IDocument.h"
#include "host/doc/IDocumentList.h"
#include "host/om/ISession.h"
#include "host/ui/IControlView.h"
#include "host/ui/IDialogMgr.h"
#include "host/ui/IProgressBarControlData.h"
#include "host/ui/IWindow.h"
#include "host/ui/UserActions.h"
#include "main/dialogs/BatchListDialog.h"
#include "main/dialogs/DialogGlobals.h"
#include "main/document/DocumentRecordDefinition.h"
#include "main/document/tests/MainDocumentFixture.h"
#include "main/document/DocumentSlug.h"
#include "main/document/FrontDocumentSlug.h"
#include "main/foundation/EngineGlobals.h"
#include "main/foundation/JobRequester.h"

namespace MergeBatchTestFile {

namespace {

// A snapshot taken inside the callback. It has to be taken there because the dialog's message and
// bar move on with the run, so a look after the run would show only the final state.
struct Call {
    std::string file;
    bool hadDocument;
    int16_t isLast;
    std::string shown;  // the progress dialog's message while the entry is processed
    // Holds -1 when there was no dialog or no bar, so a missing bar cannot pass for one standing
    // at 0 percent.
    int32_t percent;
};

// The processor and the progress state come from global accessors, not from members, so the
// helpers below read the same state that a run changes.
class MergeBatchTest : public MainDocumentTest {
protected:
    void SetUp() override
    {
        MainDocumentTest::SetUp();
        // The plug-in's document watch leaves the batch's documents alone, as in a batch run.
        GetDocumentDefinitionState().batchRunActive = 1;
    }

    // Creates, saves and closes a document, so that the run finds a file on disk that is not
    // already open. The tests that expect no open documents at the end rely on that close.
    IDFile SavedDocument(const std::string& name)
    {
        UIDRef document;
        EXPECT_EQ(Files()->NewDocument(DocumentSetup{}, document, false), kSuccess);
        const IDFile file(PathOf(name));
        EXPECT_EQ(Files()->SaveAs(document, file), kSuccess);
        EXPECT_EQ(Files()->Close(document), kSuccess);
        return file;
    }
    static IDialog* ProgressDialog() { return GetOpenBatchProgressDialog(GetMergeBatchProgressState()); }
    static std::string Message(IDialog& dialog)
    {
        PMString text;
        GetWidgetText(dialog.GetDialogPanel(), kMergeBatchProgressMessageWidgetID, text);
        return text.GetUTF8String();
    }
    static int32_t Bar(IDialog& dialog)
    {
        InterfacePtr<IProgressBarControlData> bar(
            FindPanelWidgetByID(dialog.GetDialogPanel(), kMergeBatchProgressBarWidgetID), IID_IPROGRESSBARCONTROLDATA);
        return bar ? bar->GetValue() : -1;
    }
    // Gives -1 when there is no document list, so an expected 0 also proves that a list was found
    // and read.
    static int32_t OpenDocuments()
    {
        InterfacePtr<IDocumentList> documents(InterfacePtr<IApplication>(GetExecutionContextSession()->QueryApplication()),
                                              IID_IDOCUMENTLIST);
        return documents ? documents->GetDocCount() : -1;
    }
    // Steps until the run ends (bounded, so that a stuck run fails); after the ninth step a document of no
    // entry is opened and closed.
    int32_t RunToEnd(const IDFile& other)
    {
        // Starts at 1 so that the first step is taken; StepBatch sets it to 0 when nothing is left
        // to do, and that ends the loop.
        int16_t running = 1;
        int32_t steps = 0;
        // A run that never ends comes back as 200 steps, which the callers' EXPECT_LT against 200
        // turns into a failure instead of a hang.
        for (; running != 0 && steps < 200; ++steps) {
            GetMergeBatchProcessor().StepBatch(kMergeBatchOwner, &running);
            // The counter starts at 0 and is raised after the body, so 9 is seen right after the
            // tenth StepBatch call. A run that takes fewer than ten calls never gets here.
            if (steps == 9) {
                UIDRef document;
                EXPECT_EQ(Files()->OpenDocument(other, document, true), kSuccess);
                EXPECT_EQ(Files()->Close(document), kSuccess);
            }
        }
        return steps;
    }
};

// Records each call with what the progress dialog shows; presses the dialog's Cancel button while processing
// the entry named.
class RecordingCallback : public IBatchItemCallback {
public:
    // The vector is borrowed while the callback itself is handed over to the processor, so the
    // vector must outlive every step that can still call back.
    RecordingCallback(std::vector<Call>& calls, std::string cancelOn) : fCalls(calls), fCancelOn(std::move(cancelOn)) {}
    int32_t ProcessBatchItem(IDFile file, UIDRef document, int16_t isLast, int16_t*) override
    {
        // Looked up anew on each call, since the dialog belongs to the progress state and may be
        // absent; the message then stays empty and the bar reads -1.
        IDialog* dialog = GetOpenBatchProgressDialog(GetMergeBatchProgressState());
        PMString text;
        if (dialog) GetWidgetText(dialog->GetDialogPanel(), kMergeBatchProgressMessageWidgetID, text);
        InterfacePtr<IProgressBarControlData> bar(
            dialog ? FindPanelWidgetByID(dialog->GetDialogPanel(), kMergeBatchProgressBarWidgetID) : nullptr,
            IID_IPROGRESSBARCONTROLDATA);
        // An entry whose document could not be opened still gets its call, with an invalid
        // document reference, so validity is what tells the two cases apart.
        fCalls.push_back({file.GetName(), document.IsValid(), isLast, text.GetUTF8String(), bar ? bar->GetValue() : -1});
        // The click comes after the recording, so the cancelled entry's own record shows the
        // dialog as it was before Cancel. The effect is first visible in the next entry's call.
        if (dialog && file.GetName() == fCancelOn) {
            EXPECT_EQ(UserActions::Click(dialog->GetDialogPanel(), kMergeBatchProgressCancelWidgetID), "");
        }
        return 0;
    }

private:
    std::vector<Call>& fCalls;
    std::string fCancelOn;
};

TEST_F(MergeBatchTest, ThreeDocumentsRunWithTheirProgressShownWhileOtherDocumentsComeAndGo)
{
    const IDFile a = SavedDocument("a.indd");
    const IDFile c = SavedDocument("c.indd");
    // Saved but never added to the list: RunToEnd opens and closes it between two steps, and it
    // must not appear among the recorded calls.
    const IDFile other = SavedDocument("other.indd");
    const IDFile b(PathOf("b.indd"));
    // The file exists, so the entry is accepted into the list; only its content makes the later
    // open fail.
    WriteText(b.GetPath(), "{ not a document");
    BatchProcessor& processor = GetMergeBatchProcessor();
    processor.SetBatchOwner(kMergeBatchOwner, PMString("Lumenfield"));
    for (const IDFile& file : {a, b, c}) ASSERT_TRUE(processor.AddBatchItem(file));

    std::vector<Call> calls;
    processor.StartBatch(kMergeBatchOwner, 0, 1, std::make_unique<RecordingCallback>(calls, ""));
    // Checked before the first step, so it is StartBatch itself that must open the dialog.
    ASSERT_NE(ProgressDialog(), nullptr) << "the run opens its progress dialog";
    EXPECT_LT(RunToEnd(other), 200);

    const std::vector<std::string> want = {"a.indd", "b.indd", "c.indd"};
    ASSERT_EQ(calls.size(), 3u) << "each entry once";
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(calls[i].file, want[i]);
        EXPECT_EQ(calls[i].hadDocument, i != 1) << "b cannot be opened";
        EXPECT_EQ(calls[i].isLast, i == 2 ? 1 : 0);
        EXPECT_EQ(calls[i].shown, "Processing " + want[i]);
        // The bar counts the entries finished before this one: 0, 33 and 66 percent for the three
        // calls. Multiplying before the integer division matters, as i / 3 would be 0 each time.
        EXPECT_EQ(calls[i].percent, static_cast<int32_t>(i * 100 / 3));
    }
    // The last step leaves the dialog open with its final message and a full bar; it goes away
    // only with EndBatch below.
    ASSERT_NE(ProgressDialog(), nullptr);
    EXPECT_EQ(Message(*ProgressDialog()), "Completed c.indd");
    EXPECT_EQ(Bar(*ProgressDialog()), 100);
    EXPECT_EQ(OpenDocuments(), 0) << "the run's documents are closed again";
    // Starts at the opposite of the expected value, so that a 0 proves EndBatch wrote the answer.
    int16_t cancelled = 1;
    processor.EndBatch(1, &cancelled);
    EXPECT_EQ(cancelled, 0);
    EXPECT_EQ(ProgressDialog(), nullptr) << "the end of the run closes the dialog";
}

// Cancel does not shorten the list of calls: the remaining entries still reach the callback, but
// without a document. A callback must therefore cope with an invalid reference for reasons other
// than a bad file.
TEST_F(MergeBatchTest, TheProgressDialogsCancelButtonStopsTheRestOfTheRun)
{
    const IDFile a = SavedDocument("a.indd");
    const IDFile b = SavedDocument("b.indd");
    const IDFile c = SavedDocument("c.indd");
    BatchProcessor& processor = GetMergeBatchProcessor();
    processor.SetBatchOwner(kMergeBatchOwner, PMString("Lumenfield"));
    for (const IDFile& file : {a, b, c}) ASSERT_TRUE(processor.AddBatchItem(file));
    std::vector<Call> calls;
    processor.StartBatch(kMergeBatchOwner, 0, 1, std::make_unique<RecordingCallback>(calls, "a.indd"));
    // The document opened between steps is c, itself an entry. That open does not go through the
    // run, so the third call must still show no document.
    EXPECT_LT(RunToEnd(c), 200);
    ASSERT_EQ(calls.size(), 3u);
    // The first entry's document was already open when Cancel was pressed from within its
    // callback.
    EXPECT_TRUE(calls[0].hadDocument);
    EXPECT_FALSE(calls[1].hadDocument) << "after Cancel no document is opened";
    EXPECT_FALSE(calls[2].hadDocument);
    ASSERT_NE(ProgressDialog(), nullptr) << "Cancel leaves the dialog to the run";
    int16_t cancelled = 0;
    processor.EndBatch(1, &cancelled);
    EXPECT_EQ(cancelled, 1);
    EXPECT_EQ(ProgressDialog(), nullptr);
    EXPECT_EQ(OpenDocuments(), 0);
}

// Calls the update function directly, without a run, so that the effect of each percentage and
// display mode can be seen alone. The order of the calls matters, because each one builds on the
// dialog and cancel state left by the one before.
TEST_F(MergeBatchTest, TheDialogOpensOnlyAtZeroAndTakesTheCallersTitleButtonAndPlace)
{
    BatchProgressState& state = GetMergeBatchProgressState();
    const BatchProgressDialogSpec& spec = MergeBatchProgress::Spec();
    // A value the update never writes itself: still 7 means the flag was left alone, 0 or 1 means
    // it was set.
    int16_t cancel = 7;
    UpdateBatchProgressDialog(state, spec, PMString("ignored"), 0, 0, &cancel);
    EXPECT_EQ(ProgressDialog(), nullptr) << "display mode 0 shows nothing";
    EXPECT_EQ(cancel, 7) << "and leaves the caller's flag alone";
    // With display mode 1 the flag is written even though no dialog opens, so the caller can read
    // it after any such update.
    UpdateBatchProgressDialog(state, spec, PMString("half"), 50, 1, &cancel);
    EXPECT_EQ(ProgressDialog(), nullptr) << "a first update above 0 shows nothing";
    EXPECT_EQ(cancel, 0);

    // Placed by the host and left there (position mode 2), with the caller's title and Cancel label.
    const PMString title("Indexing", PMString::kDontTranslateDuringCall);
    const PMString label("Stop", PMString::kDontTranslateDuringCall);
    const BatchProgressPosition leave = BatchProgressPosition::kWherePlaced;
    // The third option asks for the Cancel button to be hidden, so 0 shows it and 1 hides it.
    const int16_t show = 0, hide = 1;
    UpdateBatchProgressDialog(state, spec, PMString("start"), 0, 1, &cancel, {&title, &leave, &show, &label});
    IDialog* dialog = ProgressDialog();
    ASSERT_NE(dialog, nullptr);
    InterfacePtr<IWindow> window(dialog, IID_IWINDOW);
    // Kept for the second opening at the end of the test, which is measured against this position.
    const PMPoint placed = window->GetPosition();
    EXPECT_EQ(window->GetTitle().GetUTF8String(), "Indexing");
    IControlView* button = FindPanelWidgetByID(dialog->GetDialogPanel(), kMergeBatchProgressCancelWidgetID);
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->IsVisible());
    PMString buttonText;
    GetWidgetText(dialog->GetDialogPanel(), kMergeBatchProgressCancelWidgetID, buttonText);
    EXPECT_EQ(buttonText.GetUTF8String(), "Stop");
    EXPECT_EQ(Message(*dialog), "start");
    // No options are passed this time; an update of an open dialog needs only the new message and
    // percentage.
    UpdateBatchProgressDialog(state, spec, PMString("on"), 40, 1, &cancel);
    EXPECT_EQ(Message(*dialog), "on");
    EXPECT_EQ(Bar(*dialog), 40);
    EXPECT_EQ(UserActions::Click(dialog->GetDialogPanel(), kMergeBatchProgressCancelWidgetID), "");
    EXPECT_EQ(ProgressDialog(), dialog) << "Cancel does not close it";
    // The 0 is the telling case: it opens a dialog only when none is open, so here it neither
    // restarts the dialog nor clears the earlier Cancel. The flag is reset in each round to prove
    // that each update writes it.
    for (int32_t percent : {60, 0}) {
        cancel = 0;
        UpdateBatchProgressDialog(state, spec, PMString("more"), percent, 1, &cancel);
        EXPECT_EQ(cancel, 1) << "until the dialog opens again";
    }
    // A negative percentage closes the dialog, but the Cancel press is not forgotten by closing;
    // the next opening clears it.
    UpdateBatchProgressDialog(state, spec, PMString(), -1, 1, &cancel);
    EXPECT_EQ(ProgressDialog(), nullptr);
    EXPECT_EQ(cancel, 1);

    // Opened again: the flag is cleared; without a position mode it opens 200 points higher than the host
    // places it; a hidden Cancel button.
    UpdateBatchProgressDialog(state, spec, PMString("again"), 0, 1, &cancel, {nullptr, nullptr, &hide, nullptr});
    EXPECT_EQ(cancel, 0);
    dialog = ProgressDialog();
    ASSERT_NE(dialog, nullptr);
    InterfacePtr<IWindow> again(dialog, IID_IWINDOW);
    // A smaller y is higher up, so a window the host put at y 500 would open at 300. The check
    // relies on the host choosing the same spot for both openings.
    EXPECT_EQ(again->GetPosition().y, placed.y - 200);
    EXPECT_FALSE(FindPanelWidgetByID(dialog->GetDialogPanel(), kMergeBatchProgressCancelWidgetID)->IsVisible());
    // Closes the dialog again, so that none is left open in the progress state.
    UpdateBatchProgressDialog(state, spec, PMString(), -1, 1, &cancel);
}

TEST_F(MergeBatchTest, TheBatchListDialogEditsTheProcessorsList)
{
    BatchProcessor& processor = GetMergeBatchProcessor();
    // No document is saved under this name, and the entry is accepted all the same: adding to the
    // list does not need a file that opens.
    ASSERT_TRUE(processor.AddBatchItem(IDFile(PathOf("a.indd"))));
    // The script and the file choice are set up beforehand, because EditMergeBatchList returns
    // only once the dialog has been dismissed.
    UI().ExpectDialog(kBatchListDialogRsrc, DialogScript().Click(kBatchListAddFilesWidgetID).PressOK());
    UI().ExpectFileChosen(PathOf("c.indd"));
    EXPECT_EQ(EditMergeBatchList(false), 0);
    ASSERT_EQ(processor.GetBatchItemCount(), 2);
    IDFile second;
    // Indexes count from 0, so 1 is the file just added, behind the entry that was there before.
    // The null stands for an answer that is not wanted.
    processor.GetBatchItem(1, nullptr, &second);
    EXPECT_EQ(second.GetName(), "c.indd");
    // The dialog reaches the processor through this global pointer only while it is open;
    // afterwards it must be cleared.
    EXPECT_EQ(GetDialogGlobals().batchListProcessor, nullptr);

    // Emptied first when asked, and a cancel keeps it so.
    UI().ExpectDialog(kBatchListDialogRsrc, DialogScript()
                                                .Inspect([](IDialog& d) {
                                                    PMString count;
                                                    GetWidgetText(d.GetDialogPanel(), kBatchListCountWidgetID, count);
                                                    EXPECT_EQ(count.GetUTF8String(), "0");
                                                })
                                                .PressCancel());
    // Only the lowest bit is compared, which is set when the dialog was cancelled; after OK above
    // the whole result was 0.
    EXPECT_EQ(EditMergeBatchList(true) & 1, 1);
    EXPECT_EQ(processor.GetBatchItemCount(), 0);
}

// Other plug-ins reach the processor through the session: what they do there is what the plug-in's own
// processor does, and its list dialog opens on that processor's list.
TEST_F(MergeBatchTest, TheSessionCarriesTheProcessorForOtherPlugIns)
{
    InterfacePtr<IZOTBatchProcessor> batch(GetExecutionContextSession(), IID_IZOTBATCHPROCESSOR);
    ASSERT_NE(batch.get(), nullptr);
    // Both ways of asking the session must lead to the same object, not to two that each keep a
    // list.
    EXPECT_EQ(QuerySessionBatchProcessor().get(), batch.get());
    int32_t version = 0;
    EXPECT_EQ(batch->GetBatchInterfaceVersion(&version), 0);
    EXPECT_EQ(version, 1);

    BatchProcessor& processor = GetMergeBatchProcessor();
    // From here on values are written through the interface and read from the processor, or the
    // other way round, which proves that the two share one state.
    EXPECT_EQ(batch->SetBatchOwner(kMergeBatchOwner, PMString("Lumenfield", PMString::kDontTranslateDuringCall)), 0);
    EXPECT_EQ(processor.IsBatchOwner(kMergeBatchOwner), 1);
    int32_t owner = 0;
    PMString title;
    EXPECT_EQ(batch->GetBatchOwner(0, &owner, title), 0);
    EXPECT_EQ(owner, kMergeBatchOwner);
    EXPECT_EQ(title.GetUTF8String(), "Lumenfield");

    ASSERT_TRUE(processor.AddBatchItem(IDFile(PathOf("a.indd"))));
    int32_t count = 0;
    EXPECT_EQ(batch->GetBatchItemCount(0, &count), 0);
    EXPECT_EQ(count, 1);
    IDFile file;
    EXPECT_EQ(batch->GetBatchItemFile(0, 0, file), 0);
    EXPECT_EQ(file.GetName(), "a.indd");
    // The list holds one entry, so index 1 is just past its end and is answered with 1 instead of
    // 0.
    EXPECT_EQ(batch->GetBatchItemFile(0, 1, file), 1);
    // No run has been started, so there is no current entry: the call answers 1 and still
    // overwrites the 7 with -1.
    int32_t index = 7;
    EXPECT_EQ(batch->GetCurrentBatchIndex(0, &index), 1);
    EXPECT_EQ(index, -1);

    UI().ExpectDialog(kBatchListDialogRsrc, DialogScript().PressCancel());
    // The dialog is cancelled here and the result is nevertheless 0, unlike the low bit that
    // EditMergeBatchList sets.
    EXPECT_EQ(batch->EditBatchList(0), 0);
    EXPECT_EQ(batch->ClearBatchList(0), 0);
    EXPECT_EQ(processor.GetBatchItemCount(), 0);
    batch->ClearBatchOwner(0);
    EXPECT_EQ(processor.IsBatchOwner(kMergeBatchOwner), 0);
}

// Before each entry's document opens, the run names its file as the current job's document file, so that the
// document watch knows the opened document belongs to the run (it reads the document's slug and forgets the
// file); an open that fails forgets the file itself.
TEST_F(MergeBatchTest, EachEntrysFileIsTheJobDocumentWhileItOpensAndForgottenWhenTheOpenFails)
{
    UIDRef made;
    ASSERT_EQ(Files()->NewDocument(DocumentSetup{}, made, false), kSuccess);
    uint8_t slug[kDocumentSlugLength] = {};
    // The name carries its length in the first byte: 7 for the seven letters that follow.
    SetSlugDefinitionName(slug, reinterpret_cast<const uint8_t*>("\x07" "Letters"));
    // The slug has to be written before SaveAs, so that the saved file carries it and the run's
    // open can read it back.
    ASSERT_EQ(AccessDocumentSlug(made, kAccessWrite, slug, ProductMode::kMerge), 1);
    const IDFile a(PathOf("a.indd"));
    ASSERT_EQ(Files()->SaveAs(made, a), kSuccess);
    ASSERT_EQ(Files()->Close(made), kSuccess);
    const IDFile other = SavedDocument("other.indd");
    const IDFile b(PathOf("b.indd"));
    WriteText(b.GetPath(), "{ not a document");
    BatchProcessor& processor = GetMergeBatchProcessor();
    processor.SetBatchOwner(kMergeBatchOwner, PMString("Lumenfield"));
    for (const IDFile& file : {a, b}) ASSERT_TRUE(processor.AddBatchItem(file));

    // Taken during the callback, when the open has already succeeded or failed, because both
    // values are global and change as the run goes on.
    struct Seen {
        std::string file;
        bool jobFileKept;
        std::string slugName;  // the global slug's definition name
    };
    class JobCallback : public IBatchItemCallback {
    public:
        explicit JobCallback(std::vector<Seen>& seen) : fSeen(seen) {}
        int32_t ProcessBatchItem(IDFile file, UIDRef, int16_t, int16_t*) override
        {
            const uint8_t* name = GetSlugDefinitionName(GetEngineGlobals().frontDocumentSettings);
            // The first byte is the length and the text starts behind it, so the string is built
            // from a count and needs no terminating zero.
            fSeen.push_back({file.GetName(), GetJobRequesterState().hasJobDocument,
                             std::string(reinterpret_cast<const char*>(name + 1), name[0])});
            return 0;
        }

    private:
        std::vector<Seen>& fSeen;
    };
    std::vector<Seen> seen;
    processor.StartBatch(kMergeBatchOwner, 0, 0, std::make_unique<JobCallback>(seen));
    EXPECT_LT(RunToEnd(other), 200);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].file, "a.indd");
    EXPECT_EQ(seen[0].slugName, "Letters") << "the watch took the opened document as the job's";
    EXPECT_FALSE(seen[0].jobFileKept) << "and forgot its file";
    EXPECT_EQ(seen[1].file, "b.indd");
    // The slug name is not compared for b: no document was opened for it, so there was no slug to
    // read.
    EXPECT_FALSE(seen[1].jobFileKept) << "b could not be opened: its file is forgotten";
    // Null is passed because this test does not ask whether the run was cancelled.
    processor.EndBatch(1, nullptr);
}

}  // namespace

}  // namespace MergeBatchTestFile
