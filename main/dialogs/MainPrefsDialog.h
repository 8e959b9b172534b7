// The main preferences dialog: the substitute texts a merge writes in place of missing or failed data, the
// merge and display switches, the product mode, and the buttons that open the preference sub-dialogs on its
// working copy.
//
// It has two faces, chosen by the product mode when it opens: merge mode shows the data-merge settings,
// pricing mode the pricing settings (and a drop-down that chooses which of the two sets of substitute texts the
// fields show). Widgets of the other face are hidden and disabled and keep the values the dialog filled in, so
// OK writes those fields back unchanged.
//
// Hand-over (DialogGlobals): the opener may hand its own working copy of the preferences
// (mainPrefsSourceRecord) and the address of its changed flag (mainPrefsChangeFlag); the menu enables the
// product-mode choice (mainPrefsModeChoiceEnabled). OK writes the working copy over the session's record,
// saves it and copies it into the opener's record; when the dialog closes after OK, 1 is ORed into the opener's
// flag; both pointers are cleared whenever it closes. The text set shown (mainPrefsTextSet) is kept between
// openings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>

#include "host/base/IDs.h"

constexpr int32_t kMainPrefsDialogRsrc = 251;
constexpr ClassID kMainPrefsDialogBoss{0x1B9EAE};
constexpr ImplementationID kMainPrefsDialogControllerImpl{0x1B9EAE};
constexpr ImplementationID kMainPrefsDialogObserverImpl{0x1B9EAF};
constexpr WidgetID kMainPrefsDialogWidgetID{0x1DB700};

// The faces, and the size of the dialog in each.
constexpr int kMergeFace = 0;
constexpr int kPricingFace = 1;
constexpr uint32_t kMergeFaceOnly = 1u << kMergeFace;
constexpr uint32_t kPricingFaceOnly = 1u << kPricingFace;
constexpr uint32_t kBothFaces = kMergeFaceOnly | kPricingFaceOnly;
constexpr double kMainPrefsWidth = 668;
constexpr double kMainPrefsMergeHeight = 439;
constexpr double kMainPrefsPricingHeight = 459;

// Substitute texts: flags and texts of the no-data, no-match, bad-tag and missing-item entries, the end-of-file
// and stack-pad texts, and the drop-down of the text set (pricing face).
constexpr WidgetID kNoDataFlagWidgetID{0x1DB701};
constexpr WidgetID kNoDataTextWidgetID{0x1DB702};
constexpr WidgetID kNoMatchFlagWidgetID{0x1DB703};
constexpr WidgetID kNoMatchTextWidgetID{0x1DB704};
constexpr WidgetID kBadTagFlagWidgetID{0x1DB705};
constexpr WidgetID kBadTagTextWidgetID{0x1DB706};
constexpr WidgetID kMissingItemFlagWidgetID{0x1DB707};
constexpr WidgetID kMissingItemTextWidgetID{0x1DB708};
constexpr WidgetID kEndOfFileTextWidgetID{0x1DB709};
constexpr WidgetID kStackPadTextWidgetID{0x1DB70A};
constexpr WidgetID kTextSetWidgetID{0x1DB70B};
constexpr WidgetID kTextSetLabelWidgetID{0x1DB70C};
constexpr WidgetID kSubstituteGroupTitleWidgetID{0x1DB70D};
constexpr WidgetID kLinkGroupTitleWidgetID{0x1DB70E};
// The number of notes fields (3136), the drop-down at 3148, the three buttons of the content choice (20476).
constexpr WidgetID kNotesFieldCountWidgetID{0x1DB70F};
constexpr WidgetID kSetting3148WidgetID{0x1DB740};
constexpr WidgetID kContentGroupWidgetID{0x1DB741};
constexpr WidgetID kContentTextAndPicturesWidgetID{0x1DB742};
constexpr WidgetID kContentTextOnlyWidgetID{0x1DB743};
constexpr WidgetID kContentPicturesOnlyWidgetID{0x1DB744};
// Labels of the fields that have no check box of their own.
constexpr WidgetID kNoDataLabelWidgetID{0x1DB747};
constexpr WidgetID kEndOfFileLabelWidgetID{0x1DB748};
constexpr WidgetID kStackPadLabelWidgetID{0x1DB749};
constexpr WidgetID kNotesFieldCountLabelWidgetID{0x1DB74A};
constexpr WidgetID kSetting3148LabelWidgetID{0x1DB74B};
// The product mode.
constexpr WidgetID kProductModeWidgetID{0x1DB745};
constexpr WidgetID kProductModeLabelWidgetID{0x1DB746};
// Buttons.
constexpr WidgetID kAboutButtonWidgetID{0x1DB750};
constexpr WidgetID kKeyTextButtonWidgetID{0x1DB751};
constexpr WidgetID kReportExportButtonWidgetID{0x1DB752};
constexpr WidgetID kSearchPathsButtonWidgetID{0x1DB753};
constexpr WidgetID kErrorHandlingButtonWidgetID{0x1DB754};
constexpr WidgetID kOutputButtonWidgetID{0x1DB755};
constexpr WidgetID kPDFPlacingButtonWidgetID{0x1DB756};
constexpr WidgetID kRestoreDefaultsButtonWidgetID{0x1DB757};

// The switches: a check box each (20474 is an int16 stored as 0 or 1), the faces that show it, and whether it
// is shown but always disabled. Their widget IDs are 0x1DB710 on, in this order.
struct MainPrefsSwitch {
    uint16_t offset;
    uint32_t faces;
    bool alwaysDisabled;
    bool int16Field;
    const char* labelKey;
};
inline constexpr MainPrefsSwitch kMainPrefsSwitches[] = {
    {3124, kBothFaces, false, false, "0x1DB400kORVSMainPrefs3124Key"},
    {3128, kPricingFaceOnly, false, false, "0x1DB400kORVSMainPrefs3128Key"},
    {3129, kMergeFaceOnly, false, false, "0x1DB400kORVSMainPrefs3129Key"},
    {3131, kPricingFaceOnly, false, false, "0x1DB400kORVSMainPrefs3131Key"},
    {3132, kPricingFaceOnly, true, false, "0x1DB400kORVSMainPrefs3132Key"},
    {3133, kBothFaces, false, false, "0x1DB400kORVSMainPrefs3133Key"},
    {3140, kBothFaces, false, false, "0x1DB400kORVSMainPrefs3140Key"},
    {3141, kPricingFaceOnly, false, false, "0x1DB400kORVSMainPrefs3141Key"},
    {3142, kPricingFaceOnly, false, false, "0x1DB400kORVSMainPrefs3142Key"},
    {3144, kPricingFaceOnly, false, false, "0x1DB400kORVSMainPrefs3144Key"},
    {3147, kPricingFaceOnly, true, false, "0x1DB400kORVSMainPrefs3147Key"},
    {3150, kMergeFaceOnly, false, false, "0x1DB400kORVSMainPrefs3150Key"},
    {3151, kBothFaces, false, false, "0x1DB400kORVSMainPrefs3151Key"},
    {3152, kBothFaces, true, false, "0x1DB400kORVSMainPrefs3152Key"},
    {3156, kBothFaces, false, false, "0x1DB400kORVSMainPrefs3156Key"},
    {3158, kPricingFaceOnly, false, false, "0x1DB400kORVSMainPrefs3158Key"},
    {3159, kPricingFaceOnly, false, false, "0x1DB400kORVSMainPrefs3159Key"},
    {9425, kMergeFaceOnly, false, false, "0x1DB400kORVSMainPrefs9425Key"},
    {9426, kBothFaces, true, false, "0x1DB400kORVSMainPrefs9426Key"},
    {9431, kMergeFaceOnly, false, false, "0x1DB400kORVSMainPrefs9431Key"},
    {9434, kMergeFaceOnly, false, false, "0x1DB400kORVSMainPrefs9434Key"},
    {19856, kBothFaces, false, false, "0x1DB400kORVSMainPrefs19856Key"},
    {19857, kMergeFaceOnly, false, false, "0x1DB400kORVSMainPrefs19857Key"},
    {19880, kBothFaces, false, false, "0x1DB400kORVSMainPrefs19880Key"},
    {19881, kBothFaces, false, false, "0x1DB400kORVSMainPrefs19881Key"},
    {19882, kBothFaces, false, false, "0x1DB400kORVSMainPrefs19882Key"},
    {19883, kBothFaces, false, false, "0x1DB400kORVSMainPrefs19883Key"},
    {19884, kBothFaces, false, false, "0x1DB400kORVSMainPrefs19884Key"},
    {19885, kMergeFaceOnly, false, false, "0x1DB400kORVSMainPrefs19885Key"},
    {20428, kMergeFaceOnly, false, false, "0x1DB400kORVSMainPrefs20428Key"},
    {20437, kPricingFaceOnly, false, false, "0x1DB400kORVSMainPrefs20437Key"},
    {20448, kBothFaces, false, false, "0x1DB400kORVSMainPrefs20448Key"},
    {20451, kBothFaces, false, false, "0x1DB400kORVSMainPrefs20451Key"},
    {20474, kPricingFaceOnly, false, true, "0x1DB400kORVSMainPrefs20474Key"},
    {20546, kPricingFaceOnly, false, false, "0x1DB400kORVSMainPrefs20546Key"},
    {23360, kMergeFaceOnly, false, false, "0x1DB400kORVSMainPrefs23360Key"},
    {27440, kMergeFaceOnly, false, false, "0x1DB400kORVSMainPrefs27440Key"},
};
constexpr int kMainPrefsSwitchCount = static_cast<int>(std::size(kMainPrefsSwitches));
constexpr WidgetID MainPrefsSwitchWidgetID(int index) { return WidgetID(0x1DB710u + static_cast<uint32_t>(index)); }
// The widget of the switch at that offset; 0 when it has none.
WidgetID MainPrefsSwitchWidgetIDAt(size_t offset);

// Where a switch stands in a face: the switches of the face fill two columns on the right, row by row, in the
// order of the table (left, top, right, bottom). The frame of a switch the face does not show is empty.
struct MainPrefsFrame {
    double left = 0, top = 0, right = 0, bottom = 0;
};
constexpr MainPrefsFrame MainPrefsSwitchFrame(int index, int face)
{
    const uint32_t bit = 1u << face;
    if ((kMainPrefsSwitches[index].faces & bit) == 0) return {};
    int place = 0;
    for (int i = 0; i < index; ++i)
        if (kMainPrefsSwitches[i].faces & bit) ++place;
    const double left = 250 + (place % 2) * 208;
    const double top = 30 + (place / 2) * 18;
    return {left, top, left + 204, top + 16};
}

// Byte offsets the dialog reads besides its fields.
constexpr size_t kUseDocumentDefinitionsOffset = 3129;
constexpr size_t kWarnMissingPictureOffset = 3124;
constexpr size_t kNotesFieldCountOffset = 3136;
constexpr size_t kSetting3148Offset = 3148;
constexpr size_t kContentChoiceOffset = 20476;
constexpr size_t kLinkPanelLayoutOffset = 20437;
constexpr size_t kSearchKeyFlagOffset = 23360;

constexpr int16_t kEmptyNoDataError = 349;
constexpr const char* kRestoreDefaultsQuestionKey = "0x1B9C00kORVSMainPrefsConfirmRestoreDefaultsKey";
constexpr const char* kAboutTextKey = "0x1B9B00kORVSAboutBoxStringKey";
