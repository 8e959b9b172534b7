// The document passes that proof and optimize a document's links, and the operations around them: the proof of
// one page item and its members, the proof of a whole document as one undoable step, the Display Sequence
// switch that rewrites the linked text, and the trace of every data tag.
//
// A pass walks the run's page range (every page when the run gives none) over document and master pages, with
// the preferences' hidden-layer and pasteboard switches. The proof passes show a progress bar when the
// show-progress preference is on (after a counting walk for its total); the optimize pass shows none.
#pragma once

#include <cstdint>

#include "host/doc/UIDRef.h"
#include "main/foundation/MergePrefs.h"
#include "main/merge/DocumentPasses.h"

constexpr const char* kProofLinksStepKey = "0x1B9D00kORVSVeldspinnerMergeResultsProofLinksKey";
constexpr const char* kOptimizeLinksStepKey = "0x1B9B00kORVSOptimizeLinksSequenceStringKey";

// What a proof or optimize pass did: the linked items and runs it rewrote, and the walk's status (0: the walk
// ran to its end or was cancelled; 1: a visitor could not be built).
struct ProofPassResult {
    int32_t frames = 0;
    int32_t runs = 0;
    int32_t status = 0;
};

// Shrinks the linked text of the document to first characters (text frames whose link takes text, and linked
// runs of stories), so that a later merge replaces short placeholders; then recomposes the document's text.
// Nothing with the merge scope "pictures only", or without the active record definition (status 1).
ProofPassResult RunOptimizePass(const UIDRef& document, const MergePassRun& run);
// The same over every page with the plug-in's state, for the requests that optimize a document outside a run.
ProofPassResult RunOptimizePass(const UIDRef& document);

// The optimize pass over the document as one undoable step ("Optimize Links"); the sequence cannot be begun:
// status 1 and nothing changed.
ProofPassResult OptimizeDocument(const UIDRef& document);

// The frame proof: every linked item but text frames shows its proof label.
ProofPassResult RunProofFramePass(const UIDRef& document, const MergePassRun& run, int16_t* cancel);
// The text proof: linked text frames and linked runs of stories show their proof labels.
ProofPassResult RunProofPasses(const UIDRef& document, const MergePassRun& run, int16_t* cancel);
// The proof step of a run by the pass order: text only (the text proof), frames only (the frame proof), or both,
// frames first when asked; the second only while the cancel flag is still 0.
ProofPassResult RunProofStepPasses(const UIDRef& document, const MergePassRun& run, PassOrder order, bool framesFirst,
                                   int16_t* cancel);

// Whether the frame proof shows the key "1": only when the document's links use more than one sequence number
// (the document's merge parameters, CollectDocumentMergeParams, have been collected).
void SetProofShowKeyFromDocument(const MergePassState& state);

// The whole document proofed as one undoable step named after the proof-links run, by the preferences' pass
// order and frames-first switch; the frame labels show the key "1" as a proof-links run would (always when the
// document's links cannot be counted against a current definition). The sequence cannot be begun: status 1 and
// nothing changed.
ProofPassResult ProofDocument(const UIDRef& document);

// The proof of one page item and its members (children from the last to the first): a text frame's story and
// the text on a graphic frame's path go to the text proof, the frame itself to the frame proof, each story once.
// 0 done; 1 when a visitor could not be built or a frame's text has no model; else the first visitor error.
int32_t ProofPageItem(const UIDRef& item);

// Display Sequence of the front document turned to the opposite and every linked run rewritten to match, as
// one undoable step named after the action; failures are shown by the failure alert.
// (ToggleDisplaySequence is declared in DataTagDisplay.h.)

// Shows each data tag of the front document's stories (display text, start, length) until the user answers No.
void RunTraceStoryPass();
