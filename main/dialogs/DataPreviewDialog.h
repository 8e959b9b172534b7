// The data preview dialog (278): the modeless window of a data preview or print preview run. It lists every
// variable link of the run's record definition with its field and its value in the current record, moves the
// run through its records (one record or one pass back and forward, go to a number), sorts the list by any
// column, switches between a compact and an expanded layout, shows the number of overset items with a way to
// the copy-fitting panel, and on closing writes its preferences back and takes the preview back unless the
// user kept it. A document observer follows the front document: the moves are live only while the preview's
// own document is in front.
//
// The preview run opens it (PreviewRun.h) and the dialog registers itself as the open data preview
// (DataPreviewState). What lasts across openings for the session (the sorted column, the layout, the expanded
// size) and what the run and the dialog share (the run-stopped flag) are kept in DataPreviewState.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/base/IDs.h"
#include "host/ui/IControlView.h"

constexpr ClassID kDataPreviewDialogBoss{0x1B9CF0};
constexpr ImplementationID kDataPreviewDialogControllerImpl{0x1B9CF0};
constexpr ImplementationID kDataPreviewDialogObserverImpl{0x1B9CF1};
constexpr ImplementationID kDataPreviewDlgDocWatchObserverImpl{0x1B9CF2};
// The dialog's document observer sits on the dialog's boss under an interface of its own.
constexpr InterfaceID IID_IORVSDATAPREVIEWDOCWATCHOBSERVER{0x1B9CF3};
constexpr int32_t kDataPreviewRowRsrc = 1143;

constexpr WidgetID kDataPreviewDialogWidgetID{0x1B9DAC};
constexpr WidgetID kDataPreviewPanelWidgetID{0x1B9DAE};
constexpr WidgetID kDataPreviewListWidgetID{0x1B9DB9};
constexpr WidgetID kDataPreviewRowWidgetID{0x1B9DC0};
constexpr WidgetID kDataPreviewFirstCellWidgetID{0x1B9DBC};
constexpr WidgetID kDataPreviewNameCellWidgetID{0x1B9DBD};
constexpr WidgetID kDataPreviewFieldCellWidgetID{0x1B9DBE};
constexpr WidgetID kDataPreviewValueCellWidgetID{0x1B9DBF};
constexpr WidgetID kDataPreviewNameHeaderWidgetID{0x1B9DB6};
constexpr WidgetID kDataPreviewFieldHeaderWidgetID{0x1B9DB7};
constexpr WidgetID kDataPreviewValueHeaderWidgetID{0x1B9DB8};
constexpr WidgetID kDataPreviewNameIconWidgetID{0x1DB46C};
constexpr WidgetID kDataPreviewFieldIconWidgetID{0x1DB46D};
constexpr WidgetID kDataPreviewValueIconWidgetID{0x1DB46E};
constexpr WidgetID kDataPreviewBackPassWidgetID{0x1B9DB0};
constexpr WidgetID kDataPreviewBackRecordWidgetID{0x1B9DB1};
constexpr WidgetID kDataPreviewForwardRecordWidgetID{0x1B9DB2};
constexpr WidgetID kDataPreviewForwardPassWidgetID{0x1B9DB3};
constexpr WidgetID kDataPreviewRecordNumberWidgetID{0x1B9DC2};
constexpr WidgetID kDataPreviewGoToWidgetID{0x1B9DB4};
constexpr WidgetID kDataPreviewDescriptionWidgetID{0x1B9DB5};
constexpr WidgetID kDataPreviewRangeWidgetID{0x1B9DC4};
constexpr WidgetID kDataPreviewPrintSimulationWidgetID{0x1B9DAD};
constexpr WidgetID kDataPreviewDataSourceWidgetID{0x1DB472};
constexpr WidgetID kDataPreviewUpdateOnMoveWidgetID{0x1B9DBA};
constexpr WidgetID kDataPreviewLayoutWidgetID{0x1B9DBB};
constexpr WidgetID kDataPreviewOversetCheckWidgetID{0x1B9E1C};
constexpr WidgetID kDataPreviewOversetCountWidgetID{0x1B9E1D};
constexpr WidgetID kDataPreviewCopyFitWidgetID{0x1DB47A};
constexpr WidgetID kDataPreviewOversetLabelWidgetID{0x1DB477};
constexpr WidgetID kDataPreviewCloseWidgetID{0x1B9DAF};
constexpr WidgetID kDataPreviewCloseAskingWidgetID{0x1DB47B};
constexpr WidgetID kDataPreviewStoppedWidgetID{0x1B9DC5};

// The dialog's preferences: dataPreviewSwitches (update on move, overset check), previewWindowX and Y, the print
// simulation (missingFileQuestionSwitch) and the field order (display.fieldListsByNumber).

// Pictures: the sort icons and the layout button's two faces.
constexpr RsrcID kSortDescendingIconRsrc = 20738;
constexpr RsrcID kSortAscendingIconRsrc = 20739;
constexpr RsrcID kCompactLayoutButtonRsrc = 259;
constexpr RsrcID kExpandedLayoutButtonRsrc = 260;

// The compact panel's right-bottom corner; the list box keeps this much room to the panel's right-bottom corner.
constexpr double kDataPreviewCompactRight = 768;
constexpr double kDataPreviewCompactBottom = 44;
constexpr double kDataPreviewListInsetRight = 20;
constexpr double kDataPreviewListInsetBottom = 42;

constexpr const char* kDataPreviewTitleKey = "0x1B9D00kORVSDataPreviewDialogTitleKey";
constexpr const char* kPrintPreviewTitleKey = "0x1B9D00kORVSPrintPreviewDialogTitleKey";
constexpr const char* kDataPreviewKeepChangesKey = "0x1B9E00kORVSDataPreviewKeepChangesConfirmationKey";
