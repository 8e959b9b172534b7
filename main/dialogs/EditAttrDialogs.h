// The rule dialogs of action frames (317) and variable tables (316): one criterion (its kind and, for a contains
// criterion, the compare string) and one action (its kind). The opener fills the dialog's exchange area
// (DialogGlobals::actionFrameAttr or varTableAttr) with the record's lists and the create flag, opens the dialog
// and, when it was not cancelled, writes the lists back as the item's record; the dialog never touches the
// document. A store-defaults button keeps the shown rule in the preferences as the rule a new one starts from;
// it reaches the preferences file only with OK.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/base/IDs.h"

struct EditAttrExchange;

constexpr int32_t kVarTableEditAttrDialogRsrc = 316;
constexpr int32_t kActionFrameEditAttrDialogRsrc = 317;

constexpr ClassID kVarTableEditAttrDialogBoss{0x1B9B42};
constexpr ImplementationID kVarTableEditAttrDialogControllerImpl{0x1B9B42};
constexpr ImplementationID kVarTableEditAttrDialogObserverImpl{0x1B9B43};
constexpr ClassID kActionFrameEditAttrDialogBoss{0x1B9B44};
constexpr ImplementationID kActionFrameEditAttrDialogControllerImpl{0x1B9B44};
constexpr ImplementationID kActionFrameEditAttrDialogObserverImpl{0x1B9B45};

constexpr WidgetID kVarTableEditAttrDialogWidgetID{0x1DB440};
constexpr WidgetID kVarTableCriterionListWidgetID{0x1DB441};
constexpr WidgetID kVarTableCompareStringWidgetID{0x1DB442};
constexpr WidgetID kVarTableActionListWidgetID{0x1DB444};
constexpr WidgetID kVarTableStoreDefaultsWidgetID{0x1DB445};
constexpr WidgetID kActionFrameEditAttrDialogWidgetID{0x1DB44A};
constexpr WidgetID kActionFrameCriterionListWidgetID{0x1DB44B};
constexpr WidgetID kActionFrameCompareStringWidgetID{0x1DB44C};
constexpr WidgetID kActionFrameActionListWidgetID{0x1DB44E};
constexpr WidgetID kActionFrameStoreDefaultsWidgetID{0x1DB44F};

// Each dialog keeps the defaults of a new rule in the merge preferences (AttrRuleDefaults: variableTableRuleDefaults,
// actionFrameRuleDefaults).

constexpr const char* kActionFrameCreateTitleKey = "0x1B9E00kORVSActionFrameEditAttrCreateAttrDialogTitleKeyy";
constexpr const char* kActionFrameEditTitleKey = "0x1B9E00kORVSActionFrameEditAttrEditAttrDialogTitleKeyy";
constexpr const char* kActionFrameMissingCompareStringKey =
    "0x1B9E00kORVSActionFrameEditAttrDialogMissingCompareStringMsgKey";
constexpr const char* kVarTableCreateTitleKey = "0x1B9E00kORVSVarTableEditAttrCreateAttrDialogTitleKeyy";
constexpr const char* kVarTableEditTitleKey = "0x1B9E00kORVSVarTableEditAttrEditAttrDialogTitleKeyy";
constexpr const char* kVarTableMissingCompareStringKey = "0x1B9E00kORVSVarTableEditAttrDialogMissingCompareStringMsgKey";
