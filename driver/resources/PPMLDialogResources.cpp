// The PPML output dialog's resources, registered as their own table: the dialog (255) with its top area and the
// switcher of its four panels (Setup 761, Output 763, Options 765, Zip 767), the classes of its creator, panel
// creators, controller and observer, and the texts of its labels and popups; and the get-name dialog (256) in
// which the output dialogs ask for a preset's name.
#include "driver/GetNameDialog.h"
#include "driver/PPMLDialog.h"

#include "driver/DriverBuild.h"
#include "driver/QuorrelPlugIn.h"
#include "host/om/HostIDs.h"

namespace {

// The output dialog's own controller and observer, laid over kDialogBoss in kClasses. The panels
// have no such pair in this table.
constexpr InterfaceEntry kDialogInterfaces[] = {{IID_IDIALOGCONTROLLER, kPPMLDialogControllerImpl},
                                                {IID_IOBSERVER, kPPMLDialogObserverImpl}};
// The dialog is opened through a creator that is a service: the provider is the general one for
// dialogs, and only the creator implementation is this dialog's own.
constexpr InterfaceEntry kCreatorInterfaces[] = {{IID_IK2SERVICEPROVIDER, kDialogServiceProviderImpl},
                                                 {IID_IDIALOGCREATOR, kPPMLDialogCreatorImpl}};
// The four panel creators differ only in their second entry. Each needs a boss of its own, since
// one boss can hold only one implementation of IID_IPANELCREATOR, while the service provider is
// shared by all four.
constexpr InterfaceEntry kSetupCreatorInterfaces[] = {{IID_IK2SERVICEPROVIDER, kPanelCreatorServiceProviderImpl},
                                                      {IID_IPANELCREATOR, kPPMLSetupPanelCreatorImpl}};
constexpr InterfaceEntry kOutputCreatorInterfaces[] = {{IID_IK2SERVICEPROVIDER, kPanelCreatorServiceProviderImpl},
                                                       {IID_IPANELCREATOR, kPPMLOutputPanelCreatorImpl}};
constexpr InterfaceEntry kOptionsCreatorInterfaces[] = {{IID_IK2SERVICEPROVIDER, kPanelCreatorServiceProviderImpl},
                                                        {IID_IPANELCREATOR, kPPMLOptionsPanelCreatorImpl}};
// A fifth panel would need the same set of parts: a table like this one, a class in kClasses, a
// widget table and a panel view.
constexpr InterfaceEntry kZipCreatorInterfaces[] = {{IID_IK2SERVICEPROVIDER, kPanelCreatorServiceProviderImpl},
                                                    {IID_IPANELCREATOR, kPPMLZipPanelCreatorImpl}};
// The get-name dialog has a controller and an observer but no creator class in kClasses, unlike
// the output dialog.
constexpr InterfaceEntry kGetNameInterfaces[] = {{IID_IDIALOGCONTROLLER, kGetNameDialogControllerImpl},
                                                 {IID_IOBSERVER, kGetNameDialogObserverImpl}};
// The panels come to the switcher in this order: Setup, Output, Options, Zip.
constexpr ClassDeclaration kClasses[] = {
    {kGetNameDialogBoss, kDialogBoss, kGetNameInterfaces},
    {kPPMLDialogBoss, kDialogBoss, kDialogInterfaces},
    {kPPMLDialogCreatorBoss, ClassID(), kCreatorInterfaces},
    {kPPMLSetupPanelCreatorBoss, ClassID(), kSetupCreatorInterfaces},
    {kPPMLOutputPanelCreatorBoss, ClassID(), kOutputCreatorInterfaces},
    {kPPMLOptionsPanelCreatorBoss, ClassID(), kOptionsCreatorInterfaces},
    {kPPMLZipPanelCreatorBoss, ClassID(), kZipCreatorInterfaces},
};

// Builds a key by joining adjacent string literals, so K(\"TitleKey\") is VSPD_KEY_PREFIX followed
// by \"kVSPDPPMLDialogTitleKey\". The argument must itself be a literal; a variable does not
// compile. Keys with another stem, such as that of the get-name title, are written out in full.
#define K(name) VSPD_KEY_PREFIX "kVSPDPPMLDialog" name

// These are keys, looked up in kStrings; in this order they show All, Specify, Subset and Adjust
// Automatically.
constexpr const char* kSplitItems[] = {K("SplitAllItemKey"), K("SplitSpecifyItemKey"), K("SplitSubsetItemKey"),
                                       K("SplitAutomaticItemKey")};
// The presets popup ends with its four commands; the presets go in front of them.
constexpr const char* kPresetItems[] = {K("SetupPanelPresetsSaveKey"), K("SetupPanelPresetsSaveAsKey"),
                                        K("SetupPanelPresetsRenameKey"), K("SetupPanelPresetsDeleteKey")};
// Finished texts, not keys, so the popup that shows them is marked as not translatable. The order
// matters: the stored labels of the scripted settings number the items from 1, with Document Size
// as 1, Document Size with Bleed as 2 and Custom as 18, which are the places these have here. A
// size inserted before \"Custom:\" would move it to 19. The ending -R marks the turned sheet:
// Letter is 8.5 x 11.0 and Letter-R 11.0 x 8.5.
constexpr const char* kPaperItems[] = {"Document Size", "Document Size + Bleed", "Letter (8.5 x 11.0 in)",
                                       "A4 (8.3 x 11.7 in)", "Legal (8.5 x 14.0 in)", "Tabloid (11 x 17 in)",
                                       "A3 (11.7 x 16.5 in)", "Letter-R (11.0 x 8.5 in)", "A4-R (11.7 x 8.3 in)",
                                       "A5 (5.8 x 8.3 in)", "A5-R (8.3 x 5.8 in)", "Statement (5.5 in x 8.5 in)",
                                       "Statement-R (8.5 in x 5.5 in)", "12 x 18 in", "12 x 17 in",
                                       "12 x 18 in Large (12 x 18.0069 in)", "12 x 17 in Large (12 x 17.3333 in)",
                                       "Custom:"};
// Literal texts in the order of the stored labels 1 and 2 for the elements format. Not to be
// confused with kElementFormatItems, whose name differs by one letter.
constexpr const char* kElementsItems[] = {"External Data", "Internal Data"};
// Same order as the three stored OPI labels. The third is worded with \"and\" there, so the two
// lists agree by position and not by text.
constexpr const char* kOPIItems[] = {"Include Images", "Omit TIFF", "Omit TIFF & EPS"};
// Keys for EPS Objects and PDF Objects. They fill kPPMLElementFormatWidgetID, while External and
// Internal Data fill kPPMLElementsFormatWidgetID.
constexpr const char* kElementFormatItems[] = {K("EPSObjectsItemKey"), K("PDFObjectsItemKey")};
// The order is CR, CR LF, LF; the pair stands in the middle, not at the end.
constexpr const char* kLineFeedItems[] = {K("LineFeedCRItemKey"), K("LineFeedCRLFItemKey"), K("LineFeedLFItemKey")};
constexpr const char* kChoiceAItems[] = {K("ChoiceA1ItemKey"), K("ChoiceA2ItemKey")};
constexpr const char* kChoiceBItems[] = {K("ChoiceB1ItemKey"), K("ChoiceB2ItemKey"), K("ChoiceB3ItemKey")};
// The texts and their order equal the three stored labels of this popup, so an edit here calls for
// the same edit there.
constexpr const char* kOptimizerModeItems[] = {"Off", "Document Pages Only", "Document and Master Pages"};
// The second and third choices have their own rows on the Zip panel, one for the folder and one
// for the printer; the first needs neither.
constexpr const char* kDestinationItems[] = {"Prompt for Folder", "Place in Specified Folder",
                                             "Send to Specified Printer"};
// Two choices in the order of the stored labels \"With the PPML File\" and \"In a Folder\", which
// are worded differently.
constexpr const char* kObjectsDestinationItems[] = {"Keep with PPML", "Place in Specified Folder"};

// Rows are 20 high and start 30 apart. The presets popup takes keys and is translated, while the
// paper sizes beside it are literal texts and must keep translatable off. The four measure boxes
// stand in pairs, width with height and scale with bleed, and start without a value.
constexpr ViewWidget kSetupWidgets[] = {
    {.widgetClass = kDropDownListWidgetBoss, .widgetID = kPPMLPresetsWidgetID, .frame = {10, 10, 300, 30},
     .items = kPresetItems},
    {.widgetClass = kDropDownListWidgetBoss, .widgetID = kPPMLPaperSizeWidgetID, .frame = {10, 40, 300, 60},
     .translatable = false, .items = kPaperItems},
    {.widgetClass = kMeasureEditBoxWidgetBoss, .widgetID = kPPMLPaperWidthWidgetID, .frame = {10, 70, 100, 90}},
    {.widgetClass = kMeasureEditBoxWidgetBoss, .widgetID = kPPMLPaperHeightWidgetID, .frame = {110, 70, 200, 90}},
    {.widgetClass = kMeasureEditBoxWidgetBoss, .widgetID = kPPMLScaleWidgetID, .frame = {10, 100, 100, 120}},
    {.widgetClass = kMeasureEditBoxWidgetBoss, .widgetID = kPPMLBleedWidgetID, .frame = {110, 100, 200, 120}},
    {.widgetClass = kCheckBoxWidgetBoss, .widgetID = kPPMLCreateBookletsWidgetID, .frame = {10, 130, 300, 150},
     .text = K("CreateBookletsKey")},
};

// Two columns: check boxes from 10 to 250 and popups from 260 to 520, with rows 25 apart. The
// order in the table is not the order on the screen: the zip check box comes last here but sits at
// 85, right below the third check box. The resolution popup has no items in the table, so it is
// empty until code fills it, and it is not translatable because such items are no keys.
constexpr ViewWidget kOutputWidgets[] = {
    {.widgetClass = kCheckBoxWidgetBoss, .widgetID = kPPMLDownloadFontsWidgetID, .frame = {10, 10, 250, 30},
     .text = K("DownloadFontsKey")},
    {.widgetClass = kCheckBoxWidgetBoss, .widgetID = kPPMLDownloadPPDWidgetID, .frame = {10, 35, 250, 55},
     .text = K("DownloadPPDKey")},
    {.widgetClass = kCheckBoxWidgetBoss, .widgetID = kPPMLPassThruImagesWidgetID, .frame = {10, 60, 250, 80},
     .text = K("PassThruImagesKey")},
    {.widgetClass = kDropDownListWidgetBoss, .widgetID = kPPMLElementsFormatWidgetID, .frame = {260, 10, 520, 30},
     .translatable = false, .items = kElementsItems},
    {.widgetClass = kDropDownListWidgetBoss, .widgetID = kPPMLElementsOPIWidgetID, .frame = {260, 35, 520, 55},
     .translatable = false, .items = kOPIItems},
    {.widgetClass = kDropDownListWidgetBoss, .widgetID = kPPMLElementFormatWidgetID, .frame = {260, 60, 520, 80},
     .items = kElementFormatItems},
    {.widgetClass = kDropDownListWidgetBoss, .widgetID = kPPMLLineFeedWidgetID, .frame = {260, 85, 520, 105},
     .items = kLineFeedItems},
    {.widgetClass = kDropDownListWidgetBoss, .widgetID = kPPMLChoiceAWidgetID, .frame = {260, 110, 520, 130},
     .items = kChoiceAItems},
    {.widgetClass = kDropDownListWidgetBoss, .widgetID = kPPMLChoiceBWidgetID, .frame = {260, 135, 520, 155},
     .items = kChoiceBItems},
    {.widgetClass = kDropDownListWidgetBoss, .widgetID = kPPMLResolutionWidgetID, .frame = {260, 160, 520, 180},
     .translatable = false},
    {.widgetClass = kCheckBoxWidgetBoss, .widgetID = kPPMLCreateZipWidgetID, .frame = {10, 85, 250, 105},
     .text = K("CreateZipKey")},
};

// The left edge shows what belongs to what: check boxes at 10 stand alone or head a group, those
// at 30 are indented below their head. One option hangs under the optimizer and five under print
// optimization, at 110, 135, 160, 185 and 210. The IDs of these five only carry numbers, so the
// caption key beside each is what tells them apart; swapping two rows means moving the ID and the
// key together.
constexpr ViewWidget kOptionsWidgets[] = {
    {.widgetClass = kCheckBoxWidgetBoss, .widgetID = kPPMLEnableOptimizerWidgetID, .frame = {10, 10, 250, 30},
     .text = K("EnableOptimizerKey")},
    {.widgetClass = kDropDownListWidgetBoss, .widgetID = kPPMLOptimizerModeWidgetID, .frame = {260, 10, 520, 30},
     .translatable = false, .items = kOptimizerModeItems},
    {.widgetClass = kCheckBoxWidgetBoss, .widgetID = kPPMLOptimizerOptionWidgetID, .frame = {30, 35, 250, 55},
     .text = K("OptimizerOptionKey")},
    {.widgetClass = kCheckBoxWidgetBoss, .widgetID = kPPMLPPMLOptionWidgetID, .frame = {10, 60, 250, 80},
     .text = K("XeikonInfoKey")},
    {.widgetClass = kCheckBoxWidgetBoss, .widgetID = kPPMLPrintOptimizationWidgetID, .frame = {10, 85, 250, 105},
     .text = K("PrintOptimizationKey")},
    {.widgetClass = kCheckBoxWidgetBoss, .widgetID = kPPMLPrintOption1WidgetID, .frame = {30, 110, 250, 130},
     .text = K("RunSplittingKey")},
    {.widgetClass = kCheckBoxWidgetBoss, .widgetID = kPPMLPrintOption2WidgetID, .frame = {30, 135, 250, 155},
     .text = K("LooseMatchingKey")},
    {.widgetClass = kCheckBoxWidgetBoss, .widgetID = kPPMLPrintOption3WidgetID, .frame = {30, 160, 250, 180},
     .text = K("MergeOptionKey")},
    {.widgetClass = kCheckBoxWidgetBoss, .widgetID = kPPMLPrintOption4WidgetID, .frame = {30, 185, 250, 205},
     .text = K("PreprocessOptionKey")},
    {.widgetClass = kCheckBoxWidgetBoss, .widgetID = kPPMLPrintOption5WidgetID, .frame = {30, 210, 250, 230},
     .text = K("ClipObjectsKey")},
};

// Labels run from 10 to 120 and fields start at 130. Gaps of 5 join rows and gaps of 10 part
// groups: the job's destination, printer and folder end at 80, the reusable objects take 90 to
// 135, and the backup check box starts at 145. The printer popup starts empty. Both folder rows
// share one label key and one Browse key, so a new wording changes both; their path fields have
// the same limit, 1023.
constexpr ViewWidget kZipWidgets[] = {
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kPPMLDestinationLabelWidgetID, .frame = {10, 10, 120, 30},
     .text = K("DestinationLabelKey")},
    {.widgetClass = kDropDownListWidgetBoss, .widgetID = kPPMLDestinationWidgetID, .frame = {130, 10, 400, 30},
     .translatable = false, .items = kDestinationItems},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kPPMLPrinterLabelWidgetID, .frame = {10, 35, 120, 55},
     .text = K("PrinterLabelKey")},
    {.widgetClass = kDropDownListWidgetBoss, .widgetID = kPPMLPrinterWidgetID, .frame = {130, 35, 400, 55},
     .translatable = false},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kPPMLFolderLabelWidgetID, .frame = {10, 60, 120, 80},
     .text = K("FolderLabelKey")},
    {.widgetClass = kTextEditBoxWidgetBoss, .widgetID = kPPMLFolderWidgetID, .frame = {130, 60, 440, 80},
     .translatable = false, .maximum = 1023},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kPPMLFolderBrowseWidgetID, .frame = {450, 60, 530, 80},
     .text = K("BrowseKey")},
    {.widgetClass = kDropDownListWidgetBoss, .widgetID = kPPMLObjectsDestinationWidgetID, .frame = {130, 90, 400, 110},
     .translatable = false, .items = kObjectsDestinationItems},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kPPMLObjectsFolderLabelWidgetID, .frame = {10, 115, 120, 135},
     .text = K("FolderLabelKey")},
    {.widgetClass = kTextEditBoxWidgetBoss, .widgetID = kPPMLObjectsFolderWidgetID, .frame = {130, 115, 440, 135},
     .translatable = false, .maximum = 1023},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kPPMLObjectsFolderBrowseWidgetID, .frame = {450, 115, 530, 135},
     .text = K("BrowseKey")},
    {.widgetClass = kCheckBoxWidgetBoss, .widgetID = kPPMLBackupCopyWidgetID, .frame = {10, 145, 300, 165},
     .text = K("BackupCopyKey")},
};

// The switcher spans 97 to 389, which is 292 high and 560 wide, exactly the frame of each panel in
// kViews; changing one side alone would cut panels off or leave a gap. The buttons follow at 397
// and the dialog ends at 429. The pages-per-job and records lines have no caption and are not
// translatable, since their text is put together from pieces in kStrings and numbers. The
// disclosure button takes a picture resource instead of a text.
constexpr ViewWidget kDialogWidgets[] = {
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kPPMLJobNameLabelWidgetID, .frame = {7, 10, 124, 26},
     .text = K("JobNameLabelKey")},
    {.widgetClass = kTextEditBoxWidgetBoss, .widgetID = kPPMLJobNameWidgetID, .frame = {129, 8, 452, 28},
     .translatable = false, .maximum = 255},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kPPMLJobSplitLabelWidgetID, .frame = {7, 41, 124, 57},
     .text = K("JobSplitLabelKey")},
    {.widgetClass = kDropDownListWidgetBoss, .widgetID = kPPMLJobSplitWidgetID, .frame = {129, 39, 281, 59},
     .items = kSplitItems},
    {.widgetClass = kIntEditBoxWidgetBoss, .widgetID = kPPMLPageSetsPerJobWidgetID, .frame = {290, 39, 340, 59},
     .translatable = false},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kPPMLPagesPerJobWidgetID, .frame = {350, 41, 540, 57},
     .translatable = false},
    {.widgetClass = kPictureButtonWidgetBoss, .widgetID = kPPMLDisclosureWidgetID, .frame = {520, 8, 540, 28},
     .rsrcID = 260},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kPPMLRecordsToProcessWidgetID, .frame = {7, 70, 540, 86},
     .translatable = false},
    {.widgetClass = kSelectableDialogSwitcherWidgetBoss, .widgetID = kPPMLSwitcherWidgetID, .frame = {0, 97, 560, 389}},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kCancelButton_WidgetID, .frame = {370, 397, 450, 417},
     .text = K("CancelKey")},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kOKButtonWidgetID, .frame = {460, 397, 540, 417}, .text = K("OKKey")},
};

// The prompt has no text of its own here, which lets one dialog serve more than one question;
// \"Name of the preset:\" is in kStrings. Cancel and OK use the output dialog's keys, so a new
// wording there shows here too.
constexpr ViewWidget kGetNameWidgets[] = {
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kGetNamePromptWidgetID, .frame = {10, 10, 330, 30}},
    {.widgetClass = kTextEditBoxWidgetBoss, .widgetID = kGetNameFieldWidgetID, .frame = {10, 35, 330, 55},
     .translatable = false, .maximum = 255},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kCancelButton_WidgetID, .frame = {160, 65, 240, 85},
     .text = K("CancelKey")},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kOKButtonWidgetID, .frame = {250, 65, 330, 85}, .text = K("OKKey")},
};

// The two dialogs name their own boss as root, but the panels use the general
// kGenericPanelWidgetBoss and bring only a layout. A panel's text is the key of its name. The
// order of the entries here does not set the order in the switcher; that follows the creators in
// kClasses.
constexpr ViewResource kViews[] = {
    {.number = kGetNameDialogRsrc, .kind = ViewKind::kDialog,
     .root = {.widgetClass = kGetNameDialogBoss, .widgetID = kGetNameDialogWidgetID, .frame = {0, 0, 340, 95},
              .text = VSPD_KEY_PREFIX "kVSPDGetNameDialogTitleKey", .children = kGetNameWidgets}},
    {.number = kPPMLDialogRsrc, .kind = ViewKind::kDialog,
     .root = {.widgetClass = kPPMLDialogBoss, .widgetID = kPPMLDialogWidgetID, .frame = {0, 0, 560, 429},
              .text = K("TitleKey"), .children = kDialogWidgets}},
    {.number = kPPMLSetupPanelRsrc, .kind = ViewKind::kPanel,
     .root = {.widgetClass = kGenericPanelWidgetBoss, .widgetID = kPPMLSetupPanelWidgetID, .frame = {0, 0, 560, 292},
              .text = K("SetupPanelKey"), .children = kSetupWidgets}},
    {.number = kPPMLOutputPanelRsrc, .kind = ViewKind::kPanel,
     .root = {.widgetClass = kGenericPanelWidgetBoss, .widgetID = kPPMLOutputPanelWidgetID, .frame = {0, 0, 560, 292},
              .text = K("OutputPanelKey"), .children = kOutputWidgets}},
    {.number = kPPMLOptionsPanelRsrc, .kind = ViewKind::kPanel,
     .root = {.widgetClass = kGenericPanelWidgetBoss, .widgetID = kPPMLOptionsPanelWidgetID, .frame = {0, 0, 560, 292},
              .text = K("OptionsPanelKey"), .children = kOptionsWidgets}},
    {.number = kPPMLZipPanelRsrc, .kind = ViewKind::kPanel,
     .root = {.widgetClass = kGenericPanelWidgetBoss, .widgetID = kPPMLZipPanelWidgetID, .frame = {0, 0, 560, 292},
              .text = K("ZipPanelKey"), .children = kZipWidgets}},
};

// Every key used above needs an entry here, while popups marked as not translatable carry their
// texts in their item tables. The records line is built from numbered pieces whose spaces and
// commas are part of the text: pieces 1, 2 and 4 around the numbers 1 and 50 give \"Records to
// process: 1 to 50, one record per page\". Trimming a piece would run the words together.
constexpr StringTableEntry kStrings[] = {
    {"enUS", VSPD_KEY_PREFIX "kVSPDGetNameDialogTitleKey", "Name"},
    {"enUS", VSPD_KEY_PREFIX "kVSPDOptimizerLayerRuleActionWarningKey",
     "Pages of this document have rule actions that the output optimizer does not follow. Use the optimizer "
     "anyway?"},
    {"enUS", K("TitleKey"), "PPML Output"},
    {"enUS", K("OKKey"), "OK"},
    {"enUS", K("CancelKey"), "Cancel"},
    {"enUS", K("JobNameLabelKey"), "Base Job Name:"},
    {"enUS", K("JobSplitLabelKey"), "Page Sets per Job:"},
    {"enUS", K("SplitAllItemKey"), "All"},
    {"enUS", K("SplitSpecifyItemKey"), "Specify"},
    {"enUS", K("SplitSubsetItemKey"), "Subset"},
    {"enUS", K("SplitAutomaticItemKey"), "Adjust Automatically"},
    {"enUS", K("SetupPanelKey"), "Setup"},
    {"enUS", K("OutputPanelKey"), "Output"},
    {"enUS", K("OptionsPanelKey"), "Options"},
    {"enUS", K("ZipPanelKey"), "Zip"},
    {"enUS", K("SetupPanelPresetsSaveKey"), "Save Preset"},
    {"enUS", K("SetupPanelPresetsSaveAsKey"), "Save Preset As..."},
    {"enUS", K("SetupPanelPresetsRenameKey"), "Rename Preset..."},
    {"enUS", K("SetupPanelPresetsDeleteKey"), "Delete Preset"},
    {"enUS", K("SetupPanelPresetsPopupItem1Key"), "-"},
    {"enUS", K("SetupPanelEnterPresetNameKey"), "Name of the preset:"},
    {"enUS", K("CreateBookletsKey"), "Create Booklets"},
    {"enUS", K("DownloadFontsKey"), "Download Fonts"},
    {"enUS", K("DownloadPPDKey"), "Download PPD"},
    {"enUS", K("PassThruImagesKey"), "Include Pass-Thru Images"},
    {"enUS", K("EPSObjectsItemKey"), "EPS Objects"},
    {"enUS", K("PDFObjectsItemKey"), "PDF Objects"},
    {"enUS", K("LineFeedCRItemKey"), "CR"},
    {"enUS", K("LineFeedCRLFItemKey"), "CR LF"},
    {"enUS", K("LineFeedLFItemKey"), "LF"},
    {"enUS", K("ChoiceA1ItemKey"), "Option 1"},
    {"enUS", K("ChoiceA2ItemKey"), "Option 2"},
    {"enUS", K("ChoiceB1ItemKey"), "Option 1"},
    {"enUS", K("ChoiceB2ItemKey"), "Option 2"},
    {"enUS", K("ChoiceB3ItemKey"), "Option 3"},
    {"enUS", K("CreateZipKey"), "Create Zip File Container"},
    {"enUS", K("EnableOptimizerKey"), "Enable Zundra"},
    {"enUS", K("OptimizerOptionKey"), "Optimizer Option"},
    {"enUS", K("XeikonInfoKey"), "Xeikon Private Information"},
    {"enUS", K("PrintOptimizationKey"), "Print Optimization"},
    {"enUS", K("RunSplittingKey"), "Split Runs Only Where Objects Overlap"},
    {"enUS", K("LooseMatchingKey"), "Loose Matching of Objects"},
    {"enUS", K("MergeOptionKey"), "Merge Option"},
    {"enUS", K("PreprocessOptionKey"), "Preprocessing Option"},
    {"enUS", K("ClipObjectsKey"), "Clip Reusable Objects"},
    {"enUS", K("DestinationLabelKey"), "PPML Destination:"},
    {"enUS", K("PrinterLabelKey"), "Printer:"},
    {"enUS", K("FolderLabelKey"), "Folder:"},
    {"enUS", K("BrowseKey"), "Browse..."},
    {"enUS", K("BackupCopyKey"), "Save A Backup Copy"},
    {"enUS", K("ZipPanelFolderPathDialogTitleKey"), "Choose the Destination Folder"},
    {"enUS", K("ZipPanelReusableObjectsFolderPathDialogTitleKey"), "Choose the Folder for Reusable Objects"},
    {"enUS", VSPD_KEY_PREFIX "kVSPDPPMLPagesPerJobFieldKey", "(# pages per job)"},
    {"enUS", VSPD_KEY_PREFIX "kVSPDPPMLRecordsToProcessFieldString1Key", "Records to process: "},
    {"enUS", VSPD_KEY_PREFIX "kVSPDPPMLRecordsToProcessFieldString2Key", " to "},
    {"enUS", VSPD_KEY_PREFIX "kVSPDPPMLRecordsToProcessFieldString3Key", ", records per page set: "},
    {"enUS", VSPD_KEY_PREFIX "kVSPDPPMLRecordsToProcessFieldString4Key", ", one record per page"},
    {"enUS", VSPD_KEY_PREFIX "kVSPDPPMLRecordsToProcessFieldString5Key", ", one record per page set"},
    {"enUS", VSPD_KEY_PREFIX "kVSPDPPMLRecordsToProcessFieldString6Key", ""},
    {"enUS", VSPD_KEY_PREFIX2 "kVSPDRecordsToProcessFieldLabelSortKey", " (label sort)"},
};

#undef K

// K is gone from here on, so a key added below this point has to be written in full. The table
// holds both dialogs and the four panels, since they share classes and texts.
const PlugInResources kPPMLDialogResources{.pluginID = kQuorrelPluginID, .classes = kClasses, .strings = kStrings,
                                           .views = kViews};

}  // namespace

// Registers everything above as one fragment; a class, text or view left out of
// kPPMLDialogResources would compile but not reach the host through it.
REGISTER_RESOURCE_FRAGMENT(QuorrelPPMLDialog, kPPMLDialogResources)
