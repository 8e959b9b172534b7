// The built-page flag request that can also keep the page numbers running past the flagged page.
#pragma once

#include <cstdint>

#include "main/plugin/MergeModuleRequests.h"

// 541: P0 the built document, I100 the built page, B0 its flags (1 without an argument area), B1 start a
// page-numbering section after the page. With B1 set, a null P0 or one that names no document answers 1 and
// flags nothing.
int16_t FlagBuiltPageStartingSection(const MergeModuleRequest& request);
