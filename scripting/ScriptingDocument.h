// The document that script methods work on: a document parameter resolved as an object, a file of an open
// document or the name of one; without one, the scripting document reference that Mscd sets, as long as that
// document is still open (a reference to a closed document is cleared).
#pragma once

#include "host/doc/UIDRef.h"
#include "host/script/ScriptData.h"

class ScriptRequestData;

// The resolved document; invalid when none can be found.
UIDRef ResolveDocumentParameter(const ScriptRequestData& data, ScriptID parameter);
// The front document, else the first open document; invalid when none is open.
UIDRef FrontOrFirstDocument();
