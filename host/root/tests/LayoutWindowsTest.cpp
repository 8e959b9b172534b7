#include "host/ui/IWindowMgr.h"

#include <gtest/gtest.h>

#include "host/doc/IDocument.h"
#include "host/doc/IDocumentList.h"
#include "host/doc/LayoutCmdUtils.h"
#include "host/doc/LayoutUtils.h"
#include "host/om/ISession.h"
#include "host/testing/DocumentBuilder.h"
#include "host/ui/IWindow.h"
#include "host/ui/TaskProgressBar.h"

namespace LayoutWindowsTestFile {

namespace {

class LayoutWindowsTest : public DocumentFixture {
protected:
    static InterfacePtr<IWindowUpdateHold> FrontHold()
    {
        InterfacePtr<IPMUnknown> window(QueryFrontWindow());
        return InterfacePtr<IWindowUpdateHold>(window, IID_IWINDOWUPDATEHOLD);
    }
    // One undoable change of the document: a new frame on its first page.
    static void Change(const DocumentBuilder& b)
    {
        UIDRef frame;
        ASSERT_EQ(LayoutCmdUtils::NewPageItem(b.Page(0), {10, 10, 50, 50}, IGraphicFrameData::FrameType::kGraphicFrame, &frame),
                  kSuccess);
    }
};

// The front window is the front document's layout window, one per document, titled with the document's name;
// a document opened without a window has none, and a closed document's window goes with it.
TEST_F(LayoutWindowsTest, TheFrontWindowIsTheFrontDocumentsLayoutWindow)
{
    EXPECT_FALSE(InterfacePtr<IPMUnknown>(QueryFrontWindow())) << "no document is open";
    DocumentBuilder first;
    InterfacePtr<IPMUnknown> firstWindow(QueryFrontWindow());
    ASSERT_TRUE(firstWindow);
    InterfacePtr<IWindow> frame(firstWindow, IID_IWINDOW);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->GetTitle(), LayoutUtils::GetFrontDocument()->GetDocumentName());
    EXPECT_EQ(InterfacePtr<IPMUnknown>(QueryFrontWindow()).get(), firstWindow.get()) << "asked again, the same window";

    DocumentBuilder second;
    InterfacePtr<IPMUnknown> secondWindow(QueryFrontWindow());
    ASSERT_TRUE(secondWindow);
    EXPECT_NE(secondWindow.get(), firstWindow.get());

    // A document without a window never comes to the front and has no layout window.
    UIDRef hidden;
    DocumentSetup setup;
    ASSERT_EQ(Files()->NewDocument(setup, hidden, false), kSuccess);
    EXPECT_EQ(InterfacePtr<IPMUnknown>(QueryFrontWindow()).get(), secondWindow.get());
    InterfacePtr<IDocument> hiddenDocument(hidden, IID_IDOCUMENT);
    InterfacePtr<IApplication> application(GetExecutionContextSession()->QueryApplication());
    InterfacePtr<IWindowMgr> windows(application, IID_IWINDOWMGR);
    ASSERT_TRUE(windows);
    EXPECT_FALSE(InterfacePtr<IPMUnknown>(windows->QueryDocumentWindow(hiddenDocument.get())));

    // The second window's hold is taken; once its document closes, the hold no longer takes effect.
    InterfacePtr<IWindowUpdateHold> secondHold(secondWindow, IID_IWINDOWUPDATEHOLD);
    ASSERT_TRUE(secondHold);
    ASSERT_EQ(Files()->Close(second.Document()), kSuccess);
    EXPECT_FALSE(secondHold->BeginHold());
    EXPECT_EQ(secondHold->GetHoldDepth(), 0);
    EXPECT_EQ(InterfacePtr<IPMUnknown>(QueryFrontWindow()).get(), firstWindow.get());
    ASSERT_EQ(Files()->Close(hidden), kSuccess);
    ASSERT_EQ(Files()->Close(first.Document()), kSuccess);
    EXPECT_FALSE(InterfacePtr<IPMUnknown>(QueryFrontWindow()));
}

// A moving progress bar lets the front view draw what changed, once per change; a hold keeps it from drawing
// until the last of its nested ends, which draws once when something changed meanwhile.
TEST_F(LayoutWindowsTest, HeldViewsDrawOnceWhenTheLastHoldEnds)
{
    DocumentBuilder b;
    InterfacePtr<IWindowUpdateHold> hold = FrontHold();
    ASSERT_TRUE(hold);
    TaskProgressBar bar(PMString("Working"), 10);
    bar.SetPosition(1);
    EXPECT_EQ(hold->GetViewDrawCount(), 0) << "nothing changed since the window opened";
    Change(b);
    bar.SetPosition(2);
    bar.SetPosition(3);
    EXPECT_EQ(hold->GetViewDrawCount(), 1) << "one draw for one change";

    EXPECT_TRUE(hold->BeginHold());
    EXPECT_TRUE(hold->BeginHold());
    EXPECT_EQ(hold->GetHoldDepth(), 2);
    for (int step = 0; step < 3; ++step) {
        Change(b);
        bar.SetPosition(4 + step);
    }
    EXPECT_FALSE(hold->UpdateView());
    EXPECT_EQ(hold->GetViewDrawCount(), 1) << "held: no draw while the steps change the document";
    hold->EndHold();
    EXPECT_EQ(hold->GetViewDrawCount(), 1) << "an inner end does not draw";
    hold->EndHold();
    EXPECT_EQ(hold->GetHoldDepth(), 0);
    EXPECT_EQ(hold->GetViewDrawCount(), 2) << "the last end draws the changes once";
    hold->EndHold();
    EXPECT_EQ(hold->GetHoldDepth(), 0) << "an end without a hold changes nothing";

    // A hold over no change ends without a draw.
    EXPECT_TRUE(hold->BeginHold());
    hold->EndHold();
    EXPECT_EQ(hold->GetViewDrawCount(), 2);
    EXPECT_EQ(UpdateApplicationWindows(), 0);
    Change(b);
    EXPECT_EQ(UpdateApplicationWindows(), 1);
}

}  // namespace

}  // namespace LayoutWindowsTestFile
