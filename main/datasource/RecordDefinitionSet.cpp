#include "main/datasource/RecordDefinitionSet.h"

#include <cstring>
#include <memory>
#include <string>

#include "host/base/FileSystem.h"
#include "host/base/FileUtils.h"
#include "host/base/StringTables.h"
#include "host/ui/SDKFileChoosers.h"
#include "main/datasource/RecordDefinitionParser.h"
#include "main/datasource/RecordDefinitionRequests.h"
#include "main/datasource/RecordDefinitionWriter.h"
#include "common/foundation/FileLayer.h"
#include "main/foundation/MergePrefs.h"
#include "common/foundation/PStringUtils.h"
#include "common/foundation/WorkingFolders.h"

namespace {

bool CopyPath(char (&path)[kRecordDefinitionPathSize], const std::string& text)
{
    if (text.size() >= sizeof(path)) return false;
    std::memcpy(path, text.c_str(), text.size() + 1);
    return true;
}

// The length-prefixed name of a set: the file's name.
void SetNameOfFile(const char* path, uint8_t (&name)[256])
{
    const std::string fileName = IDFile(path).GetName();
    SetSlotText(name, sizeof(name), fileName.data(), fileName.size());
}

RecordDefinitionParseOptions ParseOptions(bool skipDataFilePaths)
{
    RecordDefinitionParseOptions options;
    options.skipDataFilePaths = skipDataFilePaths;
    options.secrets = GetRecordDefinitionFileState().secrets;
    return options;
}

// Opens the file and parses it into a new set of the list, named after the file.
int16_t ParseFileIntoList(const char* path, bool acceptMissingSignature, bool skipDataFilePaths, int16_t openMode,
                          RecordDefinitionSet** list, RecordDefinitionSet** newSet, int16_t status)
{
    if (newSet) *newSet = nullptr;
    if (status != 0) return status;
    int descriptor = -1;
    if (OpenFileAtPath(path, openMode, &descriptor, nullptr, 0) != kFileLayerNoError) return kRDStatusFileNotOpened;
    uint8_t name[256];
    SetNameOfFile(path, name);
    return ParseRecordDefinitionSetFromSource({.setName = name, .descriptor = descriptor, .list = list,
                                               .acceptMissingSignature = acceptMissingSignature,
                                               .options = ParseOptions(skipDataFilePaths)}, newSet, 0);
}

// The definition to begin with: the default definition when the preferences ask for the document's stored
// definition, else the first one; empty when the set has none.
void SelectStartDefinition(const RecordDefinitionSet* set, uint8_t* name)
{
    if (!name) return;
    name[0] = 0;
    if (!set || !set->definitions) return;
    const RecordDefinition* definition = set->definitions->definition;
    if (GetMergePrefs().useDocumentDefinition != 0) {
        uint8_t defaultName[kNameSlotSize];
        GetMessageName(kDefaultDefinitionNameKey, defaultName);
        RecordDefinition* found = nullptr;
        FindRecordDefinitionInList(set->definitions, defaultName, &found, 0);
        if (!found) return;
        definition = found;
    }
    std::memcpy(name, definition->name, static_cast<size_t>(definition->name[0]) + 1);
}

// Whether the imported data-file path must be dropped: on this platform only an absolute path can name the
// same file on another machine's copy of the tree.
bool IsForeignDataPath(const char* path) { return path[0] != '\0' && path[0] != '/'; }

// What an imported definition takes from the definition of the same name that it replaces.
int16_t MergeRecordDefinitionContent(RecordDefinitionSet* set, RecordDefinition* imported,
                                     const RecordDefinition* existing, int16_t copyMode)
{
    if (copyMode != kImportRulesOnly && copyMode != kImportLinksOnly) return 0;
    auto replaceTable = [&](auto& target, const auto& source, int16_t noMemory) -> int16_t {
        for (auto& entry : target) {
            if (entry) FreeInZone(reinterpret_cast<Ptr>(entry), &set->zone);
            entry = nullptr;
        }
        for (size_t i = 0; i < std::size(source) && source[i]; ++i) {
            using Entry = std::remove_pointer_t<std::remove_reference_t<decltype(target[0])>>;
            Ptr block = AllocateInZone(static_cast<int32_t>(sizeof(Entry)), &set->zone);
            if (!block) return noMemory;
            std::memcpy(block, source[i], sizeof(Entry));
            target[i] = reinterpret_cast<Entry*>(block);
        }
        return 0;
    };
    auto replaceStore = [&](Ptr& target, Ptr source) -> int16_t {
        if (!source) return 0;
        const int32_t size = MemGetPtrSize(source);
        Ptr copy = AllocateInZone(size, &set->zone);
        if (!copy) return kRDStatusRulesStoreNoMemory;
        if (size > 0) std::memcpy(copy, source, static_cast<size_t>(size));
        if (target) FreeInZone(target, &set->zone);
        target = copy;
        return 0;
    };

    // The settings: the fixed part without the name, the signature and the rules store; in links-only mode the
    // field names stay the imported ones.
    auto fieldNames = std::make_unique<FieldNameEntry[]>(kMaxFieldNames);
    std::memcpy(fieldNames.get(), imported->fieldNames, sizeof(imported->fieldNames));
    uint8_t name[kNameSlotSize];
    std::memcpy(name, imported->name, sizeof(name));
    uint8_t* signature = imported->signature;
    Ptr rulesStore = imported->rulesStore;
    std::memmove(imported, existing, kRecordDefinitionFixedPartSize);
    std::memcpy(imported->name, name, sizeof(name));
    imported->signature = signature;
    imported->rulesStore = rulesStore;
    if (copyMode == kImportLinksOnly) std::memcpy(imported->fieldNames, fieldNames.get(), sizeof(imported->fieldNames));

    int16_t status = replaceTable(imported->searchCriteria, existing->searchCriteria, kRDStatusSearchCriteriaNoMemory);
    if (status == 0)
        status = replaceTable(imported->styleRecords, existing->styleRecords, kRDStatusStyleRecordNoMemory);
    if (status == 0 && copyMode == kImportRulesOnly)
        status = replaceTable(imported->extractionRecords, existing->extractionRecords,
                              kRDStatusExtractionRecordNoMemory);
    if (status == 0 && copyMode == kImportLinksOnly) {
        status = replaceStore(imported->rulesStore, existing->rulesStore);
        if (status == 0) status = replaceStore(imported->secondRulesStore, existing->secondRulesStore);
    }
    return status;
}

}  // namespace

void GetMessageName(const char* key, uint8_t (&name)[kNameSlotSize])
{
    const std::string text = TranslateKey(key).GetPlatformString();
    SetSlotText(name, sizeof(name), text.data(), text.size());
}

bool GetRecordDefinitionsFilePath(char (&path)[kRecordDefinitionPathSize])
{
    IDFile folder;
    GetMakerFolder(folder);
    folder = folder.Append(kProductFolderName);
    (void)FileUtils::CreateFolder(folder, true);
    return CopyPath(path, folder.Append(kRecordDefinitionsFileName).GetPath());
}

int16_t ReadApplicationRecordDefinitionFile(bool reset, RecordDefinitionSet** list, uint8_t* flag, int16_t status)
{
    if (flag) *flag = 0;
    if (status != 0) return status;
    char path[kRecordDefinitionPathSize];
    if (!GetRecordDefinitionsFilePath(path)) return kRDStatusApplicationFileNotMade;
    bool isNew = false;
    if (reset || !FileExistsAtPath(path)) {
        DeleteFileAtPath(path, nullptr, 0);
        if (CreateEmptyFile(path, kDDFFileType, kDDFFileCreator, nullptr, 0) != kFileLayerNoError)
            return kRDStatusApplicationFileNotMade;
        isNew = true;
    }
    RecordDefinitionSet* set = nullptr;
    // Only the file made just now may be empty: an empty text has no signature.
    status = ParseFileIntoList(path, isNew, false, 1, list, &set, status);
    if (status != 0) return status;
    status = EnsureDefaultRecordDefinition(set, status);
    SetSlotPath(set->filePath, sizeof(set->filePath), path, std::strlen(path));
    return status;
}

int16_t LoadRecordDefinitions(bool reset, uint8_t* flag, uint8_t* name, int16_t status)
{
    if (name) name[0] = 0;
    if (status != 0) return status;
    RecordDefinitionState& state = GetRecordDefinitionState();
    DiscardRecordDefinitionSets(&state.sets);
    status = ReadApplicationRecordDefinitionFile(reset, &state.sets, flag, status);
    status = EnsureDefaultEntries(state.sets, status);
    if (status == 0) SelectStartDefinition(state.sets, name);
    return status;
}

int16_t OpenRecordDefinitionFile(bool* cancelled, uint8_t* name, const char* path, int16_t status)
{
    if (cancelled) *cancelled = false;
    if (name) name[0] = 0;
    if (status != 0) return status;
    RecordDefinitionState& state = GetRecordDefinitionState();
    RecordDefinitionSet* old = state.sets;

    // A copy of the default definition, kept in case the new file lacks one.
    uint8_t defaultName[kNameSlotSize];
    GetMessageName(kDefaultDefinitionNameKey, defaultName);
    Handle kept = nullptr;
    status = WriteRecordDefinitionToHandle(defaultName, &kept, GetRecordDefinitionFileState().secrets, status);
    if (status != 0) {
        if (kept) MemDisposeHandle(kept);
        return status;
    }

    std::string chosen = path ? path : "";
    if (!path) {
        SDKFileOpenChooser chooser;
        chooser.SetTitle(TranslateKey(kOpenDDFTitleKey));
        if (!chooser.ShowDialog()) {
            if (kept) MemDisposeHandle(kept);
            if (cancelled) *cancelled = true;
            return 0;
        }
        chosen = chooser.GetIDFile().GetPath();
    }

    RecordDefinitionSet* fresh = nullptr;
    status = ParseFileIntoList(chosen.c_str(), false, true, 0, &fresh, &fresh, status);
    if (status == 0 && old) {
        // The new set takes the old set's file and is written there before it replaces the old one.
        SetSlotPath(fresh->filePath, sizeof(fresh->filePath), old->filePath, sizeof(old->filePath));
        status = WriteRecordDefinitionSetToPath(fresh, fresh->filePath, status);
    }
    if (status != 0) {
        FreeRecordDefinitionSets(&fresh);
        if (kept) MemDisposeHandle(kept);
        return status;
    }
    // A run or walk that holds definitions of the old set goes on reading them; they are freed after it.
    DiscardRecordDefinitionSets(&state.sets);
    state.sets = fresh;

    RecordDefinition* hasDefault = nullptr;
    FindRecordDefinitionInList(fresh->definitions, defaultName, &hasDefault, 0);
    if (kept && !hasDefault)
        status = ImportRecordDefinitionFromHandle(defaultName, defaultName, kept, status, true, kImportAll);
    if (kept) MemDisposeHandle(kept);
    status = EnsureDefaultRecordDefinition(state.sets, status);
    status = EnsureDefaultEntries(state.sets, status);
    if (status == 0) SelectStartDefinition(state.sets, name);
    return status;
}

int16_t ExportRecordDefinitionsToFile(bool* cancelled, const char* path, int16_t status)
{
    if (cancelled) *cancelled = false;
    if (status != 0) return status;
    std::string chosen = path ? path : "";
    if (!path) {
        SDKFileSaveChooser chooser;
        chooser.SetTitle(TranslateKey(kExportDDFTitleKey));
        chooser.SetFilename(TranslateKey(kExportDDFFileNameKey));
        chooser.AddFilter(static_cast<int32_t>(kDDFExportFileType), static_cast<int32_t>(kDDFExportCreator),
                          PMString(kDDFExportExtension), PMString(kDDFExportFilterName));
        if (!chooser.ShowDialog()) {
            if (cancelled) *cancelled = true;
            return 0;
        }
        chosen = chooser.GetIDFile().GetPath();
    }
    // The old file stays until the new text is complete: it is replaced by the rename of the new file.
    if (IDFile(chosen).IsFolder()) return kRDStatusExportNotDeleted;
    if (!FileExistsAtPath(chosen.c_str()) &&
        CreateEmptyFile(chosen.c_str(), kDDFFileType, kDDFFileCreator, nullptr, 0) != kFileLayerNoError)
        return kRDStatusExportNotCreated;
    return WriteRecordDefinitionSetToPath(GetCurrentRecordDefinitionSet(), chosen.c_str(), status);
}

int16_t ExportRecordDefinitionsToPath(const char* path)
{
    if (!path || path[0] == 0) return kExportPathMissing;
    // The set as the application keeps it: what "Record Definitions" holds, not the changes of the current set
    // that are not saved yet.
    RecordDefinitionSet* stored = nullptr;
    int16_t status = ReadApplicationRecordDefinitionFile(false, &stored, nullptr, 0);
    if (status == 0 && !stored) status = kRDStatusFileNotOpened;
    // The old file stays until the new text is complete: it is replaced by the rename of the new file.
    if (status == 0 && IDFile(path).IsFolder()) status = kRDStatusExportNotDeleted;
    if (status == 0 && !FileExistsAtPath(path) &&
        CreateEmptyFile(path, kDDFFileType, kDDFFileCreator, nullptr, 0) != kFileLayerNoError)
        status = kRDStatusExportNotCreated;
    status = WriteRecordDefinitionSetToPath(stored, path, status);
    FreeRecordDefinitionSets(&stored);
    return status;
}

int16_t WriteRecordDefinitionSetToPath(const RecordDefinitionSet* set, const char* path, int16_t status)
{
    if (status != 0) return status;
    if (!set || !path || !*path) return 0;
    // A new file of a unique name beside the target: no file that is already there is removed or written.
    ReplacementFile file;
    if (!file.Open(path)) return kRDStatusTempFileNotCreated;
    if (set->definitions) {
        const RecordDefinitionNode* node = set->definitions;
        do {
            status = WriteRecordDefinition(node->definition, file.Descriptor(), nullptr,
                                           GetRecordDefinitionFileState().secrets, status);
            node = node->next;
        } while (status == 0 && node != set->definitions);
    }
    // Only a complete text takes the target's place; the rename replaces the target in one step. A file not
    // committed is removed when it goes.
    if (status == 0 && !file.Commit()) status = kRDStatusReplaceFailed;
    return status;
}

int16_t SaveRecordDefinitionSetIfChanged(RecordDefinitionSet* set, int16_t status)
{
    if (status != 0) return status;
    if (!set || !set->changed) return 0;
    status = WriteRecordDefinitionSetToPath(set, set->filePath, status);
    if (status == 0) set->changed = 0;
    return status;
}

int16_t SaveRecordDefinitionsIfChanged(int16_t status)
{
    return SaveRecordDefinitionSetIfChanged(GetCurrentRecordDefinitionSet(), status);
}

int16_t ImportRecordDefinitionFromHandle(const uint8_t* sourceName, const uint8_t* newName, Handle handle,
                                         int16_t status, bool clearPaths, int16_t copyMode)
{
    if (status != 0) return status;
    RecordDefinitionSet* current = GetCurrentRecordDefinitionSet();
    if (!current || !handle) return 0;
    // The parser eats its handle: it reads a copy, so the caller keeps its own.
    Handle copy = handle;
    if (MemDuplicateHandle(&copy) != 0 || !copy) return kRDStatusHandleNotDuplicated;
    RecordDefinitionSet* temporary = nullptr;
    uint8_t temporaryName[kNameSlotSize];
    SetSlotText(temporaryName, sizeof(temporaryName), kTemporarySetName);
    status = ParseRecordDefinitionSetFromSource({.setName = temporaryName, .handle = copy, .list = &temporary,
                                                 .options = ParseOptions(false)}, &temporary, status);
    MemDisposeHandle(copy);
    if (status != 0) return status;

    RecordDefinitionNode* imported = nullptr;
    FindRecordDefinitionNode(temporary->definitions, sourceName, &imported, 0);
    if (!imported) {
        FreeRecordDefinitionSets(&temporary);
        return 0;
    }
    uint8_t name[kNameSlotSize];
    SetSlotText(name, sizeof(name), newName ? newName + 1 : nullptr, newName ? newName[0] : 0);
    RecordDefinition* definition = imported->definition;
    if (clearPaths || IsForeignDataPath(definition->databasePath)) {
        std::memset(definition->databasePath, 0, sizeof(definition->databasePath));
        std::memset(definition->databaseFullPath, 0, sizeof(definition->databaseFullPath));
    }

    RecordDefinitionNode* existing = nullptr;
    FindRecordDefinitionNode(current->definitions, name, &existing, 0);
    if (existing) status = MergeRecordDefinitionContent(temporary, definition, existing->definition, copyMode);
    RecordDefinitionNode* made = nullptr;
    status = CopyRecordDefinition(current, imported, name, definition->signature, &made, status);
    if (made) current->changed = 1;
    FreeRecordDefinitionSets(&temporary);
    if (status != 0) {
        // A half-made copy does not stay beside the definition it was to replace.
        if (made) DeleteRecordDefinitionNode(current, made);
        return status;
    }
    // A definition of that name takes the imported content where it is, so that pointers to it stay good.
    if (existing) AdoptRecordDefinitionContent(current, existing, made);
    return status;
}

int16_t ResetRecordDefinitionSet(int16_t status)
{
    if (status != 0) return status;
    RecordDefinitionSet* set = GetCurrentRecordDefinitionSet();
    if (!set) return 0;
    RecordDefinitionState& state = GetRecordDefinitionState();
    if (state.holds > 0) {
        // Definitions that a run or walk still holds stay where they are: an empty set of the same name and
        // file takes the old set's place, and the old set is retired until the holds end.
        RecordDefinitionSet* fresh = nullptr;
        RecordDefinitionSet* list = nullptr;
        status = CreateRecordDefinitionSet(set->name, &list, &fresh, status);
        if (status != 0) return status;
        SetSlotPath(fresh->filePath, sizeof(fresh->filePath), set->filePath, sizeof(set->filePath));
        DiscardRecordDefinitionSets(&state.sets);
        state.sets = list;
        set = fresh;
    }
    while (set->definitions) DeleteRecordDefinitionNode(set, set->definitions);
    set->changed = 1;
    status = EnsureDefaultRecordDefinition(set, status);
    return EnsureDefaultEntries(set, status);
}

int16_t EnsureDefaultRecordDefinition(RecordDefinitionSet* set, int16_t status)
{
    if (status != 0) return status;
    if (!set) return 0;
    uint8_t name[kNameSlotSize], criteria[kNameSlotSize], link[kNameSlotSize], style[kNameSlotSize];
    GetMessageName(kDefaultDefinitionNameKey, name);
    RecordDefinition* found = nullptr;
    FindRecordDefinitionInList(set->definitions, name, &found, 0);
    if (found) return 0;
    GetMessageName(kDefaultSearchCriteriaNameKey, criteria);
    GetMessageName(kDefaultVariableLinkNameKey, link);
    GetMessageName(kDefaultStyleRecordNameKey, style);
    uint8_t signature[kNameSlotSize];
    SetSlotText(signature, sizeof(signature), kProgramSignature);
    status = CreateRecordDefinition(set, name, signature, criteria, link, style, nullptr, status);
    set->changed = 1;
    return status;
}

int16_t EnsureDefaultEntries(RecordDefinitionSet* set, int16_t status)
{
    if (status != 0) return status;
    if (!set || !set->definitions) return 0;
    // The entries go to the definition that lacks them: the first of the set.
    RecordDefinition* definition = set->definitions->definition;
    bool outOfMemory = false;
    if (!definition->extractionRecords[0]) {
        uint8_t link[kNameSlotSize];
        GetMessageName(kDefaultVariableLinkNameKey, link);
        if (!InsertNewExtractionRecord(set, definition, link, &outOfMemory)) return kRDStatusExtractionRecordNoMemory;
        set->changed = 1;
    }
    if (!definition->searchCriteria[0]) {
        uint8_t criteria[kNameSlotSize];
        GetMessageName(kDefaultSearchCriteriaNameKey, criteria);
        if (!InsertNewSearchCriteria(set, definition, criteria, &outOfMemory)) return kRDStatusSearchCriteriaNoMemory;
        set->changed = 1;
    }
    if (!definition->styleRecords[0]) {
        uint8_t style[kNameSlotSize];
        GetMessageName(kDefaultStyleRecordNameKey, style);
        StyleRecord* record = InsertNewStyleRecord(set, definition, style, &outOfMemory);
        if (!record) return kRDStatusStyleRecordNoMemory;
        record->checkPrice = 1;
        set->changed = 1;
    }
    return 0;
}
