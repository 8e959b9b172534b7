/*
 * Turns a delimited data file into the settings, field names and variable links of a record
 * definition, with a dialog or without one. RunQuickSetup reads a sample into the shared
 * QuickSetupState, passes it to the dialog and goes on only when the state's applied bit is set;
 * it then selects the data file, stores the definition with the front document and, in a remap,
 * checks the links last. ApplyQuickSetupToDefinition fetches a definition, edits the copy, stores
 * it and then makes the links. MakeQuickSetupDefinition fills a newly parsed definition through
 * the same two helpers, ApplyQuickSetupSettings and QuickSetupLinks, so both ways follow the same
 * mapping rules.
 */
#include "main/dialogs/QuickSetup.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "common/foundation/FileLayer.h"
#include "common/foundation/PStringUtils.h"
#include "common/foundation/TextEncodingDetector.h"
#include "host/base/CAlert.h"
#include "host/base/StringTables.h"
#include "host/ui/SDKFileChoosers.h"
#include "main/datasource/CurrentRecordDefinition.h"
#include "main/datasource/DataFileSelection.h"
#include "main/datasource/RecordDefinitionRequests.h"
#include "main/datasource/RecordDefinitionSet.h"
#include "main/dialogs/CurrentDefinitionRequests.h"
#include "main/dialogs/DialogGlobals.h"
#include "main/dialogs/DialogSupport.h"
#include "main/dialogs/FrontDocumentDefinition.h"
#include "main/document/DocumentRecordDefinition.h"
#include "main/document/FrontDocumentSlug.h"
#include "main/document/GroupMasterOps.h"
#include "main/foundation/Alerts.h"
#include "main/foundation/DataPreviewState.h"
#include "main/foundation/EngineGlobals.h"
#include "main/foundation/MergePrefs.h"
#include "main/foundation/RulesCompanionRequests.h"
#include "main/merge/LinkCountPasses.h"
#include "main/reports/VarLinkReport.h"

void QuickSetupState::Reset()
{
    // The state owns the sample, so the block is released before its pointer is cleared. The
    // opener flag belongs to the caller and is merely forgotten. The two installed functions are
    // dropped as well: until a collector is installed again, CheckUnmappedLinks deletes nothing.
    MemDisposePtr(sample);
    sample = nullptr;
    sampleLength = 0;
    record.reset();
    remap = 0;
    keepRules = 0;
    okFlag = 0;
    appliedBit = 0;
    namesChanged = 0;
    openerFlag = nullptr;
    lastDataFilePath.clear();
    collectDocumentLinks = nullptr;
    showUnmappedLinks = nullptr;
}

namespace {

// The length comes from the first byte, not from a terminator, so the slot needs no closing zero.
std::string TextOfPString(const uint8_t* pstring) { return std::string(reinterpret_cast<const char*>(pstring + 1), pstring[0]); }

// Cuts the text to what fits behind the length byte: a slot of 32 bytes takes 31, and a larger
// slot never more than 255, the highest count one byte holds. slotSize must be at least 1, since
// the subtraction is unsigned. Bytes behind the new text keep their old content.
void SetPStringText(uint8_t* slot, size_t slotSize, const std::string& text)
{
    const size_t length = std::min({text.size(), slotSize - 1, static_cast<size_t>(255)});
    slot[0] = static_cast<uint8_t>(length);
    std::memcpy(slot + 1, text.data(), length);
}

std::string TranslatedText(const char* key) { return TranslateKey(key).GetPlatformString(); }

// Whether the front document is set up already: it keeps a record definition, it has variable frames, variable
// text or article links (whichever definition they belong to), or pages that carry page rules.
bool FrontDocumentIsSetUp()
{
    if (!HasFrontDocument()) return false;
    if (GetStoredRecordDefinitionName(nullptr)) return true;
    const UIDRef front = GetFrontDocumentRef();
    return CountDocumentVariableLinks(front, nullptr) > 0 || CountPagesWithPageRules(front) > 0;
}

// The file chooser of the quick setup; the chosen path (UTF-8) or empty.
std::string SelectQuickSetupDataFile()
{
    SDKFileOpenChooser chooser;
    chooser.SetTitle(TranslateKey(kQuickSetupSelectFileTitleKey));
    if (!chooser.ShowDialog()) return {};
    std::string path = chooser.GetIDFile().GetPath();
    // A path of 1024 bytes or more ends like a cancelled chooser: the caller gets an empty string,
    // and lastDataFilePath keeps the previous choice.
    if (path.size() >= 1024) return {};
    GetQuickSetupState().lastDataFilePath = path;
    return path;
}

// ORs instead of assigning, so that bits the opener has already collected survive. Without an
// opener the change is reported to nobody.
void OrIntoOpener(int16_t flag)
{
    int16_t* opener = GetQuickSetupState().openerFlag;
    if (opener) *opener = static_cast<int16_t>(*opener | flag);
}

// The encoding check of the sample: false when the quick setup stops.
bool AcceptSampleEncoding(const uint8_t* sample, int32_t length)
{
    const TextEncodingKind kind = DetectTextEncoding(nullptr, sample, length);
    // Data that looks binary is left to the user, whose answer decides.
    if (kind == kTextEncodingBinary) return AskYesNoByKey(kQuickSetupBadEncodingKey, true, kAlertQuestionIcon);
    // The range test relies on the UTF-16 kinds standing next to each other in the enumeration,
    // from little-endian with a byte order mark to big-endian without one. A new kind placed
    // between them would be refused too.
    if (kind >= kTextEncodingUTF16LEWithBOM && kind <= kTextEncodingUTF16BE) {
        ShowErrorAlert(nullptr, kQuickSetupUTF16Error);
        return false;
    }
    return true;
}

// Expects the names packed at the front of the table, as ApplyQuickSetupSettings writes them: the
// first empty name ends the search. EqualPStringsNoCase answers 0 for a match, like a comparison
// function.
bool IsFieldOfDefinition(const RecordDefinition& definition, const uint8_t* field)
{
    for (const FieldNameEntry& entry : definition.fieldNames) {
        if (entry.name[0] == 0) break;
        if (EqualPStringsNoCase(entry.name, field) == 0) return true;
    }
    return false;
}

}  // namespace

// Both results are cleared first, so a failure leaves the caller a null pointer and length 0.
// Every return after a successful open closes the file. On success the block belongs to the
// caller, who releases it with MemDisposePtr.
int16_t ReadDataFileSample(const char* path, int32_t maxBytes, Ptr* sample, int32_t* length)
{
    *sample = nullptr;
    *length = 0;
    int descriptor = -1;
    int16_t systemError = 0;
    if (OpenFileAtPath(path, 1, &descriptor, &systemError, 0) != 0 || descriptor < 0) return kQuickSetupOpenError;
    int32_t fileLength = 0;
    int16_t status = GetFileLength(descriptor, &fileLength, &systemError, 0);
    if (status != 0) {
        CloseFileHandle(descriptor);
        return status;
    }
    // For a file of 100,000 bytes, a limit of 65,536 gives 65,536 and a limit of -1 gives 100,000;
    // a file shorter than the limit is taken whole.
    const int32_t count = maxBytes < 0 ? fileLength : std::min(maxBytes, fileLength);
    // An empty file still gets a block of one byte, so success always comes with a non-null
    // pointer, here with length 0. The read is then skipped.
    Ptr block = MemNewPtr(static_cast<uint32_t>(count > 0 ? count : 1));
    if (!block) {
        CloseFileHandle(descriptor);
        return kQuickSetupNoMemory;
    }
    // Goes in as the wanted count and is handed out as the sample length after the call, so the
    // length follows what the read left here.
    int32_t read = count;
    status = count > 0 ? ReadFileBytes(descriptor, block, &read, &systemError, 0) : 0;
    CloseFileHandle(descriptor);
    if (status != 0) {
        MemDisposePtr(block);
        return status;
    }
    *sample = block;
    *length = read;
    return 0;
}

// Works in three stages: the question for a document that is already set up, the sample and the
// dialog, then the follow-up steps. Returns before the sample is read need no clean-up; after
// that, control has to reach the release at the end.
int16_t RunQuickSetup(int16_t remap)
{
    // The set-up changes the current definition, which the open data preview does not allow.
    if (IsDataPreviewOpen(1)) return 0;
    QuickSetupState& state = GetQuickSetupState();
    DialogGlobals& globals = GetDialogGlobals();
    MergePrefsRecord& prefs = GetMergePrefs();
    int16_t keepRules = prefs.keepExistingRules;
    if (remap == 0 && FrontDocumentIsSetUp()) {
        bool keep = keepRules != 0;
        const int16_t action = AskDataSourceSetupAction(&keep);
        // The keep-rules choice is remembered for every answer but Cancel, and before the answer
        // is acted on, so it also sticks when the user only picks another data file.
        if (action != kSetupActionCancel) {
            prefs.keepExistingRules = keep ? 1 : 0;
            keepRules = prefs.keepExistingRules;
            SaveMergePrefs();
        }
        if (action == kSetupActionCancel) return 0;
        // Changes the mode of this same run: the chooser and the dialog still follow, now with
        // remap 1.
        if (action == kSetupActionRemapFields) remap = 1;
        // Only exchanges the data file: no sample is read and no field or link changes. As the
        // dialog does not run on this path, the opener's bit is set here by hand.
        if (action == kSetupActionSelectDataFile) {
            const std::string path = GetModalAlertRequest().chosenFile.GetUTF8String();
            bool cancelled = false;
            const int16_t status = SelectDataFileForCurrentDefinition(&cancelled, 0, path.c_str());
            if (status == 0 && !cancelled) {
                const int16_t stored = StoreCurrentDefinitionWithFrontDocument(0);
                globals.varLinkPanelRefreshFlag = 1;
                OrIntoOpener(1);
                return stored;
            }
            return status;
        }
    }
    const std::string path = SelectQuickSetupDataFile();
    if (path.empty()) return 0;

    Ptr sample = nullptr;
    int32_t length = 0;
    const int16_t read = ReadDataFileSample(path.c_str(), prefs.dataFileEngineSetting.Get(), &sample, &length);
    if (read != 0) return read;
    // Hands the block to the state; from here on it is released through state.sample, not through
    // the local pointer.
    state.sample = sample;
    state.sampleLength = length;
    const auto* bytes = reinterpret_cast<const uint8_t*>(sample);

    int16_t status = 0;
    if (AcceptSampleEncoding(bytes, length)) {
        auto record = std::make_unique<QuickSetupRecord>();
        PrepareQuickSetupRecord(*record, path);
        // OK alone is not enough. The applied bit tells whether the definition really changed, and
        // without it neither the data file nor the front document is touched.
        if (RunQuickSetupDialog(bytes, length, *record, remap, keepRules) == 0 && state.appliedBit) {
            bool cancelled = false;
            status = SelectDataFileForCurrentDefinition(&cancelled, 0, path.c_str());
            if (status == 0 && !cancelled) status = StoreCurrentDefinitionWithFrontDocument(0);
            // The order matters: the old report is cleared and collected anew before
            // CheckUnmappedLinks asks it which links the document uses. A stale report could get a
            // used link deleted or an unused one kept.
            if (remap) {
                if (HasFrontDocument()) {
                    ClearVarLinkReportList();
                    if (state.collectDocumentLinks) state.collectDocumentLinks();
                }
                // Starts at 0 because CheckUnmappedLinks leaves it alone when the current
                // definition is not found.
                int16_t unmapped = 0;
                CheckUnmappedLinks(&unmapped);
                // The first failure wins; the link check reports its status only when the earlier
                // steps went well.
                if (status == 0) status = unmapped;
            }
        }
    }
    // Reached after a refused encoding and a cancelled dialog too. Pointer and length are cleared
    // together, so the state never describes a released block.
    MemDisposePtr(state.sample);
    state.sample = nullptr;
    state.sampleLength = 0;
    globals.varLinkPanelRefreshFlag = 1;
    return status;
}

// Lends the caller's flag to the state for one run and puts the previous one back, so the state
// keeps no pointer to it afterwards and a nested call does not lose the outer opener.
int16_t RunDataSourceSetup(int16_t* changedFlag)
{
    QuickSetupState& state = GetQuickSetupState();
    int16_t* previous = state.openerFlag;
    state.openerFlag = changedFlag;
    const int16_t status = RunQuickSetup(0);
    state.openerFlag = previous;
    return status;
}

// Packs the named fields but keeps their column numbers. With the columns "Name", empty and
// "City", entry 0 gets field number 1, entry 1 gets field number 3, the key field becomes "Name"
// and the answer is 2. Clearing the table first leaves an empty name behind the last entry, where
// IsFieldOfDefinition stops.
int32_t ApplyQuickSetupSettings(RecordDefinition& definition, const QuickSetupRecord& record, int32_t fieldCount)
{
    fieldCount = std::clamp(fieldCount, 0, kQuickSetupMaxFields);
    std::memset(definition.fieldNames, 0, sizeof definition.fieldNames);
    std::memset(definition.keyField, 0, sizeof definition.keyField);
    int32_t names = 0;
    for (int32_t i = 0; i < fieldCount; ++i) {
        const QuickSetupField& field = record.fields[i];
        if (field.name[0] == 0) continue;
        definition.fieldNames[names].fieldNumber = static_cast<int16_t>(i + 1);
        std::memcpy(definition.fieldNames[names].name, field.name, sizeof field.name);
        if (names == 0) CopyPString(definition.keyField, field.name);
        ++names;
    }
    definition.fileType = FileTypeOfDelimiter(record.delimiter);
    std::memset(definition.fDelimiter, 0, sizeof definition.fDelimiter);
    definition.fDelimiter[0] = 1;
    definition.fDelimiter[1] = record.delimiter;
    // Shifts the record's 1 to 3 to the 0 to 2 of DataTypeFromNumber: 2 becomes 1. Values outside
    // are pulled in first, so 0 counts as 1 and 7 as 3.
    definition.dataType = DataTypeFromNumber(static_cast<int16_t>(std::clamp<int16_t>(record.encoding, 1, 3) - 1));
    // On for a fixed qualifier and for automatic detection alike. With detection alone the
    // qualifier text stays empty.
    definition.textQualifierOn = record.qualifier != 0 || record.autoQualifier != 0 ? 1 : 0;
    std::memset(definition.textQualifier, 0, sizeof definition.textQualifier);
    if (record.qualifier != 0) {
        definition.textQualifier[0] = 1;
        definition.textQualifier[1] = record.qualifier;
    }
    definition.autoDetectTextQualifier = record.autoQualifier;
    // Automatic detection wins over a line ending that is also set. Any value other than CRLF and
    // LF ends up as CR.
    if (record.autoLineEnding) definition.osType = RecordDelimiter::kDetect;
    else if (record.lineEnding == kQuickSetupLineEndingCRLF) definition.osType = RecordDelimiter::kCRLF;
    else if (record.lineEnding == kQuickSetupLineEndingLF) definition.osType = RecordDelimiter::kLF;
    else definition.osType = RecordDelimiter::kCR;
    definition.vtTranslationOn = 0;
    // Two characters, a backslash and an n, not a line feed. The text is filled in although the
    // translation is switched off.
    SetPStringText(definition.vtTranslation, sizeof definition.vtTranslation, "\\n");
    return names;
}

std::vector<ExtractionRecord> QuickSetupLinks(const QuickSetupRecord& record, int32_t fieldCount)
{
    fieldCount = std::clamp(fieldCount, 0, kQuickSetupMaxFields);
    std::vector<ExtractionRecord> links;
    for (int32_t i = 0; i < fieldCount; ++i) {
        const QuickSetupField& field = record.fields[i];
        if (field.name[0] == 0 || field.makeLink == 0) continue;
        ExtractionRecord& link = links.emplace_back();
        // The fields not set below rely on this zeroing, among them the picture position and
        // alignment of links that are not pictures.
        std::memset(&link, 0, sizeof link);
        // Link name and field name share one length, cut to the maximum, so the two stay equal
        // even for a name that is too long.
        const uint8_t length = std::min<uint8_t>(field.name[0], kQuickSetupMaxNameLength);
        link.name[0] = link.field[0] = length;
        std::memcpy(link.name + 1, field.name + 1, length);
        std::memcpy(link.field + 1, field.name + 1, length);
        link.type = VariableLinkTypeFromNumber(static_cast<int16_t>(field.linkType));
        if (field.linkType == kQuickSetupPictureField) {
            link.picturePosition = 2;
            link.hAlign = ContentAlignment::kNone;
            link.vAlign = ContentAlignment::kNone;
        }
        link.nodata = record.noData;
        std::memcpy(link.nodatastring, record.noDataString, sizeof link.nodatastring);
        link.deleteline = DeleteLineOptionFromNumber(record.deleteLine);
        link.importFilter = MarkupKind::kPlainText;
        link.articleImportFilter = kArticleImportFilterDefault;
    }
    return links;
}

// Callers need *applied as well as the status: a missing definition and a setup without names can
// both answer 0 with *applied still 0. Conversely, *applied is 1 with a non-zero status when the
// definition was stored but a link step failed. The link calls take no definition name and work on
// the current definition, so definitionName has to name that one.
int16_t ApplyQuickSetupToDefinition(const uint8_t* definitionName, const QuickSetupRecord& record, int32_t fieldCount,
                                    int16_t remap, int16_t keepRules, int16_t* applied)
{
    if (applied) *applied = 0;
    RecordDefinition* found = nullptr;
    const int16_t lookup = FindRecordDefinition(definitionName, &found, 0);
    if (lookup != 0 || !found) return lookup;
    fieldCount = std::clamp(fieldCount, 0, kQuickSetupMaxFields);

    // The lookup above only proves that the definition exists. All edits go to the copy in this
    // request, so returning before the store leaves the definition as it was.
    auto request = std::make_unique<RecordDefinitionRequest>();
    std::memset(request.get(), 0, sizeof(RecordDefinitionRequest));
    CopyPString(request->name, definitionName);
    request->operation = RequestOperation::kFetch;
    int16_t status = EditRecordDefinition(request.get(), 0);
    if (status != 0) return status;
    RecordDefinition& definition = request->definition;

    // The data-file settings and the field names.
    const int32_t names = ApplyQuickSetupSettings(definition, record, fieldCount);

    // A new setup without a single field name is refused before anything is changed.
    if (!remap && names == 0) {
        ShowErrorAlertByKey(kNoFieldNamesErrorKey);
        return 0;
    }
    Ptr emptyRules = nullptr;
    if (!remap) {
        uint8_t defaultName[kNameSlotSize] = {};
        GetMessageName(kDefaultDefinitionNameKey, defaultName);
        // The rules are replaced by an empty block only when the user does not keep them and the
        // definition bears the default name; 0 means that the names match. A definition with
        // another name never has its rules store set here.
        if (keepRules == 0 && EqualPStringsNoCase(definition.name, defaultName) == 0) {
            emptyRules = MemNewPtr(0);
            request->rulesStore = &emptyRules;
        }
        // A new setup clears what an earlier use may have left: translation tables, break and rule
        // sets, SQL and request texts and the picture search. A remap skips this and keeps them.
        definition.useKeyfieldCase = 0;
        definition.dataAccessMode = DataAccessMode::kDataFile;
        for (auto* flagged : {&definition.importTransTableOn, &definition.exportTransTableOn, &definition.firstBsrSetOn,
                              &definition.secondBsrSetOn, &definition.ruleSetOn})
            *flagged = 0;
        std::memset(definition.importTransTable, 0, sizeof definition.importTransTable);
        std::memset(definition.exportTransTable, 0, sizeof definition.exportTransTable);
        std::memset(definition.firstBsrSet, 0, sizeof definition.firstBsrSet);
        std::memset(definition.secondBsrSet, 0, sizeof definition.secondBsrSet);
        std::memset(definition.ruleSet, 0, sizeof definition.ruleSet);
        for (FlaggedText* fragment : {&definition.sqlPrologue, &definition.sqlEpilogue, &definition.sqlRowCount,
                                      &definition.reqPrologue, &definition.reqEpilogue, &definition.reqRowCount})
            std::memset(fragment, 0, sizeof(FlaggedText));
        definition.pictureSearchOn = 0;
        std::memset(definition.searchPath, 0, sizeof definition.searchPath);
        definition.subDirs = 0;
    }
    request->operation = RequestOperation::kStore;
    status = EditRecordDefinition(request.get(), 0);
    // Released only now, because the request points to this local variable until the store has
    // returned; done before the status check so that a failed store does not leak the block.
    MemDisposePtr(emptyRules);
    if (status != 0) return status;

    // One variable link per field that asks for one.
    const std::vector<ExtractionRecord> links = QuickSetupLinks(record, fieldCount);
    // A remap adds to the existing links, while a new setup replaces the whole list and resets
    // styles and search criteria. Each call takes the status so far and returns the next.
    if (remap) {
        for (const ExtractionRecord& link : links) status = StoreCurrentDefinitionLink(link, status);
    } else {
        status = ReplaceCurrentDefinitionLinks(links, status);
        status = ResetStyleRecords(definitionName, status);
        status = ResetSearchCriteria(definitionName, status);
    }
    if (applied) *applied = 1;
    return status;
}

// Asks for rule sets by index until the companion reports an error or an empty name, which ends
// the list with false. A set whose link names cannot be read is skipped, so its links do not count
// as used.
bool IsLinkUsedByRules(const uint8_t* linkName)
{
    const uint8_t* collection = GetCurrentRecordDefinitionName();
    for (int32_t i = 0; i < kQuickSetupMaxFields; ++i) {
        uint8_t setName[256] = {};
        int16_t kind = 0;
        if (GetRuleSetNameAt(collection, setName, &kind, i) != 0 || setName[0] == 0) return false;
        RuleLinkNameList criteria;
        RuleLinkNameList actions;
        if (GetRuleSetLinkNames(collection, setName, &criteria, &actions) != 0) continue;
        for (const RuleLinkNameList* list : {&criteria, &actions})
            for (const auto& name : *list)
                if (EqualPStringsNoCase(name.data(), linkName) == 0) return true;
    }
    return false;
}

// Sorts each link with a lost field into one of two lists. If the fields are "Name" and "City", a
// link to "Zip" is reported when the document or a rule set uses it, and deleted otherwise.
std::vector<std::string> CheckUnmappedLinks(int16_t* status)
{
    int16_t chain = 0;
    std::vector<std::string> entries;
    RecordDefinition* definition = nullptr;
    if (FindRecordDefinition(GetCurrentRecordDefinitionName(), &definition, 0) != 0 || !definition) return entries;
    QuickSetupState& state = GetQuickSetupState();
    uint8_t none[kNameSlotSize] = {};
    PMStringToPStringMax(TranslateKey(kFieldPopupNoneItemKey), none, kNameSlotSize - 1);
    // Names are copied here and deleted after the loop, since deleting during the walk would shift
    // the indexes and skip links.
    std::vector<std::vector<uint8_t>> unused;
    for (int32_t i = 0; i < CountExtractionRecords(definition); ++i) {
        ExtractionRecord* link = nullptr;
        if (GetExtractionRecordAt(definition, i, &link, 0) != 0 || !link) continue;
        if (link->field[0] == 0 || ComparePStrings(link->field, none) == 0) continue;
        if (IsFieldOfDefinition(*definition, link->field)) continue;
        // Without the document's report nobody can tell that the document does not use the link: it stays.
        const bool usedByDocument = !state.collectDocumentLinks || VarLinkReportHasLink(link->name) != 0;
        // The rule sets are searched only when the document does not use the link already.
        if (usedByDocument || IsLinkUsedByRules(link->name)) {
            entries.push_back(TranslateKey(kUnmappedLinkEntryKey, PStringSlotText(link->name),
                                           PStringSlotText(link->field))
                                  .GetUTF8String());
        } else {
            // Copies the whole slot, length byte included, so the name no longer depends on the
            // record that is about to be deleted.
            unused.emplace_back(link->name, link->name + kNameSlotSize);
        }
    }
    for (const auto& name : unused) chain = DeleteCurrentDefinitionLink(name.data(), chain);
    // The front document's copy is renewed only when a link was really deleted.
    if (!unused.empty()) chain = StoreRecordDefinitionInFrontDocument(chain);
    if (status) *status = chain;
    if (!entries.empty()) {
        if (state.showUnmappedLinks) {
            state.showUnmappedLinks(entries);
        } else {
            std::string text;
            for (const std::string& entry : entries) text += (text.empty() ? "" : "\n") + entry;
            PMString message;
            UTF8StringToPMString(text, message);
            // The text is already translated and composed, so it must not be looked up as a string
            // key again.
            message.SetTranslatable(false);
            CAlert::WarningAlert(message);
        }
    }
    return entries;
}

std::string LinksUsingField(const std::string& fieldName, int16_t* makeLink)
{
    std::string joined;
    RecordDefinition* definition = nullptr;
    if (FindRecordDefinition(GetCurrentRecordDefinitionName(), &definition, 0) == 0 && definition) {
        uint8_t field[256] = {};
        SetPStringText(field, sizeof field, fieldName);
        for (int32_t i = 0; i < CountExtractionRecords(definition); ++i) {
            ExtractionRecord* link = nullptr;
            if (GetExtractionRecordAt(definition, i, &link, 0) != 0 || !link) continue;
            if (EqualPStringsNoCase(link->field, field) != 0) continue;
            joined += (joined.empty() ? "" : ", ") + TextOfPString(link->name);
        }
    }
    // If the links "City" and "Town" both use the field "City", the answer is "City, Town" with
    // make-link 0, and no second link is made for that field.
    if (makeLink) *makeLink = joined.empty() ? 1 : 0;
    return joined.empty() ? TranslatedText(kQuickSetupNewLinkKey) : joined;
}

// Each failure returns at once with its reason, and made.definition is set only in the last step,
// so a non-null definition means that everything went well. Unlike the dialog's way, data that
// looks binary passes without a question.
QuickDefinition MakeQuickSetupDefinition(const std::string& dataPath, const std::string& definitionName,
                                         const std::string& setName)
{
    QuickDefinition made;
    Ptr sample = nullptr;
    int32_t length = 0;
    made.status = ReadDataFileSample(dataPath.c_str(), kQuickDefinitionSampleBytes, &sample, &length);
    if (made.status != 0) {
        made.failure = QuickDefinitionFailure::kUnreadable;
        return made;
    }
    const auto* bytes = reinterpret_cast<const uint8_t*>(sample);
    const TextEncodingKind kind = DetectTextEncoding(nullptr, bytes, length);
    if (kind >= kTextEncodingUTF16LEWithBOM && kind <= kTextEncodingUTF16BE) {
        MemDisposePtr(sample);
        made.failure = QuickDefinitionFailure::kUTF16;
        return made;
    }
    auto record = std::make_unique<QuickSetupRecord>();
    // Takes a file system error as a code, so that making the path absolute does not throw for it.
    std::error_code error;
    PrepareQuickSetupRecord(*record, std::filesystem::absolute(dataPath, error).string());
    const DataFileHeader header =
        ParseDataFileHeader(bytes, length, *record, TranslateKey(kQuickSetupEmptyFieldNameKey).GetPlatformString());
    MemDisposePtr(sample);
    // Has to be set before QuickSetupLinks runs, which copies it into each link.
    record->noData = NoDataOption::kDeleteSpaceAfter;
    if (header.rows.empty() || header.parseState == kQuickSetupParseTooManyFields) {
        made.failure = header.rows.empty() ? QuickDefinitionFailure::kNoFields : QuickDefinitionFailure::kTooManyFields;
        return made;
    }
    const int32_t count = std::min<int32_t>(static_cast<int32_t>(header.rows.size()), kQuickSetupMaxFields);
    for (int32_t i = 0; i < count; ++i) {
        QuickSetupField& field = record->fields[i];
        // Cut to the maximum name length, so the name fits its slot and its length byte.
        const std::string name = header.rows[static_cast<size_t>(i)].name.substr(0, kQuickSetupMaxNameLength);
        field.name[0] = static_cast<uint8_t>(name.size());
        std::memcpy(field.name + 1, name.data(), name.size());
        field.linkType = header.rows[static_cast<size_t>(i)].linkType;
        // Every field asks for a link; one without a name still gets none, because QuickSetupLinks
        // skips it.
        field.makeLink = 1;
    }
    // The parser creates the set and an almost bare definition from this short text; the data-file
    // settings, field names and links are then written into the result directly.
    made.parsed = AddJobDefinitionSet("\"" + definitionName + "\" recordDefinition;\n\n\tTALVERNJNT signature;\n",
                                      setName, definitionName);
    RecordDefinition* definition = made.parsed.definition;
    if (!definition) {
        made.failure = QuickDefinitionFailure::kNoDefinition;
        return made;
    }
    ApplyQuickSetupSettings(*definition, *record, count);
    for (const ExtractionRecord& link : QuickSetupLinks(*record, count)) {
        auto request = std::make_unique<ExtractionRecordRequest>();
        std::memset(request.get(), 0, sizeof(ExtractionRecordRequest));
        std::memcpy(request->name, link.name, sizeof request->name);
        request->record = link;
        request->operation = RequestOperation::kStore;
        made.status = ApplyExtractionRecordRequest(made.parsed.set, definition, request.get(), 0);
        // The first link that cannot be stored ends the work. The new set stays reachable through
        // made.parsed, while made.definition remains null.
        if (made.status != 0) {
            made.failure = QuickDefinitionFailure::kLinksNotMade;
            return made;
        }
    }
    UseJobDataFile(definition, dataPath);
    made.definition = definition;
    return made;
}
