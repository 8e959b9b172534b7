/*
 * Brings the engine's current record definition into line with the one a document names or
 * carries. The slug gives the name and the stored copy gives the definition itself as DDF text. A
 * lookup by name comes first in most paths; otherwise the copy is parsed as a temporary set, the
 * user is asked if kept passwords would come into use, and the text is imported. Several functions
 * share the global slug in the engine globals, so it has to be loaded before the name in it is
 * used.
 */
#include "main/document/DocumentRecordDefinition.h"

#include <cstring>
#include <string>
#include <string_view>

#include "common/foundation/CaretPlaceholders.h"
#include "common/foundation/PStringUtils.h"
#include "host/doc/IDocument.h"
#include "host/om/InterfacePtr.h"
#include "main/datasource/CurrentRecordDefinition.h"
#include "main/datasource/RecordDefinition.h"
#include "main/datasource/RecordDefinitionParser.h"
#include "main/datasource/RecordDefinitionSet.h"
#include "main/document/DocumentSlug.h"
#include "main/document/FrontDocumentSlug.h"
#include "main/foundation/Alerts.h"
#include "main/foundation/DataPreviewState.h"
#include "main/foundation/EngineGlobals.h"
#include "main/foundation/MergePrefs.h"
#include "main/foundation/RulesCompanionRequests.h"

namespace {

constexpr int32_t kDefaultDefinitionMessage = 18;
constexpr int16_t kFullCopy = 1;

ProductMode SessionProductMode()
{
    return GetMergePrefsState().productMode;
}

bool AlwaysUseDocumentDefinition()
{
    return GetMergePrefsState().record.useDocumentDefinition != 0;
}

std::string_view View(const uint8_t* text)
{
    // The first byte is the length: 3, 'A', 'B', 'C' gives "ABC". The view points into the
    // caller's buffer and is valid only as long as that is.
    return {reinterpret_cast<const char*>(text + 1), text[0]};
}

void DefaultName(uint8_t* name)
{
    // Callers pass 256 bytes, room for the length byte and up to 255 characters.
    GetMessageString(name, kDefaultDefinitionMessage);
}

uint8_t* GlobalSlug()
{
    // This is the copy in memory. Setting a name in it does not by itself change the document,
    // whose slug is written by separate calls.
    return GetEngineGlobals().frontDocumentSettings;
}

// Whether the source and user the definition names have a kept password, which a connection would take.
bool UsesKeptPassword(const uint8_t* source, const uint8_t* user, DataSourceSecretKind kind)
{
    IDataSourceSecretSink* secrets = GetRecordDefinitionFileState().secrets;
    // A password is looked up by source and user together, so with either one empty there is
    // nothing to find.
    if (!secrets || source[0] == 0 || user[0] == 0) return false;
    std::string password;
    const bool kept = secrets->LookupPassword(kind, View(source), View(user), password) == 0 && !password.empty();
    // The bytes are overwritten before the string gives up its memory. Writing through volatile
    // keeps the compiler from dropping stores that nothing reads afterwards.
    volatile char* bytes = password.data();
    for (size_t i = 0; i < password.size(); ++i) bytes[i] = 0;
    return kept;
}

// Parses the DDF text as a temporary set and answers its index-th definition to the visitor; the parser's status.
template <typename Visit>
int16_t WithDefinitionOf(Handle handle, int32_t index, Visit visit)
{
    Handle copy = handle;
    // The parser works on a duplicate, so the caller's handle stays intact and stays the caller's
    // to dispose.
    if (MemDuplicateHandle(&copy) != 0 || !copy) return kRDStatusHandleNotDuplicated;
    RecordDefinitionSet* list = nullptr;
    RecordDefinitionSet* set = nullptr;
    RecordDefinitionParseOptions options;  // no secret sink: a document's text never files a password
    // The set name is length-prefixed by hand: \x0D is 13, the number of characters in "Temporary
    // RDS", and has to change with the text.
    int16_t status = ParseRecordDefinitionSetFromSource(
        {.setName = reinterpret_cast<const uint8_t*>("\x0DTemporary RDS"), .handle = copy, .list = &list,
         .options = options},
        &set, 0);
    if (status == 0 && set) {
        RecordDefinition* definition = nullptr;
        // The visitor must copy what it needs, since the definition is freed with the list right
        // after. When there is no definition at the index it is not called, yet the status is
        // still 0, so callers test whether they got a name.
        if (GetRecordDefinitionAtInList(set->definitions, index, &definition, 0) == 0 && definition) visit(*definition);
    }
    FreeRecordDefinitionSets(&list);
    MemDisposeHandle(copy);
    return status;
}

// A document's stored definition may be installed without asking when no kept password would serve it; else
// the user decides.
bool UserAcceptsDocumentDefinition(Handle stored)
{
    bool usesPassword = false;
    WithDefinitionOf(stored, 0, [&](const RecordDefinition& d) {
        // Both connection kinds are tested, because the definition has separate source and user
        // fields for ODBC and HTTP.
        usesPassword = UsesKeptPassword(d.odbcDataSourceName, d.odbcUserId, DataSourceSecretKind::kODBC) ||
                       UsesKeptPassword(d.httpDataSourceName, d.httpUserId, DataSourceSecretKind::kHTTP);
    });
    return !usesPassword || AskYesNoByKey(kDocumentDefinitionUsesKeptPasswordKey, true, kAlertQuestionIcon);
}

// Installs the document's stored definition (first definition of the text) under newName and makes it current;
// its data paths are cleared when the names differ, or always when asked.
bool InstallStored(Handle stored, const uint8_t* sourceName, const uint8_t* newName, bool alwaysClearPaths = false)
{
    // Installing "Prices" as "Prices" keeps its data paths unless the caller asks otherwise;
    // installing it as "Other" clears them.
    const bool clearPaths = alwaysClearPaths || ComparePStrings(sourceName, newName) != 0;
    if (ImportRecordDefinitionFromHandle(sourceName, newName, stored, 0, clearPaths, kFullCopy) != 0) return false;
    RecordDefinition* installed = nullptr;
    // The definition is looked up again after the import, so that a name which is not in the set
    // does not become current.
    if (FindRecordDefinition(newName, &installed, 0) != 0 || !installed) return false;
    SetCurrentRecordDefinition(newName);
    return true;
}

// Installs the stored copy under the default name when the user accepts it; true when it was installed. Its data
// paths are cleared when its own name differs, or always when asked.
bool InstallStoredAsDefault(Handle stored, const uint8_t* defaultName, bool alwaysClearPaths = false)
{
    uint8_t sourceName[256] = {};
    // A text without a readable, named definition ends here, before the user is asked anything.
    if (GetRecordDefinitionNameFromHandle(stored, 0, sourceName, 0) != 0 || sourceName[0] == 0) return false;
    // The question comes before the import, so a No leaves definitions, current name and slug as
    // they were.
    if (!UserAcceptsDocumentDefinition(stored)) return false;
    if (!InstallStored(stored, sourceName, defaultName, alwaysClearPaths)) return false;
    // The slug in memory follows the new name; otherwise later lookups would still search for the
    // document's former one.
    SetSlugDefinitionName(GlobalSlug(), defaultName);
    return true;
}

}  // namespace

int16_t GetRecordDefinitionNameFromHandle(Handle handle, int32_t index, uint8_t* name, int16_t status)
{
    // A non-zero status coming in is handed straight back and the name is not touched, so calls
    // can be chained.
    if (status != 0) return status;
    if (!handle || !name) return 0;
    // Emptied first, so an index without a definition shows as an empty name even when the status
    // is 0.
    name[0] = 0;
    return WithDefinitionOf(handle, index, [&](const RecordDefinition& d) {
        // Copies the length byte and the text: a name of 6 characters takes 7 bytes. The buffer
        // needs up to 256.
        std::memcpy(name, d.name, static_cast<size_t>(d.name[0]) + 1);
    });
}

// Outside a batch the answer is the current definition; in a batch it is the slug's name or the
// batch preference's. The pointer leads into shared state that the next call overwrites, so a
// caller that keeps the name has to copy it.
const uint8_t* GetActiveRecordDefinitionName()
{
    DocumentDefinitionState& state = GetDocumentDefinitionState();
    uint8_t* name = state.activeDefinitionName;
    const MergePrefsRecord& prefs = GetMergePrefs();
    // Each source is a counted text in a field of its own size: never more than the field is read.
    if (!state.batchRunActive)
        CountedTextToPString(name, GetEngineGlobals().currentDefinitionName, sizeof(state.activeDefinitionName));
    else if (prefs.batchUsesDocumentDefinition)
        CountedTextToPString(name, GetSlugDefinitionName(GlobalSlug()), kSlugNameMaxLength + 1);
    else
        CountedTextToPString(name, prefs.batchDefinitionName, sizeof(prefs.batchDefinitionName));
    return name;
}

bool GetStoredRecordDefinitionName(uint8_t* name)
{
    // Emptied before anything can fail. With a null name the function just tells whether the front
    // document has a stored copy.
    if (name) name[0] = 0;
    const UIDRef front = GetFrontDocumentRef();
    if (!front.IsValid()) return false;
    Handle stored = nullptr;
    if (AccessStoredRecordDefinition(front, kAccessRead, &stored, SessionProductMode()) != 1) return false;
    if (name) GetRecordDefinitionNameFromHandle(stored, 0, name, 0);
    MemDisposeHandle(stored);
    return true;
}

int16_t ApplyDocumentRecordDefinition(const UIDRef& document, bool reportMissing)
{
    uint8_t defaultName[256] = {};
    DefaultName(defaultName);
    uint8_t name[256] = {};
    const uint8_t* slugName = GetSlugDefinitionName(GlobalSlug());
    std::memcpy(name, slugName, static_cast<size_t>(slugName[0]) + 1);
    // With the preference off, a slug naming "Prices" is served by the installed definition of
    // that name. A slug naming the default, or the preference being on, leads to the document's
    // stored copy further down instead.
    if (ComparePStrings(name, defaultName) != 0 && !AlwaysUseDocumentDefinition()) {
        RecordDefinition* found = nullptr;
        int16_t status = 0;
        if (FindRecordDefinition(name, &found, 0) == 0 && found) {
            SetCurrentRecordDefinition(name);
        } else if (reportMissing) {
            // The preference decides only whether a status is reported; the rules are dropped
            // either way.
            if (GetMergePrefsState().record.reportMissingDefinition) {
                status = kMissingDocumentDefinitionStatus;
                SetEngineErrorParameter(name);
            }
            // No rules of a definition that is not there stay in force.
            LoadRuleStore(name, nullptr, 0, nullptr);
        }
        return status;
    }
    Handle stored = nullptr;
    // A document without a copy, or a user who says No, leaves the current definition in place,
    // and the answer is 0 all the same.
    if (AccessStoredRecordDefinition(document, kAccessRead, &stored, SessionProductMode()) == 1 && stored) {
        InstallStoredAsDefault(stored, defaultName);
        MemDisposeHandle(stored);
    }
    return 0;
}

// Any non-zero value is stored as 1. While it is set, ActivateDocumentRecordDefinition returns at
// once.
void SetWorkspaceBuildState(uint8_t building) { GetDocumentDefinitionState().documentBuildRuns = building != 0 ? 1 : 0; }

int16_t ActivateDocumentRecordDefinition(const UIDRef& document)
{
    DocumentDefinitionState& state = GetDocumentDefinitionState();
    if (state.documentBuildRuns) return 0;
    InterfacePtr<IDocument> documentData(document, IID_IDOCUMENT);
    if (!documentData) return 0;
    // The slug is loaded before the batch test because a batch that uses the document's definition
    // takes its name from this global slug. When it cannot be read, the current name stands in, in
    // memory only.
    if (AccessDocumentSlug(document, kAccessRead, GlobalSlug(), SessionProductMode()) != 1)
        SetSlugDefinitionName(GlobalSlug(), GetEngineGlobals().currentDefinitionName);
    if (state.batchRunActive) return 0;
    // The open data preview shows the current definition's links: it stays current until the preview closes
    // (the document switch that brings us here is no question to the user, so no warning either).
    if (IsDataPreviewOpen(0) != 0) return 0;
    const int16_t status = ApplyDocumentRecordDefinition(document, true);
    // Raised whatever the status, since the current definition may have changed even when nothing
    // is reported.
    state.recordDefinitionsChanged = 1;
    return status;
}

int16_t EnsureFrontDocumentRecordDefinition(int16_t* changed)
{
    const UIDRef front = GetFrontDocumentRef();
    if (!front.IsValid()) return 0;
    // A document without a slug takes the current definition's name and is done; there is nothing
    // to look up or ask.
    if (AccessDocumentSlug(front, kAccessRead, GlobalSlug(), SessionProductMode()) != 1) {
        WriteCurrentDefinitionNameIntoSlug(front);
        return 0;
    }
    if (AlwaysUseDocumentDefinition()) {
        // From here on the default name is the one searched for, whatever the document's slug
        // says.
        uint8_t defaultName[256] = {};
        DefaultName(defaultName);
        SetSlugDefinitionName(GlobalSlug(), defaultName);
    }
    uint8_t name[256] = {};
    std::memcpy(name, GetSlugDefinitionName(GlobalSlug()), static_cast<size_t>(GetSlugDefinitionName(GlobalSlug())[0]) + 1);
    RecordDefinition* found = nullptr;
    // An installed definition wins: the document's stored copy is then neither read nor offered.
    if (FindRecordDefinition(name, &found, 0) == 0 && found) return 0;

    Handle stored = nullptr;
    const bool hasStored = AccessStoredRecordDefinition(front, kAccessRead, &stored, SessionProductMode()) == 1 && stored;
    int16_t result = 0;
    if (AlwaysUseDocumentDefinition()) {
        uint8_t defaultName[256] = {};
        DefaultName(defaultName);
        // Before a merge a document's copy never brings its data paths: the merge would read them unasked.
        if (hasStored && InstallStoredAsDefault(stored, defaultName, true)) {
            GetDocumentDefinitionState().recordDefinitionsChanged = 1;
            // Only bit 1 is added, so a caller's 4 becomes 5. The caller has to initialise the
            // value.
            if (changed) *changed |= 1;
        }
    } else if (hasStored) {
        // The question and the import use the name inside the stored text, which can differ from
        // the name in the slug.
        uint8_t storedName[256] = {};
        GetRecordDefinitionNameFromHandle(stored, 0, storedName, 0);
        SetSlugDefinitionName(GlobalSlug(), storedName);
        // The user's Yes is the agreement to install the document's definition, kept passwords and all.
        PMString question(kMissingDefinitionQuestionKey);
        question.Translate();
        // The definition's name goes into the question as it is, marked so that it is not
        // translated like a string key.
        const PMString argument(std::string(View(storedName)).c_str(), PMString::kDontTranslateDuringCall);
        ReplaceCaretPlaceholders(question, &argument);
        // An empty stored name counts as not installed, and no question is shown.
        if (storedName[0] != 0 && AskYesNoText(question, true, kAlertQuestionIcon)) {
            if (InstallStored(stored, storedName, storedName, true)) {
                GetDocumentDefinitionState().recordDefinitionsChanged = 1;
                if (changed) *changed |= 1;
            }
        } else {
            result = kDefinitionNotInstalled;
        }
    } else {
        // Neither the set nor the document has the definition, so the alert names the one that was
        // searched for.
        ShowErrorAlertWithParams(nullptr, kMissingFrontDocumentDefinitionError, name, nullptr, nullptr);
        result = kDefinitionNotInstalled;
    }
    if (stored) MemDisposeHandle(stored);
    return result;
}

bool InstallStoredRecordDefinitionAsDefault(const UIDRef& document, const uint8_t* defaultName)
{
    Handle stored = nullptr;
    if (!defaultName || AccessStoredRecordDefinition(document, kAccessRead, &stored, SessionProductMode()) != 1 || !stored)
        return false;
    // The paths are not always cleared here: a copy whose own name already is the default name
    // keeps them.
    const bool installed = InstallStoredAsDefault(stored, defaultName);
    MemDisposeHandle(stored);
    if (installed) GetDocumentDefinitionState().recordDefinitionsChanged = 1;
    return installed;
}

// Unlike InstallStoredRecordDefinitionAsDefault, this replaces the definition without calling
// SetCurrentRecordDefinition and without renaming the global slug.
bool ReimportStoredRecordDefinitionAsDefault(const UIDRef& document, const uint8_t* defaultName)
{
    // A local buffer, so reading this document's slug does not overwrite the global one.
    uint8_t slug[kDocumentSlugLength] = {};
    if (!defaultName || defaultName[0] == 0 || AccessDocumentSlug(document, kAccessRead, slug, SessionProductMode()) != 1)
        return false;
    Handle stored = nullptr;
    if (AccessStoredRecordDefinition(document, kAccessRead, &stored, SessionProductMode()) != 1 || !stored) return false;
    uint8_t sourceName[256] = {};
    bool done = GetRecordDefinitionNameFromHandle(stored, 0, sourceName, 0) == 0 && sourceName[0] != 0 &&
                UserAcceptsDocumentDefinition(stored);
    // The slug's name decides here, not the name in the text: a slug that says "Default" keeps the
    // paths when defaultName is "Default", even if the text calls its definition "Prices".
    const bool clearPaths = ComparePStrings(GetSlugDefinitionName(slug), defaultName) != 0;
    if (done) done = ImportRecordDefinitionFromHandle(sourceName, defaultName, stored, 0, clearPaths, kFullCopy) == 0;
    MemDisposeHandle(stored);
    if (done) GetDocumentDefinitionState().recordDefinitionsChanged = 1;
    return done;
}

int16_t InstallDocumentRecordDefinition(const UIDRef& source, const UIDRef& target, const int16_t* force, PMString& name)
{
    // Cleared at the start, so the early returns below hand back an empty name.
    name.Clear();
    InterfacePtr<IDocument> sourceDocument(source, IID_IDOCUMENT);
    if (!sourceDocument) return kDefinitionNotInstalled;
    uint8_t slug[kDocumentSlugLength] = {};
    Handle stored = nullptr;
    // The copy is read only when the slug can be; a failure of either one gives the same answer.
    if (AccessDocumentSlug(source, kAccessRead, slug, SessionProductMode()) == 1)
        AccessStoredRecordDefinition(source, kAccessRead, &stored, SessionProductMode());
    if (!stored) return kDocumentHasNoStoredDefinition;

    uint8_t storedName[256] = {};
    GetRecordDefinitionNameFromHandle(stored, 0, storedName, 0);
    // Filled in before any installing, so the caller can name the definition in a message even
    // when the result is not 0.
    name = PMString(std::string(View(storedName)).c_str(), PMString::kDontTranslateDuringCall);
    RecordDefinition* installed = nullptr;
    const bool missing = FindRecordDefinition(storedName, &installed, 0) != 0 || !installed;
    int16_t result = 0;
    // A definition that is already installed is replaced only when force is given and not 0;
    // otherwise the result is 0 and nothing changes.
    if (storedName[0] != 0 && (missing || (force && *force != 0))) {
        uint8_t newName[256] = {};
        if (AlwaysUseDocumentDefinition())
            DefaultName(newName);
        else
            std::memcpy(newName, storedName, static_cast<size_t>(storedName[0]) + 1);
        if (UserAcceptsDocumentDefinition(stored) && InstallStored(stored, storedName, newName, true)) {
            if (target.IsValid()) {
                // InstallStored has just made the definition current, so this writes its new name
                // into the target. Before the install it would write the former one.
                if (WriteCurrentDefinitionNameIntoSlug(target) == 1) {
                    uint8_t defaultName[256] = {};
                    DefaultName(defaultName);
                    // Copies of different documents can all be installed under the default name,
                    // so that name alone does not identify this definition. The text is therefore
                    // stored in the target as well.
                    if (ComparePStrings(GetEngineGlobals().currentDefinitionName, defaultName) == 0)
                        result = StoreCurrentDefinitionCopy(target);
                } else {
                    result = kDefinitionNotInstalled;
                }
            }
            // Raised even when the target's slug could not be written, because the definition
            // itself was installed by then.
            GetDocumentDefinitionState().recordDefinitionsChanged = 1;
        } else {
            result = kDefinitionNotInstalled;
        }
    }
    MemDisposeHandle(stored);
    return result;
}
