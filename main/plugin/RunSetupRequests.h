// Requests that set up the label sort and the record copies of the next run, as scripts and other plug-ins ask
// for them (611 and 613). They only store values, optionally through the label sort (314) and record
// duplication (315) dialogs; no run starts here. Arguments are pointers; an absent (null) input leaves its setting
// alone, and an out is written only when its pointer is given.
#pragma once

#include <cstdint>

#include "common/bus/LumenfieldRequests.h"
#include "host/base/PMString.h"
#include "host/doc/UIDRef.h"
#include "main/plugin/PluginStatus.h"

// Refused arguments: a label sheet of no columns or rows or of more than kMaxLabelSheetSide of them, a feed
// direction other than 1 or 2, a negative copy count, or a field name longer than the preferences keep, answer
// kRunSetupArgumentOutOfRange.
// Labels across or down one sheet. Real sheets hold a few dozen; the label sort dialog lists every count up to
// the stored one, and the run's record list grows with columns x rows.
constexpr int32_t kMaxLabelSheetSide = 1000;

// 611 (SetLabelSortParamsRequest): the document (null or invalid: the front document), the show-dialog flag, then
// columns, rows, feed direction (1: stack by columns, 2: by rows), end flag (blanks spread over the last sheet)
// and reverse flag; the outs give the settings afterwards in the same form. With the show-dialog flag the label sort dialog opens on the given values (with a document, its records
// per page are collected first so that the dialog can check the sheet against them) and stores what the user
// confirms; without it the document's label sort (else the preferences') takes the given values and is stored
// with the document and in the preferences, which are saved. The outs come from the preferences. 0, or
// kRunSetupArgumentOutOfRange (nothing changes, the outs but the confirmed flag stay untouched).
int16_t SetLabelSortParams(const SetLabelSortParamsRequest& args);

// 613: show-dialog flag, copy count, copy-count field name; outs: confirmed flag, copy count, field name. A
// field name makes every record's count come from that field (the count is then 0); no name (or an empty one)
// sets the fixed count, 1 or less meaning one copy of each record. The choice is the record duplication block of
// the preferences that the next run's duplication reads. With the show-dialog flag the record duplication dialog
// opens on it and OK stores (and saves) what the user chose; Cancel keeps the request's choice. The out count is
// the choice's count (1 for none, 0 by field); the out name is written only when a name argument was given. 0,
// or kRunSetupArgumentOutOfRange for a negative count, one above kMaxRecordCopies or a name longer than the
// preferences keep (nothing changes).
int16_t SetRecordCopies(const int16_t* showDialog, const int32_t* count, const PMString* fieldName,
                        int16_t* confirmedOut, int32_t* countOut, PMString* fieldNameOut);
