// The link-count passes: how often the document uses a variable link (or any link), on its page items and in its
// text, each one walk of the whole document with the link-count visitor (InspectionVisitors.h). The requests that
// report a link's uses and `vsmerge count-links` run them. CountDocumentVariableLinks tells whether a document is
// set up for merging at all (the quick setup asks it), from the walks that collect a run's merge parameters.
#pragma once

#include <cstdint>

#include "host/doc/UIDRef.h"

struct ExtractionRecord;
struct MergePassSwitches;

// Adds to *count the page items other than text frames that carry the link (every link when link is null), over
// every document page (masters passed over), with the caller's hidden-layer and off-page switches. The walk's
// status, or the first failure to read an item's link.
int16_t RunFrameLinkCountPass(const MergePassSwitches& switches, const UIDRef& document, const ExtractionRecord* link,
                              int32_t* count);
// Adds to *count the link runs of the link (every link when link is null) in the text of every page, masters
// included, with the same switches. 1 when the visitor could not be built, else as the frame pass.
int16_t RunTextLinkCountPass(const MergePassSwitches& switches, const UIDRef& document, const ExtractionRecord* link,
                             int32_t* count);

// What a document's variable links are: its variable frames (page items other than text frames that carry a
// link), its link runs in text (with the links of text frames) and, of these, the article links.
struct DocumentVariableLinkCounts {
    int32_t variableFrames = 0;
    int32_t variableTextRuns = 0;
    int32_t articleLinks = 0;
};
// The variable links of the document: its variable frames and variable text runs (article links are among them
// and are not counted twice), with the three counts in *detail when given, as the collection of a run's merge
// parameters finds them (the run's own parameters are left as they are); 0 (and zeros in *detail) when the
// collection fails.
int32_t CountDocumentVariableLinks(const UIDRef& document, DocumentVariableLinkCounts* detail);
