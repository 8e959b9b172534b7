// Keeping the current record definition in step with documents: a document that becomes current switches to the
// definition its slug names, or installs the copy it stores; before a merge the front document's definition is
// made sure of.
//
// A definition that comes from a document is outside input: its SQL fragments and data paths would run with the
// password the user kept for the data source it names. Such a definition is installed without the user's answer
// only when no kept password would be used for it; otherwise the user is asked first, and a definition the user
// does not accept is not installed.
#pragma once

#include <cstdint>

#include "common/foundation/MemoryLayer.h"
#include "host/base/PMString.h"
#include "host/doc/UIDRef.h"
#include "main/document/DocumentStatus.h"

// The question asked before a document's definition that would use a kept password is installed.
constexpr const char* kDocumentDefinitionUsesKeptPasswordKey = "0x1B9B00kORVSDocumentDefinitionUsesKeptPasswordKey";
// The question whether to install the definition a front document stores but the application lacks (^0 its name).
constexpr const char* kMissingDefinitionQuestionKey = "0x1B9E00kORVSWarningMissingDDF";
// kMissingDocumentDefinitionStatus (64): a document names a definition that is not installed; its argument is
// the name. Engine error kMissingFrontDocumentDefinitionError (105): the front document names a definition
// neither installed nor stored in it.

struct DocumentDefinitionState {
    // Set whenever a definition was installed or made current here; the variable-link panel clears it.
    int16_t recordDefinitionsChanged = 0;
    // While a document is built, or a batch runs, a document becoming current does not switch definitions.
    uint8_t documentBuildRuns = 0;
    uint8_t batchRunActive = 0;
    // What GetActiveRecordDefinitionName answers (length-prefixed).
    uint8_t activeDefinitionName[256] = {};

    void Reset() { *this = DocumentDefinitionState{}; }
};
DocumentDefinitionState& GetDocumentDefinitionState();

// A document build begins (building set) or has ended (clear): while it runs, documents becoming current leave
// the current definition alone.
void SetWorkspaceBuildState(uint8_t building);

// The name of the index-th definition (0: the first) of the DDF text in the handle into name (length-prefixed,
// 256 bytes; empty when there is no such definition). A non-zero status comes back unchanged; no handle or no
// buffer: 0. Otherwise the parser's status (134 when the text cannot be copied).
int16_t GetRecordDefinitionNameFromHandle(Handle handle, int32_t index, uint8_t* name, int16_t status);

// The name of the definition a merge uses now (length-prefixed, valid until the next call): outside a batch run
// the current definition's; in a batch run the one the global slug names when the batch uses each document's own
// definition, else the batch's chosen definition.
const uint8_t* GetActiveRecordDefinitionName();

// Whether the front document stores a definition; its first definition's name goes to name when given.
bool GetStoredRecordDefinitionName(uint8_t* name);

// Called when a document becomes the current one: reads its slug into the global slug and switches to the
// definition it names, or installs the copy it stores under the default definition's name (see above). While
// the data preview is open only the slug is read: the definitions stay as they are. Answers what
// ApplyDocumentRecordDefinition answers (0 when it did not run).
int16_t ActivateDocumentRecordDefinition(const UIDRef& document);

// What follows reading a document's slug into the global slug: the definition the slug names is made current;
// when the slug names the default definition (or the preferences say to use the document's own), the copy the
// document stores is installed under the default name. A named definition that is missing is reported (status
// 64, when the preferences ask for it, with the name as the error's detail, and no rules left in force) only with
// reportMissing: that status is the answer, for the caller's frame to keep; otherwise 0.
int16_t ApplyDocumentRecordDefinition(const UIDRef& document, bool reportMissing);

// Before a merge: 0 when nothing more is needed, kDefinitionNotInstalled when the front document names a
// definition that is not installed and none was installed. Bit 1 of *changed is set when a definition was
// installed and made current. A definition installed here always arrives without the data paths the document
// brought.
int16_t EnsureFrontDocumentRecordDefinition(int16_t* changed);

// Installs the document's stored definition (its first) under the default name (length-prefixed), data-file
// paths cleared when the names differ, makes it current and puts the name into the global slug; a copy that
// would use a kept password only when the user agrees. True when that was done.
bool InstallStoredRecordDefinitionAsDefault(const UIDRef& document, const uint8_t* defaultName);
// The record-definition dialog's refresh of the default definition: when the document has settings and keeps a
// definition, its first definition is imported again under the default name (length-prefixed), data-file paths
// cleared when the settings name another definition than the default one; a copy that would use a kept password
// only when the user agrees. Neither the current definition nor any document setting changes. True when done.
bool ReimportStoredRecordDefinitionAsDefault(const UIDRef& document, const uint8_t* defaultName);

// The request status for a document without a stored record definition (-6002 as a 16-bit number).
constexpr int16_t kDocumentHasNoStoredDefinition = static_cast<int16_t>(59534);

// Installs the definition that the source document stores (its first) when no installed definition has its
// name, or always with a non-zero force flag: under its own name (the default name when the preferences say to
// use the document's own definition), data paths cleared, made current; a copy that would use a kept password
// only when the user agrees. When a target document is given it takes the current definition's name into its
// slug and, when that is the default name, a copy of the definition. The stored name goes to name. Answers 0,
// kDefinitionNotInstalled without a source document, when the user refuses the copy, the install fails or the
// target's slug is not written, kDocumentHasNoStoredDefinition when the source stores none, and the DDF writer's
// failure when the target's copy could not be written.
int16_t InstallDocumentRecordDefinition(const UIDRef& source, const UIDRef& target, const int16_t* force, PMString& name);
