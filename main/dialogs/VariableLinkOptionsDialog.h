// The variable-link options dialog: further options of one variable link while the variable links dialog edits
// it — its magic key (a kind and a text), its shared flag, its PDF export type and its notes text, into which
// fixed texts and field markers can be inserted at the caret. The opener hands the link record it edits
// (DialogGlobals::variableLinkOptionsRecord), the address of its changed flag and, for the pricing face, whether
// the shared box is offered (variableLinkOptionsSharedEnabled). OK writes the fields into the record and ORs 1
// into the opener's flag; Cancel changes nothing.
#pragma once

#include <cstdint>

#include "host/base/IDs.h"

constexpr int32_t kVariableLinkOptionsDialogRsrc = 291;
constexpr ClassID kVariableLinkOptionsDialogBoss{0x1B9EBA};
constexpr ImplementationID kVariableLinkOptionsDialogControllerImpl{0x1B9EBA};
constexpr ImplementationID kVariableLinkOptionsDialogObserverImpl{0x1B9EBB};
constexpr WidgetID kVariableLinkOptionsDialogWidgetID{0x1B9E22};

constexpr WidgetID kMagicKeyGroupWidgetID{0x1B9E23};
constexpr WidgetID kMagicKeyKindWidgetID{0x1B9E25};   // five entries for the kinds 0, 1, 3, 5, 6
constexpr WidgetID kMagicKeyTextWidgetID{0x1B9E26};
constexpr WidgetID kLinkOptionsWidget3WidgetID{0x1B9EF3};
constexpr WidgetID kSharedCompanionWidgetID{0x1B9EF4};
constexpr WidgetID kLinkOptionsWidget5WidgetID{0x1B9EF5};
constexpr WidgetID kSharedWidgetID{0x1B9EF8};
constexpr WidgetID kPDFExportTypeWidgetID{0x1B9EFB};   // types 0 to 2
constexpr WidgetID kNotesWidgetID{0x1B9EFD};
constexpr WidgetID kFixedInsertionsWidgetID{0x1B9EFE};
constexpr WidgetID kFieldInsertionsWidgetID{0x1B9EFF};

constexpr const char* kFieldInsertionsFirstItemKey = "0x1B9B00kORVSVariableLinkOptionsPDFExportVariableLinkPopupItem1Key";
