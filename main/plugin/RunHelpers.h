// Small operations around a run that the menu actions and the request handler share.
#pragma once

#include <cstdint>

// The variable-link report of the front document: the report list emptied, collected over the passes that the
// preferences' report scope names, and shown in the report dialog (281). Without a front document nothing
// happens (0); otherwise the collection's status.
int16_t RunVarLinkReport();

// Checks that the maker folder and every folder below it can be written: a warning for each one that cannot
// (the start-up's check of the working tree).
void CheckMakerFolderWritable();
