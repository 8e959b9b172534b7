// The overset text report dialog (309): the text frames of the document whose text does not fit, as the
// overset collection listed them (OversetReport.h): an excerpt, whether the frame carries variable links,
// whether the copy-fitting companion has settings on it, and its page. The user goes to a frame; after a run
// that left changes that can be undone (a built or merged document, a line test) OK undoes them back to the
// run's step, "Keep Changes" closes without undoing, and after a line test the records it found are shown
// (dialog 321) or previewed.
//
// Hand-over (DialogGlobals): oversetReportLineTest (0 after a merge or an overset check, 1 after a line test),
// oversetReportUndoable, set by the opener; oversetReportResult, 1 after OK and 0 after Keep Changes (Cancel
// leaves it). Closing either way lets a run that waits for the dialog end (SetMergeStateChanged).
#pragma once

#include <cstdint>

#include "host/base/IDs.h"

constexpr int32_t kOversetReportDialogRsrc = 309;
constexpr int32_t kOversetReportRowRsrc = 1150;
constexpr ClassID kOversetReportDialogBoss{0x1B9CF8};
constexpr ImplementationID kOversetReportDialogControllerImpl{0x1B9CF8};
constexpr ImplementationID kOversetReportDialogObserverImpl{0x1B9CF9};

constexpr WidgetID kOversetReportDialogWidgetID{0x1B9D3A};
constexpr WidgetID kOversetReportListWidgetID{0x1B9D41};
constexpr WidgetID kOversetReportRowWidgetID{0x1B9DF9};
constexpr WidgetID kOversetReportIconCellWidgetID{0x1B9DFA};
constexpr WidgetID kOversetReportExcerptCellWidgetID{0x1B9DFB};
constexpr WidgetID kOversetReportVariableCellWidgetID{0x1B9DFC};
constexpr WidgetID kOversetReportFitCellWidgetID{0x1B9DFD};
constexpr WidgetID kOversetReportPageCellWidgetID{0x1B9DFE};
constexpr WidgetID kOversetReportGoToWidgetID{0x1B9D3C};
constexpr WidgetID kOversetReportKeepChangesWidgetID{0x1B9D69};
constexpr WidgetID kOversetReportRecordsWidgetID{0x1B9D6A};
constexpr WidgetID kOversetReportPreviewWidgetID{0x1B9D6D};

constexpr const char* kOversetReportTitleKey = "0x1B9E00kORVSOversetTxtRptDialogTitleKey";
constexpr const char* kLongestLineTestTitleKey = "0x1B9D00kORVSVeldspinnerMergeResultsLongestLineTestKey";
constexpr const char* kShortestLineTestTitleKey = "0x1B9D00kORVSVeldspinnerMergeResultsShortestLineTestKey";
constexpr const char* kNoOversetFramesKey = "0x1B9E00kORVSOversetTxtRptNoOversetFramesKey";
constexpr const char* kUndoChangesButtonKey = "0x1B9E00kORVSOversetTxtRptUndoChangesButtonTitleKey";
constexpr const char* kPreviewLongestButtonKey = "0x1B9E00kORVSOversetTxtRptPreviewLongestButtonTitleKey";
constexpr const char* kPreviewShortestButtonKey = "0x1B9E00kORVSOversetTxtRptPreviewShortestButtonTitleKey";

// The go-to button's two places: beside the run's buttons when they are shown, else alone.
constexpr double kOversetGoToWithRunButtons[4] = {10, 250, 90, 270};
constexpr double kOversetGoToAlone[4] = {340, 250, 420, 270};
