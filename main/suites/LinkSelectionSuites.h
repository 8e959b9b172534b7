// Lumenfield's link suites on the user's selection: the concrete parts of IORVSSuiteText (on the host's text
// suite boss, working on the text target's range), IORVSSuiteTable (on the table suite boss, working on the
// selected cells) and IORVSSuiteFrame (on the layout suite boss, working on the items it is handed). Callers
// reach them through the wrappers of main/merge/LinkAccess.h.
//
// Every operation that changes the document runs inside one command sequence; a failing status is left as the
// host's global error code when the sequence ends, so the whole operation is rolled back as one step.
//
// What these parts serve: the selection itself (range, cells, items), the key change of every link in it, and
// on page items applying, reading and removing a frame's link and merging the items with the current record, the
// table-cell sequences and aux-key taggers on selected cells and on tab-separated text (TableCellSequences.h), and
// the proof of the text range and of the items (the links' names written where their values go); the proof of
// table cells answers the incoming status with nothing done. The other operations of the interfaces (pulling record
// data into text and cells, trimming, tagging and reading text links, the table's sequence insertion) are not
// served yet: they answer the incoming status and change nothing.
#pragma once

#include "host/base/IDs.h"

constexpr ImplementationID kORVSSuiteTextCSBImpl{0x1B9B09};
constexpr ImplementationID kORVSSuiteTableCSBImpl{0x1B9B0B};
constexpr ImplementationID kORVSSuiteFrameLayoutCSBImpl{0x1B9D0A};

// Sequence names of a key change (the undo list shows them): merge mode renumbers, pricing mode changes keys.
constexpr const char* kChangeSeqNumSequenceKey = "0x1B9B00kORVSChangeSeqNumStringKey";
constexpr const char* kChangeKeysSequenceKey = "0x1B9B00kORVSChangeKeysStringKey";
constexpr const char* kApplySequenceFailedKey = "0x1B9B00kORVSErrorApplySequenceFailed";
// The undo step of a table-cell sequence operation on the selection.
constexpr const char* kAssignVariableLinksSequenceKey = "0x1B9B00kORVSAssignVariableLinksSequenceStringKey";
constexpr const char* kProcessingTableSelectionKey = "0x1B9B00kORVSProcessingTableSelectionMessageStringKey";
// A table selection whose cells hold at least this many characters in all shows the progress bar.
constexpr int32_t kTableProgressThreshold = 1024;
