// What the passes over a document and their visitors read and write of the running merge, handed to them by
// whoever runs them: the merge run context (the run's flags, answer words, status word and statistics), the
// product mode of the run, the frame-pass and first-on state of the run, and the lists and switches of the
// plug-in that the visitors report into (the link report lists, the proof switches, the document walk's values,
// the preflight lists, the passes' own values, the spread-layer table). The passes and their visitors read these
// members instead of the plug-in's state; a run hands the passes the parts of its own context (PassStateOf of the
// job control), and the request frame and document commands make one over the plug-in's (MakeMergePassState).
// Helpers the visitors share with commands outside a run (the base frame visitor's product mode, the keyword
// values, the look-ups of the current record definition) still read the plug-in's state themselves. The members
// are references: a state lives as long as the passes it is handed to.
#pragma once

#include "main/foundation/MergeRunContext.h"
#include "main/foundation/ProductModes.h"

class ModuleRequestBus;
struct DocumentPassState;
struct DocumentWalkState;
struct FirstOnState;
struct FrameMergeRunState;
struct LinkReportListState;
struct PreflightListsState;
struct ProofState;
struct SpreadLayerTableState;

struct MergePassState {
    MergeRunContext& context;
    ProductMode mode;
    FrameMergeRunState& frames;
    FirstOnState& firstOn;
    LinkReportListState& linkReports;
    ProofState& proof;
    DocumentWalkState& walk;
    PreflightListsState& preflight;
    DocumentPassState& passes;
    SpreadLayerTableState& spreadLayers;
    ModuleRequestBus& bus;  // the engine's sender to the companions (copy fitting)

    // The preferences in force: the run's snapshot while its passes go on, else the plug-in's.
    const MergePrefsRecord& Preferences() const { return context.Preferences(); }
};

// The state a run hands its passes: its own context, frame-pass and first-on state; the product mode in force
// and the plug-in's lists for the rest. Made by the job control when a run's passes start, and by the request
// frame for merges of a selection or an item.
MergePassState MakeMergePassState(MergeRunContext& context, FrameMergeRunState& frames, FirstOnState& firstOn);
// The same with the plug-in's own frame-pass and first-on state (runs that keep none of their own).
MergePassState MakeMergePassState(MergeRunContext& context);
