/*
 * Turns the driver's typed calls into requests to other plug-ins and brings back a 16-bit result.
 * Most functions fill an argument struct, encode it into the request's argument area and route it
 * by module code; the answer is the first word of the reply, or -1708 when the request was not
 * handled. The scripting and page rule calls answer the status word instead, and the copy-fitting
 * call uses one record in the reply area both ways. Many arguments and results travel as
 * addresses, so the variables behind them must stay alive for the whole call.
 */
#include "driver/DriverRequests.h"

#include <algorithm>
#include <cstring>

#include "common/bus/CopyFitRequests.h"
#include "common/bus/LumenfieldRequests.h"
#include "common/bus/OptimizerRequests.h"
#include "common/bus/RulesRequests.h"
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
    // Written after Prepare has set up the request, since Prepare itself is told to leave the
    // sender's code out.
    if (ownCode == OwnCode::kWith) SetAreaInt32(request.reply, kSenderCodeOffset, GetDriverModuleCode());
}

// The reply's first int16 when the receiver handled the request, else -1708.
int16_t SendForReplyWord(ModuleCode code, LongModuleRequest& request)
{
    RouteDriverRequest(code, 0, &request.block);
    // The status is tested first because the reply word means something only when a receiver has
    // handled the request.
    return request.block.status == RequestHandled ? GetAreaInt16(request.reply, 0) : kDriverRequestNotAnswered;
}

// The scripting plug-in and the rules companion write their result into the status word.
int16_t SendForStatus(ModuleCode code, ModuleRequestBlock& block)
{
    // When no receiver writes the status, the preset comes back: -1 for the scripting calls,
    // RequestNotHandled for the page rules. Callers must not expect -1708 on this path.
    RouteDriverRequest(code, 0, &block);
    return static_cast<int16_t>(block.status);
}

void Slot(uint8_t* area, uint32_t index, const void* address) { SetAreaPointer(area, PointerSlotOffset(index), address); }

// The page-set queries write the working copy back through the document's address: the caller's variable is
// the run's document, which is the working copy while pages are queried.
UIDRef* WorkingCopyOut(const UIDRef& document) { return const_cast<UIDRef*>(&document); }

// A request to the main merge plug-in, its arguments encoded from their struct.
template <typename Arguments>
int16_t SendToMerge(const Arguments& args)
{
    LongModuleRequest request;
    // The selector comes from the argument struct's own type, so a struct cannot go out under
    // another request's number. The arguments are encoded after Prepare, into the request it has
    // set up.
    PrepareLong(request, SelectorNumber(Arguments::kSelector));
    EncodeLumenfieldArguments(args, request.argument);
    return SendForReplyWord(kMergeModuleCode, request);
}

// The rules form (common/bus/RulesRequests.h): a 208-byte reply area; the variant with actions has an argument
// area behind it whose slot 0 points at the action vector.
int16_t SendPageRules(const UIDRef& document, int32_t pageNumber, uint8_t* ruleArea, std::vector<int32_t>* actions)
{
    ShortModuleRequestWithArguments<kShortReplyAreaSize> request;
    request.Prepare(SelectorNumber(RulesSelector::kGetPageRuleTag), RequestNotHandled);
    // Without actions the argument area is taken off the block, so Encode and the receiver both
    // see null there. This is what tells the two page rule calls apart.
    if (!actions) request.block.argumentArea = nullptr;
    // Holds the interface until the function returns, so the raw pointer placed in the slots stays
    // valid while the companion works.
    InterfacePtr<IDocument> documentData(document, IID_IDOCUMENT);
    // The caller's 588-byte rule area is the companion's rule tag record.
    const PageRuleTagRequest slots{documentData.get(), pageNumber, reinterpret_cast<objectRuleSlugRec*>(ruleArea),
                                   actions};
    slots.Encode(request.reply, request.block.argumentArea);
    return SendForStatus(kRulesModuleCode, request.block);
}

}  // namespace

// ---- Main merge plug-in.

int16_t MergeRecordsIntoCopy(const UIDRef& document, const MergeRecordsArguments& arguments, int32_t* recordCount)
{
    // Refers to the caller's values without copying them. The addresses taken from it below point
    // into the caller's arguments, which must not move or go away before the request returns.
    const MergePassValues& v = arguments.values;
    MergeRecordsIntoCopyRequest args;
    args.pass = arguments.pass;
    args.option1 = arguments.option1;
    args.option2 = arguments.option2;
    args.showSecondProgress = arguments.showSecondProgress;
    args.firstRecord = arguments.firstRecord;
    args.endRecord = arguments.endRecord;
    args.recordsPerPageSet = arguments.recordsPerPageSet;
    args.mergeMode = static_cast<int32_t>(arguments.mergeMethod);
    args.workingCopy = &document;
    // The receiver gets the caller's own counter, so the number of units done does not pass
    // through the return value.
    args.unitsDone = recordCount;
    // The receiver adds the first four values to the page's height and width and keeps the next two for the
    // same checks: the custom paper size and the four bleeds go there in this order.
    const int32_t* lengths[6] = {&v.customPaperWidth, &v.customPaperHeight, &v.bleed[0],
                                 &v.bleed[1],         &v.bleed[2],          &v.bleed[3]};
    // The table is split in two: entries 0 to 3 (paper width, paper height, bleed 0, bleed 1) go
    // here, and entries 4 and 5 (bleed 2, bleed 3) become the two geometry values. Changing the
    // table's order changes what the receiver adds to the page.
    for (uint32_t i = 0; i < 4; ++i) args.pageExtensions[i] = lengths[i];
    args.geometryValues[0] = lengths[4];
    args.geometryValues[1] = lengths[5];
    args.keptValue = &v.filesWritten;
    args.currentJobNumber = &v.jobNumber;
    args.numberOfJobs = &v.jobCount;
    return SendToMerge(args);
}

int16_t SaveTempCopy(const UIDRef& document, bool copyFontsFolder)
{
    // Designated initialisers must follow the order in which the struct declares its members, here
    // and in the calls below; members not named take the struct's defaults.
    return SendToMerge(SaveTempCopyRequest{.copyFontsFolder = uint8_t(copyFontsFolder ? 1 : 0), .document = &document});
}

// The caller's pointer is passed on as it is, so the receiver can put another document reference
// into that variable. The same goes for closing the copy and for reopening the source document.
int16_t OpenTempCopy(UIDRef* document) { return SendToMerge(OpenTempCopyRequest{.document = document}); }
int16_t CloseTempCopy(UIDRef* document) { return SendToMerge(CloseTempCopyRequest{.document = document}); }
int16_t RememberSourceDocument(const UIDRef& document)
{
    return SendToMerge(RememberSourceDocumentRequest{.document = &document});
}
int16_t ReopenSourceDocument(UIDRef* document)
{
    return SendToMerge(ReopenSourceDocumentRequest{.document = document});
}

int16_t GetTempFilesFolder(PathHandle folder) { return SendToMerge(GetTempFilesFolderRequest{.path = folder}); }

int16_t BuildOutputFileName(const char* formatName, const PMString& firstNumber, const PMString& secondNumber,
                            uint8_t* baseName)
{
    // The receiver reads the format name as a host string.
    const PMString format(formatName ? formatName : "", PMString::kDontTranslateDuringCall);
    // Only the address of the local host string is sent. It lasts until this function returns,
    // which is after the request has been answered. A null format name has become an empty string
    // by then.
    return SendToMerge(BuildOutputFileNameRequest{
        .formatName = &format, .firstNumber = &firstNumber, .secondNumber = &secondNumber, .baseName = baseName});
}

// The const reference does not protect the document here: its address goes out as writable, and
// the receiver may change the caller's variable. The outputs change names on the way: total
// travels as counted, count as taken and pages as takenNotSkipped.
int16_t CountPageSets(const UIDRef& document, int32_t firstPageSet, int32_t maximum, int32_t* total, int32_t* count,
                      int32_t* pages)
{
    return SendToMerge(CountPageSetsRequest{.firstPageSet = firstPageSet,
                                            .limit = maximum,
                                            .workingCopy = WorkingCopyOut(document),
                                            .counted = total,
                                            .taken = count,
                                            .takenNotSkipped = pages});
}

// The receiver stores the address of an array in each of the two pointers; this function neither
// allocates nor frees them.
int16_t GetPageSetPageLists(const UIDRef& document, int32_t firstPageSet, int32_t count, int32_t** pages,
                            int32_t** flags)
{
    return SendToMerge(GetPageSetPageListsRequest{.firstPageSet = firstPageSet,
                                                  .count = count,
                                                  .workingCopy = WorkingCopyOut(document),
                                                  .pages = pages,
                                                  .flags = flags});
}

int16_t GetPageSetInfo(const UIDRef& document, int32_t pageSetIndex, PageSetInfoOut* info)
{
    GetPageSetInfoRequest args{.pageSet = pageSetIndex, .workingCopy = WorkingCopyOut(document)};
    // With a null info the request is still sent, and its output pointers keep the struct's
    // defaults.
    if (info) {
        args.skip = &info->skip;
        args.firstRecord = &info->firstRecord;
        args.lastRecord = &info->lastRecord;
        args.overset = &info->oversetBoxes;
        args.missing = &info->missingPictures;
        args.noDataRecords = &info->noDataRecords;
        args.damaged = &info->damagedPictures;
    }
    return SendToMerge(args);
}

int16_t GetControlBoxText(const UIDRef& document, int32_t pageIndex, int32_t mode, Ptr* text, int16_t* duplicatesByList)
{
    return SendToMerge(GetControlBoxTextRequest{.builtPage = pageIndex,
                                                .which = mode,
                                                .workingCopy = WorkingCopyOut(document),
                                                .text = text,
                                                .duplicatesByList = duplicatesByList});
}

// The yes or no arrives in *variable; the return value only tells how the request went, so it must
// be checked before the byte is used.
int16_t IsVariableItemRequest(const UIDRef& item, uint8_t* variable)
{
    return SendToMerge(IsVariablePageItemRequest{.item = &item, .variable = variable});
}

int16_t CheckDocumentResources(const UIDRef& document, bool interactive, uint8_t showSecondProgress,
                               ResourceCheckOutputs* outputs)
{
    CheckDocumentResourcesRequest args{.interactive = uint8_t(interactive ? 1 : 0), .document = &document};
    // The address of this function's own parameter: it is good for the duration of the request and
    // must not be kept by the receiver.
    args.showProgress = &showSecondProgress;
    if (outputs) {
        // The three texts go over in order, while the result bytes are spread out: results[0] is
        // the marker byte, and results[2], [3] and [4] become the request's results 0, 1 and 2.
        // Null outputs skip all of this, but the check is still requested.
        for (uint32_t i = 0; i < 3; ++i) args.texts[i] = &outputs->texts[i];
        args.markerFound = &outputs->results[0];
        // The overset choice is left to the receiver's preference: the driver has no byte of its own for it (its
        // second result byte stays unsent).
        for (uint32_t i = 0; i < 3; ++i) args.results[i] = &outputs->results[2 + i];
    }
    return SendToMerge(args);
}

int16_t CollectOutputFiles(const UIDRef& document, const char* folder, void** listHead, uint8_t showSecondProgress)
{
    return SendToMerge(CollectOutputFilesRequest{
        .document = &document, .folder = folder, .listHead = listHead, .showProgress = &showSecondProgress});
}

// Several values change their names on the way: mergeOption becomes optimizeLinks, perRunFlag
// becomes copySections, preflightAllowed becomes extraPreparation and pageSetsOfRun becomes
// recordsPerPass. The limit on records per pass is sent as 0. The flags and the count go by value,
// the document by address.
int16_t RunPreprocessingScript(const UIDRef& document, const PreprocessingArguments& arguments)
{
    return SendToMerge(RunWorkflowPreprocessingScriptRequest{.optimizeLinks = arguments.mergeOption,
                                                             .showProgress = arguments.showSecondProgress,
                                                             .limitRecordsPerPass = 0,
                                                             .copySections = arguments.perRunFlag,
                                                             .extraPreparation = arguments.preflightAllowed,
                                                             .recordsPerPass = arguments.pageSetsOfRun,
                                                             .document = &document});
}

int16_t SetRecordRange(int32_t firstRecord, int32_t lastRecord)
{
    // Only the start is shifted: records 5 to 10 go out as 4 and 10, so the end less the start
    // gives the six records of the range.
    return SendToMerge(SetRangeStartRecordRequest{.rangeStart = firstRecord - 1, .rangeEnd = lastRecord});
}

int16_t NotifyRangeRolledBack(const UIDRef& document)
{
    return SendToMerge(RollBackPageSetTablesRequest{.document = &document});
}

int16_t CollectNamedItems(const UIDRef& document, UIDList* items)
{
    return SendToMerge(CollectNamedItemsRequest{.document = &document, .items = items});
}

// The items are read through a const address and the selection goes to a separate list, so the
// caller's full list stays available for another kind or range.
int16_t FilterNumberingItems(const UIDList& items, int32_t kind, int32_t rangeFirst, int32_t rangeLast,
                             UIDList* filtered)
{
    return SendToMerge(FilterNumberingItemsRequest{
        .kind = kind, .rangeFirst = rangeFirst, .rangeLast = rangeLast, .items = &items, .filtered = filtered});
}

int16_t ClonePreflightInfo(const UIDRef& document, uint8_t* cancel)
{
    return SendToMerge(ClonePreflightInfoRequest{.document = &document, .cancel = cancel});
}

int16_t AlignClonedAssetsToFrames(const UIDRef& document, int16_t* noPageRules, const int32_t* mode, int16_t* rulePages)
{
    return SendToMerge(AlignClonedAssetsToFramesRequest{
        .document = &document, .noPageRules = noPageRules, .mode = mode, .rulePages = rulePages});
}

// The four range and mode values are passed as writable addresses, so the receiver can replace
// what the caller holds. Of the two flags, cancel travels as problem and preflightDone as
// continueAnyway.
int16_t ReadPreflightInfoRequest(const UIDRef& document, int32_t* firstRecord, int32_t* lastRecord,
                                 int32_t* recordsPerPageSet, int32_t* mergeMode, uint8_t* cancel, uint8_t* preflightDone)
{
    return SendToMerge(CheckPreflightBeforeOutputRequest{.document = &document,
                                                         .firstRecord = firstRecord,
                                                         .lastRecord = lastRecord,
                                                         .recordsPerPageSet = recordsPerPageSet,
                                                         .mergeMode = mergeMode,
                                                         .problem = cancel,
                                                         .continueAnyway = preflightDone});
}

int16_t StepExportPass(const UIDRef& document, int32_t* index)
{
    return SendToMerge(StepExportPassRequest{.document = &document, .index = index});
}

int16_t NotifyJobDone(const UIDRef& document) { return SendToMerge(NotifyJobDoneRequest{.document = &document}); }

int16_t AppendToMergeLog(const char* text)
{
    // A null text sends nothing and gives the same answer as a request that was not handled.
    if (!text) return kDriverRequestNotAnswered;
    // The length leaves out the terminator: "abc" is sent as 3. It travels by address, so it needs
    // a local variable that outlasts the request.
    const int32_t length = static_cast<int32_t>(std::strlen(text));
    return SendToMerge(AppendToJobLogFileRequest{.text = reinterpret_cast<const uint8_t*>(text), .length = &length});
}

int16_t SendJobConditionCode(int32_t code) { return SendToMerge(SendJobConditionCodeRequest{.code = &code}); }

int16_t SetErrorHandlingPrefs(const ErrorHandlingOptions& options)
{
    // Apart from the marker, each option is sent as the address of the caller's field and not as a
    // copy, so the options must stay in place until the request returns. The overset choice goes
    // out as oversetHandling and the missing picture choice as missingPictureHandling.
    return SendToMerge(SetErrorHandlingPrefsRequest{.reportMissingPictures = &options.reportMissingPictures,
                                                    .oversetHandling = &options.skipOversetPageSets,
                                                    .missingPictureHandling = &options.skipMissingPicturePageSets,
                                                    .requestOption = &options.requestOption,
                                                    .marker = options.marker,
                                                    .errorHandlingSetting = &options.errorHandlingSetting});
}

int16_t RegisterOutputFile(const OutputFileRecord& file)
{
    // The record holds untyped pointers, so position alone decides the type: 0, 1, 2 and 5 are
    // sent as byte strings, 3 and 4 as char strings. The compiler cannot notice a swapped entry;
    // whoever fills the record has to keep this order.
    const void* const* v = file.values;
    return SendToMerge(RegisterOutputFileRequest{.text1 = static_cast<const uint8_t*>(v[0]),
                                                 .text2 = static_cast<const uint8_t*>(v[1]),
                                                 .text3 = static_cast<const uint8_t*>(v[2]),
                                                 .text4 = static_cast<const char*>(v[3]),
                                                 .text5 = static_cast<const char*>(v[4]),
                                                 .text6 = static_cast<const uint8_t*>(v[5])});
}

int16_t GetJobStatusCounts(int32_t* missingFonts, int32_t* oversetBoxes, int32_t* missingPictures,
                           int32_t* conditionCodes)
{
    return SendToMerge(GetJobStatusCountsRequest{.missingFonts = missingFonts,
                                                 .oversetBoxes = oversetBoxes,
                                                 .missingPictures = missingPictures,
                                                 .conditionCodes = conditionCodes});
}

// All six addresses are writable, so a caller that still needs its original range has to copy it
// first.
int16_t TranslateRecordRange(int32_t* first, int32_t* last, int32_t* runFirst, int32_t* runLast, int32_t* mergeMethod,
                             int16_t* labelSort)
{
    return SendToMerge(TranslateRecordRangeRequest{.firstRecord = first,
                                                   .lastRecord = last,
                                                   .runFirst = runFirst,
                                                   .runLast = runLast,
                                                   .mergeMethod = mergeMethod,
                                                   .labelSort = labelSort});
}

// The receiver stores the address of a list that the caller may read but not change; nothing is
// copied here.
int16_t GetPageSetCopies(const PageSetCopiesList** copies)
{
    return SendToMerge(GetPageSetCopiesRequest{.copies = copies});
}

int16_t GetFitOutputOptions(uint8_t* available, uint8_t* enabled, int16_t* presetIndex, int32_t* further)
{
    return SendToMerge(GetFitOutputOptionsRequest{
        .available = available, .enabled = enabled, .presetIndex = presetIndex, .fittedFrames = further});
}

// The addresses are const here, unlike in the query above: the receiver reads the choice and
// reports back through the return value alone.
int16_t SetFitOutputOptions(const uint8_t* enabled, const int16_t* presetIndex)
{
    return SendToMerge(SetFitOutputOptionsRequest{.enabled = enabled, .presetIndex = presetIndex});
}

int16_t GetPlacedFrameContent(const UIDRef& frame, int32_t* contentClass, PMRect* bounds, double transform[4])
{
    GetPlacedFrameContentRequest args{.frame = &frame, .contentClass = contentClass, .bounds = bounds};
    // Each of the four numbers gets an address of its own, so the caller must supply an array with
    // room for four doubles.
    for (uint32_t i = 0; i < 4; ++i) args.transform[i] = &transform[i];
    return SendToMerge(args);
}

// ---- Other plug-ins.

int16_t QueryOptimizerItemData(const UIDRef& frame)
{
    // Built by hand because SendToMerge addresses the merge plug-in alone; form, sender's code and
    // answer are otherwise the same.
    LongModuleRequest request;
    PrepareLong(request, SelectorNumber(ReadOptimizedItemDataRequest::kSelector));
    ReadOptimizedItemDataRequest{.item = &frame}.Encode(request.argument);
    return SendForReplyWord(kOptimizerModuleCode, request);
}

int16_t RunOutputOptimizer(const UIDRef& document, const OptimizerArguments& arguments, uint8_t* errorFlag)
{
    // Nothing to optimize counts as success: 0 is answered without a request, and errorFlag is
    // left as the caller set it.
    if (arguments.mode == OptimizeMode::kNothing) return 0;
    LongModuleRequest request;
    PrepareLong(request, SelectorNumber(RunOptimizeSequenceRequest::kSelector));
    // The export choices stay 0 and the export style name empty.
    RunOptimizeSequenceRequest optimize{.exportFlag = arguments.collectFiles,
                                        .placePicture = 1,
                                        .keptFlag2 = arguments.scriptedRun,
                                        .keptFlag3 = arguments.scriptedShowsUI,
                                        .showProgress = arguments.showSecondProgress,
                                        .mode = StoredOptimizeMode(arguments.mode),
                                        .document = &document,
                                        .cancelled = errorFlag};
    // The run's bleeds (top, bottom, left, right) as the optimizer's margins, in its order top, left, bottom, right.
    optimize.margins[0] = arguments.bleed[0];
    // The two middle values trade places: bleeds of 1, 2, 3 and 4 become margins of 1, 3, 2 and 4.
    optimize.margins[1] = arguments.bleed[2];
    optimize.margins[2] = arguments.bleed[1];
    optimize.margins[3] = arguments.bleed[3];
    optimize.Encode(request.argument);
    return SendForReplyWord(kOptimizerModuleCode, request);
}

int16_t PostStatusToURL(const char* json, PMString* answer, const PMString& url)
{
    // The status service reads its message as a host string, as the scripting plug-in sends it.
    const PMString message(json);
    LongModuleRequest request;
    PrepareLong(request, kPostStatusToURLSelector);
    // The request struct is gone once Encode returns, but the message, answer and URL it points to
    // last through the send below.
    PostStatusMessageRequest{.message = &message, .reply = answer, .destination = &url}.Encode(request.argument);
    return SendForReplyWord(kStatusServiceModuleCode, request);
}

int16_t ApplyPageRules(const UIDRef& document, int32_t pageNumber, uint8_t* ruleArea)
{
    return SendPageRules(document, pageNumber, ruleArea, nullptr);
}

// Passing null for actions gives exactly the request of ApplyPageRules, with no argument area.
int16_t ApplyPageRulesWithActions(const UIDRef& document, int32_t pageNumber, uint8_t* ruleArea,
                                  std::vector<int32_t>* actions)
{
    return SendPageRules(document, pageNumber, ruleArea, actions);
}

int16_t RunHostScript(const uint8_t* scriptName, char** text, int32_t* length, const IDFile* folder)
{
    LongModuleRequest request;
    // The receiver takes no sender's code, so that field of the reply area is left unset. The
    // result is the status word, and -1 means that no plug-in handled the script.
    PrepareLong(request, SelectorNumber(ScriptingSelector::kRunScriptFile), OwnCode::kWithout);
    EncodeScriptRunRequest({scriptName, text, length, folder}, request.argument);
    return SendForStatus(kScriptingModuleCode, request.block);
}

int16_t GetPDFEmbeddedData(const char* pdfPath, const char* embeddedName, char** data, int32_t* length)
{
    LongModuleRequest request;
    PrepareLong(request, SelectorNumber(ScriptingSelector::kGetPDFEmbeddedFileData), OwnCode::kWithout);
    EncodePDFEmbeddedFileDataRequest({pdfPath, embeddedName, data, length}, request.argument);
    // As with scripts, the return value is the status word; the data and its length come back
    // through the caller's two addresses.
    return SendForStatus(kScriptingModuleCode, request.block);
}

int16_t GetFitPresetName(int16_t presetIndex, uint8_t* name)
{
    // The copy-fitting record (common/bus/CopyFitRequests.h) at the start of the long form's cleared reply area.
    LongModuleRequest request;
    // Prepared directly and without the driver's own module code, since the reply area here
    // carries the fitting record.
    request.Prepare(SelectorNumber(CopyFitSelector::kPresetDetails), NoModuleForCode, LongModuleRequest::SenderCode::kWithout);
    // Starts from an empty record so that only the preset number is set when it goes out.
    FitRequestRecord record = EmptyFitRequest();
    record.presetNumber = presetIndex;
    record.Encode(request.reply);
    RouteDriverRequest(kCopyFitModuleCode, 0, &request.block);
    // An unhandled request answers its status and leaves name untouched; the reply area then still
    // holds the record as it was sent.
    if (request.block.status != RequestHandled) return static_cast<int16_t>(request.block.status);
    record = FitRequestRecord::Decode(request.reply);
    if (name) {
        // The first byte is the length. It is capped at the field's size less one, so a larger
        // value cannot make the copy read past the record. The caller's buffer needs as many bytes
        // as the record's name field; no terminator is written.
        const uint8_t length = std::min<uint8_t>(record.presetName[0], sizeof record.presetName - 1);
        name[0] = length;
        std::memcpy(name + 1, record.presetName + 1, length);
    }
    // The receiver's own result, answered even when name is null and the caller only wants to know
    // whether the preset can be read.
    return static_cast<int16_t>(record.result);
}
