// The action frames' part of a merge run: the document passes count a story's action frames with it and apply
// the action frames after each round of the text merge, leaving a matched page out of the built output through
// the run's built-page table.
#pragma once

#include <cstdint>

#include "host/doc/UIDRef.h"

// The number of action frames among the story's text frames.
int32_t CountStoryActionFrames(const UIDRef& story);
// ApplyActionFrames with the page action of the running merge: the page is flagged as left out in the built-page
// table and a page-numbering section starts behind it.
void ApplyRunActionFrames(const UIDRef& document);
// Installs both in the document passes' state; start-up calls it.
void InstallActionFrameRun();
