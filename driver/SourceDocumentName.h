// The name of the user's document that a run outputs, for the texts that name it in the output: the "Source
// Document" of a PPML job file's comment block and the title (document information /Title, XMP dc:title) of a
// PDF job file. The run works on a working copy of its own (and a program may open a copy beside the user's
// file and name it as the user's), so the name is the one the host gives the document when the run starts,
// kept for the whole run.
#pragma once

#include <string>

#include "host/doc/UIDRef.h"

// The host's name of the document ("members.indd"; "Untitled-1" for one never saved); empty for no document.
std::string DocumentNameOf(const UIDRef& document);

// The user's document of the run in progress, as the start of the run named it; the name of the run's current
// document when the start gave none.
std::string RunSourceDocumentName();
