// The record reference dialog: whether a variable-link marker inserted into an edited data string points at the
// previous, the current or the next record. The choice (0, 1, 2) goes to DialogGlobals::recordReferenceChoice
// with recordReferenceStatus 0 after OK, and recordReferenceStatus -1 after Cancel.
#pragma once

#include <cstdint>

#include "host/base/IDs.h"

constexpr int32_t kRecordReferenceDialogRsrc = 310;
constexpr ClassID kRecordReferenceDialogBoss{0x1B9EB4};
constexpr ImplementationID kRecordReferenceDialogControllerImpl{0x1B9EB4};
constexpr WidgetID kRecordReferenceDialogWidgetID{0x1DB7A0};
constexpr WidgetID kRecordReferenceWidgetID{0x1DB7A1};  // previous, current, next record

constexpr int32_t kReferencePreviousRecord = 0;
constexpr int32_t kReferenceCurrentRecord = 1;
constexpr int32_t kReferenceNextRecord = 2;
