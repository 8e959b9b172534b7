// The record list dialog: the record numbers that the last line test of a merge run found, separated by ", ",
// in a text field, and a button that copies the field's text to the clipboard. The run keeps the numbers in
// DialogGlobals::lineTestRecordNumbers (counted from 1).
#pragma once

#include <cstdint>
#include <vector>

#include "host/base/IDs.h"
#include "host/base/PMString.h"

constexpr int32_t kRecordListDialogRsrc = 321;
constexpr ClassID kRecordListDialogBoss{0x1B9EB6};
constexpr ImplementationID kRecordListDialogControllerImpl{0x1B9EB6};
constexpr ImplementationID kRecordListDialogObserverImpl{0x1B9EB7};
constexpr WidgetID kRecordListDialogWidgetID{0x1DB7B0};
constexpr WidgetID kRecordListTextWidgetID{0x1DB7B1};
constexpr WidgetID kRecordListCopyWidgetID{0x1DB7B2};

// The numbers separated by ", ".
PMString FormatLineTestRecordNumbers(const std::vector<int32_t>& numbers);
