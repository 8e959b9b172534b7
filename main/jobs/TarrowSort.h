// The Tarrow chart-tag sort of process-document runs: a document whose name carries a sort order has its
// charted frames sorted by the keys and groups it names. The sort order is read from the document name up to
// its first "-" or ".": the characters before a "p" (either case) are the sort keys; after the "p", a "g" (either
// case) starts the sort groups, where "_" separates two groups and the leading zeros of a group are dropped.
// Example: "ab c p g01_002-spring" gives the keys "abc" and the groups "1,2".
//
// The settings live for the plug-in's lifetime: the two stored texts (set up by the chart-tag settings), the two
// working texts the sort reads, the list of sort entries, and the two lists of chart-tagged frames that the sort
// pass files (numbered tags by page and number, unnamed tags by their place on the page). Every text is length-prefixed and
// holds at most 255 bytes; a sort order that would make a text longer stops there.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/doc/UIDRef.h"
#include "main/merge/TarrowChartTags.h"

struct RunContext;

// One sort entry (16 bytes: the charted frame's reference and its place in the sort).
using TarrowSortEntry = std::array<uint8_t, 16>;

// A member of the plug-in's state object.
struct TarrowSortState {
    uint8_t storedKeys[256] = {};
    uint8_t storedGroups[256] = {};
    uint8_t workingKeys[256] = {};
    uint8_t workingGroups[256] = {};
    std::vector<TarrowSortEntry> entries;
    TarrowChartTagLists chartTags;
    // The chart job of the run: its effort code and page list as the user confirmed them (empty until then),
    // and the check that asks for them (installed at start-up; none: the run does not ask).
    std::string chartJobEffortCode;
    std::string chartJobPageList;
    int16_t (*chartJobCheck)(const UIDRef& document, const std::string& documentName) = nullptr;
    void Reset() { *this = TarrowSortState{}; }
};
TarrowSortState& GetTarrowSortState();

// Empties both stored sort texts, both working texts, the sort entry list, the chart-tag lists and the chart
// job of the sort state it is handed (at the start and the end of a process run).
void ClearTarrowSortSpec(TarrowSortState& state);

// The sort order of a document name, whole: its sort keys and its groups (the rule above).
void ReadTarrowSortOrder(std::string_view name, std::string& keys, std::string& groups);
// Reads the sort order (length-prefixed, or null) into the working texts, unless both stored texts are set
// (then nothing is read). An empty sort order leaves the working texts alone. The stored texts never change
// here. Answers 1.
int16_t ParseTarrowSortSpec(const UIDRef& document, const uint8_t* spec);

// The sort pass of a process run over the document. It acts only when the flag is set (the run writes a process
// report), the report format is the charted one (3) and no sort entries were collected yet; it then reads the
// sort order and, unless the run's chart job is known, runs the chart job check for the document (a cancel sets
// *stop and ends the pass); then it walks the document's frames with the chart-tag sort, which files every
// chart-tagged frame into the chart-tag lists. No frame changes; otherwise *stop (or null) is left 0. Answers 1.
int16_t RunTarrowSortPass(RunContext& ctx, const UIDRef& document, const uint8_t* spec, int16_t flag, int16_t* stop);
