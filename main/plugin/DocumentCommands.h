// The document-wide operations a person runs on a document file from the command line (vsmerge): each one opens
// the document, runs one of the plug-in's operations over it as the menu would, and saves it through the host's
// safe save (in place, or as another file). Running a command is the person's Yes to the questions its operation
// would ask (delete the orphans? go on past an invalid tag?): the operations take it as given and ask nothing. The table names each command, what it takes and what it does; a
// command's run says what it did in one line and whether it changed the document or failed.
#pragma once

#include <string>
#include <vector>

#include "host/doc/UIDRef.h"

// What a document command did.
struct DocumentCommandOutcome {
    bool changed = false;  // the document was changed: it is saved (it is also saved when an output file is named,
                           // unless there was nothing to do)
    bool failed = false;   // some of the work failed: the program exits with 1 (what worked is still saved)
    bool nothingToDo = false;  // the document holds nothing the operation works on: it is not saved, not even as
                               // the output file
    std::string summary;   // one line for the user ("3 orphaned stories deleted")
};

struct DocumentCommand {
    const char* name;        // the command word: "delete-orphans"
    const char* parameters;  // the operands between DOCUMENT and [OUTPUT] in the usage ("" or "SEARCH REPLACE")
    int parameterCount;      // how many operands `parameters` names
    const char* help;        // what the command does, for the usage text
    DocumentCommandOutcome (*run)(const UIDRef& document, const std::vector<std::string>& parameters);
};

// Every document command, in the order the usage lists them.
const std::vector<DocumentCommand>& DocumentCommands();

// The command called `name`, or null.
const DocumentCommand* FindDocumentCommand(const std::string& name);
