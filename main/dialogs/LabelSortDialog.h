// The label sort dialog: how the next merge run orders its records for label sheets that are cut and stacked
// (columns and rows per sheet, stacking by columns or by rows, blanks spread over the last sheet, reverse
// order). It edits a working copy of the preferences whose label sort block (offset 27420) starts from the
// document's own label sort, or the preferences' when the document has none; OK stores the block with the
// document and in the preferences, which it saves, and hands the values to the run in
// DialogGlobals::lastLabelSort. Cancel sets DialogGlobals::labelSortCancelled. The defaults button saves the shown
// values in the preferences at once and leaves the dialog open.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/base/IDs.h"
#include "main/foundation/LabelSortOrder.h"

struct MergePrefsRecord;

constexpr int32_t kLabelSortDialogRsrc = 314;
constexpr ClassID kLabelSortDialogBoss{0x1B9ED0};
constexpr ImplementationID kLabelSortDialogControllerImpl{0x1B9ED0};
constexpr ImplementationID kLabelSortDialogObserverImpl{0x1B9ED1};
constexpr WidgetID kLabelSortDialogWidgetID{0x1DB7E0};

constexpr WidgetID kLabelColumnsWidgetID{0x1DB7E1};
constexpr WidgetID kLabelRowsWidgetID{0x1DB7E2};
constexpr WidgetID kLabelSequenceWidgetID{0x1DB7E3};
constexpr WidgetID kLabelSpreadBlanksWidgetID{0x1DB7E4};
constexpr WidgetID kLabelReverseWidgetID{0x1DB7E5};
constexpr WidgetID kLabelSortDefaultsWidgetID{0x1DB7E6};

// The columns and rows drop-downs offer at least this many items when the records per page are not known.
constexpr int32_t kLabelSortDefaultItemCount = 10;

constexpr const char* kColumnsItemKey = "0x1B9E00kORVSLabelSortDialogColumnsPopupItemText";
constexpr const char* kRowsItemKey = "0x1B9E00kORVSLabelSortDialogRowsPopupItemText";
constexpr const char* kInvalidRowColumnComboKey = "0x1B9E00kORVSLabelSortDialogInvalidRowColumnComboMsgKey";

// The label sort block of a preferences record, and storing one into it (all 20 bytes).
LabelSortSettings GetPrefsLabelSort(const MergePrefsRecord& record);
void SetPrefsLabelSort(MergePrefsRecord& record, const LabelSortSettings& settings);
