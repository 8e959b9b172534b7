// What the record-definition dialogs keep with the front document: the current definition's name in the
// document's settings, and a copy of the current definition stored in the document. Every dialog that changes
// a definition calls these after it stored the change in the definition set.
//
// Without a front document these calls write nothing, ask nothing, and pass a status through unchanged. The
// slug and the stored definition themselves are main/document's (DocumentSlug.h, FrontDocumentSlug.h).
#pragma once

#include <cstddef>
#include <cstdint>

// Whether a document is open in front.
bool HasFrontDocument();

// With status 0 and a front document: the current definition's name goes into the document's settings and,
// when that worked, a copy of the definition is stored in the document. Answers the status.
int16_t StoreCurrentDefinitionWithFrontDocument(int16_t status);

// With a front document: the current definition's name goes into the document's settings; when that fails,
// the error alert kSavingSlugErrorKey. Nothing without a front document.
void RecordCurrentDefinitionNameWithFrontDocument();
constexpr const char* kSavingSlugErrorKey = "0x1B9B00kORVSErrorSavingSlugWithDocument";

// With a front document that keeps a record definition: installs its first definition under the default
// definition's name (data-file paths cleared when the names differ), makes it current and puts the name into
// the document's settings; answers whether that was done (a stored copy that would use a kept password only
// when the user agrees). False without a front document.
bool InstallFrontDocumentDefinitionAsDefault(const uint8_t* defaultName);
// With a front document: makes the definition its settings name current. Nothing without one.
void ActivateFrontDocumentDefinition();

// Imports the record definition kept in a document file (asking which parts to import and, where needed, the
// name): 0 when a definition was imported (its name goes to name, length-prefixed, when given), 1 otherwise.
// The document is opened for it; while the host cannot open documents, error 94 says so and nothing is imported.
int16_t ImportRecordDefinitionFromDocumentFile(const char* path, uint8_t* name);
constexpr int16_t kDocumentFileNotOpenedError = 94;

// The record-definition name of the document settings the plug-in holds (the settings last read from or
// written to a document): a length-prefixed name of at most 63 characters at offset 60 of the 620-byte record
// (a name longer than 47 characters runs on into the next field).
constexpr size_t kDocumentSettingsNameOffset = 60;
void SetDocumentSettingsDefinitionName(const uint8_t* name);
const uint8_t* GetDocumentSettingsDefinitionName();
