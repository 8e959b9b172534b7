// Lumenfield's plug-in ID and the 24-bit prefix from which it numbers its classes, interfaces, implementations,
// widgets and string keys, and the widget IDs that its code addresses.
#pragma once

#include <cstdint>

#include "host/base/IDs.h"

constexpr uint32_t kLumenfieldPrefix = 0x1B9B00;
constexpr PluginID kLumenfieldPluginID{kLumenfieldPrefix};

// ---- Widgets of the variable-link panel
// The panel's palette and the widgets inside it, named by what they are for. Most share the ID range of the
// plug-in's classes (each space is its own type); the preview-run button comes from the second range 0x1DB400.
constexpr WidgetID kVarLinkPanelWidgetID{0x1DB4F0};  // the palette resource's ID

// Common to both product modes.
constexpr WidgetID kVarLinkKeyLabelWidgetID{0x1B9B01};
constexpr WidgetID kVarLinkKeyFieldWidgetID{0x1B9B02};
constexpr WidgetID kVarLinkLinkLabelWidgetID{0x1B9B03};
constexpr WidgetID kVarLinkLinkPopupWidgetID{0x1B9B04};
constexpr WidgetID kVarLinkStylePopupWidgetID{0x1B9B08};  // the style record (price style)
constexpr WidgetID kVarLinkLockCheckBoxWidgetID{0x1B9B09};
constexpr WidgetID kVarLinkLockIconWidgetID{0x1B9B0A};
constexpr WidgetID kVarLinkPreviousLinkButtonWidgetID{0x1B9B0C};
constexpr WidgetID kVarLinkNextLinkButtonWidgetID{0x1B9B0D};
constexpr WidgetID kVarLinkRemoveButtonWidgetID{0x1B9B0E};
constexpr WidgetID kVarLinkAssignButtonWidgetID{0x1B9B0F};
constexpr WidgetID kVarLinkDefinitionLabelWidgetID{0x1B9B10};  // the caption before the definition's title
constexpr WidgetID kVarLinkDefinitionTitleWidgetID{0x1B9B11};  // the current record definition's name
constexpr WidgetID kVarLinkEditLinksButtonWidgetID{0x1B9B1B};
constexpr WidgetID kVarLinkEditPriceStylesButtonWidgetID{0x1B9B1D};
constexpr WidgetID kVarLinkEditDefinitionsButtonWidgetID{0x1B9B1E};
constexpr WidgetID kVarLinkReloadButtonWidgetID{0x1B9BE4};  // hidden; pressed by the idle task to reload
constexpr WidgetID kVarLinkRulesButtonWidgetID{0x1B9BE9};   // makes the chosen rule set current
constexpr WidgetID kVarLinkRuleLabelWidgetID{0x1B9BEA};
constexpr WidgetID kVarLinkRulePopupWidgetID{0x1B9BEB};
constexpr WidgetID kVarLinkUpperSeparatorWidgetID{0x1B9C19};   // the lines around the colour samples
constexpr WidgetID kVarLinkLowerSeparatorWidgetID{0x1B9C1A};
constexpr WidgetID kVarLinkUpperColourSampleWidgetID{0x1B9E96};  // the link's colour
constexpr WidgetID kVarLinkLowerColourSampleWidgetID{0x1B9E97};

// The pricing mode's own.
constexpr WidgetID kVarLinkSearchCriteriaLabelWidgetID{0x1B9B05};
constexpr WidgetID kVarLinkSearchCriteriaPopupWidgetID{0x1B9B06};
constexpr WidgetID kVarLinkStyleLabelWidgetID{0x1B9B07};
constexpr WidgetID kVarLinkPullButtonWidgetID{0x1B9B0B};  // merges the current record into the selection
constexpr WidgetID kVarLinkMOrAuxKeysLabelWidgetID{0x1B9B12};
constexpr WidgetID kVarLinkMOrAuxKeysPopupWidgetID{0x1B9B13};  // item 0 shows m1, item 1 the aux keys
constexpr WidgetID kVarLinkM1FieldWidgetID{0x1B9B14};
constexpr WidgetID kVarLinkM2LabelWidgetID{0x1B9B15};
constexpr WidgetID kVarLinkM2FieldWidgetID{0x1B9B16};
constexpr WidgetID kVarLinkM3LabelWidgetID{0x1B9B17};
constexpr WidgetID kVarLinkM3FieldWidgetID{0x1B9B18};
constexpr WidgetID kVarLinkAuxKeysFieldWidgetID{0x1B9B19};
constexpr WidgetID kVarLinkLayout1GroupWidgetID{0x1B9B1A};  // shown for the pricing panel's layout 1
constexpr WidgetID kVarLinkEditSearchCriteriaButtonWidgetID{0x1B9B1C};
constexpr WidgetID kVarLinkSelectionKindButtonWidgetID{0x1B9B1F};  // toggles the sequence mode
constexpr WidgetID kVarLinkFirstColumnLabelWidgetID{0x1B9B20};
constexpr WidgetID kVarLinkFirstColumnPopupWidgetID{0x1B9B21};
constexpr WidgetID kVarLinkSecondColumnLabelWidgetID{0x1B9B22};
constexpr WidgetID kVarLinkSecondColumnPopupWidgetID{0x1B9B23};
constexpr WidgetID kVarLinkSequenceOperationLabelWidgetID{0x1B9B24};
constexpr WidgetID kVarLinkSequenceOperationPopupWidgetID{0x1B9B25};
constexpr WidgetID kVarLinkSequencePrefsButtonWidgetID{0x1B9B26};
constexpr WidgetID kVarLinkPasteM2ButtonWidgetID{0x1B9B28};
constexpr WidgetID kVarLinkPasteM3ButtonWidgetID{0x1B9B29};
constexpr WidgetID kVarLinkPasteKeyButtonWidgetID{0x1B9BE5};
constexpr WidgetID kVarLinkPasteM1ButtonWidgetID{0x1B9BE6};
constexpr WidgetID kVarLinkPasteAuxKeysButtonWidgetID{0x1B9BE7};
// Two lines of the pricing form that the layout only shows and hides, numbered beside the merge mode's list
// separators.
constexpr WidgetID kVarLinkPricingSeparator1WidgetID{0x1B9C1B};
constexpr WidgetID kVarLinkPricingSeparator2WidgetID{0x1B9CA0};

// The merge mode's own.
constexpr WidgetID kVarLinkStyleCaptionWidgetID{0x1B9B2C};
constexpr WidgetID kVarLinkRunButtonWidgetID{0x1B9BE8};
constexpr WidgetID kVarLinkLinkListSeparatorWidgetID{0x1B9C1C};  // the line above the list of links
constexpr WidgetID kVarLinkRuleListSeparatorWidgetID{0x1B9CA1};  // ... and above the list of rule sets
constexpr WidgetID kVarLinkExpandButtonWidgetID{0x1B9E8F};
constexpr WidgetID kVarLinkLinkListCaptionWidgetID{0x1B9E90};
constexpr WidgetID kVarLinkRuleListCaptionWidgetID{0x1B9E91};
constexpr WidgetID kVarLinkLinkListWidgetID{0x1B9E92};  // the links; a drag source
constexpr WidgetID kVarLinkRuleListWidgetID{0x1B9E95};  // the rule sets; a drag source
constexpr WidgetID kVarLinkPreviewRunButtonWidgetID{0x1DB473};

// Widgets that only the dialog resources name: the labels beside the fields, and the helper dialogs' roots.
constexpr WidgetID kHelperGetNameDialogWidgetID{0x1B9B65};
constexpr WidgetID kHelperProgressDialogWidgetID{0x1B9C4D};
constexpr WidgetID kHelperModalAlertDialogWidgetID{0x1B9CBF};
constexpr WidgetID kMagicKeyLabelWidgetID{0x1B9E24};
constexpr WidgetID kSequenceScopeLabelWidgetID{0x1B9EC3};
constexpr WidgetID kSequenceOrderLabelWidgetID{0x1B9EC8};
constexpr WidgetID kSequenceModeLabelWidgetID{0x1B9ECA};
constexpr WidgetID kSequenceStartLabelWidgetID{0x1B9ECE};
constexpr WidgetID kSequenceIncrementLabelWidgetID{0x1B9ED0};
constexpr WidgetID kSequenceGridSizeLabelWidgetID{0x1B9ED9};
constexpr WidgetID kVerifyDataFileSourceLabelWidgetID{0x1DB405};
constexpr WidgetID kEditAttrVarTableActionLabelWidgetID{0x1DB443};
constexpr WidgetID kEditAttrVarTableCriterionLabelWidgetID{0x1DB446};
constexpr WidgetID kEditAttrVarTableCompareLabelWidgetID{0x1DB447};
constexpr WidgetID kEditAttrFrameActionLabelWidgetID{0x1DB44D};
constexpr WidgetID kEditAttrFrameCriterionLabelWidgetID{0x1DB450};
constexpr WidgetID kEditAttrFrameCompareLabelWidgetID{0x1DB451};
constexpr WidgetID kNumberingStartLabelWidgetID{0x1DB60A};
constexpr WidgetID kNumberingEndLabelWidgetID{0x1DB60B};
constexpr WidgetID kNumberingPrefixLabelWidgetID{0x1DB60C};
constexpr WidgetID kNumberingSuffixLabelWidgetID{0x1DB60D};
constexpr WidgetID kNumberingWidthLabelWidgetID{0x1DB60E};
constexpr WidgetID kNumberingPadLabelWidgetID{0x1DB60F};
constexpr WidgetID kErrorPrefsOversetLabelWidgetID{0x1DB645};
constexpr WidgetID kErrorPrefsMissingPictureLabelWidgetID{0x1DB646};
constexpr WidgetID kPicSearchDefinitionLabelWidgetID{0x1DB675};
constexpr WidgetID kPicSearchFolderLabelWidgetID{0x1DB676};
constexpr WidgetID kExportSeparatorLabelWidgetID{0x1DB67F};
constexpr WidgetID kKeyTextColumnCountLabelWidgetID{0x1DB69D};
constexpr WidgetID kPDFPlaceCropLabelWidgetID{0x1DB6A3};
constexpr WidgetID kPDFPageNumberLabelWidgetID{0x1DB6B6};
constexpr WidgetID kPDFPageCropLabelWidgetID{0x1DB6B7};
constexpr WidgetID kRangeTextLabelWidgetID{0x1DB797};
constexpr WidgetID kRangeLinkLabelWidgetID{0x1DB798};
constexpr WidgetID kDuplicationCopiesLabelWidgetID{0x1DB7D4};
constexpr WidgetID kLabelSortSheetLabelWidgetID{0x1DB7E7};
constexpr WidgetID kLabelSortSequenceLabelWidgetID{0x1DB7E8};
