// The link-count passes: how often the document uses a variable link (or any link), on its page items and in its
// text, each one walk of the whole document with the link-count visitor (InspectionVisitors.h). The requests that
// report a link's uses and `vsmerge count-links` run them.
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
