/*
 * Serves the bar-code requests of another plug-in: a request block arrives with a selector, a
 * handler decodes its area, and the status goes back in the block. The handlers and the encoder
 * share one type table, which is built from constant definitions and has to be filled before a
 * name can be recognised. Encoding bounds the data length, finds the type by its name, narrows the
 * text, trims it and passes the block to the encoder of that type, which may replace it. A failure
 * comes back as the result and can also be shown as an alert.
 */
#include "linearcodes/LinearCodeModule.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "host/base/CAlert.h"
#include "host/base/StringTables.h"
#include "host/om/CPMUnknown.h"
#include "host/om/shell/PlugInShell.h"
#include "linearcodes/CodabarEncoder.h"
#include "linearcodes/Code128Encoder.h"
#include "linearcodes/Code39Encoder.h"
#include "linearcodes/EANUPCEncoder.h"
#include "linearcodes/I2of5Encoder.h"
#include "linearcodes/IntelligentMailEncoder.h"
#include "linearcodes/LinearCodePrefs.h"
#include "linearcodes/LinearEncoderHelpers.h"
#include "linearcodes/MSIPlesseyEncoder.h"
#include "linearcodes/PostnetEncoder.h"
#include "linearcodes/WXMUtilityDialog.h"
#include "common/foundation/PluginDialogs.h"

namespace {

// The constant source of one table entry; Fill turns the name into a length-prefixed string and
// the key into translated text. The option flags are only reported to the sender of a request:
// CallEncoder does not consult them.
struct TypeDefinition {
    LinearCodeKind type;
    const char* name;
    const char* popupKey;  // null for the unused entries
    int16_t checkOptionEnabled;
    int16_t checkOptionDefault;
    int16_t ratioOptionEnabled;
};

using K = LinearCodeKind;

// The order matters: names are matched as prefixes and the first match wins, so "_QVR_BARCODE_I2OF5_TEXT_"
// stands before "_QVR_BARCODE_I2OF5_".
constexpr TypeDefinition kTypeDefinitions[kLinearCodeTypeCount] = {
    {K::kPostnetLegacy, "_BARCODE_POSTNET_", "0x122100kWXMUtilityTypePopupItemPostNetLegacyKey", 0, 0, 0},
    {K::kUSPSIntelligentMail, "_BARCODE_USPS_IM_", "0x122100kWXMUtilityTypePopupItem2Key", 0, 0, 0},
    {K::kCodabarLegacy, "_BARCODE_CODABAR_", "0x122100kWXMUtilityTypePopupItemCodabarLegacyKey", 0, 0, 0},
    {K::kCode128ALegacy, "_BARCODE_CODE128A_", "0x122100kWXMUtilityTypePopupItemCode128ALegacyKey", 0, 0, 0},
    {K::kCode128BLegacy, "_BARCODE_CODE128B_", "0x122100kWXMUtilityTypePopupItemCode128BLegacyKey", 0, 0, 0},
    {K::kCode128CLegacy, "_BARCODE_CODE128C_", "0x122100kWXMUtilityTypePopupItemCode128CLegacyKey", 0, 0, 0},
    {K::kCode39Legacy, "_BARCODE_CODE39_", "0x122100kWXMUtilityTypePopupItemCode39LegacyKey", 0, 0, 0},
    {K::kCode39ASCIILegacy, "_BARCODE_CODE39ASCII_", "0x122100kWXMUtilityTypePopupItemCode39ASCIILegacyKey", 0, 0, 0},
    {K::kEAN13Legacy, "_BARCODE_EAN13_", "0x122100kWXMUtilityTypePopupItemEAN13LegacyKey", 0, 0, 0},
    {K::kI2of5Legacy, "_BARCODE_I2OF5_", "0x122100kWXMUtilityTypePopupItemI2OF5LegacyKey", 0, 0, 0},
    {K::kI2of5TextLegacy, "_BARCODE_I2OF5TEXT_", "0x122100kWXMUtilityTypePopupItemI2OF5TextLegacyKey", 0, 0, 0},
    {K::kJAN13Legacy, "_BARCODE_JAN13_", "0x122100kWXMUtilityTypePopupItemJAN13LegacyKey", 0, 0, 0},
    {K::kMSILegacy, "_BARCODE_MSIPLESSEY_", "0x122100kWXMUtilityTypePopupItemMSILegacyKey", 0, 0, 0},
    {K::kUPCALegacy, "_BARCODE_UPCA_", "0x122100kWXMUtilityTypePopupItemUPCALegacyKey", 0, 0, 0},
    {K::kUPCELegacy, "_BARCODE_UPCE_", "0x122100kWXMUtilityTypePopupItemUPCELegacyKey", 0, 0, 0},
    {K::kCodabar, "_QVR_BARCODE_CODABAR_", "0x122100kWXMUtilityTypePopupItem3Key", 0, 0, 1},
    {K::kCode39, "_QVR_BARCODE_CODE39_", "0x122100kWXMUtilityTypePopupItem7Key", 1, 1, 1},
    {K::kCode128, "_QVR_BARCODE_CODE128_", "0x122100kWXMUtilityTypePopupItemCode128Key", 0, 1, 0},
    {K::kEAN8, "_BARCODE_EAN8_", "0x122100kWXMUtilityTypePopupItem23Key", 0, 1, 0},
    {K::kEAN13, "_QVR_BARCODE_EAN13_", "0x122100kWXMUtilityTypePopupItem9Key", 0, 1, 0},
    {K::kI2of5Text, "_QVR_BARCODE_I2OF5_TEXT_", "0x122100kWXMUtilityTypePopupItem11Key", 1, 1, 0},
    {K::kI2of5, "_QVR_BARCODE_I2OF5_", "0x122100kWXMUtilityTypePopupItem10Key", 1, 1, 1},
    {K::kJAN13, "_QVR_BARCODE_JAN13_", "0x122100kWXMUtilityTypePopupItem12Key", 0, 1, 0},
    {K::kMSI, "_QVR_BARCODE_MSI_", "0x122100kWXMUtilityTypePopupItem13Key", 0, 1, 1},
    {K::kUPCA, "_QVR_BARCODE_UPCA_", "0x122100kWXMUtilityTypePopupItem14Key", 0, 1, 0},
    {K::kUPCE, "_QVR_BARCODE_UPCE_", "0x122100kWXMUtilityTypePopupItem15Key", 0, 1, 0},
    {K::kPostnet, "_QVR_BARCODE_POSTNET_", "0x122100kWXMUtilityTypePopupItem1Key", 0, 0, 0},
    {K::kNone, "", nullptr, 0, 0, 0},
    {K::kNone, "", nullptr, 0, 0, 0},
    {K::kNone, "", nullptr, 0, 0, 0},
};

// A length-prefixed string's bytes as a view.
std::string_view PStringView(const uint8_t* pstring)
{
    // A null pointer gives an empty view. Otherwise the view borrows the string's memory and must
    // not outlive it.
    if (!pstring) return {};
    return std::string_view(reinterpret_cast<const char*>(pstring + 1), pstring[0]);
}

// Writes the bytes (at most 255) as a length-prefixed string into a cleared field of kTypeNameFieldSize bytes.
void SetPStringField(uint8_t* field, std::string_view bytes)
{
    // The whole field is cleared so that a shorter name leaves no tail of an older one. The bytes
    // must therefore not lie in the field itself, or they would be wiped before the copy.
    std::memset(field, 0, kTypeNameFieldSize);
    // The length has to fit the one byte in front, and 255 characters plus that byte fill the
    // 256-byte field exactly.
    const size_t length = std::min<size_t>(bytes.size(), 255);
    field[0] = static_cast<uint8_t>(length);
    if (length > 0) std::memcpy(field + 1, bytes.data(), length);
}

// Wraps bytes in the platform's encoding and marks them as plain text, so that a type name or
// encoder output is not taken for a string key.
PMString PlatformText(std::string_view bytes)
{
    PMString text;
    text.SetPlatformString(bytes);
    text.SetTranslatable(false);
    return text;
}

// The caller's data block held to what the block really has: a length beyond the block's size, or below 0, is
// brought within it, so that no step reads past the data the sender handed over.
void BoundDataLength(Ptr* data, int32_t* length)
{
    if (!length) return;
    if (*length < 0) *length = 0;
    // A length of 500 on a block of 120 bytes becomes 120, while a shorter length stays. A pointer
    // with no block behind it counts as no data.
    if (data && *data) *length = std::min(*length, MemGetPtrSize(*data));
    else if (data) *length = 0;
}

const char* ErrorKeyForResult(uint16_t result)
{
    // Null tells ReportLinearEncodeError that the result is none of the keyed failures and needs
    // the other alert.
    switch (result) {
    case kBarCodeInternalError: return kBarCodeInternalErrorKey;
    case kBarCodeInvalidData: return kBarCodeInvalidDataKey;
    case kBarCodeBadLength: return kBarCodeBadLengthKey;
    default: return nullptr;
    }
}

uint16_t CallEncoder(LinearCodeKind type, Ptr* data, int32_t* length, uint16_t checkOption, double ratio,
                     PMString* hint, PMString* dataText)
{
    // The legacy encoders take their options from these preferences, the newer ones from the check
    // option and ratio of the call. An encoder that is not handed the hint leaves it as the caller
    // set it.
    const LinearCodePrefs& prefs = GetLinearCodePrefs();
    const auto check = static_cast<int16_t>(checkOption);
    switch (type) {
    case LinearCodeKind::kPostnetLegacy: return EncodePostnetLegacy(data, length);
    case LinearCodeKind::kUSPSIntelligentMail: return EncodeIntelligentMailLegacy(data, length, hint, dataText);
    case LinearCodeKind::kCodabarLegacy:
        // The preference holds a wider number, of which the low byte is the start or stop
        // character.
        return EncodeCodabarLegacy(data, length, static_cast<char>(prefs.codabarStart.Get() & 0xFF),
                                   static_cast<char>(prefs.codabarStop.Get() & 0xFF));
    case LinearCodeKind::kCode128ALegacy: return EncodeCode128ALegacy(data, length);
    case LinearCodeKind::kCode128BLegacy: return EncodeCode128BLegacy(data, length);
    case LinearCodeKind::kCode128CLegacy: return EncodeCode128CLegacy(data, length);
    case LinearCodeKind::kCode39Legacy:
    case LinearCodeKind::kCode39ASCIILegacy:
        return EncodeCode39Legacy(data, length, type == LinearCodeKind::kCode39ASCIILegacy, prefs.code39CheckMode.Get(),
                                  prefs.code39UseAsterisk != 0);
    case LinearCodeKind::kEAN8: return EncodeEAN8(data, length, hint, dataText);
    case LinearCodeKind::kEAN13Legacy: return EncodeEAN13Legacy(data, length);
    case LinearCodeKind::kI2of5Legacy:
    case LinearCodeKind::kI2of5TextLegacy:
        return EncodeI2of5Legacy(data, length, prefs.i2of5CheckDigit != 0, type == LinearCodeKind::kI2of5TextLegacy);
    case LinearCodeKind::kJAN13Legacy: return EncodeJAN13Legacy(data, length);
    case LinearCodeKind::kMSILegacy:
        return EncodeMSILegacy(data, length, prefs.msiFirstCheck.Get(), prefs.msiSecondCheck.Get());
    case LinearCodeKind::kUPCALegacy: return EncodeUPCALegacy(data, length);
    case LinearCodeKind::kUPCELegacy: return EncodeUPCELegacy(data, length);
    case LinearCodeKind::kCodabar: return EncodeCodabarPairs(data, length, ratio, hint, dataText);
    case LinearCodeKind::kCode39: return EncodeCode39Pairs(data, length, check, ratio, hint, dataText);
    case LinearCodeKind::kCode128: return EncodeCode128(data, length, hint, dataText);
    case LinearCodeKind::kEAN13:
    // Both types share one encoder, so the same digits give the same symbol; they differ only in
    // name and display text.
    case LinearCodeKind::kJAN13: return EncodeEAN13(data, length, hint, dataText);
    case LinearCodeKind::kI2of5:
    case LinearCodeKind::kI2of5Text:
        return EncodeI2of5Pairs(data, length, check, ratio, hint, dataText, type == LinearCodeKind::kI2of5Text);
    case LinearCodeKind::kMSI: return EncodeMSIPairs(data, length, check, ratio, hint, dataText);
    case LinearCodeKind::kUPCA: return EncodeUPCA(data, length, hint, dataText);
    case LinearCodeKind::kUPCE: return EncodeUPCE(data, length, hint, dataText);
    case LinearCodeKind::kPostnet: return EncodePostnetPairs(data, length, check);
    default: return kLinearEncodeOK;
    }
}

// ---- The requests (each answers the status)

int32_t HandleEncode(uint8_t* area)
{
    // The decoded request is a copy. The encoder changes the data pointer through request.data,
    // but the new length lands in the copy and has to be written back to the area below.
    LinearEncodeRequest request = LinearEncodeRequest::Decode(area);
    // The alert flag is 0, so a failure shows no alert here: the sender learns of it from the
    // status and the hint.
    const uint16_t result =
        EncodeLinearSymbol(request.data, request.typeName, &request.length, request.translate, request.recognised,
                           request.checkOption, request.ratio, 0, request.hint, nullptr);
    LinearEncodeRequest::SetLengthAfter(area, request.length);
    // The 16-bit result widened with its sign: 59234 arrives as -6302.
    return static_cast<int16_t>(result);
}

int32_t HandleLegacyTypeName(uint8_t* area)
{
    const int16_t index = LegacyTypeNameRequest::Decode(area).index;
    std::string_view name;
    // An index outside 0 to 14 is not an error: the name stays empty and the request still counts
    // as handled.
    if (index >= 0 && index < kLegacyTypeCount) {
        const LinearCodeType& entry = GetLinearCodeTypeTable().Entry(index);
        if (entry.type != LinearCodeKind::kNone) name = PStringView(entry.name);
    }
    SetPStringField(LegacyTypeNameRequest::TypeNameField(area), name);
    return RequestHandled;
}

int32_t HandleCurrentType(uint8_t* area)
{
    const CurrentTypeRequest request = CurrentTypeRequest::Decode(area);
    const int16_t index = request.index;
    PMString* text = request.displayText;
    if (text) text->Clear();
    // The index counts from the first current type: 0 is entry 15 and 14 is entry 29, the last
    // one. The limit is kLegacyTypeCount because both halves of the table have fifteen entries.
    if (index < 0 || index >= kLegacyTypeCount) return RequestHandled;
    const LinearCodeType& entry = GetLinearCodeTypeTable().Entry(kFirstCurrentTypeIndex + index);
    // Indexes 12 to 14 reach the unused entries. As with an index out of range, the text is left
    // cleared and the option fields are not written, so the sender must preset them.
    if (entry.type == LinearCodeKind::kNone) return RequestHandled;
    if (text) *text = entry.displayText;
    if (request.checkOptionEnabled) *request.checkOptionEnabled = entry.checkOptionEnabled;
    if (request.checkOptionDefault) *request.checkOptionDefault = entry.checkOptionDefault;
    if (request.ratioOptionEnabled) *request.ratioOptionEnabled = entry.ratioOptionEnabled;
    return RequestHandled;
}

int32_t HandleTypeNameFromText(uint8_t* area)
{
    const LinearTypeTextRequest request = LinearTypeTextRequest::Decode(area);
    const PMString* text = request.in;
    PMString* name = request.out;
    uint8_t found[kTypeNameFieldSize];
    FindLinearCodeTypeByText(text ? *text : PMString(), found);  // no match: an empty name, still status 0
    if (name) *name = PlatformText(PStringView(found));
    return RequestHandled;
}

int32_t HandleTextFromTypeName(uint8_t* area)
{
    const LinearTypeTextRequest request = LinearTypeTextRequest::Decode(area);
    const PMString* nameText = request.in;
    PMString* text = request.out;
    std::string name = nameText ? nameText->GetPlatformString() : std::string();
    // A table name cannot be longer than 255 bytes, the most its length byte can express.
    if (name.size() > 255) name.resize(255);
    const LinearCodeTypeTable& table = GetLinearCodeTypeTable();
    for (int i = 0; i < kLinearCodeTypeCount; ++i) {
        // The whole name has to match here, unlike the prefix match of FindLinearCodeType: a type
        // name with anything appended is unknown to this request.
        if (PStringView(table.Entry(i).name) != name) continue;
        if (text) *text = table.Entry(i).displayText;
        return RequestHandled;
    }
    // The output text is not cleared on this path and keeps what the sender had in it.
    return kTypeNameUnknownStatus;
}

}  // namespace

// ---- The type table

void LinearCodeTypeTable::Fill()
{
    for (int i = 0; i < kLinearCodeTypeCount; ++i) {
        const TypeDefinition& definition = kTypeDefinitions[i];
        LinearCodeType& entry = fEntries[i];
        entry.type = definition.type;
        SetPStringField(entry.name, definition.name);
        // The text is translated once, here, so the string tables must be available by the time
        // the table is filled. An unused entry has no key and gets an empty text.
        entry.displayText = definition.popupKey ? TranslateKey(definition.popupKey) : PMString();
        entry.checkOptionEnabled = definition.checkOptionEnabled;
        entry.checkOptionDefault = definition.checkOptionDefault;
        entry.ratioOptionEnabled = definition.ratioOptionEnabled;
    }
    fFilled = true;
}

void LinearCodeTypeTable::Clear()
{
    // With the names empty again, FindLinearCodeType matches the first entry for any name and
    // answers kNone until the next Fill.
    for (LinearCodeType& entry : fEntries) entry = LinearCodeType();
    fFilled = false;
}

void FillLinearCodeTypeTable() { GetLinearCodeTypeTable().Fill(); }

LinearCodeKind FindLinearCodeType(const uint8_t* typeName)
{
    const std::string_view name = PStringView(typeName);
    const LinearCodeTypeTable& table = GetLinearCodeTypeTable();
    for (int i = 0; i < kLinearCodeTypeCount; ++i) {
        const std::string_view entryName = PStringView(table.Entry(i).name);
        // substr stops at the end of a short name, which then compares unequal. The closing
        // underscore keeps similar names apart: "_BARCODE_CODE39ASCII_" does not match
        // "_BARCODE_CODE39_", because 'A' stands where the underscore is expected.
        if (name.substr(0, entryName.size()) == entryName) return table.Entry(i).type;
    }
    return LinearCodeKind::kNone;
}

uint16_t GetLinearCodeTypeText(LinearCodeKind type, PMString& text)
{
    text.Clear();
    const LinearCodeTypeTable& table = GetLinearCodeTypeTable();
    for (int i = 0; i < kLinearCodeTypeCount; ++i) {
        // Asking for kNone finds an unused entry and so answers 0 with an empty text, not 1.
        if (table.Entry(i).type != type) continue;
        text = table.Entry(i).displayText;
        return 0;
    }
    return 1;
}

uint16_t FindLinearCodeTypeByText(const PMString& text, uint8_t* typeName)
{
    const LinearCodeTypeTable& table = GetLinearCodeTypeTable();
    for (int i = 0; i < kLinearCodeTypeCount; ++i) {
        // Should two types have the same display text in some language, the earlier entry wins,
        // which puts the legacy types first.
        if (!(table.Entry(i).displayText == text)) continue;
        if (typeName) SetPStringField(typeName, PStringView(table.Entry(i).name));
        return 0;
    }
    if (typeName) SetPStringField(typeName, {});
    return 0xFFFF;
}

// ---- Encoding

std::string NarrowUTF8Text(std::string_view bytes)
{
    const size_t size = bytes.size();
    std::u16string kept;
    size_t i = 0;
    while (i < size) {
        // The lead byte tells how many bytes follow and which of its bits belong to the code
        // point. A byte that fits none of the patterns stands for itself: ASCII does, and so does
        // a lone 0xA9, which is kept as code point 169.
        const auto lead = static_cast<uint8_t>(bytes[i]);
        size_t continuation = 0;
        uint32_t codePoint = lead;
        if ((lead & 0xE0) == 0xC0) {
            continuation = 1;
            codePoint = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            continuation = 2;
            codePoint = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            continuation = 3;
            codePoint = lead & 0x07;
        }
        // A sequence cut off by the end of the data has no whole character: it is dropped.
        if (continuation > size - i - 1) break;
        // Each following byte adds six bits. C3 A9 gives 3, then 3 * 64 + 41 = 233, which is kept;
        // E2 82 AC gives 8364, which is dropped.
        for (size_t k = 1; k <= continuation; ++k)
            codePoint = (codePoint << 6) | (static_cast<uint8_t>(bytes[i + k]) & 0x3F);
        // The whole sequence is skipped even when its character is dropped, so its later bytes are
        // not read as characters of their own.
        i += 1 + continuation;
        if (codePoint < 256) kept.push_back(static_cast<char16_t>(codePoint));
    }
    // The kept values are Unicode code points, so they go through PMString to become bytes of the
    // platform's encoding, where the same character may have another number.
    return PMString(kept).GetPlatformString();
}

void NarrowUTF8Data(Ptr* data, int32_t* length)
{
    if (!data || !*data || !length) return;
    const int32_t size = std::clamp(*length, 0, MemGetPtrSize(*data));
    const std::string narrowed = NarrowUTF8Text(std::string_view(*data, static_cast<size_t>(size)));
    const auto count = static_cast<int32_t>(narrowed.size());
    // The new block is made before the old one is freed, so that a failed allocation leaves the
    // caller with its data. The extra byte for the zero is not counted in the length.
    const Ptr block = MemNewPtrClear(static_cast<uint32_t>(count) + 1);  // with a terminating zero
    if (!block) return;
    MoveBytes(narrowed.data(), block, count);
    // The narrowed text is a separate copy, so the old block can go now. Any other copy of the old
    // pointer is invalid from here on.
    MemDisposePtr(*data);
    *data = block;
    *length = count;
}

uint16_t EncodeLinearSymbol(Ptr* data, const uint8_t* typeName, int32_t* length, uint8_t translate,
                            int16_t* recognised, uint16_t checkOption, double ratio, int16_t alertFlag,
                            PMString* hint, PMString* dataText)
{
    // This comes first because narrowing, trimming and the encoders all work from the length.
    BoundDataLength(data, length);
    const LinearCodeKind type = FindLinearCodeType(typeName);
    const bool known = type != LinearCodeKind::kNone;
    if (known) {
        // The flag is written only for a known type, so a caller that wants to detect an unknown
        // name must set it to 0 beforehand.
        if (recognised) *recognised = 1;
        if (translate) NarrowUTF8Data(data, length);
    }
    TrimDataSpaces(data, length);

    // An unknown name yields 0, the same as success; only the recognised flag tells the two apart.
    const uint16_t result = known ? CallEncoder(type, data, length, checkOption, ratio, hint, dataText) : 0;

    if (alertFlag && GetLinearCodePrefs().showEncodeErrors && result != 0) {
        // The pointer and length are read only now, since the encoder may have put a new block
        // with its error text in place of the data.
        const char* bytes = data ? *data : nullptr;
        ReportLinearEncodeError(result, type, hint, bytes, length ? *length : 0);
    }
    return result;
}

void ReportLinearEncodeError(uint16_t result, LinearCodeKind type, const PMString* hint, const char* data,
                             int32_t length)
{
    // A keyed failure is explained by the type's display text and the hint, so the data is not
    // needed for it.
    if (const char* key = ErrorKeyForResult(result)) {
        PMString typeText;
        GetLinearCodeTypeText(type, typeText);
        PMString message = TranslateKey(key);
        SubstituteMessageArgs(message, &typeText, hint);
        ShowEncoderAlert(message);
        return;
    }
    // The data is taken by its length, not up to a zero byte, and at most 255 bytes of it go into
    // the alert.
    const std::string errorText = data && length > 0 ? std::string(data, static_cast<size_t>(std::min(length, 255)))
                                                     : std::string();
    CAlert::ErrorAlert(TranslateKey(kBarCodeDataTranslationWarningKey, PlatformText(errorText)));
}

// ---- The module service

void HandleLinearCodeModuleMessage(ModuleRequestBlock* block)
{
    // Without a block there is nowhere to write a status, so the call does nothing.
    if (!block) return;
    uint8_t* area = block->replyArea;
    const auto selector = static_cast<LinearCodeSelector>(block->selector);
    // This first switch settles the requests that need no area and the unknown selectors; the rest
    // break out to the area check. A new request with an area needs a case in both switches: if it
    // is only in this one, the second switch leaves the status unwritten.
    switch (selector) {
    case LinearCodeSelector::kOpenUtilityDialog:
        // The answer does not depend on whether the utility dialog could be made.
        OpenPluginDialog(kWXMUtilityDialogRsrc, kWXMUtilityDialogKind, false, kWexmoorPluginID);
        block->status = RequestHandled;
        return;
    case LinearCodeSelector::kPresence: block->status = RequestHandled; return;
    case LinearCodeSelector::kEncode:
    case LinearCodeSelector::kLegacyTypeName:
    case LinearCodeSelector::kCurrentType:
    case LinearCodeSelector::kTypeNameFromText:
    case LinearCodeSelector::kTextFromTypeName: break;
    default:
        block->status = RequestNotHandled;
        return;
    }
    // These requests read and write their area; without one there is nothing to do.
    if (!area) {
        block->status = RequestNotHandled;
        return;
    }
    switch (selector) {
    case LinearCodeSelector::kEncode: block->status = HandleEncode(area); break;
    case LinearCodeSelector::kLegacyTypeName: block->status = HandleLegacyTypeName(area); break;
    case LinearCodeSelector::kCurrentType: block->status = HandleCurrentType(area); break;
    case LinearCodeSelector::kTypeNameFromText: block->status = HandleTypeNameFromText(area); break;
    case LinearCodeSelector::kTextFromTypeName: block->status = HandleTextFromTypeName(area); break;
    default: break;
    }
}

// The module object on the session: it holds nothing but its boss and forwards every request.
class ORVSWexmoor : public CPMUnknown<IORVSWexmoor> {
public:
    explicit ORVSWexmoor(IPMUnknown* boss) : CPMUnknown(boss) {}
    void HandleModuleRequest(ModuleRequestBlock* block) override { HandleLinearCodeModuleMessage(block); }
};
// Registers the class under its implementation ID, by which the object model creates it for the
// boss that carries the interface.
CREATE_PMINTERFACE(ORVSWexmoor, kORVSWexmoorImpl.Get())
