// The PDF page dialog of one frame, driven as a user drives it: the frame's own options or the preference
// defaults shown, the remove button offered only while the frame has options, the page number checked, OK
// storing the shown values with the frame as one undo step, and remove taking them off and closing the dialog
// without storing anything.
#include "main/dialogs/PDFPageDialog.h"

#include <cstring>

#include "common/foundation/MemoryLayer.h"
#include "host/doc/IDocFileHandler.h"
#include "host/om/ISession.h"
#include "host/testing/DocumentBuilder.h"
#include "main/document/MainFrameTagData.h"
#include "main/document/DocumentMarks.h"
#include "main/document/PDFPageImportOptions.h"
#include "host/doc/ICommandProcessor.h"
#include "main/dialogs/tests/LumenfieldDialogFixture.h"

namespace PDFPageDialogTestFile {

namespace {

class PDFPageDialogTest : public LumenfieldDialogTest {
protected:
    void SetUp() override
    {
        LumenfieldDialogTest::SetUp();
        if (HasFatalFailure()) return;
        fDocument = std::make_unique<DocumentBuilder>();
        ASSERT_TRUE(fDocument->IsValid());
        fFrame = fDocument->Frame(fDocument->Page(0), {0, 0, 100, 100});
        ASSERT_TRUE(fFrame.IsValid());
        GetDialogGlobals().pdfPageDialogFrame = fFrame;
        MergePrefsRecord& prefs = GetMergePrefs();
        prefs.pdfCropOption.Set(5);
        prefs.pdfTransparentBackground.Set(0);
        prefs.pdfOmitMissingPage.Set(1);
    }
    void TearDown() override
    {
        // Closing the document frees the item data its undo steps still hold.
        if (fDocument && fDocument->IsValid()) CloseDocument(fDocument->Document());
        fDocument.reset();
        LumenfieldDialogTest::TearDown();
    }
    void Put(int32_t key, const void* bytes, size_t length)
    {
        Ptr data = MemNewPtr(static_cast<uint32_t>(length));
        std::memcpy(data, bytes, length);
        ASSERT_EQ(SetFrameTagDataEntry(fFrame, kMainPageItemKind, key, data, static_cast<int32_t>(length),
                                       GetMergePrefsState().productMode),
                  1);
    }
    void PutOptions(int32_t page, int32_t crop, int16_t transparent, int16_t omit)
    {
        PMString json;
        WritePDFPageImportOptions(page, crop, transparent, omit, json);
        const std::string text = json.GetUTF8String();
        Put(kPDFImportOptionsKey, text.data(), text.size());
    }
    // The values the open dialog shows: page text, crop item, transparent and omit boxes (0 off, 2 on).
    static void ExpectShown(IDialog& d, const std::string& page, int32_t crop, int16_t transparent, int16_t omit)
    {
        EXPECT_EQ(Text(d, kPDFPageNumberWidgetID), page);
        EXPECT_EQ(Selected(d, kPDFPageCropWidgetID), crop);
        EXPECT_EQ(CheckBox(d, kPDFPageTransparentWidgetID), transparent);
        EXPECT_EQ(CheckBox(d, kPDFPageOmitMissingWidgetID), omit);
    }

    // Whether the frame holds options of its own (either form).
    bool HasOptions() const
    {
        int32_t page = 0, crop = 0;
        int16_t transparent = 0, omit = 0;
        return GetPDFPageImportOptions(fFrame, page, crop, transparent, omit, nullptr) == 0;
    }
    // The options the frame keeps (as JSON) after OK.
    void ExpectStored(int32_t page, int32_t crop, int16_t transparent, int16_t omit) const
    {
        int32_t storedPage = 0, storedCrop = 0;
        int16_t storedTransparent = 0, storedOmit = 0, found = 0;
        ASSERT_EQ(GetPDFPageImportOptions(fFrame, storedPage, storedCrop, storedTransparent, storedOmit, &found), 0);
        EXPECT_EQ(found, 1);
        EXPECT_EQ(storedPage, page);
        EXPECT_EQ(storedCrop, crop);
        EXPECT_EQ(storedTransparent, transparent);
        EXPECT_EQ(storedOmit, omit);
    }

    std::unique_ptr<DocumentBuilder> fDocument;
    UIDRef fFrame;
};

TEST_F(PDFPageDialogTest, AFrameWithoutOptionsShowsTheDefaultsAndOffersNoRemove)
{
    Run(kPDFPageDialogRsrc, DialogScript()
                                .Inspect([](IDialog& d) {
                                    ExpectShown(d, "1", 5, 0, 2);
                                    EXPECT_EQ(Items(d, kPDFPageCropWidgetID).size(), 8u) << "one item per crop kind";
                                    EXPECT_FALSE(Enabled(d, kPDFPageRemoveWidgetID));
                                })
                                .SetText(kPDFPageNumberWidgetID, "4")
                                .PressCancel());
    EXPECT_FALSE(HasOptions()) << "cancel stores nothing";

    // OK stores the defaults as they stand, with the page typed.
    Run(kPDFPageDialogRsrc, DialogScript().SetText(kPDFPageNumberWidgetID, "4").PressOK());
    ExpectStored(4, 5, 0, 1);
}

TEST_F(PDFPageDialogTest, TheFramesOwnOptionsAreShownAndOKStoresWhatIsShown)
{
    PutOptions(3, 4, 1, 0);
    Run(kPDFPageDialogRsrc, DialogScript()
                                .Inspect([](IDialog& d) {
                                    ExpectShown(d, "3", 4, 2, 0);
                                    EXPECT_TRUE(Enabled(d, kPDFPageRemoveWidgetID));
                                })
                                .SetText(kPDFPageNumberWidgetID, "12")
                                .ChooseItemAt(kPDFPageCropWidgetID, 7)
                                .SetCheckBox(kPDFPageTransparentWidgetID, 0)
                                .SetCheckBox(kPDFPageOmitMissingWidgetID, 2)
                                .PressOK());
    EXPECT_EQ(LastOutcome(kPDFPageDialogRsrc), IDialog::kConfirmed);
    ExpectStored(12, 7, 0, 1);
    // One undo step, named after the action, takes the store back.
    InterfacePtr<ICommandProcessor> processor(GetExecutionContextSession(), IID_ICOMMANDPROCESSOR);
    ASSERT_TRUE(processor);
    ASSERT_FALSE(processor->GetUndoNames().empty());
    EXPECT_EQ(processor->GetUndoNames().back().GetUTF8String(), "Set PDF Page Number");
    ASSERT_EQ(processor->Undo(), kSuccess);
    ExpectStored(3, 4, 1, 0);
}

TEST_F(PDFPageDialogTest, AnOlderPageNumberAloneCountsAsOptionsOfTheFrame)
{
    const int32_t nine = 9;
    Put(kOlderPDFPageNumberKey, &nine, sizeof nine);
    Run(kPDFPageDialogRsrc, DialogScript()
                                .Inspect([](IDialog& d) {
                                    ExpectShown(d, "9", 5, 0, 2);
                                    EXPECT_TRUE(Enabled(d, kPDFPageRemoveWidgetID));
                                })
                                .PressCancel());
}

// The remove button follows the frame: it is looked at again after every change in the dialog.
TEST_F(PDFPageDialogTest, TheRemoveButtonIsReconsideredAfterEachChange)
{
    Run(kPDFPageDialogRsrc, DialogScript()
                                .Inspect([](IDialog& d) { EXPECT_FALSE(Enabled(d, kPDFPageRemoveWidgetID)); })
                                .Inspect([this](IDialog&) { PutOptions(2, 1, 0, 0); })
                                .SetCheckBox(kPDFPageOmitMissingWidgetID, 0)
                                .Inspect([](IDialog& d) { EXPECT_TRUE(Enabled(d, kPDFPageRemoveWidgetID)); })
                                .PressCancel());
}

// Remove takes the options off the frame and closes the dialog, neither as OK nor as cancel: nothing is stored
// afterwards, whatever was changed before.
TEST_F(PDFPageDialogTest, RemoveTakesTheOptionsOffAndClosesWithoutStoring)
{
    PutOptions(3, 4, 1, 0);
    Run(kPDFPageDialogRsrc, DialogScript()
                                .SetText(kPDFPageNumberWidgetID, "8")
                                .Click(kPDFPageRemoveWidgetID));
    EXPECT_EQ(LastOutcome(kPDFPageDialogRsrc), IDialog::kClosed);
    EXPECT_FALSE(HasOptions());
}

TEST_F(PDFPageDialogTest, ThePageNumberMustBeAWholeNumberInRange)
{
    struct Case {
        const char* typed;
        int32_t stored;  // 0: refused
    };
    const Case kCases[] = {{"0", 0},      {"-3", 0},     {"abc", 0}, {"2.5", 0},  {"1,000", 0}, {"", 0},
                           {"100000", 0}, {"99999999999", 0},        {"+7", 7},   {" 42 ", 42}, {"99999", 99999},
                           {"1", 1}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.typed);
        RemovePDFPageImportOptions(fFrame);
        HostSystem::Get().Reset();
        DialogScript script;
        script.SetText(kPDFPageNumberWidgetID, c.typed).PressOK();
        if (c.stored == 0)
            script.Inspect([](IDialog& d) {
                      EXPECT_TRUE(d.IsOpen());
                      EXPECT_EQ(d.GetFocus(), kPDFPageNumberWidgetID);
                  })
                .PressCancel();
        Run(kPDFPageDialogRsrc, script, [&] {
            if (c.stored == 0) UI().ExpectAlert("Type a page number from 1 to 99999", 1);
        });
        UI().ExpectAllAnswered();
        if (c.stored == 0) {
            EXPECT_FALSE(HasOptions());
        } else {
            ExpectStored(c.stored, 5, 0, 1);
        }
    }
}

// The opener keeps the frame for the dialog.
TEST_F(PDFPageDialogTest, TheOpenerShowsTheFrameItIsGiven)
{
    PutOptions(6, 2, 0, 0);
    GetDialogGlobals().pdfPageDialogFrame = UIDRef();
    UI().ExpectDialog(kPDFPageDialogRsrc, DialogScript()
                                              .Inspect([](IDialog& d) { ExpectShown(d, "6", 2, 0, 0); })
                                              .SetText(kPDFPageNumberWidgetID, "7")
                                              .PressOK());
    EXPECT_TRUE(OpenPDFPageNumberDialog(fFrame));
    EXPECT_EQ(GetDialogGlobals().pdfPageDialogFrame, fFrame);
    ExpectStored(7, 2, 0, 0);
}

// Opened without a frame (from the command line, say) it shows the defaults and offers no remove.
TEST_F(PDFPageDialogTest, WithoutAFrameTheDefaultsAreShown)
{
    GetDialogGlobals().pdfPageDialogFrame = UIDRef();
    Run(kPDFPageDialogRsrc, DialogScript()
                                .Inspect([](IDialog& d) {
                                    ExpectShown(d, "1", 5, 0, 2);
                                    EXPECT_FALSE(Enabled(d, kPDFPageRemoveWidgetID));
                                })
                                .PressCancel());
}

}  // namespace

}  // namespace PDFPageDialogTestFile
