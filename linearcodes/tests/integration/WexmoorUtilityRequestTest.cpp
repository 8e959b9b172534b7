// Request 1102 as the main merge plug-in sends it from its menu: through its router to the real Wexmoor library,
// which opens its bar-code utility dialog from its own resources; a user then encodes a sample in it.
#include <gtest/gtest.h>

#include "host/om/InterfacePtr.h"
#include "host/testing/HostFixture.h"
#include "host/ui/IDialogMgr.h"
#include "linearcodes/LinearCodeModule.h"
#include "linearcodes/WXMUtilityDialog.h"
#include "common/foundation/WidgetAccessors.h"
#include "common/foundation/ModuleRequestBus.h"

namespace WexmoorUtilityRequestTestFile {

namespace {

// Both plug-ins are loaded as built libraries, so the test below reaches the dialog through the
// router and calls no Wexmoor code directly.
class WexmoorUtilityRequestTest : public HostFixture {
protected:
    void ConfigureHost(HostOptions& options) override
    {
        options.pluginLibraries.push_back(BuiltPlugIn("SessionMemory"));
        options.pluginLibraries.push_back(BuiltPlugIn("Wexmoor"));
    }
};

TEST_F(WexmoorUtilityRequestTest, Request1102OpensTheUtilityDialog)
{
    HeaderOnlyModuleRequest request;
    request.Prepare(SelectorNumber(LinearCodeSelector::kOpenUtilityDialog));
    // Two results are checked: the router's return value and the status in the request block. A
    // return of 0 alone would not show that a module took the request.
    EXPECT_EQ(RouteModuleRequest(kLinearBarcodeModuleCode, 0, &request.block), 0);
    EXPECT_EQ(request.block.status, RequestHandled);

    // The plain pointer outlives the inner block, while the manager interface is released at its
    // end, before the dialog runs. The count is asserted first, so that the frontmost dialog can
    // only be the one the request opened.
    IDialog* dialog = nullptr;
    {
        InterfacePtr<IDialogMgr> manager(QueryDialogMgr());
        ASSERT_TRUE(manager);
        ASSERT_EQ(manager->GetOpenDialogCount(), 1);
        dialog = manager->GetFrontmostDialog();
    }
    EXPECT_EQ(dialog->GetRsrcSpec().pluginID, kWexmoorPluginID);
    EXPECT_EQ(dialog->GetRsrcSpec().number, kWXMUtilityDialogRsrc);
    // The dialog is modeless, so the routed call has already returned while the dialog is still
    // open. That is why its resource and title can be checked here and the user's actions scripted
    // afterwards.
    EXPECT_FALSE(dialog->IsModal());
    ASSERT_EQ(UI().Dialogs().size(), 1u);
    EXPECT_EQ(UI().Dialogs()[0].title, "Bar-Code Utility");

    // The script presses OK twice in the same dialog: OK encodes and leaves it open, and Cancel
    // ends it. The first sample has 11 digits and must come back in its field with a leading zero,
    // as the 12 digits EAN-13 needs before its check digit. Its result need only be non-empty; the
    // second sample already has 12 digits, and its font text is compared exactly.
    UI().ExpectDialog(kWXMUtilityDialogRsrc,
                      DialogScript()
                          .ChooseItem(kWXMUtilityTypePopupWidgetID, "EAN-13")
                          .SetText(kWXMUtilitySampleWidgetID, "40063813339")
                          .PressOK()
                          .Inspect([](IDialog& d) {
                              PMString sample;
                              GetWidgetText(d.GetDialogPanel(), kWXMUtilitySampleWidgetID, sample);
                              EXPECT_EQ(sample.GetUTF8String(), "040063813339") << "the data the encoder used";
                              PMString result;
                              GetWidgetText(d.GetDialogPanel(), kWXMUtilityResultWidgetID, result);
                              EXPECT_FALSE(result.IsEmpty());
                          })
                          .SetText(kWXMUtilitySampleWidgetID, "400638133393")
                          .PressOK()
                          .Inspect([](IDialog& d) {
                              PMString result;
                              GetWidgetText(d.GetDialogPanel(), kWXMUtilityResultWidgetID, result);
                              EXPECT_EQ(result.GetUTF8String(), "Y(0A63IB*NNNTNL(");
                          })
                          .PressCancel());
    dialog->WaitForDialog(true);
    UI().ExpectAllAnswered();
    // The manager is queried afresh, because the first interface was released with its block. A
    // count of 0 shows that Cancel closed the dialog.
    InterfacePtr<IDialogMgr> manager(QueryDialogMgr());
    EXPECT_EQ(manager->GetOpenDialogCount(), 0);
}

}  // namespace

}  // namespace WexmoorUtilityRequestTestFile
