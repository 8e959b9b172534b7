// Documents in the session: each operation delivers its signals in order, a responder to a "before" signal
// cancels the operation (which then changes nothing), the front document follows windows and is announced to
// the document list's observers, and revert reads the file again into the same database.
#include "host/doc/IDocFileHandler.h"

#include <gtest/gtest.h>

#include <functional>

#include "DocTestPlugIn.h"
#include "host/doc/CResponder.h"
#include "host/doc/IDataBase.h"
#include "host/doc/IDocument.h"
#include "host/doc/IDocumentList.h"
#include "host/doc/ISpread.h"
#include "host/doc/LayoutCmdUtils.h"
#include "host/om/IObserver.h"
#include "host/om/ISession.h"
#include "host/om/ISubject.h"
#include "host/om/InterfacePtr.h"
#include "host/om/Utils.h"
#include "host/testing/DocumentBuilder.h"

namespace DocumentSignalTestFile {

namespace {

using Lines = std::vector<std::string>;

// Runs document operations through the file handler and compares what a test plug-in's responder
// and observer wrote down with the expected lines. The plug-in is linked into the host by the
// fixture, and its logs and its one cancelled signal are shared state reached through free
// functions, so they are reset around every test and a log is cleared just before the step it is
// to show. Tests start either from a new document or from SavedDocument, which leaves two files on
// disk. The later tests leave the file operations and look at the front document, revert,
// refusals, and page notes copied while a spread is duplicated.
class DocumentSignalTest : public DocumentFixture {
protected:
    void ConfigureHost(HostOptions& options) override { options.linkedPlugIns.push_back(doctest::PlugIn()); }
    void SetUp() override
    {
        DocumentFixture::SetUp();
        // Cleared after the base class has set up, so that whatever its set-up logged is gone as
        // well. Signal 0 matches no operation here and so stands for "cancel nothing".
        doctest::SignalLog().clear();
        doctest::FrontLog().clear();
        doctest::CancelSignal(0);
    }
    void TearDown() override
    {
        // Disarmed before the base class tears down, so that a signal a test left armed can cancel
        // neither the clean-up nor anything in the next test.
        doctest::CancelSignal(0);
        DocumentFixture::TearDown();
    }
    IDocumentList* List() const
    {
        InterfacePtr<IApplication> application(Session()->QueryApplication());
        InterfacePtr<IDocumentList> list(application, IID_IDOCUMENTLIST);
        return list.get();
    }
    std::string FrontName() const
    {
        // With no document in front the answer is "none", the same word the front observer logs in
        // that case.
        IDocument* front = List()->GetFrontDocument();
        return front ? front->GetDocumentName().GetUTF8String() : "none";
    }
    // A saved document "doc.indd" with one frame, open, its log cleared; a copy of it in "copy.indd".
    UIDRef SavedDocument()
    {
        // The checks in here are EXPECT and not ASSERT because GoogleTest's ASSERT macros return
        // without a value, which a function returning a UIDRef cannot do.
        UIDRef document;
        EXPECT_EQ(Files()->NewDocument({}, document), kSuccess);
        UIDRef frame;
        LayoutCmdUtils::NewPageItem(DocumentBuilder(document).Page(0), {0, 0, 10, 10}, IGraphicFrameData::FrameType::kPath, &frame);
        EXPECT_EQ(Files()->SaveAs(document, IDFile(PathOf("doc.indd"))), kSuccess);
        // Saving a copy does not move the document to the copy's file: it stays the document of
        // doc.indd, and copy.indd remains a file that no open document holds.
        EXPECT_EQ(Files()->SaveACopy(document, IDFile(PathOf("copy.indd"))), kSuccess);
        doctest::SignalLog().clear();
        return document;
    }
};

TEST_F(DocumentSignalTest, EachOperationDeliversItsSignalsInOrder)
{
    UIDRef document;
    ASSERT_EQ(Files()->NewDocument({}, document), kSuccess);
    // A line is the signal's number and then the document's name. The before-new signal 3594 has
    // no name because no document exists yet.
    EXPECT_EQ(doctest::SignalLog(), (Lines{"3594", "3595 Untitled-1", "3596 Untitled-1"}));

    struct Step {
        const char* what;
        std::function<ErrorCode(const UIDRef&)> run;
        Lines signals;
    };
    // The steps share one document and their order matters. Save as comes first, since save and
    // revert need a file, and its own two lines show the name changing from Untitled-1 to a.indd.
    // After the copy to b.indd the signals still say a.indd. Close comes last because it ends the
    // document.
    const Step steps[] = {
        {"save as", [&](const UIDRef& d) { return Files()->SaveAs(d, IDFile(PathOf("a.indd"))); },
         {"3602 Untitled-1", "3603 a.indd"}},
        {"save", [&](const UIDRef& d) { return Files()->Save(d); }, {"3600 a.indd", "3601 a.indd"}},
        {"save a copy", [&](const UIDRef& d) { return Files()->SaveACopy(d, IDFile(PathOf("b.indd"))); },
         {"3604 a.indd", "3605 a.indd", "3606 a.indd"}},
        {"revert", [&](const UIDRef& d) { return Files()->Revert(d); }, {"3607 a.indd", "3608 a.indd"}},
        {"close", [&](const UIDRef& d) { return Files()->Close(d); }, {"3609 a.indd", "3610 a.indd"}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        doctest::SignalLog().clear();
        EXPECT_EQ(step.run(document), kSuccess) << Files()->GetErrorString();
        EXPECT_EQ(doctest::SignalLog(), step.signals);
    }
    doctest::SignalLog().clear();
    // Reads the file the "save a copy" step wrote. The before-open signal already carries the name
    // b.indd, taken from the file to be opened.
    const UIDRef opened = Open(PathOf("b.indd"));
    EXPECT_EQ(doctest::SignalLog(), (Lines{"3597 b.indd", "3598 b.indd", "3599 b.indd"}));
    EXPECT_TRUE(opened.IsValid());
}

TEST_F(DocumentSignalTest, ACancellingBeforeResponderStopsTheOperation)
{
    struct Case {
        uint32_t signal;
        std::function<ErrorCode(const UIDRef&)> run;
        const char* what;
    };
    // "new" and "open" ignore the document passed in and are judged by the unchanged document
    // count. "open" takes copy.indd because doc.indd is open at that moment, and opening it would
    // just answer the open document. "save as" and "save a copy" aim at other.indd, whose absence
    // afterwards shows that nothing was written.
    const Case cases[] = {
        {3594, [this](const UIDRef&) { UIDRef d; return Files()->NewDocument({}, d); }, "new"},
        {3597, [this](const UIDRef&) { UIDRef d; return Files()->OpenDocument(IDFile(PathOf("copy.indd")), d); }, "open"},
        {3600, [this](const UIDRef& d) { return Files()->Save(d); }, "save"},
        {3602, [this](const UIDRef& d) { return Files()->SaveAs(d, IDFile(PathOf("other.indd"))); }, "save as"},
        {3604, [this](const UIDRef& d) { return Files()->SaveACopy(d, IDFile(PathOf("other.indd"))); }, "save a copy"},
        {3607, [this](const UIDRef& d) { return Files()->Revert(d); }, "revert"},
        {3609, [this](const UIDRef& d) { return Files()->Close(d); }, "close"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const UIDRef document = SavedDocument();
        // A change since the save, which save, revert and close would each act on.
        UIDRef frame;
        ASSERT_EQ(LayoutCmdUtils::NewPageItem(DocumentBuilder(document).Page(0), {0, 0, 5, 5}, IGraphicFrameData::FrameType::kPath, &frame), kSuccess);
        const std::string fileBefore = ReadText(PathOf("doc.indd"));
        const std::string dumpBefore = Dump(document);
        const int32_t count = List()->GetDocCount();
        doctest::SignalLog().clear();
        // Armed only now, because SavedDocument sends new, save-as and save-a-copy signals itself:
        // with 3594 armed earlier, the document under test would never be made.
        doctest::CancelSignal(c.signal);
        EXPECT_EQ(c.run(document), kCancel);
        // Disarmed before the closing Close, which would otherwise be cancelled too in the case of
        // 3609.
        doctest::CancelSignal(0);
        // An ASSERT, since the next line reads element 0, which an empty log does not have.
        ASSERT_EQ(doctest::SignalLog().size(), 1u);  // the before signal only
        EXPECT_EQ(doctest::SignalLog()[0].substr(0, 4), std::to_string(c.signal));
        EXPECT_EQ(List()->GetDocCount(), count);
        EXPECT_EQ(Dump(document), dumpBefore);
        EXPECT_EQ(ReadText(PathOf("doc.indd")), fileBefore);
        EXPECT_FALSE(std::filesystem::exists(PathOf("other.indd")));
        EXPECT_TRUE(document.GetDataBase()->IsModified());
        // Closing succeeds although the change was never saved, and it frees doc.indd for the next
        // case, which saves a new document under the same name.
        EXPECT_EQ(Files()->Close(document), kSuccess);
    }
}

TEST_F(DocumentSignalTest, TheFrontDocumentFollowsWindowsAndIsAnnounced)
{
    InterfacePtr<IApplication> application(Session()->QueryApplication());
    InterfacePtr<ISubject> subject(application, IID_ISUBJECT);
    auto observer = CreateObject2<IObserver>(doctest::kFrontObserverBoss);
    subject->AttachObserver(observer, IID_IDOCUMENTLIST);

    UIDRef first, hidden, second;
    ASSERT_EQ(Files()->NewDocument({}, first), kSuccess);
    // The document without a window still uses up a number, so the next one is Untitled-3 although
    // the front went straight there from Untitled-1.
    ASSERT_EQ(Files()->NewDocument({}, hidden, false), kSuccess);
    EXPECT_EQ(FrontName(), "Untitled-1");
    ASSERT_EQ(Files()->NewDocument({}, second), kSuccess);
    EXPECT_EQ(FrontName(), "Untitled-3");
    InterfacePtr<IDocument> firstDocument(first, IID_IDOCUMENT);
    InterfacePtr<IDocument> hiddenDocument(hidden, IID_IDOCUMENT);
    // A document without a window cannot be brought to the front: the call answers false and adds
    // no line to the log.
    EXPECT_FALSE(List()->SetFrontDocument(hiddenDocument));
    EXPECT_TRUE(List()->SetFrontDocument(firstDocument));
    EXPECT_TRUE(List()->SetFrontDocument(firstDocument));  // in front already: nothing announced
    ASSERT_EQ(Files()->Close(first), kSuccess);
    EXPECT_EQ(FrontName(), "Untitled-3");
    ASSERT_EQ(Files()->Close(hidden), kSuccess);  // had no window: the front stays
    ASSERT_EQ(Files()->Close(second), kSuccess);
    EXPECT_EQ(FrontName(), "none");
    // Line by line: first made, second made, first brought forward, first closed (the second takes
    // over), second closed. The hidden document's making and closing and the repeated
    // SetFrontDocument add nothing.
    EXPECT_EQ(doctest::FrontLog(), (Lines{"front Untitled-1", "front Untitled-3", "front Untitled-1", "front Untitled-3", "front none"}));
    subject->DetachObserver(observer, IID_IDOCUMENTLIST);
}

// A document opened with a window comes to the front after its after-open signal, so that a responder that
// begins to watch the front document at that signal sees the first document too; a new one is in front before
// its after-new signal, whose responders bind it as the front document. One without a window is never announced.
TEST_F(DocumentSignalTest, TheFrontDocumentIsAnnouncedInItsPlaceAmongTheSignals)
{
    // Leaves doc.indd and copy.indd on disk with neither open. It also uses up Untitled-1, which
    // is why the new documents below are Untitled-2 and Untitled-3, and it runs before the
    // observer is attached.
    ASSERT_EQ(Files()->Close(SavedDocument()), kSuccess);
    InterfacePtr<IApplication> application(Session()->QueryApplication());
    InterfacePtr<ISubject> subject(application, IID_ISUBJECT);
    auto observer = CreateObject2<IObserver>(doctest::kFrontObserverBoss);
    subject->AttachObserver(observer, IID_IDOCUMENTLIST);
    struct Case {
        const char* what;
        std::function<ErrorCode(UIDRef&)> run;
        Lines log;
    };
    // The front observer writes into the signal log too, which is what lets one list show its
    // place among the signals. The documents stay open from case to case, so each file is opened
    // just once.
    const Case cases[] = {
        {"open with a window", [this](UIDRef& d) { return Files()->OpenDocument(IDFile(PathOf("doc.indd")), d); },
         {"3597 doc.indd", "3598 doc.indd", "3599 doc.indd", "front doc.indd"}},
        {"new with a window", [this](UIDRef& d) { return Files()->NewDocument({}, d); },
         {"3594", "3595 Untitled-2", "front Untitled-2", "3596 Untitled-2"}},
        {"open without a window",
         [this](UIDRef& d) { return Files()->OpenDocument(IDFile(PathOf("copy.indd")), d, false); },
         {"3597 copy.indd", "3598 copy.indd", "3599 copy.indd"}},
        {"new without a window", [this](UIDRef& d) { return Files()->NewDocument({}, d, false); },
         {"3594", "3595 Untitled-3", "3596 Untitled-3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        doctest::SignalLog().clear();
        UIDRef document;
        ASSERT_EQ(c.run(document), kSuccess) << Files()->GetErrorString();
        EXPECT_EQ(doctest::SignalLog(), c.log);
    }
    subject->DetachObserver(observer, IID_IDOCUMENTLIST);
}

TEST_F(DocumentSignalTest, RevertReadsTheFileIntoTheSameDatabase)
{
    const UIDRef document = SavedDocument();
    const std::string saved = Dump(document);
    UIDRef frame;
    ASSERT_EQ(LayoutCmdUtils::NewPageItem(DocumentBuilder(document).Page(0), {1, 1, 2, 2}, IGraphicFrameData::FrameType::kPath, &frame), kSuccess);
    // Makes sure the dump does see the added frame; without this, the comparison after the revert
    // could pass with nothing reverted.
    ASSERT_NE(Dump(document), saved);
    ASSERT_EQ(Files()->Revert(document), kSuccess);
    EXPECT_EQ(Dump(document), saved);
    EXPECT_FALSE(frame.ExistsInDB());
    EXPECT_FALSE(document.GetDataBase()->IsModified());
    EXPECT_EQ(Processor()->Undo(), kNothingToUndoError);  // the history of the document went with it
    InterfacePtr<IDocument> data(document, IID_IDOCUMENT);
    // The same UIDRef still serves after the revert, and the document keeps its file and its
    // window.
    EXPECT_EQ(data->GetFile(), IDFile(PathOf("doc.indd")));
    EXPECT_TRUE(data->HasWindow());
}

TEST_F(DocumentSignalTest, FilesThatCannotServeAreRefusedWithTheirOwnErrors)
{
    UIDRef document;
    ASSERT_EQ(Files()->NewDocument({}, document), kSuccess);
    // A document never saved has no file to write to or read from, so save and revert share this
    // error.
    EXPECT_EQ(Files()->Save(document), kDocumentNoFileError);
    EXPECT_EQ(Files()->Revert(document), kDocumentNoFileError);
    EXPECT_FALSE(Files()->CanSave(document));
    UIDRef missing;
    EXPECT_EQ(Files()->OpenDocument(IDFile(PathOf("missing.indd")), missing), kDocumentReadError);
    EXPECT_NE(Files()->GetErrorString().find("missing.indd"), std::string::npos);
    EXPECT_EQ(Files()->SaveAs(document, IDFile(PathOf("no-such-folder/doc.indd"))), kDocumentWriteError);
    DocumentSetup tooWide;
    tooWide.pageWidth = 20000;
    EXPECT_EQ(Files()->NewDocument(tooWide, missing), kDocumentSetupError);
    // The failed SaveAs above left the document usable: the same one is now saved to a folder that
    // exists.
    ASSERT_EQ(Files()->SaveAs(document, IDFile(PathOf("doc.indd"))), kSuccess);
    UIDRef again = Open(PathOf("doc.indd"));
    EXPECT_EQ(again, document);  // a file open already answers its document
    EXPECT_EQ(Files()->Close(UIDRef()), kDocumentNotOpenError);
}

// Duplicating a spread calls the spreads-duplicated responders inside the command's own step: the test
// responder gives each copied page its source page's note, one undo takes copies and notes back together and one
// redo brings both again. A master spread is not duplicated and signals nothing.
TEST_F(DocumentSignalTest, DuplicatingASpreadLetsRespondersCopyPageDataWithinItsStep)
{
    UIDRef document;
    ASSERT_EQ(Files()->NewDocument({}, document), kSuccess);
    DocumentBuilder b(document);
    UIDRef spread;
    ASSERT_EQ(LayoutCmdUtils::NewSpread(document, 2, -1, kInvalidUID, &spread), kSuccess);
    InterfacePtr<ISpread> source(spread, IID_ISPREAD);
    ASSERT_EQ(source->GetNumPages(), 2);
    IDataBase* db = document.GetDataBase();
    ASSERT_EQ(doctest::SetNote(UIDList(db, {source->GetNthPageUID(0)}), "first"), kSuccess);
    ASSERT_EQ(doctest::SetNote(UIDList(db, {source->GetNthPageUID(1)}), "second"), kSuccess);
    doctest::SignalLog().clear();
    // Counted after the notes are set, so that the difference measured later is the duplication's
    // alone.
    const size_t steps = Processor()->GetUndoNames().size();

    UIDRef copy;
    ASSERT_EQ(LayoutCmdUtils::DuplicateSpread(spread, -1, &copy), kSuccess);
    ASSERT_TRUE(copy.IsValid());
    // The line holds the service's number, the document's name, the flag for copies made, and
    // source>copy: for spread 10 copied to 20 it would end in "Untitled-1 1 10>20".
    EXPECT_EQ(doctest::SignalLog(), (Lines{std::to_string(kDuplicateSpreadSignalResponderService.Get()) + " Untitled-1 1 " +
                                           std::to_string(spread.GetUID()) + ">" + std::to_string(copy.GetUID())}));
    // A spread that cannot be reached gives an empty list, and a page without a note interface
    // gives "(none)", so neither can pass for the expected notes.
    const auto notesOf = [&](const UIDRef& ofSpread) {
        Lines notes;
        InterfacePtr<ISpread> data(ofSpread, IID_ISPREAD);
        for (int32_t i = 0; data && i < data->GetNumPages(); ++i) {
            InterfacePtr<doctest::INote> note(db, data->GetNthPageUID(i), doctest::IID_INOTE);
            notes.push_back(note ? note->Get() : "(none)");
        }
        return notes;
    };
    EXPECT_EQ(notesOf(copy), (Lines{"first", "second"}));
    EXPECT_EQ(Processor()->GetUndoNames().size(), steps + 1) << "the notes are part of the duplication's step";

    ASSERT_EQ(Processor()->Undo(), kSuccess);
    EXPECT_FALSE(copy.ExistsInDB());
    ASSERT_EQ(Processor()->Redo(), kSuccess);
    // The UIDRef taken before the undo is used again here: redo brings the copy back under the
    // same UID.
    EXPECT_EQ(notesOf(copy), (Lines{"first", "second"}));

    doctest::SignalLog().clear();
    UIDRef masterCopy;
    EXPECT_NE(LayoutCmdUtils::DuplicateSpread(b.Master(0), -1, &masterCopy), kSuccess);
    EXPECT_TRUE(doctest::SignalLog().empty());
}

// The signal as a plug-in of the host may send it: without copies made, responders leave the pages alone.
TEST_F(DocumentSignalTest, ASpreadsDuplicatedSignalWithoutCopiesMadeIsOnlyHeard)
{
    UIDRef document;
    ASSERT_EQ(Files()->NewDocument({}, document), kSuccess);
    DocumentBuilder b(document);
    IDataBase* db = document.GetDataBase();
    UIDRef second;
    ASSERT_EQ(LayoutCmdUtils::NewSpread(document, 1, -1, kInvalidUID, &second), kSuccess);
    ASSERT_EQ(doctest::SetNote(UIDList(b.Page(0)), "kept"), kSuccess);
    doctest::SignalLog().clear();
    // Sent directly, with no duplication behind it. The last argument, 0, says that no copies were
    // made and appears in the logged line as the field " 0 ".
    DeliverDuplicateSpreadSignal(UIDList(b.Spread(0)), UIDList(second), 0);
    ASSERT_EQ(doctest::SignalLog().size(), 1u);
    EXPECT_NE(doctest::SignalLog()[0].find(" 0 "), std::string::npos) << doctest::SignalLog()[0];
    InterfacePtr<doctest::INote> note(db, b.Page(1).GetUID(), doctest::IID_INOTE);
    ASSERT_TRUE(note);
    // Had the responder copied the note, this page would read "kept" from the source spread's
    // page.
    EXPECT_EQ(note->Get(), "");
}

}  // namespace

}  // namespace DocumentSignalTestFile
