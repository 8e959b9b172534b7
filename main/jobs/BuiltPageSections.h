// Page numbers that keep running over built pages the output leaves out: the page after a flagged built page
// starts a page-numbering section that carries on the flagged page's number, so that the pages written number
// on without a gap.
#pragma once

#include <cstdint>

#include "host/doc/UIDRef.h"
#include "main/jobs/MergeRun.h"

// Starts a section at the page after the built page (the built document's page of the same index): same prefix,
// marker and numbering style as the section that holds the built page, its start number the built page's
// number. Answers the new-section command's result, or 1 when nothing was done: no such document or page, the
// built page is the last one (or beyond), or with page-set numbering on the next page belongs to another set.
// (The command's result 1 is a failure of the command: *ran, when given, tells whether the command ran.)
int32_t StartSectionAtBuiltPage(const RunContext& ctx, const UIDRef& document, int32_t index, bool* ran = nullptr);

// SetBuiltPageFlags, and when asked a section started after the page (StartSectionAtBuiltPage). 1 for a page
// outside the table, or, with a section asked for, a document that is none (nothing changes then) or a section
// command that failed; else 0 (a section that was not needed leaves 0).
int16_t SetBuiltPageFlags(RunContext& ctx, const UIDRef& document, int32_t builtPage, int16_t flags,
                          bool startSection);
