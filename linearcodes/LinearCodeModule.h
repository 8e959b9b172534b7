// Wexmoor's module service: the requests that the main merge plug-in sends under the module code 'AQMk', the type
// table that maps the thirty bar-code types to their names, display texts and option flags, and the encode
// dispatcher EncodeLinearSymbol that sends a type name's data to its encoder and reports failures.
//
// The 'AQMk' requests use the block's first area pointer (offset 8) for a 2440-byte area, LinearEncodeArgs; it
// is null for 1102 and 1103. common/bus/LinearCodeRequests.h lays out each request's fields in that area.
//
// The data of 1100 is a block of the shared memory service holding exactly the given number of bytes. The
// encoder frees it and stores a new block of exactly the output length in the caller's pointer; the caller owns
// and frees the final block.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/bus/LinearCodeRequests.h"
#include "common/bus/ModuleRequest.h"
#include "common/foundation/MemoryLayer.h"
#include "host/base/PMString.h"
#include "linearcodes/WexmoorPlugIn.h"

// ---- Requests

// The type-name fields of the table, as long as the request's field.
constexpr uint32_t kTypeNameFieldSize = linear_wire::kTypeNameFieldSize;

// What 1106 answers when no entry carries the name.
constexpr int32_t kTypeNameUnknownStatus = -1;

// The session interface of the module service.
class IORVSWexmoor : public IModuleRequestHandler {
public:
    static constexpr InterfaceID kDefaultIID = IID_IORVSWEXMOOR;
};

// Dispatches a request on its selector and writes the status; an unknown selector answers -1018. A request
// whose area is missing (null) is not handled either.
void HandleLinearCodeModuleMessage(ModuleRequestBlock* block);

// ---- The type table

constexpr int kLinearCodeTypeCount = 30;
constexpr int kLegacyTypeCount = 15;       // entries 0-14
constexpr int kFirstCurrentTypeIndex = 15; // entries 15-26; 27-29 are unused

// The bar-code types by their number in the table (the main merge plug-in knows them by name only). The legacy
// types draw with the old fonts; 17 to 19 are numbers of no type.
enum class LinearCodeKind : int16_t {
    kNone = 0,  // an unused entry, or a name of no type
    kPostnetLegacy = 1,
    kUSPSIntelligentMail = 2,
    kCodabarLegacy = 3,
    kCode128ALegacy = 4,
    kCode128BLegacy = 5,
    kCode128CLegacy = 6,
    kCode39Legacy = 7,
    kCode39ASCIILegacy = 8,
    kEAN8 = 9,
    kEAN13Legacy = 10,
    kI2of5Legacy = 11,
    kI2of5TextLegacy = 12,
    kJAN13Legacy = 13,
    kMSILegacy = 14,
    kUPCALegacy = 15,
    kUPCELegacy = 16,
    kCodabar = 20,
    kCode39 = 21,
    kCode128 = 22,
    kEAN13 = 23,
    kI2of5 = 24,
    kI2of5Text = 25,
    kJAN13 = 26,
    kMSI = 27,
    kUPCA = 28,
    kUPCE = 29,
    kPostnet = 30,
};

struct LinearCodeType {
    LinearCodeKind type = LinearCodeKind::kNone;
    uint8_t name[256] = {};    // length-prefixed: the name stored in variable links and sent by the main plug-in
    PMString displayText;      // the translated popup text, translated when the table is filled
    int16_t checkOptionEnabled = 0;
    int16_t checkOptionDefault = 0;
    int16_t ratioOptionEnabled = 0;
};

// The thirty entries, filled once at start-up and read-only afterwards. A member of
// WexmoorState, which clears it on Reset.
class LinearCodeTypeTable {
public:
    void Fill();
    void Clear();
    bool IsFilled() const { return fFilled; }
    const LinearCodeType& Entry(int index) const { return fEntries[index]; }

private:
    LinearCodeType fEntries[kLinearCodeTypeCount];
    bool fFilled = false;
};
LinearCodeTypeTable& GetLinearCodeTypeTable();
void FillLinearCodeTypeTable();

// The type number of the first entry whose name is a prefix of the given name (byte for byte, case-sensitive);
// the unused entries have empty names, so an unknown name answers kNone. A null name counts as empty.
LinearCodeKind FindLinearCodeType(const uint8_t* typeName);
// 0 with the display text of the entry of that type, or 1 with the text left empty when there is none.
uint16_t GetLinearCodeTypeText(LinearCodeKind type, PMString& text);
// The name of the first entry whose display text equals the text, into typeName (256 bytes, length-prefixed);
// 0xFFFF with an empty name when nothing matches.
uint16_t FindLinearCodeTypeByText(const PMString& text, uint8_t* typeName);

// ---- Encoding

// Decodes the data as UTF-8 and keeps the code points below 256, in the platform's single-byte encoding, in a
// new block with a terminating zero; the length becomes the number of characters kept. Never reads past the
// data. Unchanged for an absent block or when the new block cannot be made.
void NarrowUTF8Data(Ptr* data, int32_t* length);
// The same on bytes: the narrowed text (never longer than the bytes).
std::string NarrowUTF8Text(std::string_view bytes);

// Finds the type of the name, narrows UTF-8 data (translate set, known type), trims outer spaces, calls the
// type's encoder and, with alerts wanted and switched on in the preferences, reports a failure. An unknown name
// calls no encoder: the result is 0 and the data stays as trimmed. recognised, hint and dataText may be null
// (type 2 reports its reasons through the hint when one is given).
uint16_t EncodeLinearSymbol(Ptr* data, const uint8_t* typeName, int32_t* length, uint8_t translate,
                            int16_t* recognised, uint16_t checkOption, double ratio, int16_t alertFlag,
                            PMString* hint, PMString* dataText);

// The alert of a failed encoding: the three keyed failures (59234 to 59236) with the type's display text and the
// hint, shown even while the host suppresses alerts; any other failure as the data-translation warning with the
// error text the encoder left in the data.
void ReportLinearEncodeError(uint16_t result, LinearCodeKind type, const PMString* hint, const char* data,
                             int32_t length);

// String keys of the alerts.
constexpr const char* kBarCodeInternalErrorKey = "0x122100kWXMErrorBarCodeInternal";
constexpr const char* kBarCodeInvalidDataKey = "0x122100kWXMErrorBarCodeInvalidData";
constexpr const char* kBarCodeBadLengthKey = "0x122100kWXMErrorBarCodeBadLength";
constexpr const char* kBarCodeDataTranslationWarningKey = "0x122100kWXMWarningBarCodeDataTranslationErrorKey";
