#include "driver/DriverRequests.h"

#include <algorithm>
#include <cstring>

#include "common/bus/ScriptingRequests.h"
#include "driver/DriverShell.h"
#include "host/base/IDFile.h"
#include "host/base/PMString.h"
#include "host/doc/IDocument.h"
#include "host/om/InterfacePtr.h"

namespace {

// ---- The three forms.

// Long form: status preset -1, the own module code at reply offset 360 unless the receiver takes none.
enum class OwnCode { kWith, kWithout };
void PrepareLong(LongModuleRequest& request, int32_t selector, OwnCode ownCode = OwnCode::kWith)
{
    request.Prepare(selector, NoModuleForCode, LongModuleRequest::SenderCode::kWithout);
    if (ownCode == OwnCode::kWith) SetAreaInt32(request.reply, kSenderCodeOffset, GetDriverModuleCode());
}

// The reply's first int16 when the receiver handled the request, else -1708.
int16_t SendForReplyWord(ModuleCode code, LongModuleRequest& request)
{
    RouteDriverRequest(code, 0, &request.block);
    return request.block.status == RequestHandled ? GetAreaInt16(request.reply, 0) : kDriverRequestNotAnswered;
}

// The scripting plug-in and the rules companion write their result into the status word.
int16_t SendForStatus(ModuleCode code, ModuleRequestBlock& block)
{
    RouteDriverRequest(code, 0, &block);
    return static_cast<int16_t>(block.status);
}

void Slot(uint8_t* area, uint32_t index, const void* address) { SetAreaPointer(area, PointerSlotOffset(index), address); }

// A request to the main merge plug-in whose only argument is the document in slot 0.
int16_t SendDocumentStep(int32_t selector, const UIDRef* document)
{
    LongModuleRequest request;
    PrepareLong(request, selector);
    Slot(request.argument, 0, document);
    return SendForReplyWord(kMergeModuleCode, request);
}

// Offsets of the long form's small values.
constexpr uint32_t kByte0 = 0, kByte1 = 1, kByte2 = 2, kByte3 = 3, kByte4 = 4;
constexpr uint32_t kInt16At20 = 20, kInt16At22 = 22;
constexpr uint32_t kInt32At100 = 100, kInt32At104 = 104, kInt32At108 = 108, kInt32At112 = 112, kInt32At116 = 116;

// The rules form: a 208-byte reply area, the page number at 32, the document's IDocument at 88, the rule area at
// 128; the variant with actions has an argument area behind it whose slot 0 points at the action vector.
constexpr uint32_t kRulesPageNumberOffset = 32;
constexpr uint32_t kRulesDocumentOffset = 88;
constexpr uint32_t kRulesRuleAreaOffset = 128;

int16_t SendPageRules(const UIDRef& document, int32_t pageNumber, uint8_t* ruleArea, std::vector<int32_t>* actions)
{
    ShortModuleRequestWithArguments<kShortReplyAreaSize> request;
    request.Prepare(kApplyPageRulesSelector, RequestNotHandled);
    if (!actions) request.block.argumentArea = nullptr;
    InterfacePtr<IDocument> documentData(document, IID_IDOCUMENT);
    SetAreaInt32(request.reply, kRulesPageNumberOffset, pageNumber);
    SetAreaPointer(request.reply, kRulesDocumentOffset, documentData.get());
    SetAreaPointer(request.reply, kRulesRuleAreaOffset, ruleArea);
    if (actions) Slot(request.argument, 0, actions);
    return SendForStatus(kRulesModuleCode, request.block);
}

// The copy-fitting form of 906: the preset index at reply offset 4, the name at 32.
constexpr uint32_t kFitPresetIndexOffset = 4;
constexpr uint32_t kFitPresetNameOffset = 32;

}  // namespace

// ---- Main merge plug-in.

int16_t MergeRecordsIntoCopy(const UIDRef& document, const MergeRecordsArguments& arguments, int32_t* recordCount)
{
    LongModuleRequest request;
    PrepareLong(request, kMergeRecordsIntoCopySelector);
    uint8_t* a = request.argument;
    a[kByte0] = arguments.pass;
    a[kByte1] = arguments.option1;
    a[kByte2] = arguments.option2;
    a[kByte3] = arguments.showSecondProgress;
    SetAreaInt32(a, kInt32At100, arguments.firstRecord);
    SetAreaInt32(a, kInt32At104, arguments.endRecord);
    SetAreaInt32(a, kInt32At108, arguments.recordsPerPageSet);
    SetAreaInt32(a, kInt32At112, arguments.mergeMode);
    Slot(a, 0, &document);
    Slot(a, 1, recordCount);
    const MergePassValues& v = arguments.values;
    const int32_t* values[9] = {&v.customPaperWidth, &v.customPaperHeight, &v.bleed[0], &v.bleed[1], &v.bleed[2],
                                &v.bleed[3],         &v.filesWritten,      &v.jobNumber, &v.jobCount};
    for (uint32_t i = 0; i < 9; ++i) Slot(a, 2 + i, values[i]);
    return SendForReplyWord(kMergeModuleCode, request);
}

int16_t SaveTempCopy(const UIDRef& document, bool copyFontsFolder)
{
    LongModuleRequest request;
    PrepareLong(request, kSaveTempCopySelector);
    request.argument[kByte0] = copyFontsFolder ? 1 : 0;
    Slot(request.argument, 0, &document);
    return SendForReplyWord(kMergeModuleCode, request);
}

int16_t OpenTempCopy(UIDRef* document) { return SendDocumentStep(kOpenTempCopySelector, document); }
int16_t CloseTempCopy(UIDRef* document) { return SendDocumentStep(kCloseTempCopySelector, document); }
int16_t RememberSourceDocument(const UIDRef& document)
{
    return SendDocumentStep(kRememberSourceDocumentSelector, &document);
}
int16_t ReopenSourceDocument(UIDRef* document) { return SendDocumentStep(kReopenSourceDocumentSelector, document); }

int16_t GetTempFilesFolder(PathHandle folder)
{
    LongModuleRequest request;
    PrepareLong(request, kGetTempFilesFolderSelector);
    Slot(request.argument, 0, folder);
    return SendForReplyWord(kMergeModuleCode, request);
}

int16_t BuildOutputFileName(const char* formatName, const PMString& firstNumber, const PMString& secondNumber,
                            uint8_t* baseName)
{
    LongModuleRequest request;
    PrepareLong(request, kBuildOutputFileNameSelector);
    // The receiver reads the format name as a host string.
    const PMString format(formatName ? formatName : "", PMString::kDontTranslateDuringCall);
    Slot(request.argument, 0, &format);
    Slot(request.argument, 1, &firstNumber);
    Slot(request.argument, 2, &secondNumber);
    Slot(request.argument, 3, baseName);
    return SendForReplyWord(kMergeModuleCode, request);
}

int16_t CountPageSets(const UIDRef& document, int32_t firstPageSet, int32_t maximum, int32_t* total, int32_t* count,
                      int32_t* pages)
{
    LongModuleRequest request;
    PrepareLong(request, kCountPageSetsSelector);
    SetAreaInt32(request.argument, kInt32At100, firstPageSet);
    SetAreaInt32(request.argument, kInt32At104, maximum);
    Slot(request.argument, 0, &document);
    Slot(request.argument, 1, total);
    Slot(request.argument, 2, count);
    Slot(request.argument, 3, pages);
    return SendForReplyWord(kMergeModuleCode, request);
}

int16_t GetPageSetPageLists(const UIDRef& document, int32_t firstPageSet, int32_t count, int32_t** pages,
                            int32_t** flags)
{
    LongModuleRequest request;
    PrepareLong(request, kGetPageSetPageListsSelector);
    SetAreaInt32(request.argument, kInt32At100, firstPageSet);
    SetAreaInt32(request.argument, kInt32At104, count);
    Slot(request.argument, 0, &document);
    Slot(request.argument, 1, pages);
    Slot(request.argument, 2, flags);
    return SendForReplyWord(kMergeModuleCode, request);
}

int16_t GetPageSetInfo(const UIDRef& document, int32_t pageSetIndex, PageSetInfoOut* info)
{
    LongModuleRequest request;
    PrepareLong(request, kGetPageSetInfoSelector);
    SetAreaInt32(request.argument, kInt32At100, pageSetIndex);
    Slot(request.argument, 0, &document);
    if (info) {
        const void* outs[7] = {&info->skip,        &info->firstRecord,     &info->lastRecord, &info->oversetBoxes,
                               &info->missingPictures, &info->copies, &info->damagedPictures};
        for (uint32_t i = 0; i < 7; ++i) Slot(request.argument, 1 + i, outs[i]);
    }
    return SendForReplyWord(kMergeModuleCode, request);
}

int16_t GetControlBoxText(const UIDRef& document, int32_t pageIndex, int32_t mode, Ptr* text, int16_t* duplicatesByList)
{
    LongModuleRequest request;
    PrepareLong(request, kGetControlBoxTextSelector);
    SetAreaInt32(request.argument, kInt32At100, pageIndex);
    SetAreaInt32(request.argument, kInt32At104, mode);
    Slot(request.argument, 0, &document);
    Slot(request.argument, 1, text);
    Slot(request.argument, 2, duplicatesByList);
    return SendForReplyWord(kMergeModuleCode, request);
}

int16_t IsVariableItemRequest(const UIDRef& item, uint8_t* variable)
{
    LongModuleRequest request;
    PrepareLong(request, kIsVariableItemSelector);
    Slot(request.argument, 0, &item);
    Slot(request.argument, 1, variable);
    return SendForReplyWord(kMergeModuleCode, request);
}

int16_t CheckDocumentResources(const UIDRef& document, bool interactive, uint8_t showSecondProgress,
                               ResourceCheckOutputs* outputs)
{
    LongModuleRequest request;
    PrepareLong(request, kCheckDocumentResourcesSelector);
    request.argument[kByte0] = interactive ? 1 : 0;
    Slot(request.argument, 0, &document);
    Slot(request.argument, 4, &showSecondProgress);
    if (outputs) {
        for (uint32_t i = 0; i < 3; ++i) Slot(request.argument, 1 + i, &outputs->texts[i]);
        for (uint32_t i = 0; i < 5; ++i) Slot(request.argument, 5 + i, &outputs->results[i]);
    }
    return SendForReplyWord(kMergeModuleCode, request);
}

int16_t CollectOutputFiles(const UIDRef& document, const char* folder, void** listHead, int32_t* count,
                           uint8_t showSecondProgress)
{
    LongModuleRequest request;
    PrepareLong(request, kCollectOutputFilesSelector);
    Slot(request.argument, 0, &document);
    Slot(request.argument, 1, folder);
    Slot(request.argument, 2, listHead);
    Slot(request.argument, 3, count);
    Slot(request.argument, 4, &showSecondProgress);
    return SendForReplyWord(kMergeModuleCode, request);
}

int16_t RunPreprocessingScript(const UIDRef& document, const PreprocessingArguments& arguments)
{
    LongModuleRequest request;
    PrepareLong(request, kRunPreprocessingScriptSelector);
    uint8_t* a = request.argument;
    a[kByte0] = arguments.mergeOption;
    a[kByte1] = arguments.showSecondProgress;
    a[kByte2] = 0;
    a[kByte3] = arguments.perRunFlag;
    a[kByte4] = arguments.preflightAllowed;
    SetAreaInt32(a, kInt32At100, arguments.pageSetsOfRun);
    Slot(a, 0, &document);
    return SendForReplyWord(kMergeModuleCode, request);
}

int16_t SetRecordRange(int32_t firstRecord, int32_t lastRecord)
{
    LongModuleRequest request;
    PrepareLong(request, kSetRecordRangeSelector);
    SetAreaInt32(request.argument, kInt32At100, firstRecord - 1);
    SetAreaInt32(request.argument, kInt32At104, lastRecord);
    return SendForReplyWord(kMergeModuleCode, request);
}

int16_t NotifyRangeRolledBack(const UIDRef& document)
{
    return SendDocumentStep(kNotifyRangeRolledBackSelector, &document);
}

int16_t CollectNamedItems(const UIDRef& document, UIDList* items)
{
    LongModuleRequest request;
    PrepareLong(request, kCollectNamedItemsSelector);
    Slot(request.argument, 0, &document);
    Slot(request.argument, 1, items);
    return SendForReplyWord(kMergeModuleCode, request);
}

int16_t FilterNumberingItems(const UIDList& items, int32_t kind, int32_t rangeFirst, int32_t rangeLast,
                             UIDList* filtered)
{
    LongModuleRequest request;
    PrepareLong(request, kFilterNumberingItemsSelector);
    SetAreaInt32(request.argument, kInt32At100, kind);
    SetAreaInt32(request.argument, kInt32At104, rangeFirst);
    SetAreaInt32(request.argument, kInt32At108, rangeLast);
    Slot(request.argument, 0, &items);
    Slot(request.argument, 1, filtered);
    return SendForReplyWord(kMergeModuleCode, request);
}

int16_t ClonePreflightInfo(const UIDRef& document, uint8_t* cancel)
{
    LongModuleRequest request;
    PrepareLong(request, kClonePreflightInfoSelector);
    Slot(request.argument, 0, &document);
    Slot(request.argument, 1, cancel);
    return SendForReplyWord(kMergeModuleCode, request);
}

int16_t QueryRulePages(const UIDRef& document, uint8_t* firstFlag, const int32_t* kind, uint8_t* secondFlag)
{
    LongModuleRequest request;
    PrepareLong(request, kQueryRulePagesSelector);
    Slot(request.argument, 0, &document);
    Slot(request.argument, 1, firstFlag);
    Slot(request.argument, 2, kind);
    Slot(request.argument, 3, secondFlag);
    return SendForReplyWord(kMergeModuleCode, request);
}

int16_t ReadPreflightInfoRequest(const UIDRef& document, int32_t* firstRecord, int32_t* lastRecord,
                                 int32_t* recordsPerPageSet, int32_t* mergeMode, uint8_t* cancel, uint8_t* preflightDone)
{
    LongModuleRequest request;
    PrepareLong(request, kReadPreflightInfoSelector);
    const void* slots[7] = {&document, firstRecord, lastRecord, recordsPerPageSet, mergeMode, cancel, preflightDone};
    for (uint32_t i = 0; i < 7; ++i) Slot(request.argument, i, slots[i]);
    return SendForReplyWord(kMergeModuleCode, request);
}

int16_t StepExportPass(const UIDRef& document, int32_t* index)
{
    LongModuleRequest request;
    PrepareLong(request, kStepExportPassSelector);
    Slot(request.argument, 0, &document);
    Slot(request.argument, 1, index);
    return SendForReplyWord(kMergeModuleCode, request);
}

int16_t NotifyJobDone(const UIDRef& document) { return SendDocumentStep(kNotifyJobDoneSelector, &document); }

int16_t AppendToMergeLog(const char* text)
{
    if (!text) return kDriverRequestNotAnswered;
    const int32_t length = static_cast<int32_t>(std::strlen(text));
    LongModuleRequest request;
    PrepareLong(request, kAppendToMergeLogSelector);
    Slot(request.argument, 0, text);
    Slot(request.argument, 1, &length);
    return SendForReplyWord(kMergeModuleCode, request);
}

int16_t SendJobConditionCode(int32_t code)
{
    LongModuleRequest request;
    PrepareLong(request, kSendJobConditionCodeSelector);
    Slot(request.argument, 0, &code);
    return SendForReplyWord(kMergeModuleCode, request);
}

int16_t SetErrorHandlingPrefs(const ErrorHandlingOptions& options)
{
    LongModuleRequest request;
    PrepareLong(request, kSetErrorHandlingPrefsSelector);
    const void* slots[6] = {&options.reportMissingPictures,
                            &options.skipOversetPageSets,
                            &options.skipMissingPicturePageSets,
                            &options.requestOption,
                            options.marker,
                            &options.errorHandlingSetting};
    for (uint32_t i = 0; i < 6; ++i) Slot(request.argument, i, slots[i]);
    return SendForReplyWord(kMergeModuleCode, request);
}

int16_t RegisterOutputFile(const OutputFileRecord& file)
{
    LongModuleRequest request;
    PrepareLong(request, kRegisterOutputFileSelector);
    for (uint32_t i = 0; i < 6; ++i) Slot(request.argument, i, file.values[i]);
    return SendForReplyWord(kMergeModuleCode, request);
}

int16_t GetJobStatusCounts(int32_t* missingFonts, int32_t* oversetBoxes, int32_t* missingPictures,
                           int32_t* conditionCodes)
{
    LongModuleRequest request;
    PrepareLong(request, kGetJobStatusCountsSelector);
    Slot(request.argument, 0, missingFonts);
    Slot(request.argument, 1, oversetBoxes);
    Slot(request.argument, 2, missingPictures);
    Slot(request.argument, 3, conditionCodes);
    return SendForReplyWord(kMergeModuleCode, request);
}

int16_t TranslateRecordRange(int32_t* first, int32_t* last, int32_t* runFirst, int32_t* runLast, int32_t* mergeMethod,
                             int16_t* labelSort)
{
    LongModuleRequest request;
    PrepareLong(request, kTranslateRecordRangeSelector);
    const void* slots[6] = {first, last, runFirst, runLast, mergeMethod, labelSort};
    for (uint32_t i = 0; i < 6; ++i) Slot(request.argument, i, slots[i]);
    return SendForReplyWord(kMergeModuleCode, request);
}

int16_t GetPageSetCopies(const PageSetCopiesList** copies)
{
    LongModuleRequest request;
    PrepareLong(request, kGetPageSetCopiesSelector);
    Slot(request.argument, 0, copies);
    return SendForReplyWord(kMergeModuleCode, request);
}

int16_t GetFitOutputOptions(uint8_t* available, uint8_t* enabled, int16_t* presetIndex, int32_t* further)
{
    LongModuleRequest request;
    PrepareLong(request, kGetFitOutputOptionsSelector);
    Slot(request.argument, 0, available);
    Slot(request.argument, 1, enabled);
    Slot(request.argument, 2, presetIndex);
    Slot(request.argument, 3, further);
    return SendForReplyWord(kMergeModuleCode, request);
}

int16_t SetFitOutputOptions(const uint8_t* enabled, const int16_t* presetIndex)
{
    LongModuleRequest request;
    PrepareLong(request, kSetFitOutputOptionsSelector);
    Slot(request.argument, 0, enabled);
    Slot(request.argument, 1, presetIndex);
    return SendForReplyWord(kMergeModuleCode, request);
}

// ---- Other plug-ins.

int16_t QueryOptimizerItemData(const UIDRef& frame)
{
    LongModuleRequest request;
    PrepareLong(request, kQueryOptimizerItemDataSelector);
    Slot(request.argument, 0, &frame);
    return SendForReplyWord(kOptimizerModuleCode, request);
}

int16_t GetPlacedFrameContent(const UIDRef& frame, int32_t* contentClass, PMRect* bounds, double transform[4])
{
    LongModuleRequest request;
    PrepareLong(request, kGetPlacedFrameContentSelector);
    Slot(request.argument, 0, &frame);
    Slot(request.argument, 2, contentClass);
    Slot(request.argument, 3, bounds);
    for (uint32_t i = 0; i < 4; ++i) Slot(request.argument, 4 + i, &transform[i]);
    return SendForReplyWord(kMergeModuleCode, request);
}

int16_t RunOutputOptimizer(const UIDRef& document, const OptimizerArguments& arguments, uint8_t* errorFlag)
{
    if (arguments.mode == 0) return 0;
    LongModuleRequest request;
    PrepareLong(request, kRunOutputOptimizerSelector);
    uint8_t* a = request.argument;
    SetAreaInt32(a, kInt32At100, arguments.mode);
    SetAreaInt32(a, kInt32At104, arguments.bleed[0]);
    SetAreaInt32(a, kInt32At108, arguments.bleed[1]);
    SetAreaInt32(a, kInt32At112, arguments.bleed[2]);
    SetAreaInt32(a, kInt32At116, arguments.bleed[3]);
    a[kByte0] = arguments.collectFiles;
    a[kByte1] = 1;
    a[kByte2] = arguments.scriptedRun;
    a[kByte3] = arguments.scriptedShowsUI;
    a[kByte4] = arguments.showSecondProgress;
    SetAreaInt16(a, kInt16At20, 0);
    SetAreaInt16(a, kInt16At22, 0);
    // The length-prefixed text at 904 stays empty (the area is cleared).
    Slot(a, 0, &document);
    Slot(a, 1, errorFlag);
    return SendForReplyWord(kOptimizerModuleCode, request);
}

int16_t PostStatusToURL(const char* json, PMString* answer, const PMString& url)
{
    LongModuleRequest request;
    PrepareLong(request, kPostStatusToURLSelector);
    Slot(request.argument, 0, json);
    Slot(request.argument, 1, answer);
    Slot(request.argument, 2, &url);
    return SendForReplyWord(kStatusServiceModuleCode, request);
}

int16_t ApplyPageRules(const UIDRef& document, int32_t pageNumber, uint8_t* ruleArea)
{
    return SendPageRules(document, pageNumber, ruleArea, nullptr);
}

int16_t ApplyPageRulesWithActions(const UIDRef& document, int32_t pageNumber, uint8_t* ruleArea,
                                  std::vector<int32_t>* actions)
{
    return SendPageRules(document, pageNumber, ruleArea, actions);
}

int16_t RunHostScript(const uint8_t* scriptName, char** text, int32_t* length, const IDFile* folder)
{
    LongModuleRequest request;
    PrepareLong(request, Selector(ScriptingSelector::kRunScriptFile), OwnCode::kWithout);
    EncodeScriptRunRequest({scriptName, text, length, folder}, request.argument);
    return SendForStatus(kScriptingModuleCode, request.block);
}

int16_t GetPDFEmbeddedData(const char* pdfPath, const char* embeddedName, char** data, int32_t* length)
{
    LongModuleRequest request;
    PrepareLong(request, Selector(ScriptingSelector::kGetPDFEmbeddedFileData), OwnCode::kWithout);
    EncodePDFEmbeddedFileDataRequest({pdfPath, embeddedName, data, length}, request.argument);
    return SendForStatus(kScriptingModuleCode, request.block);
}

int16_t GetFitPresetName(int16_t presetIndex, uint8_t* name)
{
    LongModuleRequest request;
    request.Prepare(kFitPresetNameSelector, NoModuleForCode, LongModuleRequest::SenderCode::kWithout);
    SetAreaInt16(request.reply, kFitPresetIndexOffset, presetIndex);
    RouteDriverRequest(kCopyFitModuleCode, 0, &request.block);
    if (request.block.status != RequestHandled) return static_cast<int16_t>(request.block.status);
    const int16_t result = GetAreaInt16(request.reply, 0);
    if (name) {
        const uint8_t* answer = request.reply + kFitPresetNameOffset;
        const uint32_t room = kLongReplyAreaSize - kFitPresetNameOffset - 1;
        const uint8_t length = static_cast<uint8_t>(std::min<uint32_t>(answer[0], room));
        name[0] = length;
        std::memcpy(name + 1, answer + 1, length);
    }
    return result;
}
