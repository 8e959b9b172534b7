// Tindrel's resources for its dialogs and menu actions: the preferences dialog (250), its boss class, the action
// component with the preferences action, and the English texts of the dialog and the menu.
#include "host/om/HostIDs.h"
#include "host/om/shell/PlugInShell.h"
#include "matrixcodes/TNDRActionComponent.h"
#include "matrixcodes/TNDRPrefsDialog.h"
#include "matrixcodes/TindrelPlugIn.h"

namespace {

constexpr InterfaceEntry kPrefsDialogInterfaces[] = {{IID_IDIALOGCONTROLLER, kTNDRPrefsDialogControllerImpl},
                                                     {IID_IOBSERVER, kTNDRPrefsDialogObserverImpl}};
constexpr InterfaceEntry kActionComponentInterfaces[] = {{IID_IACTIONCOMPONENT, kTNDRActionComponentImpl}};

constexpr ClassDeclaration kClasses[] = {
    {kTNDRPrefsDialogBoss, kDialogBoss, kPrefsDialogInterfaces},
    {kTNDRActionComponentBoss, ClassID(), kActionComponentInterfaces},
};

constexpr ActionDefinition kActions[] = {
    {kTNDRPrefsDialogActionID, kTNDRActionComponentBoss, "0x169b00kTNDRPrefsMenuKey"},
};

// ---- The preferences dialog

constexpr const char* kPopupItems[] = {"0x169b00kTNDRPrefsPopupItem0Key", "0x169b00kTNDRPrefsPopupItem1Key",
                                       "0x169b00kTNDRPrefsPopupItem2Key"};

constexpr ViewWidget kPrefsWidgets[] = {
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = WidgetID(0x169B33), .frame = {10, 10, 200, 30},
     .text = "0x169b00kTNDRPrefsPopupLabelKey"},
    {.widgetClass = kDropDownListWidgetBoss, .widgetID = kTNDRPrefsPopupWidgetID, .frame = {210, 10, 510, 30},
     .items = kPopupItems},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = WidgetID(0x169B2A), .frame = {10, 45, 510, 65},
     .text = "0x169b00kTNDRPrefsImageFolderLabelKey"},
    {.widgetClass = kTextEditBoxWidgetBoss, .widgetID = kTNDRPrefsImageFolderWidgetID, .frame = {10, 70, 410, 90},
     .translatable = false},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kTNDRPrefsChooseImageFolderWidgetID, .frame = {420, 70, 510, 90},
     .text = "0x169b00kTNDRPrefsChooseButtonKey"},
    {.widgetClass = kCheckBoxWidgetBoss, .widgetID = kTNDRPrefsCheckBox2CWidgetID, .frame = {10, 100, 510, 120},
     .text = "0x169b00kTNDRPrefsCheckBox2CKey"},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = WidgetID(0x169B2E), .frame = {10, 135, 510, 155},
     .text = "0x169b00kTNDRPrefsRequestFolderLabelKey"},
    {.widgetClass = kTextEditBoxWidgetBoss, .widgetID = kTNDRPrefsRequestFolderWidgetID, .frame = {10, 160, 410, 180},
     .translatable = false},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kTNDRPrefsChooseRequestFolderWidgetID, .frame = {420, 160, 510, 180},
     .text = "0x169b00kTNDRPrefsChooseButtonKey"},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = WidgetID(0x169B37), .frame = {10, 195, 510, 215},
     .text = "0x169b00kTNDRPrefsResponseFolderLabelKey"},
    {.widgetClass = kTextEditBoxWidgetBoss, .widgetID = kTNDRPrefsResponseFolderWidgetID, .frame = {10, 220, 410, 240},
     .translatable = false},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kTNDRPrefsChooseResponseFolderWidgetID, .frame = {420, 220, 510, 240},
     .text = "0x169b00kTNDRPrefsChooseButtonKey"},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = WidgetID(0x169B3A), .frame = {10, 255, 300, 275},
     .text = "0x169b00kTNDRPrefsNumber3BLabelKey"},
    {.widgetClass = kRealEditBoxWidgetBoss, .widgetID = kTNDRPrefsNumber3BWidgetID, .frame = {310, 255, 410, 275},
     .translatable = false},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = WidgetID(0x169B39), .frame = {10, 285, 300, 305},
     .text = "0x169b00kTNDRPrefsNumber3CLabelKey"},
    {.widgetClass = kRealEditBoxWidgetBoss, .widgetID = kTNDRPrefsNumber3CWidgetID, .frame = {310, 285, 410, 305},
     .translatable = false},
    {.widgetClass = kCheckBoxWidgetBoss, .widgetID = kTNDRPrefsCheckBox30WidgetID, .frame = {10, 320, 510, 340},
     .text = "0x169b00kTNDRPrefsCheckBox30Key"},
    {.widgetClass = kCheckBoxWidgetBoss, .widgetID = kTNDRPrefsCheckBox29WidgetID, .frame = {10, 350, 510, 370},
     .text = "0x169b00kTNDRPrefsCheckBox29Key"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kOKButtonWidgetID, .frame = {430, 390, 510, 410},
     .text = "0x169b00kTNDROKButtonKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kCancelButton_WidgetID, .frame = {340, 390, 420, 410},
     .text = "0x169b00kTNDRCancelButtonKey"},
};

constexpr ViewResource kViews[] = {
    {.number = kTNDRPrefsDialogRsrc, .kind = ViewKind::kDialog,
     .root = {.widgetClass = kTNDRPrefsDialogBoss, .widgetID = kTNDRPrefsDialogWidgetID, .frame = {0, 0, 520, 420},
              .text = "0x169b00kTNDRPrefsDialogTitleKey", .children = kPrefsWidgets}},
};

constexpr StringTableEntry kStrings[] = {
    {"enUS", "0x169b00kTNDRPrefsMenuKey", "Tindrel Preferences..."},
    {"enUS", "0x169b00kTNDRPrefsDialogTitleKey", "Tindrel Preferences"},
    {"enUS", "0x169b00kTNDRPrefsPopupLabelKey", "Image format:"},
    {"enUS", "0x169b00kTNDRPrefsPopupItem0Key", "EPS"},
    {"enUS", "0x169b00kTNDRPrefsPopupItem1Key", "PDF"},
    {"enUS", "0x169b00kTNDRPrefsPopupItem2Key", "PNG"},
    {"enUS", "0x169b00kTNDRPrefsImageFolderLabelKey", "Output folder for images:"},
    {"enUS", "0x169b00kTNDRPrefsChooseButtonKey", "Choose..."},
    {"enUS", "0x169b00kTNDRPrefsCheckBox2CKey", "Replace existing images"},
    {"enUS", "0x169b00kTNDRPrefsRequestFolderLabelKey", "Request file folder:"},
    {"enUS", "0x169b00kTNDRPrefsResponseFolderLabelKey", "Response file folder:"},
    {"enUS", "0x169b00kTNDRPrefsNumber3BLabelKey", "Image resolution (ppi):"},
    {"enUS", "0x169b00kTNDRPrefsNumber3CLabelKey", "Image quality (percent):"},
    {"enUS", "0x169b00kTNDRPrefsCheckBox30Key", "Delete request files after use"},
    {"enUS", "0x169b00kTNDRPrefsCheckBox29Key", "Delete response files after use"},
    {"enUS", "0x169b00kTNDROKButtonKey", "OK"},
    {"enUS", "0x169b00kTNDRCancelButtonKey", "Cancel"},

    // The information text of the symbol create and edit dialog, its parts appended in order.
    {"enUS", "0x169b00kTNDRainTBInfoQRCodeMainKey", "QR Code: "},
    {"enUS", "0x169b00kTNDRainTBInfoQRCodeEncodingAutoKey", "automatic mode, "},
    {"enUS", "0x169b00kTNDRainTBInfoQRCodeEncodingByteKey", "byte mode, "},
    {"enUS", "0x169b00kTNDRainTBInfoQRCodeEncodingAlphaKey", "alphanumeric mode, "},
    {"enUS", "0x169b00kTNDRainTBInfoQRCodeEncodingNumericKey", "numeric mode, "},
    {"enUS", "0x169b00kTNDRainTBInfoQRCodeCorrectionAutoKey", "automatic error correction, "},
    {"enUS", "0x169b00kTNDRainTBInfoQRCodeCorrectionLevelLKey", "error correction L, "},
    {"enUS", "0x169b00kTNDRainTBInfoQRCodeCorrectionLevel_M_Key", "error correction M, "},
    {"enUS", "0x169b00kTNDRainTBInfoQRCodeCorrectionLevelQKey", "error correction Q, "},
    {"enUS", "0x169b00kTNDRainTBInfoQRCodeCorrectionLevelHKey", "error correction H, "},
    {"enUS", "0x169b00kTNDRainTBInfoQRCodeVersionPart1Key", "version "},
    {"enUS", "0x169b00kTNDRainTBInfoQRCodeVersionPart2Key", "."},
    {"enUS", "0x169b00kTNDRainTBInfoQRCodeVersionAutoKey", "automatic version."},
    {"enUS", "0x169b00kTNDRainTBInfoDataMatrixMainKey", "Data Matrix: "},
    {"enUS", "0x169b00kTNDRainTBInfoDataMatrixEncodingAutoKey", "automatic encodation, "},
    {"enUS", "0x169b00kTNDRainTBInfoDataMatrixEncodingASCIIKey", "ASCII encodation, "},
    {"enUS", "0x169b00kTNDRainTBInfoDataMatrixEncodingC40Key", "C40 encodation, "},
    {"enUS", "0x169b00kTNDRainTBInfoDataMatrixEncodingTextKey", "Text encodation, "},
    {"enUS", "0x169b00kTNDRainTBInfoDataMatrixEncodingBase256Key", "Base 256 encodation, "},
    {"enUS", "0x169b00kTNDRainTBInfoDataMatrixEncodingHexadecimalKey", "hexadecimal input, "},
    {"enUS", "0x169b00kTNDRainTBInfoDataMatrixFormatNumberPart1Key", "size number "},
    {"enUS", "0x169b00kTNDRainTBInfoDataMatrixFormatNumberPart2Key", "."},
    {"enUS", "0x169b00kTNDRainTBInfoDataMatrixFormatAutoKey", "automatic size."},
    {"enUS", "0x169b00kTNDRainTBInfoPDF417MainKey", "PDF417: "},
    {"enUS", "0x169b00kTNDRainTBInfoPDF417EncodingAutoKey", "automatic compaction, "},
    {"enUS", "0x169b00kTNDRainTBInfoPDF417EncodingBinaryKey", "binary compaction, "},
    {"enUS", "0x169b00kTNDRainTBInfoPDF417EncodingTextKey", "text compaction, "},
    {"enUS", "0x169b00kTNDRainTBInfoPDF417CorrectionPart1Key", "error correction level "},
    {"enUS", "0x169b00kTNDRainTBInfoPDF417CorrectionPart2Key", ", "},
    {"enUS", "0x169b00kTNDRainTBInfoPDF417CorrectionAutoKey", "automatic error correction, "},
    {"enUS", "0x169b00kTNDRainTBInfoPDF417FormatFullKey", "full form, "},
    {"enUS", "0x169b00kTNDRainTBInfoPDF417FormatTruncatedKey", "truncated form, "},
    {"enUS", "0x169b00kTNDRainTBInfoPDF417RowsKey", " rows, "},
    {"enUS", "0x169b00kTNDRainTBInfoPDF417RowsAutoKey", "automatic rows, "},
    {"enUS", "0x169b00kTNDRainTBInfoPDF417ColumnsKey", " columns."},
    {"enUS", "0x169b00kTNDRainTBInfoPDF417ColumnsAutoKey", "automatic columns."},

    // Data templates of the symbol create and edit dialog.
    {"enUS", "0x169b00kTNDRMainTBDialogTemplateMeCardBasicKey", "MECARD:N:Name;TEL:Phone;EMAIL:E-mail;;"},
    {"enUS", "0x169b00kTNDRMainTBDialogTemplateMeCardDetailedKey",
     "MECARD:N:Last,First;ADR:Street,City,Region,Postcode,Country;TEL:Phone;EMAIL:E-mail;URL:Web;NOTE:Note;;"},
    {"enUS", "0x169b00kTNDRMainTBDialogTemplateVCardBasicKey",
     "BEGIN:VCARD\nVERSION:3.0\nN:Last;First\nTEL:Phone\nEMAIL:E-mail\nEND:VCARD"},
    {"enUS", "0x169b00kTNDRMainTBDialogTemplateVCardDetailedKey",
     "BEGIN:VCARD\nVERSION:3.0\nN:Last;First\nORG:Company\nTITLE:Title\nADR:;;Street;City;Region;Postcode;Country\n"
     "TEL;TYPE=WORK:Phone\nEMAIL:E-mail\nURL:Web\nEND:VCARD"},
    {"enUS", "0x169b00kTNDRMainTBDialogTemplateEmailKey", "MATMSG:TO:address@example.com;SUB:Subject;BODY:Message;;"},
    {"enUS", "0x169b00kTNDRMainTBDialogTemplateURLKey", "https://www.example.com/"},
    {"enUS", "0x169b00kTNDRMainTBDialogTemplateTextMessageKey", "SMSTO:Phone:Message"},
    {"enUS", "0x169b00kTNDRMainTBDialogTemplatePostNet2LinksKey", "https://www.example.com/<<Link1>>/<<Link2>>"},
    {"enUS", "0x169b00kTNDRMainTBDialogTemplatePostNetThreeLinksStringKey",
     "https://www.example.com/<<Link1>>/<<Link2>>/<<Link3>>"},
};

const PlugInResources kTindrelDialogResources{.pluginID = kTindrelPluginID, .classes = kClasses, .strings = kStrings,
                                              .views = kViews, .actions = kActions};

}  // namespace

REGISTER_RESOURCE_FRAGMENT(TindrelDialogs, kTindrelDialogResources)
