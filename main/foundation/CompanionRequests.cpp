#include "main/foundation/CompanionRequests.h"

#include <cstring>
#include <string>
#include <string_view>

#include "common/bus/CatalogIndexRequests.h"
#include "common/bus/DataFrameRequests.h"
#include "common/bus/GroupedPictureRequests.h"
#include "common/bus/LinearCodeRequests.h"
#include "common/bus/MatrixSymbolRequests.h"
#include "common/bus/OptimizerRequests.h"
#include "common/bus/UrlTransferRequests.h"
#include "common/foundation/MemoryLayer.h"
#include "common/foundation/ModuleRequestBus.h"
#include "main/foundation/MergePrefs.h"

namespace {

// ---- Linear bar codes.

// The short form with the 2440-byte LinearEncodeArgs area behind the first pointer.
using LinearRequest = ShortModuleRequest<kLinearEncodeArgsSize>;

template <typename Slots>
uint16_t SendLinear(LinearCodeSelector selector, const Slots& slots)
{
    LinearRequest request;
    request.Prepare(SelectorNumber(selector));
    slots.Encode(request.reply);
    return SendModuleRequest(kLinearBarcodeModuleCode, &request.block);
}

uint16_t SendHeaderOnly(ModuleCode code, int32_t selector, int32_t preset = RequestNotHandled)
{
    HeaderOnlyModuleRequest request;
    request.Prepare(selector, preset);
    return SendModuleRequest(code, &request.block);
}

// ---- Long-form requests.

// A matrix-symbol request: the long form with the sender code, its slots written by the request's struct.
template <typename Slots>
int16_t SendMatrix(MatrixSymbolSelector selector, const Slots& slots)
{
    LongModuleRequest request;
    request.Prepare(SelectorNumber(selector), NoModuleForCode, LongModuleRequest::SenderCode::kWith);
    slots.Encode(request.argument);
    return SendModuleRequestForReplyWord(kMatrixSymbolModuleCode, &request.block);
}

// A request without arguments.
struct NoSlots {
    void Encode(uint8_t*) const {}
};

// A data-frame request: the long form without the sender code, its slots written by the request's struct.
template <typename Slots>
uint16_t SendDataFrame(DataFrameSelector selector, const Slots& slots)
{
    LongModuleRequest request;
    request.Prepare(SelectorNumber(selector), RequestNotHandled, LongModuleRequest::SenderCode::kWithout);
    slots.Encode(request.argument);
    return SendModuleRequest(kDataFrameModuleCode, &request.block);
}

// A catalogue-indexing request: only the argument area, behind the second pointer.
template <typename Slots>
uint16_t SendCatalogIndex(CatalogIndexSelector selector, const Slots& slots)
{
    SecondPointerModuleRequest<kArgumentAreaSize> request;
    request.Prepare(SelectorNumber(selector));
    slots.Encode(request.area);
    return SendModuleRequest(kCatalogIndexModuleCode, &request.block);
}

}  // namespace

// ---- Linear bar codes.

uint16_t PingLinearBarcodePlugIn()
{
    return SendHeaderOnly(kLinearBarcodeModuleCode, SelectorNumber(LinearCodeSelector::kPresence));
}

uint16_t ShowLinearBarcodeDialog()
{
    return SendHeaderOnly(kLinearBarcodeModuleCode, SelectorNumber(LinearCodeSelector::kOpenUtilityDialog));
}

uint16_t EncodeLinearBarcode(Ptr* data, int32_t* length, const uint8_t* typeName, const LinearBarcodeEncoding& options)
{
    LinearRequest request;
    request.Prepare(SelectorNumber(LinearCodeSelector::kEncode), NoModuleForCode);
    LinearEncodeRequest slots;
    slots.translate = options.translate;
    slots.checkOption = options.checkOption;
    slots.length = length ? *length : 0;
    slots.ratio = options.ratio;
    slots.SetTypeName(typeName);
    slots.data = data;
    slots.recognised = options.recognised;
    slots.hint = options.hint;
    slots.Encode(request.reply);
    const uint16_t status = SendModuleRequest(kLinearBarcodeModuleCode, &request.block);
    if (length) *length = LinearEncodeRequest::LengthAfter(request.reply);
    return status;
}

uint16_t GetLinearBarcodeTypeEntry(int16_t index, PMString* name, int16_t* value1, int16_t* value2, int16_t* value3)
{
    return SendLinear(LinearCodeSelector::kCurrentType, CurrentTypeRequest{.index = index,
                                                                           .displayText = name,
                                                                           .checkOptionEnabled = value1,
                                                                           .checkOptionDefault = value2,
                                                                           .ratioOptionEnabled = value3});
}

uint16_t ConvertLinearBarcodeText(const PMString& text, PMString* converted)
{
    PMString copy = text;  // the request's own copy, gone when it returns
    return SendLinear(LinearCodeSelector::kTypeNameFromText, LinearTypeTextRequest{.in = &copy, .out = converted});
}

uint16_t GetLinearBarcodeTypeText(const PMString& typeName, PMString* text)
{
    return SendLinear(LinearCodeSelector::kTextFromTypeName, LinearTypeTextRequest{.in = &typeName, .out = text});
}

// ---- Matrix symbols.

int16_t CreateMatrixBarcode(const UIDRef& frame, MatrixBarcodeExport& r)
{
    return SendMatrix(MatrixSymbolSelector::kExportSymbolFrameEPS,
                      ExportSymbolFrameEPSRequest{.frame = &frame,
                                                  .exportFile = &r.exportFile,
                                                  .storeRecord = &r.storeRecord,
                                                  .data = r.data,
                                                  .length = &r.length,
                                                  .isSymbolFrame = &r.done,
                                                  .epsFile = r.epsFile,
                                                  .version = &r.version,
                                                  .sizeModeMatchesPrevious = &r.matchPrevious});
}

int16_t DeleteBarcodeTempFolder() { return SendMatrix(MatrixSymbolSelector::kClearSymbolTempFiles, NoSlots{}); }

int16_t MatrixSymbolMenuRequest(MatrixSymbolSelector selector, const UIDRef& frame)
{
    return SendMatrix(selector, SymbolFrameRequest{.frame = &frame});
}

int16_t MatrixSymbolMenuRequest(MatrixSymbolSelector selector, const PMString& text)
{
    return SendMatrix(selector, RunTemplateEditorRequest{.templateData = &text});
}

int16_t EncodeMatrixBarcodeInFrame(const UIDRef& frame, const char* text, int32_t length)
{
    uint8_t encode = 0, store = 0, reportErrors = 1;
    return SendMatrix(MatrixSymbolSelector::kEncodeTextIntoSymbolFrame,
                      EncodeTextIntoSymbolFrameRequest{.frame = &frame,
                                                       .text = text,
                                                       .length = &length,
                                                       .encode = &encode,
                                                       .store = &store,
                                                       .reportErrors = &reportErrors});
}

int16_t EncodeMatrixBarcode(const UIDRef& frame, const char* text, int32_t* length, uint8_t encode, uint8_t store,
                            uint8_t reportErrors, int16_t* stop)
{
    return SendMatrix(MatrixSymbolSelector::kEncodeTextIntoSymbolFrame,
                      EncodeTextIntoSymbolFrameRequest{.frame = &frame,
                                                       .text = text,
                                                       .length = length,
                                                       .encode = &encode,
                                                       .store = &store,
                                                       .reportErrors = &reportErrors,
                                                       .cancel = stop});
}

int16_t GetMatrixSymbolFrameText(const UIDRef& frame, PMString* text)
{
    return SendMatrix(MatrixSymbolSelector::kReadSymbolDataText,
                      ReadSymbolDataTextRequest{.frame = &frame, .text = text});
}

// ---- Grouped pictures.

namespace {
template <typename Slots>
uint16_t SendGroupedPicture(GroupedPictureSelector selector, const Slots& slots)
{
    SecondPointerModuleRequest<kArgumentAreaSize> request;
    request.Prepare(SelectorNumber(selector));
    slots.Encode(request.area);
    return SendModuleRequest(kGroupedPictureModuleCode, &request.block);
}
}  // namespace

uint16_t PlaceGroupedPicture(const GroupedPictureImport& import, IDFile* file)
{
    GroupedPictureImport slots = import;
    slots.picture = file;
    return SendGroupedPicture(GroupedPictureSelector::kPlaceGroupedPictureFile, slots);
}

uint16_t PlaceGroupedPictureFromText(const GroupedPictureImport& import, const uint8_t* name)
{
    GroupedPictureImport slots = import;
    slots.picture = name;
    return SendGroupedPicture(GroupedPictureSelector::kPlaceGroupedPictureByName, slots);
}

uint16_t DeleteFrameGroupedPicture(const UIDRef& frame)
{
    return SendGroupedPicture(GroupedPictureSelector::kDeleteFrameGroupedPicture,
                              DeleteFrameGroupedPictureRequest{.frame = &frame});
}

uint16_t GetFrameGroupedPictureState(const UIDRef& frame, uint8_t* holds, uint8_t* replace)
{
    return SendGroupedPicture(GroupedPictureSelector::kQueryFrameGroupedPicture,
                              QueryFrameGroupedPictureRequest{.frame = &frame, .holds = holds, .replace = replace});
}

uint16_t GetGroupedPictureActionStates(uint8_t* first, uint8_t* second, uint8_t* third, uint8_t* fourth)
{
    return SendGroupedPicture(
        GroupedPictureSelector::kGetGroupedPictureActionStates,
        GetGroupedPictureActionStatesRequest{
            .canSaveToFile = first, .canImportFromFile = second, .canSaveAsMaster = third, .canImportByName = fourth});
}

uint16_t GroupedPictureSelectionAction(GroupedPictureSelector selector)
{
    if (!IsGroupedPictureAction(SelectorNumber(selector)) && selector != GroupedPictureSelector::kShowGroupedPicturePrefs)
        return static_cast<uint16_t>(RequestNotHandled);
    return SendGroupedPicture(selector, NoSlots{});
}

// ---- Data frames.

uint16_t EditDataFrameInDialog(const UIDRef& frame)
{
    return SendDataFrame(DataFrameSelector::kEditDataFrameInDialog, DataFrameItemRequest{.item = &frame});
}

uint16_t QueryDataFrameHeader(const UIDRef& frame, int16_t* hasHeader)
{
    return SendDataFrame(DataFrameSelector::kReadDataFrameTag,
                         ReadDataFrameTagRequest{.item = &frame, .found = hasHeader});
}

uint16_t ReadDataFrameRecords(const UIDRef& frame, int16_t* value, void** records, int32_t* count)
{
    return SendDataFrame(
        DataFrameSelector::kReadDataFrameFields,
        ReadDataFrameFieldsRequest{.item = &frame, .option = value, .block = records, .length = count});
}

// ---- Catalogue indexing.

uint16_t GetIndexActionStates(uint8_t* flags5)
{
    if (!flags5) return static_cast<uint16_t>(RequestNotHandled);
    return SendCatalogIndex(CatalogIndexSelector::kGetIndexMenuStates,
                            GetIndexMenuStatesRequest{.frontLayoutView = flags5,
                                                      .second = flags5 + 1,
                                                      .taggerShown = flags5 + 2,
                                                      .textTarget = flags5 + 3,
                                                      .fifth = flags5 + 4});
}

uint16_t IndexMenuRequest(CatalogIndexSelector selector)
{
    if (!IsCatalogIndexMenuRequest(SelectorNumber(selector))) return static_cast<uint16_t>(RequestNotHandled);
    return SendCatalogIndex(selector, NoSlots{});
}

// ---- URL transfer.

int16_t ResolveUrl(const std::string& url, std::string* answer, int32_t* errorCode)
{
    LongModuleRequest request;
    request.Prepare(SelectorNumber(UrlTransferSelector::kPerformURLFetch), NoModuleForCode,
                    LongModuleRequest::SenderCode::kWith);
    URLFetchRequest{.url = &url, .text = answer, .transferCode = errorCode}.Encode(request.argument);
    return SendModuleRequestForReplyWord(kUrlTransferModuleCode, &request.block);
}

int16_t DownloadUrl(const std::string& url, const std::string& target, int32_t* timeValue, int32_t* errorCode,
                    std::string* errorText, int32_t* httpStatus)
{
    // The service answers through the slots.
    LongModuleRequest request;
    request.Prepare(SelectorNumber(UrlTransferSelector::kPerformURLDownload), NoModuleForCode,
                    LongModuleRequest::SenderCode::kWith);
    URLDownloadRequest{.url = &url,
                       .destination = &target,
                       .timeValue = timeValue,
                       .transferCode = errorCode,
                       .errorText = errorText,
                       .httpStatus = httpStatus}
        .Encode(request.argument);
    return SendModuleRequestForReplyWord(kUrlTransferModuleCode, &request.block);
}

// ---- Scripting support.

// A request to the scripting plug-in, its slots encoded by the request's struct.
template <typename Request>
uint16_t SendToScripting(ScriptingSelector selector, const Request& arguments,
                         void (*encode)(const Request&, ModuleRequestArgumentArea*))
{
    LongModuleRequest request;
    request.Prepare(SelectorNumber(selector), RequestNotHandled, LongModuleRequest::SenderCode::kWithout);
    encode(arguments, request.argument);
    return SendModuleRequest(kScriptingModuleCode, &request.block);
}

uint16_t RunScriptFile(const uint8_t* script, char** result, int32_t* resultLength, const IDFile* folder)
{
    // Nothing is answered unless the scripting plug-in answers.
    if (result) *result = nullptr;
    if (resultLength) *resultLength = 0;
    return SendToScripting(
        ScriptingSelector::kRunScriptFile,
        ScriptRunRequest{.scriptName = script, .resultText = result, .resultLength = resultLength, .folder = folder},
        &EncodeScriptRunRequest);
}

uint16_t GetFrameScriptTag(const UIDRef& frame, FrameScriptTag& tag)
{
    // The scripting plug-in hands the parameter text back as a zero-terminated UTF-8 block of the memory
    // service (or none), which the caller frees.
    Ptr parameters = nullptr;
    const uint16_t result = SendToScripting(ScriptingSelector::kGetItemScriptName,
                                            GetItemScriptNameRequest{.item = &frame,
                                                                     .name = tag.scriptName,
                                                                     .label = &parameters,
                                                                     .show = &tag.flag,
                                                                     .iconID = &tag.values[0],
                                                                     .labelSize = &tag.values[1],
                                                                     .labelPosition = &tag.values[2]},
                                            &EncodeGetItemScriptNameRequest);
    if (parameters) {
        const int32_t size = MemGetPtrSize(parameters);
        tag.parameters.SetCString(std::string_view(parameters, strnlen(parameters, size > 0 ? static_cast<size_t>(size) : 0)));
        MemDisposePtr(parameters);
    }
    return result;
}

uint16_t SetFrameScriptTag(const UIDRef& frame, FrameScriptTag& tag)
{
    // The parameter text goes as a zero-terminated UTF-8 text.
    const std::string parameters = tag.parameters.GetUTF8String();
    return SendToScripting(ScriptingSelector::kSetItemScriptName,
                           SetItemScriptNameRequest{.item = &frame,
                                                    .name = tag.scriptName,
                                                    .label = parameters.c_str(),
                                                    .show = &tag.flag,
                                                    .iconID = &tag.values[0],
                                                    .labelSize = &tag.values[1],
                                                    .labelPosition = &tag.values[2]},
                           &EncodeSetItemScriptNameRequest);
}

uint16_t RequestPdfPageCount(const char* pdfPath, int32_t* pageCount)
{
    return SendToScripting(ScriptingSelector::kGetPDFPageCount,
                           PDFPageCountRequest{.pdfPath = pdfPath, .pageCount = pageCount}, &EncodePDFPageCountRequest);
}

// ---- Output optimizer, outside companion, output drivers.

uint16_t ShowOptimizerDialog()
{
    LongModuleRequest request;
    request.Prepare(SelectorNumber(OptimizerSelector::kRequestOptimizeWithSettings), RequestNotHandled,
                    LongModuleRequest::SenderCode::kWith);
    return SendModuleRequest(kOptimizerModuleCode, &request.block);
}

uint16_t SendAqmpRequest(const FetchImageLinkDataRequest& arguments)
{
    SecondPointerModuleRequest<kArgumentAreaSize> request;
    request.Prepare(SelectorNumber(FetchImageLinkDataRequest::kSelector));
    arguments.Encode(request.area);
    return SendModuleRequest(kAqmpModuleCode, &request.block);
}

int32_t QueryOutputRun(ModuleRequestBus& bus, int32_t outputKind, const OutputRunStatusQuery& query)
{
    const MergePrefsRecord& prefs = GetMergePrefs();
    const OutputDriverEntry* driver = nullptr;
    for (const OutputDriverEntry& entry : prefs.outputDrivers)
        if (entry.outputKind.Get() != 0 && entry.outputKind.Get() == outputKind) {
            driver = &entry;
            break;
        }
    if (!driver) return -1;
    ModuleRequestReplyArea record[kOutputRunRecordSize] = {};
    ModuleRequestArgumentArea argument[kArgumentAreaSize] = {};
    SetAreaInt32(record, kOutputDriverCodeOffset, driver->moduleCode.Get());
    EncodeOutputRunStatusQuery(query, argument);
    return bus.SendToOutputDriver(record, argument, SelectorNumber(OutputDriverSelector::kQueryOutputRun));
}
