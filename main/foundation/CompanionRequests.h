// Lumenfield's requests to the other companions of the suite over the module message bus: linear bar codes,
// matrix symbols, grouped pictures, data frames, catalogue indexing, the URL transfer service, scripting
// support, the output optimizer, the output drivers and a companion outside the suite. Each wrapper sends one
// request and hands an absent companion back as the request's preset (64518 for -1018, 0xFFFF for -1) or as
// -1708 (matrix symbols, URL); none retries. The copy-fitting requests are in CopyFitRequests.h, the HTTP and
// ODBC data-source requests beside the data sources.
#pragma once

#include <cstdint>
#include <string>

#include "common/bus/CatalogIndexRequests.h"
#include "common/bus/DataFrameRequests.h"
#include "common/bus/GroupedPictureRequests.h"
#include "common/bus/ImageCompanionRequests.h"
#include "common/bus/MatrixSymbolRequests.h"
#include "common/bus/ModuleRequest.h"
#include "common/bus/OptimizerRequests.h"
#include "common/bus/OutputDriverRequests.h"
#include "common/bus/ScriptingRequests.h"
#include "common/bus/UrlTransferRequests.h"
#include "common/foundation/MemoryLayer.h"
#include "host/base/IDFile.h"
#include "host/base/PMString.h"
#include "host/doc/UIDRef.h"

class ModuleRequestBus;

// ---- Linear bar codes ('AQMk'; short form, the 2440-byte area behind the first pointer; preset -1018; the
// fields of each request in common/bus/LinearCodeRequests.h).
// What callers that need the companion show when the ping finds none.
constexpr const char* kNoLinearBarcodeCompanionKey = "0x1B9B00kORVSNoWexmoorWarningKey";

// 0 when the companion is there.
uint16_t PingLinearBarcodePlugIn();
uint16_t ShowLinearBarcodeDialog();
// Encodes the data block (a memory-service block of *length bytes) as the named type (length-prefixed). The
// companion replaces the block; *length follows the new block. The preset is -1.
struct LinearBarcodeEncoding {
    uint8_t translate = 0;    // the data is UTF-8
    uint8_t checkOption = 0;  // add the optional check character
    double ratio = 2.0;       // wide-to-narrow ratio
    int16_t* recognised = nullptr;  // out, may be null
    PMString* hint = nullptr;       // out, may be null
};
uint16_t EncodeLinearBarcode(Ptr* data, int32_t* length, const uint8_t* typeName, const LinearBarcodeEncoding& options);
// The display text and three option flags (check option enabled, its default, ratio enabled) of current type
// 0 to 14.
uint16_t GetLinearBarcodeTypeEntry(int16_t index, PMString* name, int16_t* value1, int16_t* value2, int16_t* value3);
// The companion's conversion of a display text into a type name.
uint16_t ConvertLinearBarcodeText(const PMString& text, PMString* converted);
// The display text of a type name; the companion answers -1 for a name it does not know.
uint16_t GetLinearBarcodeTypeText(const PMString& typeName, PMString* text);

// ---- Matrix symbols ('Roz6'; long form with the sender code; preset -1; the slots of each request in
// common/bus/MatrixSymbolRequests.h). Each answers 0 or -1708.

// The frame's symbol as an EPS file (the merge links that file in place of the data).
struct MatrixBarcodeExport {
    uint8_t exportFile = 1;
    uint8_t storeRecord = 0;
    const char* data = nullptr;  // the link's data, not terminated
    uint32_t length = 0;
    uint8_t done = 0;            // out: the frame is a symbol frame
    IDFile* epsFile = nullptr;   // out
    int32_t version = 0;         // out
    uint8_t matchPrevious = 0;   // out: the symbol's size mode is "match previous"
};
int16_t CreateMatrixBarcode(const UIDRef& frame, MatrixBarcodeExport& request);
// Empties the companion's temporary folder (at the start and end of build and output runs).
int16_t DeleteBarcodeTempFolder();
// The matrix-symbol menu requests: the dialog and the removal (OpenSymbolDialog, RemoveSymbol) for a frame, the
// template editor (RunTemplateEditor) with a text.
int16_t MatrixSymbolMenuRequest(MatrixSymbolSelector selector, const UIDRef& frame);
int16_t MatrixSymbolMenuRequest(MatrixSymbolSelector selector, const PMString& text);
// The text's bytes into the frame's symbol with its stored options; the three switches go as 0, 0 and 1.
int16_t EncodeMatrixBarcodeInFrame(const UIDRef& frame, const char* text, int32_t length);
// The same request with every value given by the caller.
int16_t EncodeMatrixBarcode(const UIDRef& frame, const char* text, int32_t* length, uint8_t encode, uint8_t store,
                            uint8_t reportErrors, int16_t* stop);
int16_t GetMatrixSymbolFrameText(const UIDRef& frame, PMString* text);

// ---- Grouped pictures ('AQME'; the 2440-byte area behind the second pointer; preset -1018; the slots of each
// request in common/bus/GroupedPictureRequests.h).

// A grouped-picture import: the request's slots but the picture, which the wrapper puts in slot 4 (the file for
// PlaceGroupedPicture, the length-prefixed master name for PlaceGroupedPictureFromText).
using GroupedPictureImport = PlaceGroupedPictureRequest;
uint16_t PlaceGroupedPicture(const GroupedPictureImport& import, IDFile* file);
uint16_t PlaceGroupedPictureFromText(const GroupedPictureImport& import, const uint8_t* name);
uint16_t DeleteFrameGroupedPicture(const UIDRef& frame);
// Whether the frame holds a grouped picture placed for it, and whether the companion replaces such a picture.
uint16_t GetFrameGroupedPictureState(const UIDRef& frame, uint8_t* holds, uint8_t* replace);
// Whether each of the companion's four selection operations is possible.
uint16_t GetGroupedPictureActionStates(uint8_t* first, uint8_t* second, uint8_t* third, uint8_t* fourth);
// The companion's four selection operations and its preferences dialog (61 to 65); another selector is not sent
// and answers -1018.
uint16_t GroupedPictureSelectionAction(GroupedPictureSelector selector);

// ---- Data frames ('RozG'; long form without the sender code; preset -1018).

uint16_t EditDataFrameInDialog(const UIDRef& frame);
uint16_t QueryDataFrameHeader(const UIDRef& frame, int16_t* hasHeader);
uint16_t ReadDataFrameRecords(const UIDRef& frame, int16_t* value, void** records, int32_t* count);

// ---- Catalogue indexing ('AQMq'; second-pointer form; preset -1018).

// Five flags for the catalogue menu's enabling and check marks.
uint16_t GetIndexActionStates(uint8_t* flags5);
// The catalogue menu entries 1372 to 1376; another selector is not sent and answers -1018.
uint16_t IndexMenuRequest(CatalogIndexSelector selector);

// ---- URL transfer ('AQMl'; long form with the sender code; preset -1; the slots of each request in
// common/bus/UrlTransferRequests.h). 0 or -1708.

// The URL's body appended to the answer (the error text after a failure); the transfer code when asked for.
int16_t ResolveUrl(const std::string& url, std::string* answer, int32_t* errorCode);
// The download time value: 0 downloads into the target, -1 only checks (nothing is written).
constexpr int32_t kDownloadUrlCheckOnly = kURLDownloadAskOnly;
// Downloads the URL into the target (UTF-8) or only checks it, as the time value (in; out: the remote file
// time) asks; the transfer code, error text and HTTP status of the service come back through the outs (each may
// be null). 0, or -1708 when the service is absent or the transfer failed (the outs tell which).
int16_t DownloadUrl(const std::string& url, const std::string& target, int32_t* timeValue, int32_t* errorCode,
                    std::string* errorText, int32_t* httpStatus);

// ---- Scripting support ('AQMS'; long form without the sender code; preset -1018).

// The requests are ScriptingSelector's of common/bus/ScriptingRequests.h: 1201 kRunScriptFile, 1236
// kGetItemScriptName (a frame's script tag), 1259 kSetItemScriptName, 1299 kGetPDFPageCount.
// The script's result text is allocated by the receiver with malloc; the caller frees it with free.
uint16_t RunScriptFile(const uint8_t* script, char** result, int32_t* resultLength, const IDFile* folder);
struct FrameScriptTag {
    uint8_t scriptName[256] = {};  // length-prefixed
    PMString parameters;
    uint8_t flag = 0;
    int32_t values[3] = {0, 18, 0};
};
uint16_t GetFrameScriptTag(const UIDRef& frame, FrameScriptTag& tag);
uint16_t SetFrameScriptTag(const UIDRef& frame, FrameScriptTag& tag);
uint16_t RequestPdfPageCount(const char* pdfPath, int32_t* pageCount);

// ---- Output optimizer, a companion outside the suite, the output drivers.

// The optimizer's settings dialog, applied to the front document unless cancelled.
uint16_t ShowOptimizerDialog();
// The image companion's request for an item's image (ImageCompanionRequests.h); the picture-placing code places
// on its own when this is not 0.
uint16_t SendAqmpRequest(const FetchImageLinkDataRequest& request);

// Asks the first registered output driver of the kind (the preferences' driver table) for its run status (307)
// through the query's addresses. -1 when no driver of the kind is registered (nothing is sent), else what the
// generic sender answers (0xFFFF when the driver is absent).
int32_t QueryOutputRun(ModuleRequestBus& bus, int32_t outputKind, const OutputRunStatusQuery& query);
