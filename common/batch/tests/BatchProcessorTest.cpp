// The batch processor over real documents: each entry is opened, processed, closed and reported; an entry
// that cannot be opened is still processed with no document and reported skipped; documents opened and closed
// by someone else during the run move nothing.
#include "common/batch/BatchProcessor.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/batch/BatchDocWatch.h"
#include "host/doc/IDocFileHandler.h"
#include "host/doc/IDocument.h"
#include "host/doc/IDocumentList.h"
#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"
#include "host/testing/DocumentBuilder.h"

namespace BatchProcessorTestFile {

namespace {

// Drives a batch processor step by step inside a test host and checks what its call-back, progress
// reporter and open hooks receive. A small plug-in linked into the host carries the document
// watch, which finds the fixture's processor through gProcessor. Each run follows the same path:
// set the owner, add the entries, start with a call-back, then step until the running flag falls
// to 0. RunToEnd does the stepping and opens an unrelated document on the way. The call-backs
// write into variables of the test, which are compared once the run is over.
constexpr uint32_t kPrefix = 0x7E3000;
constexpr ClassID kResponderBoss{kPrefix + 0x01};
constexpr int32_t kOwner = 0x7E3000;

// TestBatchFamily has only static members, so this pointer is its way to the processor of the
// running test. It is null between tests, and Processor() must not be called then.
BatchProcessor* gProcessor = nullptr;

struct TestBatchFamily {
    static constexpr ImplementationID kProviderImpl{kPrefix + 0x11};
    static constexpr ImplementationID kResponderImpl{kPrefix + 0x12};
    static BatchProcessor& Processor() { return *gProcessor; }
};

}  // namespace

// The watch is set up for a family type, which supplies the implementation IDs and the processor;
// the same two IDs appear in the interface table below.
REGISTER_BATCH_DOC_WATCH(TestBatchFamily)

namespace {

constexpr InterfaceEntry kResponderInterfaces[] = {{IID_IK2SERVICEPROVIDER, TestBatchFamily::kProviderImpl},
                                                   {IID_IRESPONDER, TestBatchFamily::kResponderImpl}};
// One boss class carries both the service provider and the responder.
constexpr ClassDeclaration kClasses[] = {{kResponderBoss, ClassID(), kResponderInterfaces}};
const PlugInResources kResources{PluginID(kPrefix), "BatchTestPlugIn", "1.0", kClasses, {}, {}};
// The host receives the address of this object in ConfigureHost, so it has static lifetime and
// outlives each fixture.
PlugInShell gPlugIn(kResources);

// What one call-back received, kept for comparison after the run.
struct Call {
    std::string file;
    bool hadDocument;
    int16_t isLast;
};

// Records its calls; while processing the entry named, it opens and closes another document.
class RecordingCallback : public IBatchItemCallback {
public:
    // The list is held by reference while the processor owns the call-back, so the test's vector
    // must last for the whole run.
    RecordingCallback(std::vector<Call>& calls, IDocFileHandler* files, std::string busyOn, IDFile other)
        : fCalls(calls), fFiles(files), fBusyOn(std::move(busyOn)), fOther(std::move(other)) {}
    int32_t ProcessBatchItem(IDFile file, UIDRef document, int16_t isLast, int16_t*) override
    {
        fCalls.push_back({file.GetName(), document.IsValid(), isLast});
        // An entry that could not be opened arrives with an invalid reference, which has no
        // document to ask for its file.
        if (document.IsValid()) {
            InterfacePtr<IDocument> doc(document, IID_IDOCUMENT);
            EXPECT_EQ(doc->GetFile(), file);
        }
        // This opens and closes a document that is no entry while the run is in the middle of one.
        // If the processor took these events for its own, an entry would be skipped or run twice,
        // which the list of calls would show.
        if (file.GetName() == fBusyOn) {
            UIDRef other;
            EXPECT_EQ(fFiles->OpenDocument(fOther, other, false), kSuccess);
            EXPECT_EQ(fFiles->Close(other), kSuccess);
        }
        return 0;
    }

private:
    std::vector<Call>& fCalls;
    IDocFileHandler* fFiles;
    std::string fBusyOn;
    IDFile fOther;
};

class BatchProcessorTest : public DocumentFixture {
protected:
    void ConfigureHost(HostOptions& options) override { options.linkedPlugIns.push_back(&gPlugIn); }
    void SetUp() override
    {
        gProcessor = &fProcessor;  // before the host starts and until it has stopped: signals may come
        DocumentFixture::SetUp();
        // Each report is stored as its message, a space and the percentage, so one string
        // comparison checks both.
        fProcessor.SetProgressReporter([this](const PMString& message, int32_t percent, int16_t) -> int16_t {
            fMessages.push_back(message.GetUTF8String() + " " + std::to_string(percent));
            return 0;
        });
    }
    void TearDown() override
    {
        DocumentFixture::TearDown();
        gProcessor = nullptr;
    }
    // Creates, saves and closes a document, so the run finds a real file that is not open. The
    // checks are EXPECT because the ASSERT macros of GoogleTest cannot be used in a function that
    // returns a value.
    IDFile SavedDocument(const std::string& name)
    {
        UIDRef document;
        EXPECT_EQ(Files()->NewDocument(DocumentSetup{}, document, false), kSuccess);
        const IDFile file(PathOf(name));
        EXPECT_EQ(Files()->SaveAs(document, file), kSuccess);
        EXPECT_EQ(Files()->Close(document), kSuccess);
        return file;
    }
    // Steps until the run ends (at most a bound, so that a stuck run fails instead of hanging); between the
    // steps a document of no entry is opened and closed once.
    int32_t RunToEnd(const IDFile& other)
    {
        // Starts at non-zero so that the loop takes at least one step; from then on StepBatch sets
        // it.
        int16_t running = 1;
        int32_t steps = 0;
        for (; running != 0 && steps < 200; ++steps) {
            fProcessor.StepBatch(kOwner, &running);
            // The visit comes after the tenth step, as steps counts from 0. A run that ends sooner
            // does not get it.
            if (steps == 9) {
                UIDRef document;
                EXPECT_EQ(Files()->OpenDocument(other, document, true), kSuccess);
                EXPECT_EQ(Files()->Close(document), kSuccess);
            }
        }
        // A stuck run returns 200, which is why the callers demand less.
        return steps;
    }

    // This text comes back in front of the progress message keys, as the expected messages below
    // show.
    BatchProcessor fProcessor{"0x7E3000kTST"};
    std::vector<std::string> fMessages;
};

TEST_F(BatchProcessorTest, ThreeDocumentsOneUnreadableWithOtherDocumentsComingAndGoing)
{
    const IDFile a = SavedDocument("a.indd");
    const IDFile c = SavedDocument("c.indd");
    const IDFile other = SavedDocument("other.indd");
    const IDFile b(PathOf("b.indd"));
    // The file exists but its content is no document, so the failure comes from opening it and not
    // from a missing path.
    WriteText(b.GetPath(), "{ not a document");
    fProcessor.SetBatchOwner(kOwner, PMString("Lumenfield"));
    for (const IDFile& file : {a, b, c}) ASSERT_TRUE(fProcessor.AddBatchItem(file));

    std::vector<Call> calls;
    // The third argument is the progress mode: 1 reports, 0 stays silent. The call-back is busy
    // with the other document while it handles a.indd.
    fProcessor.StartBatch(kOwner, 0, 1, std::make_unique<RecordingCallback>(calls, Files(), "a.indd", other));
    EXPECT_EQ(fProcessor.IsBatchRunning(kOwner), 0) << "running from the first step on";
    EXPECT_LT(RunToEnd(other), 200);

    ASSERT_EQ(calls.size(), 3u) << "each entry once: no entry skipped or run again";
    const Call want[] = {{"a.indd", true, 0}, {"b.indd", false, 0}, {"c.indd", true, 1}};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(calls[i].file, want[i].file);
        EXPECT_EQ(calls[i].hadDocument, want[i].hadDocument);
        EXPECT_EQ(calls[i].isLast, want[i].isLast);
        // The unreadable b.indd ends with done at 1 as well: the mark means that the entry was
        // dealt with, not that it succeeded.
        int16_t done = 0;
        EXPECT_EQ(fProcessor.GetBatchItem(static_cast<int32_t>(i), &done, nullptr), 0);
        EXPECT_EQ(done, 1);
    }
    // The percentage is the share of finished entries, cut to a whole number: 0, 33, 66 and 100
    // for three entries. Opening, processing and closing still show the old share; only the
    // completed or skipped message raises it. An entry without a document gets the closing message
    // too. The first report has no text.
    const std::vector<std::string> wantMessages = {
        " 0",
        "0x7E3000kTSTBatProcProgressDialogOpeningItemKeya.indd 0",
        "0x7E3000kTSTBatProcProgressDialogProcessingItemKeya.indd 0",
        "0x7E3000kTSTBatProcProgressDialogClosingItemKeya.indd 0",
        "0x7E3000kTSTBatProcProgressDialogCompletedItemKeya.indd 33",
        "0x7E3000kTSTBatProcProgressDialogOpeningItemKeyb.indd 33",
        "0x7E3000kTSTBatProcProgressDialogProcessingItemKeyb.indd 33",
        "0x7E3000kTSTBatProcProgressDialogClosingItemKeyb.indd 33",
        "0x7E3000kTSTBatProcProgressDialogSkippedItemKeyb.indd 66",
        "0x7E3000kTSTBatProcProgressDialogOpeningItemKeyc.indd 66",
        "0x7E3000kTSTBatProcProgressDialogProcessingItemKeyc.indd 66",
        "0x7E3000kTSTBatProcProgressDialogClosingItemKeyc.indd 66",
        "0x7E3000kTSTBatProcProgressDialogCompletedItemKeyc.indd 100",
    };
    EXPECT_EQ(fMessages, wantMessages);
    // The run's documents were closed again.
    InterfacePtr<IDocumentList> documents(InterfacePtr<IApplication>(GetExecutionContextSession()->QueryApplication()), IID_IDOCUMENTLIST);
    EXPECT_EQ(documents->GetDocCount(), 0);
    // Preset to 1, so the 0 below proves that EndBatch writes the answer.
    int16_t cancelled = 1;
    fProcessor.EndBatch(1, &cancelled);
    EXPECT_EQ(cancelled, 0);
    EXPECT_EQ(fProcessor.GetCurrentBatchIndex(), -1);
}

TEST_F(BatchProcessorTest, ADocumentOpenBeforeTheRunIsProcessedAndLeftOpen)
{
    const IDFile a = SavedDocument("a.indd");
    const IDFile other = SavedDocument("other.indd");
    UIDRef open;
    // Opened before the run starts, so the processor meets a document that it did not open itself
    // and must not close.
    ASSERT_EQ(Files()->OpenDocument(a, open, true), kSuccess);
    fProcessor.SetBatchOwner(kOwner, PMString("Lumenfield"));
    ASSERT_TRUE(fProcessor.AddBatchItem(a));
    std::vector<Call> calls;
    fProcessor.StartBatch(kOwner, 0, 0, std::make_unique<RecordingCallback>(calls, Files(), "", other));
    EXPECT_LT(RunToEnd(other), 200);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_TRUE(calls[0].hadDocument);
    EXPECT_TRUE(open.ExistsInDB()) << "the user's document stays open";
    EXPECT_TRUE(fMessages.empty()) << "progress mode 0 shows nothing";
}

TEST_F(BatchProcessorTest, OwnersAndTheListOutsideARun)
{
    fProcessor.SetBatchOwner(kOwner, PMString("Lumenfield"));
    EXPECT_EQ(fProcessor.IsBatchOwner(kOwner), 1);
    EXPECT_EQ(fProcessor.IsBatchOwner(kOwner + 1), 0);
    std::vector<Call> calls;
    // The owner set above is kOwner, so a start under the next number must be ignored: no step
    // state, no message.
    fProcessor.StartBatch(kOwner + 1, 0, 1, std::make_unique<RecordingCallback>(calls, Files(), "", IDFile()));
    EXPECT_EQ(fProcessor.GetStepState(), -1) << "another owner starts nothing";
    EXPECT_TRUE(fMessages.empty());
    IDFile file(PathOf("x.indd"));
    // 7 is a marker: index 0 of an empty list answers 1 and leaves the caller's value untouched.
    int16_t done = 7;
    EXPECT_EQ(fProcessor.GetBatchItem(0, &done, &file), 1);
    EXPECT_EQ(done, 7);
    // An empty list ends at its first open step.
    fProcessor.StartBatch(kOwner, 0, 0, std::make_unique<RecordingCallback>(calls, Files(), "", IDFile()));
    int16_t running = 0;
    fProcessor.StepBatch(kOwner, &running);
    // The first step only gets the run going; the second finds no entry to open and ends it
    // without calling the call-back.
    EXPECT_EQ(running, 1);
    fProcessor.StepBatch(kOwner, &running);
    EXPECT_EQ(running, 0);
    EXPECT_TRUE(calls.empty());
}

// Answers through a function, so that a test can look at the processor from inside the run.
class FunctionCallback : public IBatchItemCallback {
public:
    using Function = std::function<int32_t(const IDFile& file, const UIDRef& document, int16_t* cancel)>;
    explicit FunctionCallback(Function f) : fFunction(std::move(f)) {}
    int32_t ProcessBatchItem(IDFile file, UIDRef document, int16_t, int16_t* cancel) override
    {
        // The function's result and the cancel flag go straight to the processor; whether the
        // entry is the last is not passed on.
        return fFunction(file, document, cancel);
    }

private:
    Function fFunction;
};

TEST_F(BatchProcessorTest, TheInterfaceQueriesAnswerTheOwnerTheEntriesAndTheCurrentEntry)
{
    int32_t version = 0;
    EXPECT_EQ(fProcessor.GetBatchInterfaceVersion(&version), 0);
    EXPECT_EQ(version, 1);

    // The preset owner and title show that both are overwritten even when there is no owner: 0 and
    // an empty text.
    int32_t owner = -1;
    PMString title("stale", PMString::kDontTranslateDuringCall);
    EXPECT_EQ(fProcessor.GetBatchOwner(&owner, &title), 0);
    EXPECT_EQ(owner, 0) << "no owner yet";
    EXPECT_TRUE(title.IsEmpty());
    fProcessor.SetBatchOwner(kOwner, PMString("Lumenfield", PMString::kDontTranslateDuringCall));
    EXPECT_EQ(fProcessor.GetBatchOwner(&owner, &title), 0);
    EXPECT_EQ(owner, kOwner);
    EXPECT_EQ(title.GetUTF8String(), "Lumenfield");
    fProcessor.ClearBatchOwner();
    // The title may be left out by passing null; the owner is still written.
    EXPECT_EQ(fProcessor.GetBatchOwner(&owner, nullptr), 0);
    EXPECT_EQ(owner, 0);

    const IDFile a = SavedDocument("a.indd");
    const IDFile b = SavedDocument("b.indd");
    const IDFile other = SavedDocument("other.indd");
    for (const IDFile& file : {a, b}) ASSERT_TRUE(fProcessor.AddBatchItem(file));
    struct Case {
        int32_t index;
        int16_t want;
        const char* name;  // the file the out holds afterwards ("x.indd": left as it was)
    };
    // With two entries the indexes 0 and 1 answer 0 and fill in the file; -1 and 2 answer 1 and
    // leave it alone.
    const Case cases[] = {{-1, 1, "x.indd"}, {0, 0, "a.indd"}, {1, 0, "b.indd"}, {2, 1, "x.indd"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        IDFile file(PathOf("x.indd"));
        EXPECT_EQ(fProcessor.GetBatchItemFile(c.index, file), c.want);
        EXPECT_EQ(file.GetName(), c.name);
    }

    // The current entry's name: only while the run is on an entry; the answer is always 1.
    PMString name("idle", PMString::kDontTranslateDuringCall);
    EXPECT_EQ(fProcessor.GetCurrentBatchFileName(name), 1);
    EXPECT_EQ(name.GetUTF8String(), "idle");
    std::vector<std::string> seen;
    // The owner was cleared above and must be set again, because a start by anyone but the owner
    // does nothing.
    fProcessor.SetBatchOwner(kOwner, PMString("Lumenfield"));
    fProcessor.StartBatch(kOwner, 0, 0, std::make_unique<FunctionCallback>([&](const IDFile&, const UIDRef&, int16_t*) {
        PMString current;
        EXPECT_EQ(fProcessor.GetCurrentBatchFileName(current), 1);
        seen.push_back(current.GetUTF8String());
        return 0;
    }));
    EXPECT_LT(RunToEnd(other), 200);
    EXPECT_EQ(seen, (std::vector<std::string>{"a.indd", "b.indd"}));
    EXPECT_EQ(fProcessor.GetCurrentBatchFileName(name), 1);
    // The text is still the one set before the run, so the call wrote nothing although it answered
    // 1.
    EXPECT_EQ(name.GetUTF8String(), "idle") << "after the run, no current entry";
}

// The owner hears of each open before it is asked for, and of each that gave no document; an entry that is
// not opened (after a cancel) is not announced.
TEST_F(BatchProcessorTest, TheOpenHooksFrameEachOpenAndReportTheOnesThatFail)
{
    const IDFile a = SavedDocument("a.indd");
    const IDFile c = SavedDocument("c.indd");
    const IDFile other = SavedDocument("other.indd");
    const IDFile b(PathOf("b.indd"));
    WriteText(b.GetPath(), "{ not a document");
    struct Case {
        const char* why;
        const char* cancelOn;
        std::vector<std::string> want;
    };
    // After a cancel at a.indd no further open is announced or reported as failed, yet b.indd and
    // c.indd still reach the call-back.
    const Case cases[] = {
        {"b cannot be opened", "", {"before a.indd", "before b.indd", "failed b.indd", "before c.indd"}},
        {"the call-back cancels at a", "a.indd", {"before a.indd"}},
    };
    for (const Case& c2 : cases) {
        SCOPED_TRACE(c2.why);
        // Without this the second case would run over six entries, the three of the first case
        // included.
        fProcessor.ClearBatchList();
        for (const IDFile& file : {a, b, c}) ASSERT_TRUE(fProcessor.AddBatchItem(file));
        std::vector<std::string> log;
        // The hooks refer to this pass's log, so they are set anew for each case.
        fProcessor.SetOpenHooks({[&](const IDFile& f) { log.push_back("before " + f.GetName()); },
                                 [&](const IDFile& f) { log.push_back("failed " + f.GetName()); }});
        fProcessor.SetBatchOwner(kOwner, PMString("Lumenfield"));
        // The empty name matches no entry, so the first case does not cancel.
        const std::string cancelOn = c2.cancelOn;
        int32_t calls = 0;
        fProcessor.StartBatch(kOwner, 0, 0, std::make_unique<FunctionCallback>([&](const IDFile& f, const UIDRef&, int16_t* cancel) {
            ++calls;
            if (f.GetName() == cancelOn) *cancel = 1;
            return 0;
        }));
        EXPECT_LT(RunToEnd(other), 200);
        EXPECT_EQ(calls, 3) << "every entry reaches the call-back";
        EXPECT_EQ(log, c2.want);
        // Closes this run before the next case starts one; the cancel answer is not wanted, so
        // null is passed.
        fProcessor.EndBatch(1, nullptr);
    }
}

}  // namespace

}  // namespace BatchProcessorTestFile
