// The field names dialog: the names of the current record definition's fields, one row per field number (row
// i is field i + 1; a field without a name is an empty row), which the user adds, inserts, deletes, renames and
// clears; and the rebuild of the definition's variable links as one link per named field. The rows are the only
// editing state until OK stores them (empty rows leave their number without a name). On OK the editor learns
// whether the rows were edited (DialogGlobals::fieldNamesEdited); the dialog's changed flag (set by a link
// rebuild, which is stored at once) is ORed into the opener's (fieldNamesOpenerFlag).
#pragma once

#include <cstdint>

#include "host/base/IDs.h"
#include "host/base/PMString.h"
#include "main/dialogs/DialogStatus.h"

constexpr int32_t kFieldNamesDialogRsrc = 255;
constexpr int32_t kFieldNameRowRsrc = 1141;
constexpr ClassID kFieldNamesDialogBoss{0x1B9D6C};
constexpr ImplementationID kFieldNamesDialogControllerImpl{0x1B9D6C};
constexpr ImplementationID kFieldNamesDialogObserverImpl{0x1B9D6D};
constexpr WidgetID kFieldNamesDialogWidgetID{0x1B9E5E};

constexpr WidgetID kFieldNamesPanelWidgetID{0x1B9E5F};
constexpr WidgetID kFieldNamesListWidgetID{0x1B9E6B};
constexpr WidgetID kFieldNameRowWidgetID{0x1B9E6F};
constexpr WidgetID kFieldNumberCellWidgetID{0x1B9E70};
constexpr WidgetID kFieldNameCellWidgetID{0x1B9E71};
constexpr WidgetID kRemoveAllNamesWidgetID{0x1B9E60};
constexpr WidgetID kAddNameWidgetID{0x1B9E61};
constexpr WidgetID kDeleteNameWidgetID{0x1B9E62};
constexpr WidgetID kInsertNameWidgetID{0x1B9E63};
constexpr WidgetID kRenameNameWidgetID{0x1B9E64};
constexpr WidgetID kMakeLinksWidgetID{0x1B9E65};
constexpr WidgetID kLetterLabelsWidgetID{0x1B9E66};
constexpr WidgetID kFieldNamesCountWidgetID{0x1B9E6A};
constexpr WidgetID kFieldNamesDefinitionWidgetID{0x1B9E6D};

constexpr const char* kRenameFieldTitleKey = "0x1B9B00kORVSFieldNamesDialogDataSetItemNameKey";
constexpr const char* kFieldNameNotUniqueKey = "0x1DB400kORVSErrorFieldNameIsNotUniqueKey";
constexpr int16_t kMakeLinksQuestion = 219;
// The name of the link kept while the definition's links are replaced.
constexpr const char* kPlaceholderLinkName = "__*Default*__";

