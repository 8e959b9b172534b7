// The chart job set-up of a charted-report run: before the run sorts a document's frames by their chart tags it
// needs an effort code and the page numbers that the job covers. Both are proposed from the document name and
// confirmed in the set-up dialog (285); when the page list differs from the document's own page names, the page
// number warning dialog (286) asks which of the two lists to use. The dialogs work on the chart-job members of
// DialogGlobals, which the check fills before it opens them and reads afterwards. The texts are not cut: a page
// list as long as the document's is compared whole.
#pragma once

#include <cstdint>
#include <string>

#include "host/base/IDs.h"
#include "host/doc/UIDRef.h"

constexpr int32_t kChartJobSetupDialogRsrc = 285;
constexpr int32_t kChartPageWarningDialogRsrc = 286;
constexpr ClassID kChartJobSetupDialogBoss{0x1B9E02};
constexpr ClassID kChartPageWarningDialogBoss{0x1B9E04};
constexpr ImplementationID kORVSTarrowSetupDialogControllerImpl{0x1B9E02};
constexpr ImplementationID kORVSTarrowSetupDialogObserverImpl{0x1B9E03};
constexpr ImplementationID kORVSTarrowPgNumWarnDialogControllerImpl{0x1B9E04};
constexpr ImplementationID kORVSTarrowPgNumWarnDialogObserverImpl{0x1B9E05};
constexpr WidgetID kChartJobSetupDialogWidgetID{0x1B9E1E};
constexpr WidgetID kChartPageWarningDialogWidgetID{0x1B9E1F};

constexpr WidgetID kChartJobEffortCodeWidgetID{1809952};
constexpr WidgetID kChartJobPageListWidgetID{1809954};
// On: use the entered list; off: the document's.
constexpr WidgetID kChartPageChoiceWidgetID{1809964};
constexpr WidgetID kChartEnteredPagesWidgetID{1809966};
constexpr WidgetID kChartDocumentPagesWidgetID{1809967};

constexpr const char* kChartJobSetupTitleKey = "0x1B9E00kORVSTarrowSetupDialogTitleKey";
constexpr const char* kChartPageWarningTitleKey = "0x1B9E00kORVSTarrowPgNumWarnDialogTitleKey";
constexpr const char* kSelectAnEffortCodeKey = "0x1B9E00kORVSTarrowSetupSelectAnEffortCodeTextKey";
constexpr const char* kSelectPagesKey = "0x1B9E00kORVSTarrowSetupSelectPagesTextKey";
// An effort code has at least this many characters once stripped.
constexpr size_t kChartEffortCodeMinLength = 5;
// How long a validation hint stays in its field.
constexpr uint32_t kChartJobHintTicks = 30;

// The page names of the document joined by ",".
std::string DocumentPageNames(const UIDRef& document);

// The chart job check of a charted-report run: asks for the effort code and the page list of the document (named
// as given; proposed from the name as its sort keys and groups, ReadTarrowSortOrder) unless both are known for
// this run, and keeps the answers (GetTarrowSortState's chart job members).
// 0 to go on; 1 when the user cancelled either dialog (the run stops).
int16_t RunChartJobCheck(const UIDRef& document, const std::string& documentName);
