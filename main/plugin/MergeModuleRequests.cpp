#include "main/plugin/MergeModuleRequests.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <vector>

#include "common/foundation/FileLayer.h"
#include "common/foundation/MemoryLayer.h"
#include "common/foundation/PStringUtils.h"
#include "common/foundation/WorkingFolders.h"
#include "host/base/IDFile.h"
#include "host/base/PMString.h"
#include "host/doc/UIDRef.h"
#include "main/datasource/CurrentRecordDefinition.h"
#include "main/datasource/LinkValues.h"
#include "main/datasource/RecordDefinition.h"
#include "main/document/SmallDocumentOps.h"
#include "main/datasource/RecordDefinitionSet.h"
#include "main/dialogs/DialogGlobals.h"
#include "main/dialogs/DialogSupport.h"
#include "main/dialogs/EditDataStringDialog.h"
#include "main/dialogs/SearchCriteriaDialog.h"
#include "main/ui/ModeMenus.h"
#include "main/document/AssetLists.h"
#include "main/document/DocumentDefinitionUpkeep.h"
#include "main/document/DocumentMarks.h"
#include "main/document/DocumentRecordDefinition.h"
#include "main/document/DocumentSlug.h"
#include "main/document/PageInfo.h"
#include "main/document/PlacedContentLinks.h"
#include "main/document/SpreadLayerTable.h"
#include "main/foundation/EngineGlobals.h"
#include "main/foundation/FitOutputOptions.h"
#include "main/foundation/JobRequester.h"
#include "main/foundation/MergePrefs.h"
#include "main/foundation/ProductModes.h"
#include "main/foundation/RecordRanges.h"
#include "main/foundation/RequestMode.h"
#include "main/jobs/DocumentChecks.h"
#include "main/jobs/MergeRun.h"
#include "main/jobs/MergeRunState.h"
#include "main/jobs/OutputDriverRuns.h"
#include "main/jobs/PageSetTables.h"
#include "main/jobs/RunParameters.h"
#include "main/jobs/RunResults.h"
#include "main/jobs/ScriptFolders.h"
#include "main/jobs/TagLinkConversion.h"
#include "main/jobs/WorkingCopies.h"
#include "main/merge/ControlBoxLookup.h"
#include "main/merge/DocumentPasses.h"
#include "main/merge/InlineLinkMarkers.h"
#include "main/plugin/AssignmentRequests.h"
#include "main/plugin/BuiltPageRequests.h"
#include "main/plugin/DataRequests.h"
#include "main/plugin/DocumentInfoJson.h"
#include "main/plugin/DriverStepRequests.h"
#include "main/plugin/IdleTask.h"
#include "main/plugin/ItemRequests.h"
#include "main/plugin/InformationRequests.h"
#include "main/plugin/PreferenceRequests.h"
#include "main/plugin/PricingRequests.h"
#include "main/plugin/RunSetupRequests.h"
#include "main/plugin/RunStateRequests.h"
#include "main/plugin/SearchRequests.h"
#include "main/plugin/PreflightRequests.h"
#include "main/plugin/SessionRequests.h"
#include "host/doc/IPageList.h"
#include "host/doc/ISelectionManager.h"
#include "host/doc/UIDRef.h"
#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"
#include "main/dialogs/RecordDefinitionsDialog.h"
#include "main/document/DocumentWatch.h"
#include "main/document/GroupMasterOps.h"
#include "main/document/FrontDocumentSlug.h"
#include "main/foundation/DataPreviewState.h"
#include "main/merge/LinkCountPasses.h"
#include "main/merge/LinkKeyCollection.h"
#include "main/merge/LinkAccess.h"
#include "main/merge/LinkSuites.h"
#include "main/merge/LinkValueLookup.h"
#include "main/merge/NamedObjectLookup.h"
#include "main/merge/PageItemLinkOps.h"
#include "main/merge/ProofPasses.h"
#include "main/merge/VariableItemChecks.h"

namespace {

using Request = MergeModuleRequest;

// ---- Small helpers

template <typename T>
void Put(T* out, T value)
{
    if (out) *out = value;
}

// Copies a length-prefixed text into a buffer of the given size, cut to fit.
void CopyPString(uint8_t* buffer, size_t size, const uint8_t* text)
{
    if (!buffer || size == 0) return;
    const size_t length = text ? std::min<size_t>(text[0], size - 1) : 0;
    buffer[0] = static_cast<uint8_t>(length);
    if (length > 0) std::memcpy(buffer + 1, text + 1, length);
}

// ---- Requests the frame answers itself

int16_t DoNothing(const Request&) { return 0; }

int16_t SwitchToPricingMode(const Request&);
int16_t SwitchToMergeMode(const Request&);

int16_t SetShowPromptsWhenScripted(const Request& request)
{
    if (const uint8_t* flag = request.Decode<SetShowPromptsWhenScriptedRequest>().show) GetRequestModeState().showPromptsWhenScripted = *flag != 0;
    return 0;
}

int16_t SetRecordDefinitionsChanged(const Request&)
{
    (void)RequestDefinitionListRefresh();
    return 0;
}

// Whether the path lies inside the suite's maker folder (links and ".." resolved).
bool IsInsideMakerFolder(const std::filesystem::path& path)
{
    IDFile maker;
    GetMakerFolder(maker);
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::weakly_canonical(maker.GetPath(), error);
    if (error || folder.empty()) return false;
    const std::filesystem::path file = std::filesystem::weakly_canonical(path, error);
    if (error) return false;
    const std::filesystem::path relative = file.lexically_relative(folder);
    return !relative.empty() && *relative.begin() != "..";
}

// 1204: a missing or empty path ends logging; a path starts the log there. A log in the suite's own folders
// starts empty (the older file is deleted); a file elsewhere is the script's and is never deleted: the log goes on
// after what it holds. A folder, a link or anything else that is no regular file is refused (-1), and the log
// stays as it was.
int16_t SetRequestLog(const Request& request)
{
    const char* path = request.Decode<SetRequestLogRequest>().path;
    if (!path || path[0] == 0) {
        SetJobLogFilePath(nullptr);
        return 0;
    }
    std::error_code error;
    const auto status = std::filesystem::symlink_status(path, error);
    const bool exists = !error && status.type() != std::filesystem::file_type::not_found;
    if (exists && status.type() != std::filesystem::file_type::regular) return -1;
    SetJobLogFilePath(path);
    if (exists && IsInsideMakerFolder(path)) {
        int16_t systemError = 0;
        (void)DeleteFileAtPath(path, &systemError, 0);
    }
    return 0;
}

// 1214: the text (P0) of the length at P1, and a line end.
int16_t AppendRequestLogText(const Request& request)
{
    const auto args = request.Decode<AppendToJobLogFileRequest>();
    const uint8_t* text = args.text;
    const int32_t* length = args.length;
    if (!text || !length || *length < 0) return 0;
    return AppendToJobLogFile(text, *length);
}

// 1239: the edit-data-string dialog on the text at P0 (PMString, in and out), titled by P1 when given. -1 when
// the dialog cannot be opened; a confirmed edit is written back.
int16_t EditDataString(const Request& request)
{
    const auto args = request.Decode<EditDataStringRequest>();
    PMString* text = args.text;
    if (!text) return 0;
    DialogGlobals& globals = GetDialogGlobals();
    const PMString* title = args.title;
    globals.editDataStringTitle = title ? *title : PMString();
    globals.editDataString = *text;
    globals.editDataStringCancelled = true;
    if (!RunLumenfieldDialog(kEditDataStringDialogRsrc)) return -1;
    if (!globals.editDataStringCancelled) *text = globals.editDataString;
    return 0;
}

// ---- Record definition, data source and document

// 568: the keys of the front document's links into the text at P0 (null: the walk runs and nothing is
// collected), joined by the separator at P1, each once unless the flag at P2 is set. The walk's status; 1
// without a front document.
int16_t CollectLinkKeys(const Request& request)
{
    const auto args = request.Decode<CollectPricingLinkKeysRequest>();
    const UIDRef document = GetFrontDocumentRef();
    if (!document.IsValid()) return 1;
    return static_cast<int16_t>(CollectDocumentLinkKeys(GetMergePassSwitches(GetMergePrefs()), document, args.keys,
                                                        args.separator ? *args.separator : PMString(),
                                                        args.keepDuplicates ? *args.keepDuplicates : 0));
}

// 546: the refresh flag of the variable-link panel learns of an installed definition.
int16_t EnsureFrontDefinition(const Request&)
{
    return EnsureFrontDocumentRecordDefinition(&GetDialogGlobals().varLinkPanelRefreshFlag);
}

// 528: the current definition's name at reply offset 56; the name kept in the global settings record into the
// buffer at reply offset 320 when one is given.
int16_t ReportDefinitionNames(const Request& request)
{
    auto answer = DecodeLumenfieldReply<DefinitionNamesReply>(request.Reply());
    CopyPString(answer.name.data(), answer.name.size(), GetCurrentRecordDefinitionName());
    if (answer.settingsNameBuffer) {
        const uint8_t* slugName = GetEngineGlobals().frontDocumentSettings + kDocumentSlugNameOffset;
        CopyPString(answer.settingsNameBuffer, 48, slugName);
    }
    EncodeLumenfieldReply(answer, request.Reply());
    return 0;
}

// Results of the information requests.
constexpr int16_t kNoCurrentDefinition = -6002;
constexpr int16_t kNoSuchLink = -6006;

// The answer of 512 for its index; the outputs stay as sent without a current definition or such a link.
int16_t FillLinkAt(LinkAtReply& answer)
{
    const RecordDefinition* definition = FindCurrentRecordDefinition();
    if (!definition) return kNoCurrentDefinition;
    ExtractionRecord* link = nullptr;
    GetExtractionRecordAt(definition, answer.linkIndex, &link, 0);
    if (!link) return kNoSuchLink;
    CopyPString(answer.name.data(), answer.name.size(), link->name);
    answer.fieldNumber = -1;
    for (const FieldNameEntry& entry : definition->fieldNames) {
        if (EqualPStringsNoCase(entry.name, link->field) == 0) {
            answer.fieldNumber = entry.fieldNumber;
            break;
        }
    }
    answer.zero = {};
    answer.deleteLine = static_cast<uint8_t>(DeleteLineOptionNumber(link->deleteline));
    answer.noData = NoDataOptionNumber(link->nodata);
    return 0;
}

// 512: the link whose index is at reply offset 32: its name at 56 (emptied first), at 36 the number of the first
// field-name entry named like the link's field (ignoring case; -1 for none), 8 zero bytes at 40, its
// delete-line flag at 49 and its no-data handling at 52.
int16_t ReportLinkAt(const Request& request)
{
    auto answer = DecodeLumenfieldReply<LinkAtReply>(request.Reply());
    answer.name[0] = 0;
    const int16_t result = FillLinkAt(answer);
    EncodeLumenfieldReply(answer, request.Reply());
    return result;
}

// 594 and 590: one variable link of the current definition, by its name (P2, length-prefixed) when one is given,
// else by its index (P1) when that is 0 or more; neither: the number of the definition's links into P8 (result
// 0). Every out given is cleared first. P4 the link's index, P5 its name, P6 the number of the field named like
// its field (case aside; -1 for none), P7 its type; P8, with a document (P0) and the count-uses flag (P3), how
// many frame links and text links of the document use it; P9 deleteline above 0, P10 nodata, P11 nodatastring,
// P12 picturePosition, P13 importFilter, P14 pdfExportType, P15 notes, P16 useColorAttr, P17 prefix, P18
// suffix, P19 pictureBoxAction, P20 addPicBoxToGroup, P21 importPosition, P22 the data function, P23 the data
// format and P24 its switch. Texts are length-prefixed into 256-byte buffers. 1 without a current definition or
// such a link, else 0.
int16_t ReportVariableLinkInfo(const Request& request)
{
    // 594 and 590 lay out their arguments alike.
    const auto args = request.Decode<GetVariableLinkInfoRequest>();
    for (int32_t* out : {args.foundIndex, args.fieldNumber, args.type, args.uses, args.picturePosition,
                         args.xpressTags, args.pdfExportType, args.pictureBoxAction, args.importPosition})
        Put(out, 0);
    for (uint8_t* text : {args.foundName, args.nodataString, args.notes, args.prefix, args.suffix, args.dataFunction,
                          args.dataFormat})
        CopyPString(text, 256, nullptr);
    for (uint8_t* flag : {args.deleteline, args.useColorAttr, args.addPicBoxToGroup, args.dataFormatOn})
        Put(flag, uint8_t{0});
    Put(args.nodata, int16_t{0});

    const RecordDefinition* definition = FindCurrentRecordDefinition();
    if (!definition) return 1;
    const uint8_t* name = args.name;
    const int32_t* index = args.index;
    ExtractionRecord* link = nullptr;
    if (name && name[0] != 0) {
        FindExtractionRecord(definition, name, &link, 0);
    } else if (index && *index >= 0) {
        GetExtractionRecordAt(definition, *index, &link, 0);
    } else {
        Put(args.uses, CountExtractionRecords(definition));
        return 0;
    }
    if (!link) return 1;

    int32_t at = -1;
    GetExtractionRecordIndex(definition, link, &at, 0);
    Put(args.foundIndex, at);
    CopyPString(args.foundName, 256, link->name);
    int32_t fieldNumber = -1;
    for (const FieldNameEntry& entry : definition->fieldNames) {
        if (EqualPStringsNoCase(entry.name, link->field) == 0) {
            fieldNumber = entry.fieldNumber;
            break;
        }
    }
    Put(args.fieldNumber, fieldNumber);
    Put(args.type, int32_t{VariableLinkTypeNumber(link->type)});
    const UIDRef document = args.document ? *args.document : UIDRef();
    const uint8_t* countUses = args.countUses;
    if (int32_t* uses = args.uses; uses && countUses && *countUses != 0 && document.IsValid()) {
        int32_t frames = 0, text = 0;
        const MergePassSwitches switches = GetMergePassSwitches(GetMergePrefs());
        const int16_t counted = RunFrameLinkCountPass(switches, document, link, &frames);
        if (counted == 0) (void)RunTextLinkCountPass(switches, document, link, &text);
        *uses = frames + text;
    }
    Put(args.deleteline, static_cast<uint8_t>(DeleteLineOptionNumber(link->deleteline) > 0 ? 1 : 0));
    Put(args.nodata, NoDataOptionNumber(link->nodata));
    CopyPString(args.nodataString, 256, link->nodatastring);
    Put(args.picturePosition, int32_t{link->picturePosition});
    Put(args.xpressTags, int32_t{MarkupKindNumber(link->importFilter)});
    Put(args.pdfExportType, int32_t{link->pdfExportType});
    CopyPString(args.notes, 256, link->notes);
    Put(args.useColorAttr, link->useColorAttr);
    CopyPString(args.prefix, 256, link->prefix);
    CopyPString(args.suffix, 256, link->suffix);
    Put(args.pictureBoxAction, int32_t{link->pictureBoxAction});
    Put(args.addPicBoxToGroup, link->addPicBoxToGroup);
    Put(args.importPosition, int32_t{link->importPosition});
    CopyPString(args.dataFunction, 256, link->dataFunctionName);
    CopyPString(args.dataFormat, 256, link->dataFormat);
    Put(args.dataFormatOn, link->dataFormatOn);
    return 0;
}

// 1217: the first page item of the document (P0) on the page (P2, an index from 0; page 0 without one) whose
// script name is P1 (length-prefixed), case aside, into P3 (the invalid reference when none). 1 without the
// document or the name.
int16_t ReportNamedObject(const Request& request)
{
    const auto args = request.Decode<FindNamedObjectRequest>();
    UIDRef found;
    const int16_t result =
        FindNamedObject(args.document ? *args.document : UIDRef(), args.name, args.page ? *args.page : 0, &found);
    Put(args.found, found);
    return result;
}

// 1219: the script name of the item (P0) into P1 (length-prefixed, 256 bytes); empty without one. 0.
int16_t ReportItemScriptName(const Request& request)
{
    const auto args = request.Decode<ItemScriptNameLookup>();
    uint8_t name[256];
    GetItemScriptName(GetMergePrefsState().productMode, args.item ? *args.item : UIDRef(), name);
    CopyPString(args.name, 256, name);
    return 0;
}

// 529: the run's filtered record list when it holds records (flag byte 356 set), else the data source's record
// count; the header-record flag of the run at 352.
int16_t ReportRecordCount(const Request& request)
{
    RecordCountReply answer;
    const RecordList& list = GetRunRecordRange().list;
    if (!list.empty()) {
        answer.recordCount = static_cast<int32_t>(list.size());
        answer.listInForce = 1;
    } else {
        (void)CountCurrentDataRecords(0, &answer.recordCount, nullptr, 0);
    }
    answer.headerFlag = static_cast<int16_t>(GetMergeRunState().range.SkipCount != 0 ? 1 : 0);
    EncodeLumenfieldReply(answer, request.Reply());
    return 0;
}

// 584: P0 the link name (length-prefixed), P1 receives its type (int16).
int16_t ReportLinkType(const Request& request)
{
    const RecordDefinition* definition = FindCurrentRecordDefinition();
    if (!definition) return kNoCurrentDefinition;
    const auto args = request.Decode<GetLinkTypeRequest>();
    ExtractionRecord* link = nullptr;
    if (args.linkName) FindExtractionRecord(definition, args.linkName, &link, 0);
    if (!link) return kNoSuchLink;
    Put(args.type, VariableLinkTypeNumber(link->type));
    return 0;
}

// 525: the data of the link named at reply offset 56 for the record whose number (from 1) is the int32 at I104,
// as the merge puts it into a document, from the current definition's data source: P0 receives a new block of
// the shared memory service (the sender frees it) and I100 its length; a record without data answers no block
// and the length 0. The rules companion asks it for the data
// that its criteria test. -6002 without a current definition; -6006 for a link the definition lacks; otherwise
// the look-up's status.
int16_t ReportLinkDataForRecord(const Request& request)
{
    uint8_t* area = request.Arguments();
    if (!area) return kNoReplyAreaStatus;
    EncodeLumenfieldArguments(LinkDataForRecordAnswer{}, area);
    RecordDefinition* definition = FindCurrentRecordDefinition();
    if (!definition) return kNoCurrentDefinition;
    VariableLinkInfo info;
    CopyPString(info.linkName, sizeof info.linkName, request.Reply() + kMergeReplyNameOffset);
    ExtractionRecord* link = nullptr;
    if (FindExtractionRecord(definition, info.linkName, &link, 0) != 0 || !link) return kNoSuchLink;
    info.status = 0;
    int32_t recordIndex = std::max(request.Decode<LinkDataForRecordRequest>().recordNumber, 1) - 1;
    Ptr bytes = nullptr;
    int32_t length = 0;
    int16_t utf8 = 0, resultCode = 0;
    const int16_t status = GetFormattedLinkValue(info, &recordIndex, &bytes, &length, &utf8, &resultCode, UIDRef());
    if (status != 0) {
        if (bytes) MemDisposePtr(bytes);
        return status;
    }
    // A record without data for the link answers no data: the no-data text is what a document shows, and a
    // rule that asks whether the field is empty must find it empty.
    if (resultCode == kLinkValueNoData && bytes) {
        MemDisposePtr(bytes);
        bytes = nullptr;
    }
    EncodeLumenfieldArguments(LinkDataForRecordAnswer{.data = bytes, .length = bytes ? length : 0}, area);
    return 0;
}

// 1292: the data source's name at reply offset 56.
int16_t ReportDataSourceName(const Request& request)
{
    GetDataSourceNamePString(request.Reply() + kMergeReplyNameOffset);
    return 0;
}

// 2025: the current definition made current again under its own name.
int16_t ReselectCurrentDefinition(const Request&)
{
    uint8_t name[256];
    CopyPString(name, sizeof name, GetCurrentRecordDefinitionName());
    return SetCurrentRecordDefinition(name);
}

// The answer of a request that would change the record definitions while the data preview is open: the
// preview's warning is shown and nothing changes.
constexpr int16_t kRefusedDuringPreview = -1;

// 1260: P0 source document, P1 destination, P2 replace flag (int16), P3 out name (PMString). Refused while the
// data preview is open (the name out is emptied).
int16_t InstallDefinitionOfDocument(const Request& request)
{
    const auto args = request.Decode<InstallDocumentRecordDefinitionRequest>();
    if (IsDataPreviewOpen(1) != 0) {
        Put(args.name, PMString());
        return kRefusedDuringPreview;
    }
    PMString name;
    const int16_t result = InstallDocumentRecordDefinition(args.source ? *args.source : UIDRef(),
                                                           args.destination ? *args.destination : UIDRef(),
                                                           args.replace, name);
    Put(args.name, name);
    return result;
}

// 1405: P0 the path (C string) of a DDF file that becomes the current set; the definition lists reload. A
// request names its file: without one nothing is asked and the answer is -1. Refused while the data preview is
// open.
int16_t ReadDefinitionSetFromFile(const Request& request)
{
    const char* path = request.Decode<ImportRecordDefinitionsFromPathRequest>().path;
    if (!path || path[0] == 0) return -1;
    if (IsDataPreviewOpen(1) != 0) return kRefusedDuringPreview;
    uint8_t name[256];
    CopyPString(name, sizeof name, GetCurrentRecordDefinitionName());
    bool cancelled = false;
    const int16_t status = OpenRecordDefinitionFile(&cancelled, name, path, 0);
    (void)RequestDefinitionListRefresh();
    return status;
}

// 614 and 615: the document file a script is about to open (P0, IDFile).
int16_t RememberJobDocumentFile(const Request& request)
{
    SetJobDocumentFile(request.Decode<SetJobDocumentFileRequest>().file);
    return 0;
}

int16_t ForgetJobDocumentFile(const Request&) { return ClearJobDocumentFile(); }

// 1275: P0 the text (PMString, in and out), P1 the record (int32), P2 the item (UIDRef).
int16_t ExpandMarkersOfText(const Request& request)
{
    const auto args = request.Decode<ExpandInlineLinkMarkersRequest>();
    PMString* text = args.text;
    if (!text) return 0;
    const auto* item = static_cast<const UIDRef*>(args.item);
    int32_t count = 0;
    (void)ExpandInlineLinkMarkers(*text, args.record ? *args.record : 0, 1, &count, item ? *item : UIDRef());
    return 0;
}

// 548: P0 the item; P1 receives whether it holds variable content (byte), P2 the test's detail (int16).
int16_t ReportVariableItem(const Request& request)
{
    const auto args = request.Decode<IsVariablePageItemRequest>();
    const VariableItemResult found = IsVariablePageItem(args.item ? *args.item : UIDRef());
    Put<uint8_t>(args.variable, found.variable ? 1 : 0);
    Put(args.detail, found.detail);
    return 0;
}

// 549: the record-definitions dialog; while the data preview is open its warning is shown instead.
int16_t OpenRecordDefinitionsDialog(const Request&)
{
    if (IsDataPreviewOpen(1) != 0) return 0;
    (void)RunLumenfieldDialog(kRecordDefinitionsDialogRsrc);
    return 0;
}

// 580: the page items of the active selection, through the frame suite (B0 chooses the variant); the list at P0
// is replaced when the suite answers 0. The suite's status; 0 without a selection or a list.
int16_t ReportSelectedItems(const Request& request)
{
    const auto args = request.Decode<GetSelectedItemsRequest>();
    UIDList* list = args.items;
    if (!list) return 0;
    InterfacePtr<ISelectionManager> selection(GetExecutionContextSession(), IID_ISELECTIONMANAGER);
    if (!selection) return 0;
    InterfacePtr<IORVSSuiteFrame> suite(static_cast<IORVSSuiteFrame*>(selection->QueryConcreteSuite(IID_IORVSSUITEFRAME)));
    if (!suite) return 0;
    UIDList items(list->GetDataBase());
    const int16_t status = suite->GetSelectedItems(items, static_cast<int16_t>(args.variant), 0);
    if (status == 0) *list = items;
    return status;
}

// 581: the variable-link information of the items listed at P0 into P1 (status -1 in it when none), through the
// frame suite of the active selection; B0 goes to the suite's read. -1 without a list; otherwise the suite's
// status (0 when there is no suite).
int16_t ReportLinkOfFrames(const Request& request)
{
    const auto args = request.Decode<ReadLinkOfFramesRequest>();
    if (!args.items) return -1;
    VariableLinkInfo unread;
    InterfacePtr<ISelectionManager> selection(GetExecutionContextSession(), IID_ISELECTIONMANAGER);
    return ReadLinkOfFrames(selection, std::make_unique<UIDList>(*args.items), args.option,
                            args.link ? args.link : &unread, 0);
}

// 582: a fresh variable link (P1, with the style record P2 and the rule P3) put on the frames listed at P0,
// locked from P4, its key the decimal text of P5 ("1" without one). The frame suite's status; 0 without a list
// or a name.
int16_t ApplyLinkToFrames(const Request& request)
{
    const auto args = request.Decode<ApplyVariableLinkToFramesRequest>();
    return ApplyVariableLinkToFrames(args.frames, args.linkName, args.styleName, args.ruleName, args.locked,
                                     args.keyNumber);
}

// 583: the variable links taken off the frames listed at P0. The frame suite's status; 0 without a list.
int16_t RemoveLinksOfFrames(const Request& request)
{
    return RemoveVariableLinksFromFrames(request.Decode<RemoveVariableLinksFromFramesRequest>().frames);
}

// 628 and 553: the links' keys changed. P0 the page item (absent or invalid: the current selection), P1 the new
// key (length-prefixed), P2 the proof flag (int32, 1 on), P3 preset to 0 and handed on to the key change, of the
// item or of the selection, which raises it once for every link it rewrites (int32). An item's links are proofed
// after a change that succeeded, the selection's when asked. 1 without a key or without a selection to change;
// for an item, the change's (or the proof's) result; for the selection 0 (its failure is the engine status).
int16_t ChangeLinkKeys(const Request& request)
{
    // 628 and 553 lay out their arguments alike.
    const auto args = request.Decode<ChangeLinkKeysRequest>();
    int32_t* changed = args.changedLinks;
    Put(changed, 0);
    const uint8_t* key = args.key;
    if (!key || key[0] == 0) return 1;
    const bool proof = args.optimize && *args.optimize == 1;
    const UIDRef item = args.item ? *args.item : UIDRef();
    if (item.IsValid()) {
        int32_t count = 0;
        int32_t result = ChangeKeysInPageItem(GetMergePrefsState().productMode, item, key, kChangeKeysAllLinks, &count);
        Put(changed, count);
        if (result == 0 && proof) result = ProofPageItem(item);
        return static_cast<int16_t>(result);
    }
    InterfacePtr<ISelectionManager> selection(GetExecutionContextSession(), IID_ISELECTIONMANAGER);
    if (!selection || GetLinkSelectionKind(selection) == kLinkSelectionNone) return 1;
    ChangeKeysParams params;
    std::memcpy(params.key, key, static_cast<size_t>(key[0]) + 1);
    params.changed = changed;
    // The selection had a suite to change: the answer is 0, and a change that failed is the request's engine
    // status, reported after it.
    if (const int16_t failed = ChangeKeysInSelection(selection, &params, proof ? 1 : 0, nullptr, 0); failed != 0)
        request.KeepStatus(failed);
    return 0;
}

// 1278: P0 the item, P1 its link's type (int16), P2 its link's name (length-prefixed, may be null).
int16_t ReportItemLinkTypeAndName(const Request& request)
{
    const auto args = request.Decode<GetItemLinkTypeAndNameRequest>();
    return GetItemLinkTypeAndName(args.item ? *args.item : UIDRef(), args.type, args.name);
}

// 1297: P0 receives the document-watch flag (int16), which is cleared.
int16_t TakeDocumentWatchFlag(const Request& request)
{
    DocumentWatchState& watch = GetDocumentWatchState();
    Put(request.Decode<TakeDocumentWatchFlagRequest>().documentChanged, watch.documentChanged);
    watch.documentChanged = 0;
    return 0;
}

// 1404: the application's stored record-definition set written to the file at P0; -1 for a missing or empty path.
int16_t WriteDefinitionSetToFile(const Request& request)
{
    return ExportRecordDefinitionsToPath(request.Decode<WriteRecordDefinitionSetRequest>().path);
}

// 1419: P0 whether the copy-fitting companion is there, P1 whether output fits frames (bytes), P2 the settings
// set (int16), P3 the copy-fitted frames of the run's document (int32).
int16_t ReportFitOptions(const Request& request)
{
    const auto args = request.Decode<GetFitOutputOptionsRequest>();
    return ReportFitOutputOptions(args.available, args.enabled, args.presetIndex, args.fittedFrames);
}

// 1420: P0 whether output fits frames (byte), P1 the settings set (int16); either may be absent.
int16_t StoreFitOptions(const Request& request)
{
    const auto args = request.Decode<SetFitOutputOptionsRequest>();
    return StoreFitOutputOptions(args.enabled, args.presetIndex);
}

// 1406: P0 the item; P1 whether it carries numbering data (byte), P2 its kind (int32).
int16_t ReportItemNumberingKind(const Request& request)
{
    const auto args = request.Decode<GetItemNumberingKindRequest>();
    return GetItemNumberingKind(args.item ? *args.item : UIDRef(), args.numbered, args.kind);
}

// 1407: P0 a spread's UID (int32) in the document the run works on (its working copy, else its document, else
// the front document); P1 receives whether the spread holds variable content (byte).
int16_t ReportSpreadVariableFlag(const Request& request)
{
    const auto args = request.Decode<GetSpreadVariableFlagRequest>();
    uint8_t* flag = args.variable;
    const int32_t* spread = args.spreadUID;
    Put<uint8_t>(flag, 0);
    if (!spread) return 0;
    UIDRef workingCopy, runDocument;
    (void)GetWorkingCopyRef(&workingCopy);
    (void)GetMergeDocumentRef(&runDocument);
    UIDRef document = workingCopy.IsValid() ? workingCopy : runDocument;
    if (!document.IsValid()) document = GetFrontDocumentRef();
    return GetSpreadVariableFlag(document, static_cast<UID>(*spread), flag);
}

// 1257, 1233: P0 the document (invalid: the front document), P1 the direction (byte): set, the variable links
// into text tags; clear, the text tags into variable links. 1 when there is no document, else 0 (the conversion
// reports its own failures).
int16_t ConvertTextTags(const Request& request)
{
    // 1233 and 1257 lay out their arguments alike.
    const auto args = request.Decode<ConvertTextTagsRequest>();
    UIDRef document = args.document ? *args.document : UIDRef();
    if (!document.IsValid()) document = GetFrontDocumentRef();
    if (!document.IsValid()) return 1;
    const uint8_t* toTags = args.toTags;
    if (toTags && *toTags != 0)
        (void)ConvertVariableLinksToTextTags(document);
    else
        (void)ConvertTextTagsToVariableLinks(document, Confirmation::kAsk);
    return 0;
}

// 1279: P0 frame, P1 page (int32), P2 crop kind (int32), P3 transparent (int16), P4 omit (int16).
int16_t SetPageImportOptionsOfFrame(const Request& request)
{
    const auto args = request.Decode<SetPDFPageImportOptionsRequest>();
    const auto* frame = static_cast<const UIDRef*>(args.frame);
    const int32_t* page = args.page;
    if (!frame || !page) return 0;
    SetPDFPageImportOptions(*frame, *page, args.crop, args.transparent, args.option);
    return 0;
}

// 1417: P0 layer name (PMString), P1 visible (int16).
int16_t SetLayerVisibility(const Request& request)
{
    const auto args = request.Decode<SetLayerVisibleInTableRequest>();
    SetLayerVisibleInTable(&GetSpreadLayerTableState().working, args.layerName, args.visible ? *args.visible : 0);
    return 0;
}

// ---- Document checks

// The document a check request names; the front document when it names none or the invalid reference.
UIDRef CheckedDocument(const UIDRef* named)
{
    const UIDRef document = named ? *named : UIDRef();
    return document.IsValid() ? document : GetFrontDocumentRef();
}

// The problem lists of the resource check emptied and the overset counters reset, once they are read.
void ForgetResourceProblems(RunResultListsState& lists)
{
    ClearLinkedFileProblemList(lists);
    ClearTextFrameMessageList(lists);
    ClearPlacedFontProblemList(lists);
    ResetOversetCounters(lists);
}

// The data preview's overset check switch also decides whether an output checks for overset text.
bool OversetCheckWanted() { return GetMergePrefs().dataPreview.oversetCheck != 0; }

// 570: the resource check before output. P0 document, B0 interactive, P4 progress byte (1 when missing), P5
// (given: the text is checked for page-number markers; receives the marker flag), P6 overset byte, P7 to P9
// byte outs. An interactive check that found problems asks whether to go on. The problem lists are emptied and
// the completion goes out at once with the stop flag and the engine status.
int16_t CheckResourcesBeforeOutput(const Request& request)
{
    const auto args = request.Decode<CheckDocumentResourcesRequest>();
    const uint8_t* progress = args.showProgress;
    uint8_t* markers = args.markerFound;
    int16_t markerFound = 0;
    RunContext& ctx = CurrentRunContext();
    RunResultListsState& lists = ctx.results;
    request.KeepStatus(CheckDocumentResources(ctx, CheckedDocument(args.document), progress ? *progress : 1,
                                              markers ? 1 : 0, request.Status(), &markerFound));
    const int32_t linkedFiles = GetLinkedFileProblemCount(lists);
    const int32_t messages = GetTextFrameMessageCount(lists);
    const int32_t placedFonts = GetPlacedFontProblemCount(lists);
    int32_t overset = 0, variableOverset = 0;
    const uint8_t* oversetByte = args.checkOverset;
    if ((!oversetByte || *oversetByte != 0) && OversetCheckWanted()) GetOversetCounts(lists, &overset, &variableOverset);
    Put<uint8_t>(markers, markerFound ? 1 : 0);
    for (uint8_t* result : args.results) Put<uint8_t>(result, 0);

    uint8_t stop = 0;
    const std::vector<PendingJobRequest>& pending = GetJobRequesterState().pending;
    const ModuleCode sender = pending.empty() ? 0 : pending.back().requester;
    if (args.interactive != 0) {
        const DocumentProblemFlags problems{linkedFiles != 0, messages != 0, placedFonts != 0, overset != 0,
                                            variableOverset != 0};
        if (DocumentProblemsToAskAbout(sender, problems)) stop = ConfirmOutputWithProblems(sender, problems);
    }
    ForgetResourceProblems(lists);
    NotifyJobRequester(stop, request.Status());
    return 0;
}

// 572: the font files of the output collected. P0 document, P1 folder (C string), P2 the list head
// (FontResourceEntry*, in and out), P3 text (length-prefixed), P4 progress byte (1 when missing).
int16_t CollectOutputFilesOfDocument(const Request& request)
{
    const auto args = request.Decode<CollectOutputFilesRequest>();
    return CollectOutputFiles(args.document ? *args.document : UIDRef(), args.folder,
                              reinterpret_cast<FontResourceEntry**>(args.listHead), args.text,
                              args.showProgress ? *args.showProgress : 1, 0);
}

// 59: the grouped pictures that links mark for deletion removed. P0 document, P1 text out (length-prefixed).
int16_t RemoveMarkedGroupedPictures(const Request& request)
{
    const auto args = request.Decode<RemoveMarkedPlexifigsRequest>();
    return RemoveMarkedPlexifigs(CurrentRunContext(), args.document ? *args.document : UIDRef(), args.text);
}

// 1220 and 1264: the linked files updated (P1 the update flag; its failure is the answer and nothing else
// runs), the resources checked and the problems counted into P2 to P9: P2 text-frame messages; P3, P4, P5
// linked files missing, changed and damaged; P6 and P7 0; P8 fonts missing in placed graphics; P9 overset text
// frames. The lists are emptied afterwards.
int16_t CheckResourcesWithCounts(const Request& request)
{
    // 1220 and 1264 lay out their arguments alike.
    const auto args = request.Decode<CheckResourcesWithCountsRequest>();
    const UIDRef document = CheckedDocument(args.document);
    const int16_t updated = UpdateLinkedFiles(document, args.updateLinkedFiles, 0);
    if (updated != 0) return updated;
    RunContext& ctx = CurrentRunContext();
    RunResultListsState& lists = ctx.results;
    request.KeepStatus(CheckDocumentResources(ctx, document, 1, 0, request.Status()));
    auto withState = [&lists](int32_t state) {
        return static_cast<int32_t>(std::count_if(lists.linkedFileProblems.begin(), lists.linkedFileProblems.end(),
                                                  [state](const ResultNameEntry& entry) { return entry.count == state; }));
    };
    Put(args.textFrameMessages, GetTextFrameMessageCount(lists));
    Put(args.missingFiles, withState(kLinkStatusMissing));
    Put(args.changedFiles, withState(kLinkStatusOutOfDate));
    Put(args.damagedFiles, withState(kLinkStatusDamaged));
    Put(args.unused[0], 0);
    Put(args.unused[1], 0);
    Put(args.placedFontsMissing, GetPlacedFontProblemCount(lists));
    int32_t overset = 0;
    GetOversetCounts(lists, &overset, nullptr);
    Put(args.oversetFrames, overset);
    ForgetResourceProblems(lists);
    return 0;
}

// ---- Run parameters

int16_t SetRecordRange(const Request& request)
{
    const auto args = request.Decode<SetMergeRecordRangeRequest>();
    return SetMergeRecordRange(CurrentRunContext(), args.firstRecord, args.lastRecord, args.skipFirst);
}

// 610. The listed records are kept whatever the data holds: the start checks of the job cut the list to the
// record count of the data source they open.
int16_t SetRangeFromText(const Request& request)
{
    const auto args = request.Decode<SetRecordRangeTextRequest>();
    return SetRecordRangeText(CurrentRunContext(), args.rangeText, args.skipFirst, args.recordsPerSet,
                              args.mergeMethodCode, std::numeric_limits<int32_t>::max());
}

int16_t SetRunParameters(const Request& request)
{
    const auto args = request.Decode<SetMergeParamsRequest>();
    MergeParams params;
    params.firstRecord = args.firstRecord;
    params.lastRecord = args.lastRecord;
    params.skipFirst = args.skipFirst;
    params.recordsPerStep = args.recordsPerStep;
    params.methodCode = args.mergeMethodCode;
    params.copyFitSet = args.copyFitSet;
    params.passChoice = args.passChoice;
    params.pageSetNumbering = args.pageSetNumbering;
    for (uint32_t k = 0; k < 4; ++k) params.options[k] = args.runOptions[k];
    params.labelRows = args.labelRows;
    params.labelColumns = args.labelColumns;
    params.labelReverse = args.labelReverse;
    params.labelFeed = args.labelFeed;
    params.labelEnd = args.labelEnd;
    return SetMergeParams(CurrentRunContext(), params);
}

int16_t SetPricingRange(const Request& request)
{
    const auto args = request.Decode<SetPricingRecordRangeRequest>();
    return SetPricingRecordRange(CurrentRunContext(), args.firstPage, args.lastPage);
}

int16_t SetPricingParameters(const Request& request)
{
    const auto args = request.Decode<SetPricingMergeParamsRequest>();
    return SetPricingMergeParams(CurrentRunContext(), args.firstPage, args.lastPage, args.copyFitSet,
                                 args.passChoice, args.option1, args.option2);
}

// ---- Run state, page sets and output names

// 537: the "TempFiles" folder as a new C string at P0 (the sender frees it with the memory service).
int16_t ReportTempFilesFolder(const Request& request)
{
    char** out = request.Decode<GetTempFilesFolderRequest>().path;
    if (!out) return -1;
    *out = nullptr;
    return GetProductFolderPath(kTempFilesFolderName, out);
}

// 538: P0 format name, P1 and P2 number texts (PMString each), P3 the base name in and out (length-prefixed).
int16_t MakeOutputFileName(const Request& request)
{
    const auto args = request.Decode<BuildOutputFileNameRequest>();
    uint8_t* baseName = args.baseName;
    if (!baseName) return -1;
    const PMString* format = args.formatName;
    const PMString* first = args.firstNumber;
    const PMString* second = args.secondNumber;
    return BuildOutputFileName(format ? OutputFormatIndex(*format) : 0, first ? *first : PMString(),
                               second ? *second : PMString(), baseName);
}

// 576: the output run's record window, I100 and I104.
int16_t SetOutputRecordWindow(const Request& request)
{
    const auto args = request.Decode<SetRangeStartRecordRequest>();
    (void)SetRangeStartRecord(args.rangeStart);
    (void)SetRangeEndRecord(args.rangeEnd);
    return 0;
}

// Whether any page of the document carries a page rule, as the rules companion tells (none without it).
bool DocumentHasPageRules(const UIDRef& document)
{
    const PageRuleQuery query = GetGroupMasterOpsState().pageRuleQuery;
    InterfacePtr<IPageList> pages(document, IID_IPAGELIST);
    if (!query || !pages) return false;
    for (int32_t i = 0; i < pages->GetPageCount(); ++i) {
        std::vector<int32_t> codes;
        if (query(document, i + 1, codes) == 0) return true;
    }
    return false;
}

// 573: an output driver's step before each build. B0 optimize the document's links first, B1 progress, B2 limit
// the records per pass, B3 the copied template spreads take their page-numbering sections along, I100 the most
// records per pass, P0 the document. The workflow preprocessing script runs
// first (its answer does not stop the step); the page-set tables are reset and the next records built, each
// step into the engine status. The smart-tags pass runs inside the build (BuildDocumentPages). A limit asked
// for with no records per pass (I100 below 1) or no pages per record is refused: nothing is built, the status
// says why.
int16_t PreprocessAndBuild(const Request& request)
{
    const auto args = request.Decode<RunWorkflowPreprocessingScriptRequest>();
    const UIDRef document = args.document ? *args.document : UIDRef();
    if (!request.Arguments() || !document.IsValid()) return 0;
    RunWorkflowPreprocessingScript();
    if (args.optimizeLinks != 0) RunOptimizePass(document);
    RunContext& ctx = CurrentRunContext();
    int16_t status = ResetPageSetTables(ctx, document, request.Status());
    const MergePrefsRecord& prefs = GetMergePrefs();
    const bool noPageLimit = prefs.outputNamingNumberReportedAsZero != 0;
    if (status == 0) {
        const int32_t pageLimit = noPageLimit ? 0 : prefs.outputNamingNumber.Get();
        status = SetRecordsPerPassForBuild(ctx, args.limitRecordsPerPass != 0, DocumentHasPageRules(document),
                                           args.recordsPerPass, pageLimit);
    }
    status = BuildDocumentPages(ctx, document,
                                {.adaptive = noPageLimit,
                                 .progress = args.showProgress != 0,
                                 .copySections = args.copySections != 0,
                                 .stripGroupedPictures = true},
                                status);
    request.KeepStatus(status);
    return 0;
}

// 621: a job file is finished.
// 620: P0 the output document (UIDRef), P1 the index (int32) of the master spread that the pages whose rules
// change their master take for the next export pass; non-zero past the last master spread or when no page has
// such a rule.
int16_t ForwardExportPassStep(const Request& request)
{
    const auto args = request.Decode<StepExportPassRequest>();
    return static_cast<int16_t>(ApplyMasterSpreadToRulePages(args.document ? *args.document : UIDRef(), args.index));
}

int16_t ResetJobFilePageOffset(const Request&)
{
    GetMergeRunState().jobFilePageOffset = 0;
    return 0;
}

// The page-set queries answer about the working copy, which P0 receives.
void ReportWorkingCopy(UIDRef* workingCopy) { (void)GetWorkingCopyRef(workingCopy); }

// 539: I100 first page set, I104 limit; P1 counted, P2 taken, P3 taken and not skipped.
int16_t CountRunPageSets(const Request& request)
{
    const auto args = request.Decode<CountPageSetsRequest>();
    ReportWorkingCopy(args.workingCopy);
    int32_t counted = 0, taken = 0, takenNotSkipped = 0;
    const int16_t result =
        CountPageSets(CurrentRunContext(), args.firstPageSet, args.limit, counted, taken, takenNotSkipped);
    Put(args.counted, counted);
    Put(args.taken, taken);
    Put(args.takenNotSkipped, takenNotSkipped);
    return result;
}

// A new block of the memory service holding the numbers (null for none, or when it cannot be had).
int32_t* NewNumberBlock(const std::vector<int32_t>& numbers)
{
    if (numbers.empty()) return nullptr;
    Ptr block = MemNewPtr(static_cast<uint32_t>(numbers.size() * sizeof(int32_t)));
    if (block) std::memcpy(block, numbers.data(), numbers.size() * sizeof(int32_t));
    return reinterpret_cast<int32_t*>(block);
}

// 540: I100 first page set, I104 count; P1 and P2 receive the page and flag arrays (blocks of the memory service
// that the sender frees; their size gives the count).
int16_t ListPageSetPages(const Request& request)
{
    const auto args = request.Decode<GetPageSetPageListsRequest>();
    ReportWorkingCopy(args.workingCopy);
    int32_t** pagesOut = args.pages;
    int32_t** flagsOut = args.flags;
    Put<int32_t*>(pagesOut, nullptr);
    Put<int32_t*>(flagsOut, nullptr);
    std::vector<int32_t> pages, flags;
    const int16_t result = GetPageSetPageLists(CurrentRunContext(), args.firstPageSet, args.count, pages, flags);
    if (result != 0) return result;
    if (pagesOut) *pagesOut = NewNumberBlock(pages);
    if (flagsOut) *flagsOut = NewNumberBlock(flags);
    return 0;
}

// 542: I100 page set; P1 skip flag (byte), P2 first, P3 last, P4 overset, P5 missing, P6 no-data records,
// P7 damaged (int32 each).
int16_t ReportPageSet(const Request& request)
{
    const auto args = request.Decode<GetPageSetInfoRequest>();
    ReportWorkingCopy(args.workingCopy);
    PageSetInfo info;
    const int16_t result = GetPageSetInfo(CurrentRunContext(), args.pageSet, info);
    if (result != 0) return result;
    Put(args.skip, info.skip);
    Put(args.firstRecord, info.first);
    Put(args.lastRecord, info.last);
    Put(args.overset, info.overset);
    Put(args.missing, info.missing);
    Put(args.noDataRecords, info.noDataRecords);
    Put(args.damaged, info.damaged);
    return 0;
}

// 543: I100 built page; P1 page set, P2 page in set, P3 first and P4 last record (int32 each).
int16_t ReportBuiltPage(const Request& request)
{
    const auto args = request.Decode<GetBuiltPageInfoRequest>();
    ReportWorkingCopy(args.workingCopy);
    int32_t pageSet = 0, pageInSet = 0, first = 0, last = 0;
    const RunContext& ctx = CurrentRunContext();
    const int16_t result =
        GetBuiltPageInfo(ctx, args.builtPage, ctx.range.SkipCount, pageSet, pageInSet, first, last);
    if (result != 0) return result;
    Put(args.pageSet, pageSet);
    Put(args.pageInSet, pageInSet);
    Put(args.firstRecord, first);
    Put(args.lastRecord, last);
    return 0;
}

// 588: P0 the document; the list at P1 is replaced by its control boxes.
int16_t ReportControlBoxes(const Request& request)
{
    const auto args = request.Decode<CollectNamedItemsRequest>();
    return CollectControlBoxes(GetMergePrefs(), args.document ? *args.document : UIDRef(), args.items);
}

// 589: of the list at P0, the control boxes of kind I100 on the pages I104 to I108 go to the list at P1.
int16_t ReportControlBoxesOnPages(const Request& request)
{
    const auto args = request.Decode<FilterNumberingItemsRequest>();
    return FilterControlBoxesByPage(GetMergePrefs(), args.items, args.kind, args.rangeFirst, args.rangeLast, args.filtered);
}

// 547: I100 built page, I104 which box (0 copies, 1 record duplication); P1 receives the box's text (a new
// zero-terminated UTF-8 block of the memory service that the sender frees, or null), P2 whether the run
// duplicates by list (int16).
int16_t ReportControlBoxText(const Request& request)
{
    const auto args = request.Decode<GetControlBoxTextRequest>();
    ReportWorkingCopy(args.workingCopy);
    char* text = nullptr;
    int16_t byList = 0;
    const int16_t result =
        GetControlBoxText(CurrentRunContext(), args.builtPage, static_cast<int16_t>(args.which), &text, &byList);
    char** textOut = args.text;
    if (textOut)
        *textOut = text;
    else if (text)
        MemDisposePtr(text);
    Put(args.duplicatesByList, byList);
    return result;
}

// 611: the document's label sort order, through the dialog when asked.
int16_t SetLabelSortFromRequest(const Request& request)
{
    return SetLabelSortParams(request.Decode<SetLabelSortParamsRequest>());
}

// 613: P0 show-dialog flag (int16), P1 copy count (int32), P2 copy-count field name (PMString); P3 to P5 receive
// the confirmed flag, the count and the name.
int16_t SetRecordCopiesFromRequest(const Request& request)
{
    const auto args = request.Decode<SetRecordCopiesRequest>();
    return SetRecordCopies(args.showDialog, args.copies, args.field, args.confirmed, args.copiesOut, args.fieldOut);
}

// 579: P1 the built page (int32); a missing page is outside the table.
int16_t DeleteBuiltPage(const Request& request)
{
    const int32_t* page = request.Decode<MarkBuiltPageDeletedRequest>().builtPage;
    RunContext& ctx = CurrentRunContext();
    return MarkBuiltPageDeleted(ctx, page ? *page : -1);
}

// 1294: P0 receives the address of the run's copies list (its first element and its end, read in place), or
// null when the list is empty.
int16_t ReportCopiesList(const Request& request)
{
    std::vector<int32_t>& copies = GetMergeRunState().copiesPerPageSet;
    LumenfieldCopiesList& view = GetMergeModuleState().copiesList;
    view.begin = copies.data();
    view.end = copies.data() + copies.size();
    Put<const LumenfieldCopiesList*>(request.Decode<GetPageSetCopiesRequest>().copies,
                                     copies.empty() ? nullptr : &view);
    return 0;
}

// ---- Working copies (asynchronous: each ends with a completion to the sender)

// The engine steps take and leave the engine status, which the frame reports after the request.
int16_t RunStep(const Request& request, int16_t step)
{
    request.KeepStatus(step);
    return step;
}

bool WorkingCopyOpen()
{
    const UIDRef copy = GetMergeRunState().workingCopy;
    return copy.IsValid();
}

// 530: B0 also copies the "Document fonts" folder; P0 the document.
int16_t SaveWorkingCopy(const Request& request)
{
    const auto args = request.Decode<SaveTempCopyRequest>();
    RunContext& ctx = CurrentRunContext();
    return RunStep(request, SaveTempCopy(ctx, args.copyFontsFolder != 0, args.document ? *args.document : UIDRef(),
                                         request.Status()));
}

// 531: opens the working copy unless it is open; P0 receives it.
int16_t OpenTempCopyStep(const Request& request)
{
    UIDRef document = GetMergeRunState().workingCopy;
    if (!WorkingCopyOpen()) {
        RunContext& ctx = CurrentRunContext();
        const int16_t status = RunStep(request, OpenTempCopy(ctx, document, request.Status()));
        if (status != 0) return status;
    }
    Put(request.Decode<OpenTempCopyRequest>().document, document);
    return 0;
}

// 532: closes the working copy; P0 receives the invalid reference (also when none was open).
int16_t CloseTempCopyStep(const Request& request)
{
    UIDRef document = GetMergeRunState().workingCopy;
    if (WorkingCopyOpen()) {
        const int16_t status = RunStep(request, CloseTempCopy(document, request.Status()));
        if (status != 0) return status;
    }
    Put(request.Decode<CloseTempCopyRequest>().document, UIDRef());
    return 0;
}

// 533: P0 the user's document, saved and remembered.
int16_t RememberSourceDocumentStep(const Request& request)
{
    const UIDRef* document = request.Decode<RememberSourceDocumentRequest>().document;
    return RunStep(request, RememberSourceDocument(document ? *document : UIDRef(), request.Status()));
}

// 534: the remembered document opened again; P0 receives it.
int16_t ReopenSourceDocumentStep(const Request& request)
{
    UIDRef document;
    const int16_t status = RunStep(request, ReopenSourceDocument(document, request.Status()));
    if (status == 0) Put(request.Decode<ReopenSourceDocumentRequest>().document, document);
    return status;
}

// 586: P0 the document; the roll-back's status goes to the engine status, the result is 0.
int16_t RollBackPageSets(const Request& request)
{
    const UIDRef* document = request.Decode<RollBackPageSetTablesRequest>().document;
    RunContext& ctx = CurrentRunContext();
    request.KeepStatus(RollBackPageSetTables(ctx, document ? *document : UIDRef(), request.Status()));
    return 0;
}

// ---- Run results

// The outs of 1206 and 567 but the asset counts, which CountAssetFiles answers.
template <typename Statistics>
RunStatisticsOuts StatisticsOuts(const Statistics& args)
{
    RunStatisticsOuts outs;
    outs.sessionState = args.sessionState;
    outs.percentDone = args.percentDone;
    outs.missingFonts = args.missingFonts;
    outs.oversetBoxes = args.oversetBoxes;
    outs.missingPictures = args.missingPictures;
    outs.pageSetsOmitted = args.pageSetsOmitted;
    outs.pageSetsPrinted = args.pageSetsPrinted;
    outs.pagesOmittedByRule = args.pagesOmittedByRule;
    outs.conditionCodes = args.conditionCodes;
    outs.skippedLinks = args.skippedLinks;
    outs.emptyDataLinks = args.emptyDataLinks;
    outs.lookupFailures = args.lookupFailures;
    return outs;
}

// The asset counts are read after the statistics, whose refresh step may add assets.
int16_t ReportMergeStatistics(const Request& request)
{
    const auto args = request.Decode<GetMergeStatisticsRequest>();
    const int16_t result = GetMergeStatistics(CurrentRunContext(), args.cancelRequest, args.refresh, StatisticsOuts(args));
    CountAssetFiles(args.assetsFound, args.otherAssets);
    return result;
}

// 567 does not read the cancel request.
int16_t ReportPricingStatistics(const Request& request)
{
    const auto args = request.Decode<GetPricingMergeStatisticsRequest>();
    const int16_t result = GetPricingMergeStatistics(CurrentRunContext(), args.refresh, StatisticsOuts(args));
    CountAssetFiles(args.assetsFound, args.otherAssets);
    return result;
}

int16_t ReportMergeError(const Request& request)
{
    const auto args = request.Decode<GetMergeErrorRequest>();
    return GetMergeError(CurrentRunContext().results, args.index, args.kindFilter, args.kind, args.value, args.scriptTag, args.item, args.text);
}

int16_t ReportJobStatusCounts(const Request& request)
{
    const auto args = request.Decode<GetJobStatusCountsRequest>();
    return GetJobStatusCounts(CurrentRunContext().results, args.missingFonts, args.oversetBoxes, args.missingPictures, args.conditionCodes);
}

int16_t AddConditionCode(const Request& request)
{
    return SendJobConditionCode(CurrentRunContext().results, request.Decode<SendJobConditionCodeRequest>().code);
}

int16_t RegisterDriverOutputFile(const Request& request)
{
    const auto args = request.Decode<RegisterOutputFileRequest>();
    return RegisterOutputFile(CurrentRunContext().results, args.text1, args.text2, args.text3, args.text4, args.text5, args.text6);
}

int16_t ReportDriverOutputFile(const Request& request)
{
    const auto args = request.Decode<GetDriverOutputEntryRequest>();
    return GetDriverOutputEntry(CurrentRunContext().results, args.index, args.text1, args.text2, args.text3, args.text4, args.text5, args.text6);
}

int16_t ReportSessionDocumentPath(const Request& request)
{
    PMString path;
    const int16_t result = GetSessionDocumentPath(CurrentRunContext(), &path);
    Put(request.Decode<GetSessionDocumentPathRequest>().path, path);
    return result;
}

int16_t ReportLastSavedDocument(const Request& request)
{
    PMString path;
    UIDRef document;
    const int16_t result = GetLastSavedDocument(CurrentRunContext(), &path, &document);
    const auto args = request.Decode<GetLastSavedDocumentRequest>();
    Put(args.path, path);
    Put(args.document, document);
    return result;
}

// ---- The pricing session

int16_t InitializePricingSessionOperation(const Request& request)
{
    return InitializePricingSession(request.Decode<InitializePricingSessionRequest>().document);
}
int16_t StartPricingSessionRequest(const Request&) { return StartPricingSession(); }
// The update's failure is the request's engine status, reported after it; the answer is 0.
int16_t UpdatePricingSelectionRequest(const Request& request)
{
    if (const int16_t failure = UpdatePricingSelection(); failure != 0) request.KeepStatus(failure);
    return 0;
}

// ---- The product modes

// The switch is asked for only when the mode differs.
int16_t SwitchMode(ProductMode mode)
{
    if (GetMergePrefsState().productMode == mode) return 0;
    auto* switchMode = GetMergeModuleState().switchProductMode;
    return (switchMode ? switchMode : SwitchProductMode)(mode, 1);
}

int16_t SwitchToPricingMode(const Request&) { return SwitchMode(ProductMode::kPricing); }
int16_t SwitchToMergeMode(const Request&) { return SwitchMode(ProductMode::kMerge); }

// ---- The table

constexpr SelectorGroup D = SelectorGroup::kDirect;
constexpr SelectorGroup M = SelectorGroup::kMergeMode;
constexpr SelectorGroup P = SelectorGroup::kPricingMode;
constexpr SelectorGroup C = SelectorGroup::kCurrentMode;
constexpr bool kAsync = true;
using S = LumenfieldSelector;

// 302 and 305: the driver's registration record is the reply area; in merge mode the output menu gets the
// driver's entry.
int16_t RegisterOutputDriverRequest(const Request& request)
{
    if (!request.Reply()) return 0;
    const OutputDriverRegistration registration = ReadWireRecord<OutputDriverRegistration>(request.Reply());
    if (const int32_t menuKind = RegisterOutputDriver(&registration)) AddOutputKindMenuEntry(menuKind);
    return 0;
}

// 623: the search-criteria dialog, opened for a companion; 0, or -1 when it could not be made.
int16_t OpenSearchCriteriaDialog(const Request&) { return OpenSearchCriteriaDialogForRequest(); }

// Every selector the plug-in answers, in ascending order; a null operation is one the plug-in does not carry.
constexpr MergeSelectorEntry kSelectorTable[] = {
    {S::kRemoveMarkedPlexifigs, C, RemoveMarkedGroupedPictures, false},  // remove grouped pictures marked for deletion
    {S::kRegisterOutputDriver, D, RegisterOutputDriverRequest, false},      // register an output driver
    {S::kRegisterOutputKind, D, RegisterOutputDriverRequest, false},        // register an output driver's kind
    {S::kVersionHandshake, D, nullptr, false},                              // version handshake (answered by the frame)
    {S::kSetDataFileInReply, D, SetDataFileFromReply, false},  // set the data file and report its record count
    {S::kMergeRecordsIntoCopy, C, MergeNextRecordsStep, false},             // driver step: merge the next records
    {S::kSetMergeRecordRange, M, SetRecordRange, false},                    // record range of the run
    {S::kInitializeMergeSession, M, InitializeMergeSessionOperation, false},  // initialise a merge session
    {S::kGetLinkAt, D, ReportLinkAt, false},                                // information on the n-th variable link
    {S::kGetLinkDataForRecord, D, ReportLinkDataForRecord, false},  // data of a variable link for a record or key
    {S::kGetDefinitionNames, D, ReportDefinitionNames, false},  // current and document record-definition names
    {S::kGetRecordCount, D, ReportRecordCount, false},                      // record count of the run's data
    {S::kSaveTempCopy, C, SaveWorkingCopy, kAsync},                         // save the working copy
    {S::kOpenTempCopy, C, OpenTempCopyStep, kAsync},                        // open the working copy
    {S::kCloseTempCopy, C, CloseTempCopyStep, kAsync},                      // close the working copy
    {S::kRememberSourceDocument, C, RememberSourceDocumentStep, kAsync},    // save and remember the user's document
    {S::kReopenSourceDocument, C, ReopenSourceDocumentStep, kAsync},        // reopen the user's document
    {S::kGetTempFilesFolder, C, ReportTempFilesFolder, false},              // path of "TempFiles"
    {S::kBuildOutputFileName, C, MakeOutputFileName, false},                // output file name for a format
    {S::kCountPageSets, C, CountRunPageSets, false},                        // count the page sets
    {S::kGetPageSetPageLists, C, ListPageSetPages, false},                  // page and flag arrays of page sets
    {S::kSetBuiltPageFlags, M, FlagBuiltPageStartingSection, false},        // flag a built page
    {S::kGetPageSetInfo, C, ReportPageSet, false},                          // one page set
    {S::kGetBuiltPageInfo, C, ReportBuiltPage, false},                      // page set and records of a built page
    // the front document's record definition
    {S::kEnsureFrontDocumentRecordDefinition, D, EnsureFrontDefinition, false},
    {S::kGetControlBoxText, C, ReportControlBoxText, false},                // text of a built page's control box
    {S::kIsVariablePageItem, C, ReportVariableItem, false},                 // whether an item carries variable content
    {S::kOpenRecordDefinitionsDialog, C, OpenRecordDefinitionsDialog, false}, // record-definitions dialog
    {S::kInitializePricingSession, P, InitializePricingSessionOperation, false}, // initialise a pricing session
    {S::kChangePricingLinkKeys, P, ChangeLinkKeys, false},                  // change link keys (pricing)
    {S::kAssignPricingTextVariableLink, P, AssignPricingTextVariableLink, false}, // tag a text range (pricing)
    // assign a document's record definition (pricing)
    {S::kAssignPricingDocumentRecordDefinition, P, AssignDefinitionToDocument, false},
    {S::kSetPricingDataFileForRequest, P, SetDataFileFromArgument, false},  // set the data file (pricing)
    {S::kSetPricingRecordRange, P, SetPricingRange, false},                 // pricing record range
    {S::kSetPricingMergeParams, P, SetPricingParameters, false},            // pricing run parameters
    {S::kStartPricingSession, P, StartPricingSessionRequest, false},        // start a pricing session
    {S::kGetPricingMergeStateRecord, P, ReportMergeStateRecord, false},     // state record of the run (pricing)
    {S::kGetPricingMergeStatistics, P, ReportPricingStatistics, false},     // results of the last pricing run
    {S::kCollectPricingLinkKeys, C, CollectLinkKeys, false},                // link keys of the front document
    {S::kCheckDocumentResources, C, CheckResourcesBeforeOutput, kAsync},    // resource check before output
    {S::kNoOperation, C, DoNothing, false},                                 // nothing
    {S::kCollectOutputFiles, C, CollectOutputFilesOfDocument, kAsync},      // collect the output files
    {S::kRunWorkflowPreprocessingScript, C, PreprocessAndBuild, false},     // driver step: preprocessing and build
    {S::kGetPlacedFrameContent, C, GetPlacedFrameContentOperation, false},  // placed-picture record of a frame
    {S::kSetRangeStartRecord, C, SetOutputRecordWindow, false},             // record window of the output run
    {S::kMarkBuiltPageDeleted, M, DeleteBuiltPage, false},                  // mark a built page deleted
    {S::kGetSelectedItems, C, ReportSelectedItems, false},                  // the selected page items
    {S::kReadLinkOfFrames, C, ReportLinkOfFrames, false},                   // link information of listed items
    {S::kExportNumberingUtility, C, ApplyLinkToFrames, false},              // a link put on listed frames
    {S::kRunNumberingUtility, C, RemoveLinksOfFrames, false},               // the links taken off listed frames
    {S::kGetLinkType, C, ReportLinkType, false},                            // type of a named variable link
    {S::kRollBackPageSetTables, C, RollBackPageSets, false},                // roll the page-set tables back
    {S::kQueryPassThruImage, C, ReportPassThruImageMark, false},            // pass-through image mark of an item
    {S::kCollectNamedItems, C, ReportControlBoxes, false},                  // the document's control boxes
    {S::kFilterNumberingItems, C, ReportControlBoxesOnPages, false},  // control boxes of a kind on a range of pages
    {S::kGetPricingVariableLinkInfo, P, ReportVariableLinkInfo, false},     // one variable link (pricing)
    {S::kGetPricingObjectVariableLink, P, GetObjectVariableLink, false},    // the link stored on an item (pricing)
    {S::kGetPricingObjectLinkValues, P, GetObjectLinkValues, false},        // links of an item (pricing)
    {S::kGetDDFInfo, M, GetDDFInfo, false},                                 // one record definition
    {S::kGetVariableLinkInfo, M, ReportVariableLinkInfo, false},            // one variable link
    {S::kGetFieldInfo, C, GetFieldInfo, false},                             // one field of the current definition
    {S::kGetRuleSetInfo, M, GetRuleSetInfo, false},                         // one rule set
    {S::kGetObjectLinkValues, M, GetObjectLinkValues, false},               // links of an item
    {S::kGetObjectVariableLink, M, GetObjectVariableLink, false},           // the link stored on an item
    {S::kGetPricingDDFInfo, P, GetDDFInfo, false},                          // one record definition (pricing)
    {S::kSetRecordRangeText, M, SetRangeFromText, false},                   // record range from a text
    {S::kSetLabelSortParams, M, SetLabelSortFromRequest, false},            // label sort parameters
    {S::kGetDocumentInfoJSON, C, ExportDocumentInfoJSON, false},            // document-information JSON
    {S::kSetRecordCopies, M, SetRecordCopiesFromRequest, false},            // copies of each record
    {S::kSetJobDocumentFile, C, RememberJobDocumentFile, false},            // the document file a script opens
    {S::kClearJobDocumentFile, C, ForgetJobDocumentFile, false},            // forget it
    {S::kClonePreflightInfo, C, ClonePreflightInfoOperation, false},  // preflight copies prepared in the working copy
    // preflight copies aligned onto their frames
    {S::kAlignClonedAssetsToFrames, C, AlignClonedAssetsOperation, false},
    // preflight information for the output run
    {S::kCheckPreflightBeforeOutput, C, CheckPreflightBeforeOutputOperation, false},
    {S::kStepExportPass, C, ForwardExportPassStep, false},                  // one export pass
    {S::kNotifyJobDone, C, ResetJobFilePageOffset, false},                  // a job file is finished
    {S::kGetSearchCriteriaInfo, C, GetSearchCriteriaInfo, false},           // one search criteria
    {S::kOpenSearchCriteriaDialogForRequest, C, OpenSearchCriteriaDialog, false},  // the search-criteria dialog
    {S::kAssignPricingObjectRule, P, AssignObjectRule, false},              // assign an object rule (pricing)
    {S::kGetPricingObjectRuleInfo, P, GetObjectRuleInfo, false},            // read an object rule (pricing)
    {S::kAssignObjectRule, M, AssignObjectRule, false},                     // assign an object rule
    {S::kGetObjectRuleInfo, M, GetObjectRuleInfo, false},                   // read an object rule
    {S::kChangeLinkKeys, M, ChangeLinkKeys, false},                         // change link keys
    {S::kGetMergeStateRecord, M, ReportMergeStateRecord, false},            // state record of the run
    {S::kSetRequestLog, M, SetRequestLog, false},                           // the request log file
    {S::kSetMergeParams, M, SetRunParameters, false},                       // merge run parameters
    {S::kGetMergeStatistics, M, ReportMergeStatistics, false},              // results of the last run
    {S::kAssignDocumentRecordDefinition, M, AssignDefinitionToDocument, false}, // assign a document's record definition
    {S::kGetLinkData, M, ReportLinkDataOfRunRecord, false},                 // data of a link for a record
    {S::kSetDataFileForRequest, M, SetDataFileFromArgument, false},         // set the data file
    {S::kStartSessionJobPpmlOutput, M, StartSessionJobRequest, false},      // output job, PPML driver
    {S::kStartSessionJobMerge, M, StartSessionJobRequest, false},           // merge job
    {S::kStartSessionJobBuildDocument, M, StartSessionJobRequest, false},   // build-document job
    {S::kSetShowPromptsWhenScripted, M, SetShowPromptsWhenScripted, false}, // prompts while scripted
    {S::kAppendToJobLogFile, C, AppendRequestLogText, false},               // a text into the request log
    {S::kSetObjectSequenceNumber, M, SetObjectSequenceNumber, false},       // an item's sequence number
    {S::kFindNamedObject, C, ReportNamedObject, false},                     // find an item by script name
    {S::kSetItemScriptName, C, SetItemScriptNameRequest, false},            // set an item's script name
    {S::kGetItemScriptName, C, ReportItemScriptName, false},                // read an item's script name
    {S::kCheckResourcesWithCounts, M, CheckResourcesWithCounts, false},     // check a document's resources
    {S::kClearSearchFolders, M, ClearSearchFolders, false},                 // clear the picture search folders
    {S::kAddSearchFolder, M, AddSearchFolder, false},                       // add a picture search folder
    {S::kSendJobConditionCode, C, AddConditionCode, false},                 // add a job condition code
    {S::kSetErrorHandlingPrefs, M, SetErrorHandlingPrefs, false},           // error-handling preferences
    {S::kSetMarkerTexts, M, SetMarkerTexts, false},                         // marker texts
    {S::kSetOutputParams, M, SetOutputParams, false},                       // output-parameter preferences
    {S::kCleanUpFiles, M, CleanUpFiles, false},                             // clean up the plug-in's files
    {S::kConvertPricingTextTags, P, ConvertTextTags, false},                // text tags into links or back (pricing)
    {S::kGetLinkTextsForRecords, C, GetLinkTextsForRecords, false},         // link texts of a range of records
    {S::kGetMergeError, M, ReportMergeError, false},                        // one entry of the error list
    {S::kGetPricingFieldInfo, C, GetFieldInfo, false},                      // one field of the current definition
    {S::kGetPricingLinkData, P, ReportLinkDataOfRunRecord, false},          // data of a link for a record (pricing)
    {S::kEditDataString, C, EditDataString, false},                         // edit a data string
    {S::kStartSessionJobPreflight, M, StartSessionPreflightRequest, false}, // preflight job
    {S::kGetPreflightAsset, M, GetPreflightAssetOperation, false},          // one row of the preflight asset report
    {S::kLookUpPricingLinkData, P, ReportLinkDataByKey, false},             // data of a link by key
    // store a link on an item (pricing)
    {S::kAssignPricingObjectVariableLink, P, AssignPricingObjectVariableLink, false},
    {S::kStartSessionJobPdfOutput, M, StartSessionJobRequest, false},       // output job, PDF driver
    {S::kStartSessionJobPostScriptOutput, M, StartSessionJobRequest, false}, // output job, PostScript driver
    // output job, optimized PostScript driver
    {S::kStartSessionJobOptimizedPostScriptOutput, M, StartSessionJobRequest, false},
    {S::kGetDriverOutputEntry, M, ReportDriverOutputFile, false},           // one entry of the drivers' output list
    {S::kRegisterOutputFile, C, RegisterDriverOutputFile, false},           // register a written output file
    {S::kGetJobStatusCounts, C, ReportJobStatusCounts, false},              // job status counts and condition codes
    {S::kSearchPricingDataRecords, P, SearchRecordsRequest, false},         // search the records (pricing)
    {S::kGetSearchFolders, M, GetSearchFolders, false},                     // the picture search folders
    {S::kGetProductModeAndSearchKeyFlag, C, ReportProductModeRequest, false}, // product mode and a general preference
    {S::kConvertTextTags, M, ConvertTextTags, false},                       // text tags into links or back
    {S::kSearchDataRecords, M, SearchRecordsRequest, false},                // search the records
    // install a document's record definition
    {S::kInstallDocumentRecordDefinition, C, InstallDefinitionOfDocument, false},
    {S::kSetGeneralPrefs, M, SetGeneralPrefs, false},                       // general preferences
    {S::kSwitchToPricingMode, C, SwitchToPricingMode, false},               // switch to pricing mode
    {S::kSwitchToMergeMode, C, SwitchToMergeMode, false},                   // switch to merge mode
    {S::kCheckPricingResourcesWithCounts, P, CheckResourcesWithCounts, false}, // check a document's resources (pricing)
    {S::kAddPricingSearchFolder, P, AddSearchFolder, false},                // add a picture search folder (pricing)
    {S::kClearPricingSearchFolders, P, ClearSearchFolders, false},  // clear the picture search folders (pricing)
    {S::kCleanUpPricingFiles, P, CleanUpFiles, false},                      // clean up the plug-in's files (pricing)
    {S::kGetPricingRuleSetInfo, P, GetRuleSetInfo, false},                  // one rule set (pricing)
    {S::kGetPricingSearchFolders, P, GetSearchFolders, false},              // the picture search folders (pricing)
    {S::kAssignObjectVariableLink, M, AssignObjectVariableLink, false},     // store a link on an item
    {S::kAssignTextVariableLink, M, AssignTextVariableLink, false},         // tag a text range
    {S::kUpdatePricingSelection, P, UpdatePricingSelectionRequest, false},  // update the selection with data
    {S::kSetRecordDefinitionsChanged, C, SetRecordDefinitionsChanged, false}, // the record definitions changed
    {S::kExpandInlineLinkMarkers, C, ExpandMarkersOfText, false},           // expand inline link markers
    {S::kGetSessionDocumentPath, C, ReportSessionDocumentPath, false},      // path of the session's document
    {S::kGetItemLinkTypeAndName, C, ReportItemLinkTypeAndName, false},      // type and name of an item's link
    {S::kSetPDFPageImportOptions, C, SetPageImportOptionsOfFrame, false},   // PDF page import options of a frame
    {S::kGetGeneralPrefs, C, GetGeneralPrefs, false},                       // general preferences
    {S::kGetErrorHandlingPrefs, C, GetErrorHandlingPrefs, false},           // error-handling preferences
    {S::kGetMarkerTexts, C, GetMarkerTexts, false},                         // marker texts
    {S::kGetOutputParamsPrefs, C, GetOutputParamsPrefs, false},             // output-parameter preferences
    {S::kGetDataSourceName, D, ReportDataSourceName, false},                // name of the data source
    {S::kTranslateRecordRange, M, TranslateRecordPositions, false},         // record positions into record numbers
    {S::kGetPageSetCopies, M, ReportCopiesList, false},                     // copies per page set
    {S::kGetLastSavedDocument, C, ReportLastSavedDocument, false},          // the document the last build saved
    {S::kTakeDocumentWatchFlag, C, TakeDocumentWatchFlag, false},           // the document-watch event flag
    {S::kWriteRecordDefinitionSet, C, WriteDefinitionSetToFile, false},     // write the record-definition set
    {S::kImportRecordDefinitionsFromPath, C, ReadDefinitionSetFromFile, false}, // read a record-definition set
    {S::kGetItemNumberingKind, C, ReportItemNumberingKind, false},          // numbering data of an item
    {S::kGetSpreadVariableFlag, C, ReportSpreadVariableFlag, false},        // whether a spread holds variable content
    {S::kSetLayerVisibleInTable, C, SetLayerVisibility, false},             // show or hide a layer in the layer table
    {S::kGetFitOutputOptions, C, ReportFitOptions, false},                  // copy-fitting output options
    {S::kSetFitOutputOptions, C, StoreFitOptions, false},                   // set the copy-fitting output options
    // rules: the definition has a rule set
    {S::kEnableRuleSetOfRecordDefinition, D, EnableRuleSetOfRecordDefinition, false},
    {S::kStoreRulesWithRecordDefinition, D, StoreRulesWithRecordDefinition, false}, // rules: the rules changed
    // rules: make the definition current again
    {S::kReselectCurrentRecordDefinition, D, ReselectCurrentDefinition, false},
};

constexpr bool TableIsAscending()
{
    for (size_t i = 1; i < std::size(kSelectorTable); ++i)
        if (kSelectorTable[i - 1].selector >= kSelectorTable[i].selector) return false;
    return true;
}
static_assert(TableIsAscending(), "the selector table is searched by halves");
static_assert(std::size(kSelectorTable) == 165, "every selector of LumenfieldRequests.h has its row");

// ---- The frame

void WriteResult(uint8_t* reply, int16_t result)
{
    SetAreaInt32(reply, kMergeReplyResultOffset, static_cast<int32_t>(result));
}

// Runs the operation; a status it kept becomes the engine status (the frame alone stores it), reported after the
// request.
int16_t RunOperation(MergeModuleOperation operation, ModuleRequestBlock& block)
{
    std::optional<int16_t> kept;
    const int16_t result = operation(MergeModuleRequest(block, &kept));
    if (kept) GetEngineGlobals().engineStatus = *kept;
    return result;
}

void AnswerDirect(ModuleRequestBlock& block, const MergeSelectorEntry& entry)
{
    if (entry.selector == S::kVersionHandshake) {
        if (block.argumentArea) {
            SetAreaInt32(block.argumentArea, kVersionMajorOffset, kMergeModuleVersionMajor);
            SetAreaInt32(block.argumentArea, kVersionMinorOffset, kMergeModuleVersionMinor);
        }
        return;
    }
    const bool registration =
        entry.selector == S::kRegisterOutputDriver || entry.selector == S::kRegisterOutputKind;
    if (!entry.operation) {
        // The registration record is the driver's; a driver that could not register must not read as one
        // that did.
        if (registration) {
            block.status = RequestNotHandled;
        } else if (block.replyArea) {
            WriteResult(block.replyArea, kOperationNotCarried);
        }
        return;
    }
    if (registration) {
        // The record is the driver's: its result word stays as the driver preset it. Without a record there is
        // nothing to register, and the driver must not read that as registered.
        if (!block.replyArea) {
            block.status = RequestNotHandled;
            return;
        }
        (void)RunOperation(entry.operation, block);
        return;
    }
    if (!block.replyArea) return;
    WriteResult(block.replyArea, RunOperation(entry.operation, block));
}

void AnswerInMode(ModuleRequestBlock& block, const MergeSelectorEntry& entry)
{
    block.status = kNoReplyAreaStatus;
    if (!block.replyArea) return;

    int16_t switched = 0;
    if (entry.group == SelectorGroup::kMergeMode) switched = SwitchMode(ProductMode::kMerge);
    if (entry.group == SelectorGroup::kPricingMode) switched = SwitchMode(ProductMode::kPricing);
    WriteResult(block.replyArea, switched);
    if (switched != 0) {
        block.status = RequestHandled;
        return;
    }

    // The sender of an asynchronous step is told when the step ends. The host serves every step before the
    // request returns, so a step that did not report its end itself (or is not carried) reports it here.
    size_t pendingDepth = 0;
    if (entry.asynchronous) {
        KeepJobRequester(GetAreaInt32(block.replyArea, kMergeReplySenderCodeOffset), SelectorNumber(entry.selector));
        pendingDepth = GetJobRequesterState().pending.size();
    }

    const int16_t result = entry.operation ? RunOperation(entry.operation, block) : kOperationNotCarried;
    WriteResult(block.replyArea, result);
    block.status = RequestHandled;

    if (entry.asynchronous) {
        const JobRequesterState& requesters = GetJobRequesterState();
        if (requesters.pending.size() == pendingDepth &&
            requesters.pending.back().requestSelector == SelectorNumber(entry.selector))
            NotifyJobRequester(0, result);
    }
}

}  // namespace

int16_t MergeModuleRequest::Status() const
{
    return fKept && *fKept ? **fKept : GetEngineGlobals().engineStatus;
}

std::span<const MergeSelectorEntry> GetMergeSelectorTable() { return kSelectorTable; }

const MergeSelectorEntry* FindMergeSelector(int32_t selector)
{
    const auto* end = std::end(kSelectorTable);
    const auto* found = std::lower_bound(std::begin(kSelectorTable), end, selector,
                                         [](const MergeSelectorEntry& e, int32_t s) {
                                             return SelectorNumber(e.selector) < s;
                                         });
    return found != end && SelectorNumber(found->selector) == selector ? found : nullptr;
}

void HandleMergeModuleMessage(ModuleRequestBlock* block)
{
    if (!block) return;
    block->status = RequestHandled;
    const int32_t selector = block->selector;
    // The context the request's work is handed stays alive until the request is answered, even when that work
    // lets the idle task finish the run it belongs to (the statistics' refresh step does).
    const std::shared_ptr<RunContext> held = HoldRunContext();
    if (const MergeSelectorEntry* entry = FindMergeSelector(selector)) {
        if (entry->group == SelectorGroup::kDirect)
            AnswerDirect(*block, *entry);
        else
            AnswerInMode(*block, *entry);
    }
    ReportEngineStatus(GetEngineGlobals());
    if (selector == SelectorNumber(S::kSetPricingDataFileForRequest) ||
        selector == SelectorNumber(S::kSetDataFileForRequest))
        GetRequestModeState().requestInProgress = false;
}
