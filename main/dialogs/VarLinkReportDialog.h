// The variable-link report dialog (281): the links the last collection checked (VarLinkReport.h), one row each
// with its link name, rule set, key, type, page and status, the selected row's information text, and the number
// of links and of links with problems. The user saves the report as a text file or goes to a link (its frame
// selected, or its text run selected in its story). Closing either way puts the preferences back and lets a run
// that waits for the dialog end (SetMergeStateChanged); the report's list stays for its other readers.
#pragma once

#include <cstdint>

#include "host/base/IDs.h"

constexpr int32_t kVarLinkReportDialogRsrc = 281;
constexpr int32_t kVarLinkReportRowRsrc = 1151;
constexpr ClassID kVarLinkReportDialogBoss{0x1B9CFA};
constexpr ImplementationID kVarLinkReportDialogControllerImpl{0x1B9CFA};
constexpr ImplementationID kVarLinkReportDialogObserverImpl{0x1B9CFB};

constexpr WidgetID kVarLinkReportDialogWidgetID{0x1B9DCA};
constexpr WidgetID kVarLinkReportListWidgetID{0x1B9DD6};
constexpr WidgetID kVarLinkReportRowWidgetID{0x1B9DDF};
constexpr WidgetID kVarLinkReportLinkCellWidgetID{0x1B9DE0};
constexpr WidgetID kVarLinkReportRuleCellWidgetID{0x1B9DE1};
constexpr WidgetID kVarLinkReportKeyCellWidgetID{0x1B9DE2};
constexpr WidgetID kVarLinkReportTypeCellWidgetID{0x1B9DE3};
constexpr WidgetID kVarLinkReportPageCellWidgetID{0x1B9DE4};
constexpr WidgetID kVarLinkReportStatusCellWidgetID{0x1B9DE5};
constexpr WidgetID kVarLinkReportKeyHeaderWidgetID{0x1B9DE8};
constexpr WidgetID kVarLinkReportInfoWidgetID{0x1B9DD9};
constexpr WidgetID kVarLinkReportCountWidgetID{0x1B9DDC};
constexpr WidgetID kVarLinkReportProblemsWidgetID{0x1B9DDE};
constexpr WidgetID kVarLinkReportSaveWidgetID{0x1B9DCE};
constexpr WidgetID kVarLinkReportGoToWidgetID{0x1B9DCF};

constexpr const char* kVarLinkReportTitleKey = "0x1B9D00kORVSVarLnkRptDialogTitleKey";
constexpr const char* kVarLinkReportSearchKeyTitleKey = "0x1B9D00kORVSVarLnkRptSearchKeyColumnTitleKey";
constexpr const char* kVarLinkReportSequenceTitleKey = "0x1B9D00kORVSVarLnkRptSequenceNumberColumnTitleKey";
constexpr const char* kVarLinkReportNoneKey = "0x1B9D00kORVSVarLnkRptNoneTextKey";
