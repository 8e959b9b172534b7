// The engine's current set of record definitions and the files behind it.
//
// The application's own set is the DDF file "Record Definitions" in the product folder ("Talvern/Lumenfield").
// It is loaded at start-up (and created empty when missing), written back whenever the set is marked changed,
// replaced by a DDF file the user opens, exported to a DDF file the user names, and freed at shutdown. Single
// definitions are imported into it from DDF text held in a handle (copies kept in documents, other users'
// files).
//
// Every write of a set goes to a new file of a unique name in the target's folder first (the file layer's
// ReplacementFile); only a complete file is renamed over the target, so the target holds the old or the new text, never a mix.
//
// All routines follow the engine's status chain: a non-zero incoming status is answered unchanged and nothing
// is done.
#pragma once

#include <cstdint>

#include "main/datasource/DataStatus.h"
#include "main/datasource/IDataSourceSecretSink.h"
#include "main/datasource/RecordDefinition.h"
#include "common/foundation/MemoryLayer.h"

constexpr const char* kRecordDefinitionsFileName = "Record Definitions";
// File type and creator of DDF files ('TEXT', 'OrXt'); kept for the callers, not used on this platform.
constexpr uint32_t kDDFFileType = 0x54455854;
constexpr uint32_t kDDFFileCreator = 0x4F725874;
// The export chooser's filter: file type 'QDDF', creator 'QVR*', extension and name (never translated).
constexpr uint32_t kDDFExportFileType = 0x51444446;
constexpr uint32_t kDDFExportCreator = 0x5156522A;
constexpr const char* kDDFExportExtension = "ddf";
constexpr const char* kDDFExportFilterName = "DDF Filter";


// String keys of the texts the sets use: the open chooser's title (15), the names of the default definition
// (18), search criteria (19), variable link (20) and style record (32), the export chooser's title (37) and its
// proposed file name (38).
constexpr const char* kOpenDDFTitleKey = "0x1B9B00kORVSMsgStr15Key";
constexpr const char* kDefaultDefinitionNameKey = "0x1B9B00kORVSMsgStr18Key";
constexpr const char* kDefaultSearchCriteriaNameKey = "0x1B9B00kORVSMsgStr19Key";
constexpr const char* kDefaultVariableLinkNameKey = "0x1B9B00kORVSMsgStr20Key";
constexpr const char* kDefaultStyleRecordNameKey = "0x1B9B00kORVSMsgStr32Key";
constexpr const char* kExportDDFTitleKey = "0x1B9B00kORVSMsgStr37Key";
constexpr const char* kExportDDFFileNameKey = "0x1B9B00kORVSMsgStr38Key";

// The translated text of a message key as a length-prefixed name of at most 63 bytes.
void GetMessageName(const char* key, uint8_t (&name)[kNameSlotSize]);

// Where the passwords of definitions go when a set is read or written. The plug-in puts the secret store here
// at start-up; tests put an in-memory sink. Null: passwords that older files carry are dropped.
struct RecordDefinitionFileState {
    IDataSourceSecretSink* secrets = nullptr;
    void Reset() { secrets = nullptr; }
};
RecordDefinitionFileState& GetRecordDefinitionFileState();

// The path of "Record Definitions" (maker folder, "Lumenfield", the file), creating both folders when missing.
// False when the path does not fit the buffer.
bool GetRecordDefinitionsFilePath(char (&path)[kRecordDefinitionPathSize]);

// Copy modes of ImportRecordDefinitionFromHandle: what an imported definition keeps of the definition of the
// same name that it replaces.
constexpr int16_t kImportAll = 1;        // nothing: the imported definition replaces it whole
constexpr int16_t kImportRulesOnly = 2;  // everything but the two rules stores
constexpr int16_t kImportLinksOnly = 3;  // settings, search criteria, style records and both rules stores

// Loads "Record Definitions" as the engine's only set (the list is freed first). A missing file, or any file
// when reset is set, is (re)created empty; an empty file created by this call loads as an empty set, while an
// existing empty file fails with 108. The set gets the default definition and records the file's path.
// *flag is cleared. 54 when the file cannot be created, 45 when it cannot be opened, else the parser's status.
int16_t ReadApplicationRecordDefinitionFile(bool reset, RecordDefinitionSet** list, uint8_t* flag, int16_t status);

// ReadApplicationRecordDefinitionFile into the engine's list, then the default entries, then the name of the
// definition to begin with (length-prefixed, 256 bytes): the default definition when the preferences ask for
// the document's stored definition (byte 3129), else the first of the set; empty when there is none.
int16_t LoadRecordDefinitions(bool reset, uint8_t* flag, uint8_t* name, int16_t status);

// Replaces the current set by a DDF file: the given path, or the one the user chooses (cancel: *cancelled set,
// status 0). Data-file paths of the file are ignored and a text without a signature is an error (108). The new
// set takes the old set's file and is written there; when anything fails the old set stays current. When the
// new file lacks the default definition, the old default definition is carried over without its data-file
// paths. *name receives the definition to begin with, as LoadRecordDefinitions gives it.
int16_t OpenRecordDefinitionFile(bool* cancelled, uint8_t* name, const char* path, int16_t status);

// Writes the current set to a DDF file: the given path, or the one the user chooses (cancel: *cancelled set,
// status 0). An existing file is replaced only once the new text is complete; 49 when a new file cannot be
// created.
int16_t ExportRecordDefinitionsToFile(bool* cancelled, const char* path, int16_t status);

// Writes the application's stored set ("Record Definitions", read anew) to the DDF file at the path, replacing
// an existing file only once the new text is complete. kExportPathMissing (0xFFFF) for a null or empty path; the
// status of reading the stored set; 48 when the path names a folder, 49 when a new file cannot be created; else
// the writer's status.
constexpr int16_t kExportPathMissing = -1;
int16_t ExportRecordDefinitionsToPath(const char* path);

// Writes every definition of the set, in list order, to the file at the path through a new file of a unique
// name in the same folder. 46 when the new file cannot be created, 106 when it cannot take the target's place,
// else the writer's status; on failure the target is untouched and the new file is removed.
int16_t WriteRecordDefinitionSetToPath(const RecordDefinitionSet* set, const char* path, int16_t status);
// Writes the set over its own file when it is marked changed, and clears the mark once that succeeded.
int16_t SaveRecordDefinitionSetIfChanged(RecordDefinitionSet* set, int16_t status);
// The same for the current set (the idle task and requests of other plug-ins call it).
int16_t SaveRecordDefinitionsIfChanged(int16_t status);

// Takes the definition named sourceName out of DDF text in the handle (the caller keeps the handle) and puts it
// into the current set under newName (cut to 63 bytes). Its data-file paths are cleared when clearPaths is set
// or when its databasePath is not an absolute path. A definition of newName already in the set is replaced, the
// imported one taking from it what copyMode says. Nothing happens without a current set or handle, or when the
// text has no definition of that name. 134 when the handle cannot be copied, 108 for text without a signature.
int16_t ImportRecordDefinitionFromHandle(const uint8_t* sourceName, const uint8_t* newName, Handle handle,
                                         int16_t status, bool clearPaths, int16_t copyMode);

// Deletes every definition of the current set, then makes the default definition and the default entries.
// While definitions are held, an empty set of the same name and file takes the current set's place instead
// and the old set is retired (RecordDefinition.h).
int16_t ResetRecordDefinitionSet(int16_t status);

// Gives the set a definition named by message 18 when it has none (program defaults, the program's signature,
// one search criteria, variable link and style record named by messages 19, 20 and 32) and marks the set
// changed. 41, 317, 43, 44 or 98 when memory runs out; the set is marked changed then too.
int16_t EnsureDefaultRecordDefinition(RecordDefinitionSet* set, int16_t status);
// Gives the set's first definition a variable link, a search criteria and a style record, each only when it
// has none of that kind (named by messages 20, 19 and 32; zeroed; the style record with checkPrice on).
int16_t EnsureDefaultEntries(RecordDefinitionSet* set, int16_t status);
