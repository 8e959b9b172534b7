// What the record-definition dialogs keep with the front document: the current definition's name in the
// document's settings, and a copy of the current definition stored in the document. Every dialog that changes
// a definition calls these after it stored the change in the definition set.
//
// Without a front document these calls write nothing, ask nothing, and pass a status through unchanged. The
// slug and the stored definition themselves are main/document's (DocumentSlug.h, FrontDocumentSlug.h).
#pragma once

#include <cstddef>
#include <cstdint>

#include "main/dialogs/DialogStatus.h"

// Whether a document is open in front.
bool HasFrontDocument();

// With status 0 and a front document: the current definition's name goes into the document's settings and,
// when that worked, a copy of the definition is stored in the document. Answers the status, or the failure of
// storing the copy.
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
// With a front document that has settings and keeps a record definition: imports the kept copy again under the
// default definition's name (length-prefixed; data-file paths cleared when the settings name another
// definition) and makes the default definition current again, so that its rules are the copy's. Nothing is
// written into the document. True when the copy was imported; false without a front document.
bool ReimportFrontDocumentDefinitionAsDefault(const uint8_t* defaultName);
// With a front document: makes the definition its settings name current, answering what that answers (a missing
// definition reported). Nothing without one (0).
int16_t ActivateFrontDocumentDefinition();

// Imports the record definition kept in a document file: asks which parts to import and, unless the document's
// own definitions are always used or the front document is bound to the default definition, under which name
// (a name already taken only after the user agrees to replace it). A document that is not open is opened
// without a window for it and closed again. The imported definition becomes current and the front document is
// bound to it; with store set, a front document bound to the default definition also keeps a copy. 0 when the
// user went through with it (the name goes to name, length-prefixed, when given), 1 when cancelled or when
// nothing could be read: error 94 for a file that cannot be opened as a document, 346 for a document that keeps
// no definition.
int16_t ImportRecordDefinitionFromDocumentFile(const char* path, uint8_t* name, int16_t store = 1);
constexpr const char* kImportDDFNameTitleKey = "0x1B9B00kORVSImportDDFNameTitleKey";

// The record-definition name of the document settings the plug-in holds (the settings last read from or
// written to a document): a length-prefixed name of at most 63 characters at offset 60 of the 620-byte record
// (a name longer than 47 characters runs on into the next field).
constexpr size_t kDocumentSettingsNameOffset = 60;
void SetDocumentSettingsDefinitionName(const uint8_t* name);
const uint8_t* GetDocumentSettingsDefinitionName();
