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
#include "main/dialogs/DialogStatus.h"
#include "main/dialogs/PrefsWorkingCopy.h"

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
// The number of notes fields, the drop-down of the main preferences, the three buttons of the content choice
// (the variable-link report's scope).
constexpr WidgetID kNotesFieldCountWidgetID{0x1DB70F};
constexpr WidgetID kMainPrefsDropDownWidgetID{0x1DB740};
constexpr WidgetID kContentGroupWidgetID{0x1DB741};
constexpr WidgetID kContentTextAndPicturesWidgetID{0x1DB742};
constexpr WidgetID kContentTextOnlyWidgetID{0x1DB743};
constexpr WidgetID kContentPicturesOnlyWidgetID{0x1DB744};
// Labels of the fields that have no check box of their own.
constexpr WidgetID kNoDataLabelWidgetID{0x1DB747};
constexpr WidgetID kEndOfFileLabelWidgetID{0x1DB748};
constexpr WidgetID kStackPadLabelWidgetID{0x1DB749};
constexpr WidgetID kNotesFieldCountLabelWidgetID{0x1DB74A};
constexpr WidgetID kMainPrefsDropDownLabelWidgetID{0x1DB74B};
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

// The switches: a check box each, the field it shows (a byte, or an int16 when byte is null), the faces that show
// it, and whether it is shown but always disabled. Their widget IDs are 0x1DB710 on, in this order; the offset of
// each field follows its row.
struct MainPrefsSwitch {
    PrefsByteAccess byte;
    PrefsInt16Access int16;
    uint32_t faces;
    bool alwaysDisabled;
    const char* labelKey;
};
inline constexpr MainPrefsSwitch kMainPrefsSwitches[] = {
    {&PrefsByteField<&MergePrefsRecord::pictureMergeSwitch>, nullptr,
     kBothFaces, false, "0x1DB400kORVSMainPrefs3124Key"},  // 3124
    {&PrefsByteField<&MergePrefsRecord::reportMissingDefinition>, nullptr,
     kPricingFaceOnly, false, "0x1DB400kORVSMainPrefs3128Key"},  // 3128
    {&PrefsByteField<&MergePrefsRecord::useDocumentDefinition>, nullptr,
     kMergeFaceOnly, false, "0x1DB400kORVSMainPrefs3129Key"},  // 3129
    {&PrefsByteField<&MergePrefsRecord::confirmPlaceholderReplace>, nullptr,
     kPricingFaceOnly, false, "0x1DB400kORVSMainPrefs3131Key"},  // 3131
    {&PrefsByteField<&MergePrefsRecord::pricingKeptOption>, nullptr,
     kPricingFaceOnly, true, "0x1DB400kORVSMainPrefs3132Key"},  // 3132
    {&PrefsByteField<&MergePrefsRecord::trimPlaceholderKeys>, nullptr,
     kBothFaces, false, "0x1DB400kORVSMainPrefs3133Key"},  // 3133
    {&PrefsByteField<&MergePrefsRecord::dataTagAdornments>, nullptr,
     kBothFaces, false, "0x1DB400kORVSMainPrefs3140Key"},  // 3140
    {&PrefsByteField<&MergePrefsRecord::prefixSuffixWithStyleRecord>, nullptr,
     kPricingFaceOnly, false, "0x1DB400kORVSMainPrefs3141Key"},  // 3141
    {&PrefsByteField<&MergePrefsRecord::showMergeProgress>, nullptr,
     kPricingFaceOnly, false, "0x1DB400kORVSMainPrefs3142Key"},  // 3142
    {&PrefsByteField<&MergePrefsRecord::framesFirst>, nullptr,
     kPricingFaceOnly, false, "0x1DB400kORVSMainPrefs3144Key"},  // 3144
    {&PrefsByteField<&MergePrefsRecord::pricingPrefsSwitch>, nullptr,
     kPricingFaceOnly, true, "0x1DB400kORVSMainPrefs3147Key"},  // 3147
    {&PrefsByteField<&MergePrefsRecord::askMissingFileOncePerRun>, nullptr,
     kMergeFaceOnly, false, "0x1DB400kORVSMainPrefs3150Key"},  // 3150
    {&PrefsByteField<&MergePrefsRecord::linkPanelOption>, nullptr,
     kBothFaces, false, "0x1DB400kORVSMainPrefs3151Key"},  // 3151
    {&PrefsByteFieldIn<&MergePrefsRecord::reportList, &ReportListSwitches::keptOption>, nullptr,
     kBothFaces, true, "0x1DB400kORVSMainPrefs3152Key"},  // 3152
    {&PrefsByteField<&MergePrefsRecord::skipOffPageItems>, nullptr,
     kBothFaces, false, "0x1DB400kORVSMainPrefs3156Key"},  // 3156
    {&PrefsByteField<&MergePrefsRecord::textMergeSwitch>, nullptr,
     kPricingFaceOnly, false, "0x1DB400kORVSMainPrefs3158Key"},  // 3158
    {&PrefsByteField<&MergePrefsRecord::dataTagAdornmentSwitch>, nullptr,
     kPricingFaceOnly, false, "0x1DB400kORVSMainPrefs3159Key"},  // 3159
    {&PrefsByteField<&MergePrefsRecord::verifyDataFile>, nullptr,
     kMergeFaceOnly, false, "0x1DB400kORVSMainPrefs9425Key"},  // 9425
    {&PrefsByteField<&MergePrefsRecord::keptOption>, nullptr,
     kBothFaces, true, "0x1DB400kORVSMainPrefs9426Key"},  // 9426
    {&PrefsByteFieldIn<&MergePrefsRecord::linkAndRun, &LinkAndRunSwitches::assignOnListClick>, nullptr,
     kMergeFaceOnly, false, "0x1DB400kORVSMainPrefs9431Key"},  // 9431
    {&PrefsByteFieldIn<&MergePrefsRecord::linkAndRun, &LinkAndRunSwitches::pageSetNumbering>, nullptr,
     kMergeFaceOnly, false, "0x1DB400kORVSMainPrefs9434Key"},  // 9434
    {&PrefsByteFieldIn<&MergePrefsRecord::merge, &MergeSwitches::reportedOption>, nullptr,
     kBothFaces, false, "0x1DB400kORVSMainPrefs19856Key"},  // 19856
    {&PrefsByteFieldIn<&MergePrefsRecord::merge, &MergeSwitches::noDataForBlankRecords>, nullptr,
     kMergeFaceOnly, false, "0x1DB400kORVSMainPrefs19857Key"},  // 19857
    {&PrefsByteField<&MergePrefsRecord::keptMainSwitch>, nullptr,
     kBothFaces, false, "0x1DB400kORVSMainPrefs19880Key"},  // 19880
    {&PrefsByteFieldIn<&MergePrefsRecord::documentWalk, &DocumentWalkSwitches::walkPlacedItems>, nullptr,
     kBothFaces, false, "0x1DB400kORVSMainPrefs19881Key"},  // 19881
    {&PrefsByteFieldIn<&MergePrefsRecord::documentWalk, &DocumentWalkSwitches::groupedPictureImport>, nullptr,
     kBothFaces, false, "0x1DB400kORVSMainPrefs19882Key"},  // 19882
    {&PrefsByteFieldIn<&MergePrefsRecord::documentWalk, &DocumentWalkSwitches::mergeGroupedPictureLinks>, nullptr,
     kBothFaces, false, "0x1DB400kORVSMainPrefs19883Key"},  // 19883
    {&PrefsByteFieldIn<&MergePrefsRecord::documentWalk, &DocumentWalkSwitches::previewTagFileText>, nullptr,
     kBothFaces, false, "0x1DB400kORVSMainPrefs19884Key"},  // 19884
    {&PrefsByteField<&MergePrefsRecord::missingFileQuestionSwitch>, nullptr,
     kMergeFaceOnly, false, "0x1DB400kORVSMainPrefs19885Key"},  // 19885
    {&PrefsByteField<&MergePrefsRecord::oversetReportOn>, nullptr,
     kMergeFaceOnly, false, "0x1DB400kORVSMainPrefs20428Key"},  // 20428
    {&PrefsByteField<&MergePrefsRecord::linkPanelButtonLayout>, nullptr,
     kPricingFaceOnly, false, "0x1DB400kORVSMainPrefs20437Key"},  // 20437
    {&PrefsByteField<&MergePrefsRecord::trimFieldSpaces>, nullptr,
     kBothFaces, false, "0x1DB400kORVSMainPrefs20448Key"},  // 20448
    {&PrefsByteFieldIn<&MergePrefsRecord::display, &DisplaySwitches::fieldListsByNumber>, nullptr,
     kBothFaces, false, "0x1DB400kORVSMainPrefs20451Key"},  // 20451
    {nullptr, &PrefsInt16Field<&MergePrefsRecord::runWalkScope>,
     kPricingFaceOnly, false, "0x1DB400kORVSMainPrefs20474Key"},  // 20474
    {&PrefsByteFieldIn<&MergePrefsRecord::layers, &LayerSwitches::skipHiddenLayers>, nullptr,
     kPricingFaceOnly, false, "0x1DB400kORVSMainPrefs20546Key"},  // 20546
    {&PrefsByteFieldIn<&MergePrefsRecord::searchKey, &SearchKeySwitches::askForSearchKey>, nullptr,
     kMergeFaceOnly, false, "0x1DB400kORVSMainPrefs23360Key"},  // 23360
    {&PrefsByteField<&MergePrefsRecord::recordDuplicationOn>, nullptr,
     kMergeFaceOnly, false, "0x1DB400kORVSMainPrefs27440Key"},  // 27440
};
constexpr int kMainPrefsSwitchCount = static_cast<int>(std::size(kMainPrefsSwitches));

// Opens the dialog on an opening dialog's working copy of the preferences (nothing without one), as the report
// options and batch process dialogs' Preferences buttons do.
void RunMainPrefsDialogOn(MergePrefsRecord* working);
constexpr WidgetID MainPrefsSwitchWidgetID(int index) { return WidgetID(0x1DB710u + static_cast<uint32_t>(index)); }
// The widget of the switch that shows the byte (or the int16) of the record; 0 when none shows it.
WidgetID MainPrefsSwitchWidgetIDOf(MergePrefsRecord& record, const void* field);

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

constexpr const char* kRestoreDefaultsQuestionKey = "0x1B9C00kORVSMainPrefsConfirmRestoreDefaultsKey";
constexpr const char* kAboutTextKey = "0x1B9B00kORVSAboutBoxStringKey";
