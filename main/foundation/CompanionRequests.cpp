#include "main/foundation/CompanionRequests.h"

#include <cstring>
#include <initializer_list>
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

void PutSlots(uint8_t* area, std::initializer_list<const void*> values)
{
    uint32_t index = 0;
    for (const void* value : values) SetAreaPointer(area, PointerSlotOffset(index++), value);
}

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

// A matrix-symbol request without arguments.
struct NoSlots {
    void Encode(uint8_t*) const {}
};

uint16_t SendLong(ModuleCode code, int32_t selector, std::initializer_list<const void*> slots)
{
    LongModuleRequest request;
    request.Prepare(selector, RequestNotHandled, LongModuleRequest::SenderCode::kWithout);
    PutSlots(request.argument, slots);
    return SendModuleRequest(code, &request.block);
}

uint16_t SendSecondPointer(ModuleCode code, int32_t selector, std::initializer_list<const void*> slots)
{
    SecondPointerModuleRequest<kArgumentAreaSize> request;
    request.Prepare(selector);
    PutSlots(request.area, slots);
    return SendModuleRequest(code, &request.block);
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
    return SendLinear(LinearCodeSelector::kCurrentType, CurrentTypeRequest{index, name, value1, value2, value3});
}

uint16_t ConvertLinearBarcodeText(const PMString& text, PMString* converted)
{
    PMString copy = text;  // the request's own copy, gone when it returns
    return SendLinear(LinearCodeSelector::kTypeNameFromText, LinearTypeTextRequest{&copy, converted});
}

uint16_t GetLinearBarcodeTypeText(const PMString& typeName, PMString* text)
{
    return SendLinear(LinearCodeSelector::kTextFromTypeName, LinearTypeTextRequest{&typeName, text});
}

// ---- Matrix symbols.

int16_t CreateMatrixBarcode(const UIDRef& frame, MatrixBarcodeExport& r)
{
    return SendMatrix(MatrixSymbolSelector::kExportSymbolFrameEPS,
                      ExportSymbolFrameEPSRequest{&frame, &r.exportFile, &r.storeRecord, r.data, &r.length, &r.done,
                                                  r.epsFile, &r.version, &r.matchPrevious});
}

int16_t DeleteBarcodeTempFolder() { return SendMatrix(MatrixSymbolSelector::kClearSymbolTempFiles, NoSlots{}); }

int16_t MatrixSymbolMenuRequest(MatrixSymbolSelector selector, const UIDRef& frame)
{
    return SendMatrix(selector, SymbolFrameRequest{&frame});
}

int16_t MatrixSymbolMenuRequest(MatrixSymbolSelector selector, const PMString& text)
{
    return SendMatrix(selector, RunTemplateEditorRequest{&text});
}

int16_t EncodeMatrixBarcodeInFrame(const UIDRef& frame, const char* text, int32_t length)
{
    uint8_t encode = 0, store = 0, reportErrors = 1;
    return SendMatrix(MatrixSymbolSelector::kEncodeTextIntoSymbolFrame,
                      EncodeTextIntoSymbolFrameRequest{&frame, text, &length, &encode, &store, &reportErrors});
}

int16_t EncodeMatrixBarcode(const UIDRef& frame, const char* text, int32_t* length, uint8_t encode, uint8_t store,
                            uint8_t reportErrors, int16_t* stop)
{
    return SendMatrix(MatrixSymbolSelector::kEncodeTextIntoSymbolFrame,
                      EncodeTextIntoSymbolFrameRequest{&frame, text, length, &encode, &store, &reportErrors, stop});
}

int16_t GetMatrixSymbolFrameText(const UIDRef& frame, PMString* text)
{
    return SendMatrix(MatrixSymbolSelector::kReadSymbolDataText, ReadSymbolDataTextRequest{&frame, text});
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
                              DeleteFrameGroupedPictureRequest{&frame});
}

uint16_t GetFrameGroupedPictureState(const UIDRef& frame, uint8_t* holds, uint8_t* replace)
{
    return SendGroupedPicture(GroupedPictureSelector::kQueryFrameGroupedPicture,
                              QueryFrameGroupedPictureRequest{&frame, holds, replace});
}

uint16_t GetGroupedPictureActionStates(uint8_t* first, uint8_t* second, uint8_t* third, uint8_t* fourth)
{
    return SendGroupedPicture(GroupedPictureSelector::kGetGroupedPictureActionStates,
                              GetGroupedPictureActionStatesRequest{first, second, third, fourth});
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
    return SendLong(kDataFrameModuleCode, SelectorNumber(DataFrameSelector::kEditDataFrameInDialog), {&frame});
}

uint16_t QueryDataFrameHeader(const UIDRef& frame, int16_t* hasHeader)
{
    return SendLong(kDataFrameModuleCode, SelectorNumber(DataFrameSelector::kReadDataFrameTag), {&frame, hasHeader});
}

uint16_t ReadDataFrameRecords(const UIDRef& frame, int16_t* value, void** records, int32_t* count)
{
    return SendLong(kDataFrameModuleCode, SelectorNumber(DataFrameSelector::kReadDataFrameFields),
                    {&frame, value, records, count});
}

// ---- Catalogue indexing.

uint16_t GetIndexActionStates(uint8_t* flags5)
{
    if (!flags5) return static_cast<uint16_t>(RequestNotHandled);
    return SendSecondPointer(kCatalogIndexModuleCode, SelectorNumber(CatalogIndexSelector::kGetIndexMenuStates),
                             {flags5, flags5 + 1, flags5 + 2, flags5 + 3, flags5 + 4});
}

uint16_t IndexMenuRequest(CatalogIndexSelector selector)
{
    if (!IsCatalogIndexMenuRequest(SelectorNumber(selector))) return static_cast<uint16_t>(RequestNotHandled);
    return SendSecondPointer(kCatalogIndexModuleCode, SelectorNumber(selector), {});
}

// ---- URL transfer.

int16_t ResolveUrl(const std::string& url, std::string* answer, int32_t* errorCode)
{
    LongModuleRequest request;
    request.Prepare(SelectorNumber(UrlTransferSelector::kPerformURLFetch), NoModuleForCode,
                    LongModuleRequest::SenderCode::kWith);
    URLFetchRequest{&url, answer, errorCode}.Encode(request.argument);
    return SendModuleRequestForReplyWord(kUrlTransferModuleCode, &request.block);
}

int16_t DownloadUrl(const std::string& url, const std::string& target, int32_t* timeValue, int32_t* errorCode,
                    std::string* errorText, int32_t* httpStatus)
{
    // The service answers through the slots.
    LongModuleRequest request;
    request.Prepare(SelectorNumber(UrlTransferSelector::kPerformURLDownload), NoModuleForCode,
                    LongModuleRequest::SenderCode::kWith);
    URLDownloadRequest{&url, &target, timeValue, errorCode, errorText, httpStatus}.Encode(request.argument);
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
    return SendToScripting(ScriptingSelector::kRunScriptFile, ScriptRunRequest{script, result, resultLength, folder},
                           &EncodeScriptRunRequest);
}

uint16_t GetFrameScriptTag(const UIDRef& frame, FrameScriptTag& tag)
{
    // The scripting plug-in hands the parameter text back as a zero-terminated UTF-8 block of the memory
    // service (or none), which the caller frees.
    Ptr parameters = nullptr;
    const uint16_t result = SendToScripting(ScriptingSelector::kGetItemScriptName,
                                            GetItemScriptNameRequest{&frame, tag.scriptName, &parameters, &tag.flag,
                                                                     &tag.values[0], &tag.values[1], &tag.values[2]},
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
                           SetItemScriptNameRequest{&frame, tag.scriptName, parameters.c_str(), &tag.flag,
                                                    &tag.values[0], &tag.values[1], &tag.values[2]},
                           &EncodeSetItemScriptNameRequest);
}

uint16_t RequestPdfPageCount(const char* pdfPath, int32_t* pageCount)
{
    return SendToScripting(ScriptingSelector::kGetPDFPageCount, PDFPageCountRequest{pdfPath, pageCount},
                           &EncodePDFPageCountRequest);
}

// ---- Output optimizer, outside companion, output drivers.

uint16_t ShowOptimizerDialog()
{
    LongModuleRequest request;
    request.Prepare(SelectorNumber(OptimizerSelector::kRequestOptimizeWithSettings), RequestNotHandled,
                    LongModuleRequest::SenderCode::kWith);
    return SendModuleRequest(kOptimizerModuleCode, &request.block);
}

uint16_t SendAqmpRequest(void* const (&addresses)[9])
{
    SecondPointerModuleRequest<kArgumentAreaSize> request;
    request.Prepare(kAqmpRequestSelector);
    for (uint32_t i = 0; i < 9; ++i) SetAreaPointer(request.area, PointerSlotOffset(i), addresses[i]);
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
