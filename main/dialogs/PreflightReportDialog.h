// The preflight report dialog (299): one row per use of an asset that a preflight recorded (AssetLists.h), with its
// name, link name, link kind and status, the selected row's path in a details line, the number of rows and of
// problems, and buttons to save the report, package the assets with the "Assets.xml" log, verify the assets and
// store the preflight results with the run's document.
//
// Report mode (the end of an interactive preflight): save report and save asset log shown, no Cancel. Continue
// mode (DialogGlobals::preflightReportContinueMode, the preflight the output check started): those two hidden,
// Cancel shown, OK reads Continue, and DialogGlobals::preflightReportCancelled tells the opener whether the user
// cancelled. OK stores the results in the document; both ways save the preferences' working copy.
//
// A long report asks first: over 500 rows the user chooses all rows, the problems only (at most 500) or the
// first 500; the show-all button then lists them all.
#pragma once

#include <cstdint>

#include "host/base/IDs.h"

constexpr int32_t kPreflightReportDialogRsrc = 299;
constexpr int32_t kPreflightReportRowRsrc = 1160;
constexpr ClassID kPreflightReportDialogBoss{0x1B9C32};
constexpr ImplementationID kPreflightReportDialogControllerImpl{0x1B9C32};
constexpr ImplementationID kPreflightReportDialogObserverImpl{0x1B9C33};

constexpr WidgetID kPreflightReportDialogWidgetID{0x1B9EE0};
constexpr WidgetID kPreflightReportListWidgetID{0x1B9EE1};
constexpr WidgetID kPreflightReportSaveWidgetID{0x1B9EDC};
constexpr WidgetID kPreflightReportSaveLogWidgetID{0x1B9EED};
constexpr WidgetID kPreflightReportStoreWidgetID{0x1DB446};
constexpr WidgetID kPreflightReportVerifyWidgetID{0x1DB447};
constexpr WidgetID kPreflightReportShowAllWidgetID{0x1DB474};
constexpr WidgetID kPreflightReportDetailsWidgetID{0x1B9EE2};
constexpr WidgetID kPreflightReportRowCountWidgetID{0x1B9EE3};
constexpr WidgetID kPreflightReportProblemCountWidgetID{0x1B9EE4};
constexpr WidgetID kPreflightReportNameTitleWidgetID{0x1B9EE5};
constexpr WidgetID kPreflightReportRowWidgetID{0x1B9EE6};
constexpr WidgetID kPreflightReportNameCellWidgetID{0x1B9EE7};
constexpr WidgetID kPreflightReportLinkCellWidgetID{0x1B9EE8};
constexpr WidgetID kPreflightReportKindCellWidgetID{0x1B9EE9};
constexpr WidgetID kPreflightReportStatusCellWidgetID{0x1B9EEA};

// Rows shown before the dialog asks.
constexpr int32_t kPreflightReportRowLimit = 500;

// What the filled list shows, for the dialog's texts and for tests.
struct PreflightReportView {
    int32_t rowsShown = 0;
    int32_t problems = 0;
    int32_t urlRows = 0;
};

// Opens the dialog in report mode (continueMode false) or continue mode and waits for it; answers 1 when the user
// cancelled (continue mode), else 0.
uint8_t RunPreflightReportDialog(bool continueMode);

// The Preflight Report action: a preflight of all records of the front document, started as its menu entry starts
// it (a document naming a definition that is not installed, and brings none, stops it here). The run merges on the
// idle task and ends with this dialog in report mode.
void StartPreflightReport();
