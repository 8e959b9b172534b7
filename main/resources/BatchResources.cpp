// Lumenfield's resources for its batch processor: the document watch that moves a run on, the progress
// dialog (256) with its message line, bar and Cancel button, and the texts of the run's progress messages.
#include "host/om/HostIDs.h"
#include "host/om/shell/PlugInShell.h"
#include "host/ui/IControlView.h"
#include "main/foundation/LumenfieldIDs.h"
#include "main/plugin/MergeBatch.h"

namespace {

constexpr InterfaceEntry kDocWatchInterfaces[] = {{IID_IK2SERVICEPROVIDER, kMergeBatchDocWatchProviderImpl},
                                                  {IID_IRESPONDER, kMergeBatchDocWatchResponderImpl}};
constexpr InterfaceEntry kProgressInterfaces[] = {{IID_IDIALOGCONTROLLER, kMergeBatchProgressControllerImpl},
                                                  {IID_IOBSERVER, kMergeBatchProgressObserverImpl}};

constexpr ClassDeclaration kClasses[] = {
    {kMergeBatchDocWatchBoss, ClassID(), kDocWatchInterfaces},
    {kMergeBatchProgressDialogBoss, kDialogBoss, kProgressInterfaces},
};

constexpr ViewWidget kProgressWidgets[] = {
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kMergeBatchProgressMessageWidgetID, .frame = {10, 10, 390, 30},
     .translatable = false},
    {.widgetClass = kProgressBarWidgetBoss, .widgetID = kMergeBatchProgressBarWidgetID, .frame = {10, 40, 390, 52}},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kMergeBatchProgressCancelWidgetID, .frame = {310, 62, 390, 82},
     .text = "0x1B9D00kZOTBatProcProgressCancelButtonTitleKey"},
};

// No OK button: the run closes the dialog.
constexpr ViewResource kViews[] = {
    {.number = kMergeBatchProgressDialogRsrc, .kind = ViewKind::kDialog,
     .root = {.widgetClass = kMergeBatchProgressDialogBoss, .widgetID = kMergeBatchProgressDialogWidgetID,
              .frame = {0, 0, 400, 92}, .text = "0x1B9D00kZOTBatProcProgressDialogTitleKey",
              .children = kProgressWidgets},
     .okWidget = WidgetID(0)},
};

constexpr StringTableEntry kStrings[] = {
    {"enUS", "0x1B9D00kZOTBatProcProgressDialogTitleKey", "Processing Documents"},
    {"enUS", "0x1B9D00kZOTBatProcProgressCancelButtonTitleKey", "Cancel"},
    {"enUS", "0x1B9D00kZOTBatProcProgressDialogOpeningItemKey", "Opening "},
    {"enUS", "0x1B9D00kZOTBatProcProgressDialogProcessingItemKey", "Processing "},
    {"enUS", "0x1B9D00kZOTBatProcProgressDialogClosingItemKey", "Closing "},
    {"enUS", "0x1B9D00kZOTBatProcProgressDialogSkippedItemKey", "Skipped "},
    {"enUS", "0x1B9D00kZOTBatProcProgressDialogCompletedItemKey", "Completed "},
};

const PlugInResources kBatchResources{.pluginID = kLumenfieldPluginID, .classes = kClasses, .strings = kStrings,
                                      .views = kViews};

}  // namespace

REGISTER_RESOURCE_FRAGMENT(MergeBatch, kBatchResources)
