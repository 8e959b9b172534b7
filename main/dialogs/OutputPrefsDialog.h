// The output preferences dialog of the data-merge preferences: the file-name extension of each output file
// type (a list whose rows show the type's name and its extension, changed through the get-name dialog), the
// naming fields, the output batch (the largest batch of 250 pages, or a number of pages), the switches handed
// to the merge runs and the output drivers, and the periodic reset of the work file with its count.
//
// It edits a working copy of the opener's record (OutputPrefsSourceRecord, the main preferences dialog's working
// copy); OK copies the whole copy back into it and the main dialog saves the preferences when it is confirmed.
// Without an opener's record it shows its resource defaults and OK changes nothing. The pointer is cleared after
// OK and whenever the dialog closes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/base/IDs.h"
#include "main/dialogs/DialogStatus.h"

constexpr int32_t kOutputPrefsDialogRsrc = 287;
constexpr ClassID kOutputPrefsDialogBoss{0x1B9EA2};
constexpr ImplementationID kOutputPrefsDialogControllerImpl{0x1B9EA2};
constexpr ImplementationID kOutputPrefsDialogObserverImpl{0x1B9EA3};
constexpr WidgetID kOutputPrefsDialogWidgetID{0x1DB620};

constexpr int32_t kLargestBatchPages = 250;
constexpr int32_t kMaxExtensionLength = 5;

// The list of file types and its cells (Lumenfield's generic name/value row).
constexpr WidgetID kFileTypeListWidgetID{0x1DB621};
constexpr WidgetID kChangeExtensionWidgetID{0x1DB622};
// The output batch: two radio buttons in a group, and the number of pages.
constexpr WidgetID kBatchGroupWidgetID{0x1DB629};
constexpr WidgetID kLargestBatchWidgetID{0x1DB627};
constexpr WidgetID kBatchPagesChoiceWidgetID{0x1DB628};
constexpr WidgetID kBatchPagesWidgetID{0x1DB62A};
// Switches: outputRunSwitches 0, 1, 2 (consecutive numbering), 6 (shown inverted) and 7, and the work-file reset.
constexpr WidgetID kWorkingCopiesWithoutWindowWidgetID{0x1DB62B};
constexpr WidgetID kDriverOption2WidgetID{0x1DB62C};
constexpr WidgetID kConsecutiveNumberingWidgetID{0x1DB62D};
constexpr WidgetID kDriverOption6WidgetID{0x1DB62E};
constexpr WidgetID kCopyDocumentFontsWidgetID{0x1DB62F};
constexpr WidgetID kWorkFileResetWidgetID{0x1DB630};
constexpr WidgetID kWorkFileResetCountWidgetID{0x1DB631};

// The message of the work-file count check (the pages and the separator are kBatchPagesError and
// kSeparatorTooLongError).
constexpr const char* kInvalidWorkFileResetKey = "0x1DB400kORVSInvalidWorkfileResetValueError";
constexpr const char* kGetExtensionTitleKey = "0x1B9E00kORVSOutputPrefsFileNamingGetExtensionTitleKey";

// The string key of an output file type's name; null for a type without one.
const char* OutputFileTypeNameKey(int32_t type);
