// The record definitions dialog: the record definitions of the current set in a list, one of them current, with
// buttons that create, duplicate, rename and delete definitions, import and export DDF files, choose the data
// file, and open the record definition editor. Every button applies its change to the set at once; OK and
// Cancel only decide which definition stays current (Cancel goes back to the one current at opening, or the
// first of the set when that one was deleted or renamed meanwhile). The dialog's changed flag is ORed into the
// opener's (DialogGlobals::recordDefinitionsOpenerFlag) when it closes.
//
// While the preferences always use each document's own record definition (3129), the current definition is the
// default-named one: the list snaps back to it and the buttons that add, rename or delete are disabled.
#pragma once

#include <cstdint>

#include "host/base/IDs.h"
#include "host/ui/ITip.h"
#include "main/dialogs/DialogStatus.h"

struct RecordDefinition;

constexpr int32_t kRecordDefinitionsDialogRsrc = 252;
constexpr ClassID kRecordDefinitionsDialogBoss{0x1B9EC4};
constexpr ImplementationID kRecordDefinitionsDialogControllerImpl{0x1B9EC4};
constexpr ImplementationID kRecordDefinitionsDialogObserverImpl{0x1B9EC5};
constexpr WidgetID kRecordDefinitionsDialogWidgetID{0x1B9B5F};

constexpr WidgetID kDefinitionListWidgetID{0x1B9B60};
constexpr WidgetID kDefinitionModeTextWidgetID{0x1B9B62};
constexpr WidgetID kDefinitionStatusTextWidgetID{0x1B9B63};
constexpr WidgetID kDefinitionSourceTextWidgetID{0x1B9B64};
constexpr WidgetID kDuplicateDefinitionWidgetID{0x1B9B56};
constexpr WidgetID kDeleteDefinitionWidgetID{0x1B9B57};
constexpr WidgetID kNewDefinitionWidgetID{0x1B9B58};
constexpr WidgetID kRenameDefinitionWidgetID{0x1B9B59};
constexpr WidgetID kEditDefinitionWidgetID{0x1B9B5A};
constexpr WidgetID kSetUpDataSourceWidgetID{0x1B9B5B};
constexpr WidgetID kSelectDataFileWidgetID{0x1B9B5C};
constexpr WidgetID kImportDefinitionsWidgetID{0x1B9B5D};
constexpr WidgetID kExportDefinitionsWidgetID{0x1B9B5E};

// Texts the dialog shows.
constexpr const char* kNoneTextKey = "0x1B9E00kORVSDefaultNoneString";
constexpr const char* kCantDeleteDefaultKey = "0x1B9B00kORVSCantDeleteDefaultDDFMessageKey";
constexpr const char* kCantRenameDefaultKey = "0x1B9B00kORVSCantRenameDefaultDDFMessageKey";
constexpr const char* kAlwaysUseDocumentDefinitionKey = "0x1B9B00kORVSChangeAlwaysUseDocDDFPrefMsgKey";
constexpr const char* kImportDefinitionsTitleKey = "0x1B9B00kORVSDbDefsImportDDFDialogTitleKey";

// The defaults of a new record definition, on top of a cleared one: data file, the character set detected,
// tab-delimited with "," as custom delimiter, a text qualifier detected from the data, line ends detected, the
// key field's letter case counting.
void SetNewRecordDefinitionDefaults(RecordDefinition& definition);

// The tip of the static text that shows the data file: the current definition's data file path, the "none"
// text when it has no data file, and no tip when there is no current definition.
constexpr ImplementationID kDataFilePathTipImpl{0x1B9EC6};
constexpr ClassID kDataFilePathTextWithTipWidgetBoss{0x1B9EC6};
class ORVSDataFilePathStaticTextWidgetTip : public AbstractTip {
public:
    explicit ORVSDataFilePathStaticTextWidgetTip(IPMUnknown* boss) : AbstractTip(boss) {}
    PMString GetTipText(const PMPoint& mouseLocation) override;
};
