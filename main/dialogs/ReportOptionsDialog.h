// The report options dialog (262) of a process-document run: what the merge report holds (sort order, format,
// columns, lists) and how it is written (upper-case keys, UTF-8 byte order mark), and whether the run merges
// the data into the document. The process-document action opens it without a target record and starts the run
// after OK (RunProcessDocumentDialog); the batch dialog opens it with its own working copy of the preferences as
// the target record (DialogGlobals::reportOptionsTargetRecord), so that the choices go into the batch's settings.
//
// The dialog edits a private copy of the preferences. OK writes every control back into it (the merge-data box
// into the target record when there is one), copies it over the session's preferences and saves them, and gives
// the target record the report block (offsets 20550 to 20581). Cancel sets DialogGlobals::reportOptionsCancelled.
#pragma once

#include <cstdint>

#include "host/base/IDs.h"
#include "main/dialogs/PrefsWorkingCopy.h"
#include "main/foundation/MergePrefs.h"

constexpr int32_t kReportOptionsDialogRsrc = 262;
constexpr ClassID kReportOptionsDialogBoss{0x1B9C30};
constexpr ImplementationID kReportOptionsDialogControllerImpl{0x1B9C30};
constexpr ImplementationID kReportOptionsDialogObserverImpl{0x1B9C31};
constexpr WidgetID kReportOptionsDialogWidgetID{1809500};

constexpr WidgetID kReportWatchedOptionWidgetID{1809503};  // its changes only enable the controls again
constexpr WidgetID kReportSortOrderWidgetID{1809505};      // reportSortOrder (item index + 1)
constexpr WidgetID kReportFormatWidgetID{1809507};         // reportFormat (item index + 1)
constexpr WidgetID kReportKeyColumnWidgetID{1809510};
constexpr WidgetID kReportValueColumnWidgetID{1809511};
constexpr WidgetID kReportPreviousValueColumnWidgetID{1809535};
constexpr WidgetID kReportLinkColumnWidgetID{1809512};
constexpr WidgetID kReportRuleColumnWidgetID{1809541};
constexpr WidgetID kReportSearchColumnWidgetID{1809513};
constexpr WidgetID kReportStyleColumnWidgetID{1809514};
constexpr WidgetID kReportNotesColumnsWidgetID{1809515};
constexpr WidgetID kReportChangeMarkColumnWidgetID{1809516};
constexpr WidgetID kReportStatusColumnWidgetID{1809517};
constexpr WidgetID kReportDocumentColumnWidgetID{1809518};
constexpr WidgetID kReportPageColumnWidgetID{1809519};
constexpr WidgetID kReportListWithoutColumnsWidgetID{1809520};  // set to 0 on opening, always disabled
constexpr WidgetID kReportUnassignedKeysWidgetID{1809523};
constexpr WidgetID kReportWholeValuesWidgetID{1809524};
constexpr WidgetID kReportReservedWidgetID{1809525};  // set to 0 on opening, always disabled
constexpr WidgetID kReportUpperCaseKeysWidgetID{1809526};
constexpr WidgetID kReportByteOrderMarkWidgetID{1809536};
constexpr WidgetID kReportMergeDataWidgetID{1809534};
constexpr WidgetID kReportPreferencesButtonWidgetID{1809494};

constexpr int32_t kReportSortOrderItems = 13;
constexpr int32_t kReportFormatItems = 3;

// The report block a batch's settings receive: the report's fields from the second batch switch to the byte order
// mark (20550 to 20581).
using ReportBlockFields = PrefsFieldGroup<&MergePrefsRecord::secondBatchReportSwitch, &MergePrefsRecord::reserved20551,
                                          &MergePrefsRecord::reportFormat, &MergePrefsRecord::reportColumns,
                                          &MergePrefsRecord::reportSortOrder, &MergePrefsRecord::reportWholeValueTexts,
                                          &MergePrefsRecord::reportFileType, &MergePrefsRecord::reportUnassignedKeys,
                                          &MergePrefsRecord::reserved20578, &MergePrefsRecord::reportListWithoutColumns,
                                          &MergePrefsRecord::reportUpperCase, &MergePrefsRecord::reportByteOrderMark>;
static_assert(ReportBlockFields::kSize == 32);

// Opens the dialog for a process-document run (no target record); unless it was cancelled, arms the run: the
// report written, the data merged as the dialog left it, no batch. Answers whether the run was armed.
bool RunProcessDocumentDialog();
