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
