// The report export dialog of the pricing preferences: the options of the merged-data export of the merge report
// and a further group of report options, the block of the merge preferences from layerTableSecondSwitch to the
// join separator's end (offsets 20582 to 20861). It
// starts from the session's preferences, and OK stores them there and saves the preferences file at once, then
// copies the block into the opener's record (ExportPrefsSourceRecord, the main preferences dialog's working
// copy) so that the opener's own OK keeps it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/base/IDs.h"
#include "main/dialogs/PrefsWorkingCopy.h"
#include "main/foundation/MergePrefs.h"

constexpr int32_t kExportPrefsDialogRsrc = 266;
constexpr ClassID kExportPrefsDialogBoss{0x1B9EA8};
constexpr ImplementationID kExportPrefsDialogControllerImpl{0x1B9EA8};
constexpr ImplementationID kExportPrefsDialogObserverImpl{0x1B9EA9};
constexpr WidgetID kExportPrefsDialogWidgetID{0x1DB680};

// What OK hands back to the opener's record: the report settings from the spread-layer table's second switch to the
// join separator (20582 to 20861).
using ExportPrefsFields =
    PrefsFieldGroup<&MergePrefsRecord::layerTableSecondSwitch, &MergePrefsRecord::reportMatch,
                    &MergePrefsRecord::reserved20585, &MergePrefsRecord::reportSettings,
                    &MergePrefsRecord::reportExport, &MergePrefsRecord::reportValues,
                    &MergePrefsRecord::sharedFieldValues, &MergePrefsRecord::reportSeparatorSet,
                    &MergePrefsRecord::reportFieldNumberInEmptyCells, &MergePrefsRecord::reportJoinSeparator>;
static_assert(ExportPrefsFields::kSize == 280);

// Check boxes, and the fields they show.
constexpr WidgetID kExportReportOption1WidgetID{0x1DB681};    // reportMatch.keptOption
constexpr WidgetID kExportReportOption2WidgetID{0x1DB682};    // reportExport.keptOption20594
constexpr WidgetID kExportReportOption3WidgetID{0x1DB683};    // reportExport.keptOption20595
constexpr WidgetID kExportReportOption4WidgetID{0x1DB684};    // reportExport.keptOption20596
constexpr WidgetID kExportReportOption5WidgetID{0x1DB685};    // reportExport.keptOption20598
constexpr WidgetID kExportFieldMatchWidgetID{0x1DB686};       // reportExport.matchFieldData
constexpr WidgetID kExportLockedLinksWidgetID{0x1DB687};      // reportValues.includeLockedLinks
constexpr WidgetID kExportAuxKeysWidgetID{0x1DB688};          // reportValues.matchAuxKeys
constexpr WidgetID kExportEmptyCellNumberWidgetID{0x1DB689};  // reportFieldNumberInEmptyCells
// Drop-down lists (index + 1).
constexpr WidgetID kExportReportSetting1WidgetID{0x1DB68A};   // reportSettings[0]
constexpr WidgetID kExportReportSetting2WidgetID{0x1DB68B};   // reportSettings[1]
constexpr WidgetID kExportReportSetting3WidgetID{0x1DB68C};   // reportSettings[2]
constexpr WidgetID kExportReportSetting4WidgetID{0x1DB68D};   // reportSettings[3]
constexpr WidgetID kExportSharedValuesWidgetID{0x1DB68E};     // sharedFieldValues
constexpr WidgetID kExportSeparatorWidgetID{0x1DB68F};        // reportJoinSeparator
