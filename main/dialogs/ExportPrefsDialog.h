// The report export dialog of the pricing preferences: the options of the merged-data export of the merge report
// and a further group of report options, the block from offset 20582 to 20861 of the merge preferences. It
// starts from the session's preferences, and OK stores them there and saves the preferences file at once, then
// copies the block into the opener's record (ExportPrefsSourceRecord, the main preferences dialog's working
// copy) so that the opener's own OK keeps it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/base/IDs.h"

constexpr int32_t kExportPrefsDialogRsrc = 266;
constexpr ClassID kExportPrefsDialogBoss{0x1B9EA8};
constexpr ImplementationID kExportPrefsDialogControllerImpl{0x1B9EA8};
constexpr ImplementationID kExportPrefsDialogObserverImpl{0x1B9EA9};
constexpr WidgetID kExportPrefsDialogWidgetID{0x1DB680};

constexpr size_t kExportBlockOffset = 20582;
constexpr size_t kExportBlockSize = 280;
constexpr size_t kExportSeparatorOffset = 20606;
constexpr size_t kExportSeparatorSetOffset = 20604;
// The byte of the pricing set-up that offers the field-data match (check box at 20599).
constexpr size_t kExportFieldMatchOfferedOffset = 20462;

// Check boxes by offset.
constexpr WidgetID kExportOption20583WidgetID{0x1DB681};
constexpr WidgetID kExportOption20594WidgetID{0x1DB682};
constexpr WidgetID kExportOption20595WidgetID{0x1DB683};
constexpr WidgetID kExportOption20596WidgetID{0x1DB684};
constexpr WidgetID kExportOption20598WidgetID{0x1DB685};
constexpr WidgetID kExportFieldMatchWidgetID{0x1DB686};       // 20599
constexpr WidgetID kExportLockedLinksWidgetID{0x1DB687};      // 20600
constexpr WidgetID kExportAuxKeysWidgetID{0x1DB688};          // 20601
constexpr WidgetID kExportEmptyCellNumberWidgetID{0x1DB689};  // 20605
// Drop-down lists (index + 1) by offset.
constexpr WidgetID kExportSetting20586WidgetID{0x1DB68A};
constexpr WidgetID kExportSetting20588WidgetID{0x1DB68B};
constexpr WidgetID kExportSetting20590WidgetID{0x1DB68C};
constexpr WidgetID kExportSetting20592WidgetID{0x1DB68D};
constexpr WidgetID kExportSharedValuesWidgetID{0x1DB68E};     // 20602
constexpr WidgetID kExportSeparatorWidgetID{0x1DB68F};        // 20606
