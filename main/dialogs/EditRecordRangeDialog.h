// The edit record range dialog: the record range text of the next merge (items n or n-m separated by commas,
// ascending), which the user types, fills from a filter over one variable link's data (records whose data is
// empty, not empty, or contains a text) or imports from a text file of record numbers. The merge dialog hands
// the text in DialogGlobals::pendingRecordRangeText (and whether the data's first record holds field names in
// pendingRangeSkipFirstRecord) and takes it back after OK unless recordRangeDialogCancelled is set.
#pragma once

#include <cstdint>

#include "host/base/IDs.h"
#include "host/base/PMString.h"

constexpr int32_t kEditRecordRangeDialogRsrc = 313;
constexpr ClassID kEditRecordRangeDialogBoss{0x1B9EB2};
constexpr ImplementationID kEditRecordRangeDialogControllerImpl{0x1B9EB2};
constexpr ImplementationID kEditRecordRangeDialogObserverImpl{0x1B9EB3};
constexpr WidgetID kEditRecordRangeDialogWidgetID{0x1DB790};

constexpr WidgetID kRangeTextWidgetID{0x1DB791};
constexpr WidgetID kRangeLinkListWidgetID{0x1DB792};
constexpr WidgetID kRangeFilterKindWidgetID{0x1DB793};  // 0 empty, 1 not empty, 2 contains the search text
constexpr WidgetID kRangeSearchTextWidgetID{0x1DB794};
constexpr WidgetID kRangeLocateWidgetID{0x1DB795};
constexpr WidgetID kRangeImportWidgetID{0x1DB796};

constexpr const char* kRecordsLocatedKey = "0x1B9E00kVSFilteredRecordsLocatedMsgKey";
constexpr const char* kNoRecordsLocatedKey = "0x1B9E00kVSNoFilteredRecordsLocatedMsgKey";
constexpr const char* kImportRangeTitleKey = "0x1B9E00kORVSEditRecordRangeDialogImportDialogTitleKey";
constexpr const char* kImportRangeTooLargeKey = "0x1B9E00kORVSRecordRangeImportFileTooLargeErrorKey";
// The longest record range text a file may hold, once its line ends are removed.
constexpr int32_t kMaxImportedRangeLength = 1024;

// A record range text read from a file (its line ends removed; lines wrapped after their commas join up), or
// nothing when the user cancelled, the file is empty, too long (its alert) or does not decode (the parser's
// alert). Answers whether the range was taken.
bool ImportRecordRangeText(PMString& range);
