// What every linear encoder of Wexmoor shares: the result codes and error texts, the hint keys, the letters of
// the pair font, the scratch-string ring, the validation, padding and trimming helpers on data blocks, the
// message helpers, and the last step of every encoder, which replaces the caller's data block by the output.
//
// Data in and out: an encoder gets the address of a data pointer and of an int32 length. The data is a block of
// the shared memory layer holding exactly that many bytes, with no terminating zero. Every encoder ends by
// replacing that block by a new one of exactly the output's length (FinishEncoding), on success and failure
// alike; the caller owns the final block.
//
// The encoders work on std::string copies of the data, so their symbology steps run without the memory service
// (and under the fuzzer); the block helpers below wrap the same string operations for callers that hold blocks.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "host/base/PMString.h"
#include "common/foundation/MemoryLayer.h"

// ---- Result codes (uint16) ----

constexpr uint16_t kLinearEncodeOK = 0;
constexpr uint16_t kLegacyEncodeFailed = 0xFFFF;     // a legacy encoder rejected the data
constexpr uint16_t kLegacyMSIMod11Failed = 0xFFFC;   // legacy MSI Plessey: a modulo 11 check value of 10
constexpr uint16_t kLegacyUPCEBadLength = 0xFFFD;    // legacy UPC-E: not 7 or 11 bytes
constexpr uint16_t kLegacyUPCEBadData = 0xFFFE;      // legacy UPC-E: not digits, or number system not 0
constexpr uint16_t kBarCodeInternalError = 59234;    // internal failure (Intelligent Mail; a lost output block)
constexpr uint16_t kBarCodeInvalidData = 59235;
constexpr uint16_t kBarCodeBadLength = 59236;
constexpr uint16_t kPairEngineEmptyText = 1000;      // a pair engine got an empty text (MSI: no digits)
constexpr uint16_t kPairEngineNoText = 1100;         // a pair engine got no text at all

// ---- Error texts of the current encoders ----

constexpr const char* kBarCodeProcessErrorText = "** Barcode Process Error **";
constexpr const char* kBarCodeDataErrorText = "** Barcode Data Error **";
constexpr const char* kBarCodeLengthErrorText = "** Barcode Length Error **";

// ---- Hint keys (their ^0 and ^1 are filled with decimal numbers or lists) ----

constexpr const char* kHintLengthLessThanKey = "0x122100kWXMBarCodeLengthLessThanHint";  // ^0 maximum
constexpr const char* kHintLengthBetweenKey = "0x122100kWXMBarCodeLengthBetweenHint";    // ^0 minimum, ^1 maximum
constexpr const char* kHintDigitsOnlyKey = "0x122100kWXMBarCodeDataDigitsOnlyHint";
constexpr const char* kHintDigitsPlusKey = "0x122100kWXMBarCodeDataDigitsPlusHint";
constexpr const char* kHintDigitsUpperCasePlusSpacesKey = "0x122100kWXMBarCodeDataDigitsUpperCasePlusSpacesHint";
// ^0 the length without the check digit, ^1 the length with it.
constexpr const char* kHintLengthLessThanOrCheckDigitKey = "0x122100kWXMBarCodeLengthLessThanOrCheckDigitHint";
// ^0 the lengths without the check digit, ^1 the lengths with it (lists made by FormatNumberList).
constexpr const char* kHintLengthMustBeKey = "0x122100kWXMBarCodeLengthMustBeHint";

// ---- Sizes ----

constexpr int32_t kLegacyWorkStringMax = 255;  // length-prefixed work strings of the legacy encoders
constexpr int32_t kPairInputLimit = 512;       // the pair engines read at most this many bytes of their text

// The decimal digits among the first kPairInputLimit bytes of a pair engine's text, in order; other bytes are
// left out.
std::string PairEngineDigits(const char* text);

// ---- The pair font (PairFontLetters) ----
//
// A symbol is written as its bars and spaces, each bar together with the space after it as one letter, chosen
// by the widths (narrow or wide) and the wide-to-narrow ratio:
//
//   bar, space       2.0  2.5  3.0
//   narrow, narrow    A    W    A
//   narrow, wide      B    X    C
//   wide, narrow      E    Y    I
//   wide, wide        F    Z    K
//
// At 2.0 and 3.0 these are the letters of the module font of Code 128: 'A' + 4 x (bar modules - 1) + (space
// modules - 1), a narrow element being one module and a wide one two or three.

enum class PairRatio : uint8_t { kRatio2_0, kRatio2_5, kRatio3_0 };

// Any ratio other than exactly 2.0, 2.5 or 3.0 counts as 2.0.
PairRatio NormalisePairRatio(double ratio);
char PairFontLetter(bool wideBar, bool wideSpace, PairRatio ratio);
// The module-font letter of a bar and a space of 1 to 4 modules each ('A' to 'P'); 0 outside that range.
char PairLetterForModules(int barModules, int spaceModules);
// Appends one letter per bar-and-space pair of a width pattern written as 'n' (narrow) and 'w' (wide), bar
// first; the pattern must have an even number of elements (a trailing lone bar is ignored).
void AppendPairLetters(std::string& out, std::string_view widths, PairRatio ratio);

// ---- Scratch strings ----

// A ring of 64 scratch strings of 257 bytes; each use takes the next string, wrapping from 63 to 0, so a result
// stays valid for 63 further uses. MidString answers in it, so its callers are not reentrant. (The pair engines
// build their letters in strings of their own, sized to the symbol, so that no input is cut at 511 letters.)
// A member of WexmoorState.
class LinearEncoderScratch {
public:
    static constexpr int kCount = 64;
    static constexpr int kSize = 257;

    // The next scratch string, cleared.
    char* Next();
    int Position() const { return fPosition; }
    void Reset();

private:
    char fStrings[kCount][kSize] = {};
    int fPosition = 0;
};
LinearEncoderScratch& GetLinearEncoderScratch();

// ---- Validation and shaping ----

// 1 when minimum is 0 or length >= minimum, and maximum is 0 or length <= maximum.
int16_t CheckLengthRange(int32_t length, int32_t minimum, int32_t maximum);

enum LinearCharacterClass : int32_t {
    kCharDigits = 1,
    kCharUpperCase = 2,
    kCharPrintable = 4,
    kCharHighBytes = 8,
};
// 1 when every byte is of one of the classes or among the extra characters (zero-terminated, may be null);
// empty data gives 1.
int16_t CheckDataCharacters(const uint8_t* bytes, int32_t length, int32_t classFlags, const char* extra);
inline int16_t CheckDataCharacters(std::string_view text, int32_t classFlags, const char* extra)
{
    return CheckDataCharacters(reinterpret_cast<const uint8_t*>(text.data()), static_cast<int32_t>(text.size()),
                               classFlags, extra);
}

// 1 when the value is in the list; 0 for a null list.
int16_t IsValueInList(int32_t value, const int32_t* list, int32_t count);

// Prepends one fill byte when the length is odd and oddFlag is 0, or even and oddFlag is set.
void PadTextToParity(std::string& text, int16_t oddFlag, char fill);
void PadDataToParity(Ptr* data, int32_t* length, int16_t oddFlag, char fill);  // nothing at length INT32_MAX
// Prepends fill bytes up to the target length when shorter.
void PadTextLeft(std::string& text, int32_t targetLength, char fill);
void PadDataLeft(Ptr* data, int32_t* length, int32_t targetLength, char fill);
// When the length is exactly base + 1, drops the last byte (the block is shrunk in place).
void DropTrailingCheckDigit(std::string& text, int32_t baseLength);
void DropTrailingCheckDigit(Ptr* data, int32_t* length, int32_t baseLength);
// Removes leading and trailing spaces (0x20) into a new block; data of only spaces, or without outer spaces,
// stays as it is.
void TrimDataSpaces(Ptr* data, int32_t* length);

// ---- Check digits ----

// The modulo 10 rule of the linear encoders: '0' + ((10 - sum mod 10) mod 10).
char Mod10CheckChar(int32_t weightedSum);
// The check digit of digits weighted 3, 1, 3 ... from the rightmost one (EAN/UPC, Interleaved 2 of 5, Code 128's
// "~m"); '0' for no digits. Non-digits count as their byte minus '0', so callers pass digits only.
char Weighted31CheckChar(std::string_view digits);

// ---- Text helpers ----

// The count bytes from the 1-based start in the next scratch string (at most 256 bytes); empty when start is
// beyond the text or below 1.
const char* MidString(const char* text, int32_t start, int32_t count);
// For each given argument in order (null ones skipped): the lowest-numbered of "^0" to "^3" still present in the
// message loses its first occurrence and the argument goes in its place; an argument with no marker left is
// dropped.
void SubstituteMessageArgs(PMString& message, const PMString* arg0, const PMString* arg1 = nullptr,
                           const PMString* arg2 = nullptr, const PMString* arg3 = nullptr);
// An error alert, shown only while the host shows alerts (an unattended run switches them off).
void ShowEncoderAlert(PMString message);
// The code (0-255) of the text's first byte; 0 for an empty or null text.
int FirstCharCode(const char* text);
// 1 when the text is not empty and every byte is '0'-'9'.
int16_t IsDigitText(const char* text);
// 1 when the string holds at least start + count characters and the count characters from index start are
// digits.
int16_t AllDigitsAt(const PMString& text, int32_t start, int32_t count);
// 1 when the text begins with "(", or holds "~m" and two digits, or "~" and three digits.
int16_t HasTildeEscapes(const PMString& text);
// Seven UPC-E digits (number system first; six digits get a leading '0') become the eleven digits of the UPC-A
// number by the zero-suppression rules, cut after eleven characters. Answers the value of the sixth UPC-E digit
// (the seventh character minus '0'); when that character is not a digit nothing is expanded (a missing
// character counts as 0, answering -48).
int ExpandUPCEToUPCA(std::string& digits);

// ---- Hints, data text and the output step ----

void ClearEncoderHint(PMString* hint);
// The hint becomes the translated key with its markers filled by SubstituteMessageArgs. Nothing for a null hint.
void SetEncoderHint(PMString* hint, const char* key, const PMString* arg0 = nullptr,
                    const PMString* arg1 = nullptr);
// The data text (when given) receives the checked input in the platform's single-byte encoding.
void SetEncoderDataText(PMString* dataText, std::string_view text);

// The data bytes as the caller handed them: the length is held to the block's real size, and a null block or a
// negative length reads as empty.
std::string ReadEncoderData(Ptr data, int32_t length);
// Replaces the caller's block by a new block of exactly the output's bytes and stores it and the length. When the
// new block cannot be made, the caller's block and length stay as they were and the answer is false.
bool ReplaceEncoderData(Ptr* data, int32_t* length, std::string_view output);
// The last step of every encoder: replaces the data by the output and answers the result. Should the output
// block be lost while the result says success, the answer is kBarCodeInternalError rather than a false success.
uint16_t FinishEncoding(Ptr* data, int32_t* length, std::string_view output, uint16_t result);

// An encoder's frame around its symbology step: the step gets the caller's data bytes and writes its output text
// (the bar-code text or the error text) and answers the result; the caller's block is then replaced by the
// output. Without a data or a length address there is no text: kPairEngineNoText, nothing touched.
template <typename Step>
uint16_t EncodeDataBlock(Ptr* data, int32_t* length, Step&& step)
{
    if (!data || !length) return kPairEngineNoText;
    std::string output;
    const uint16_t result = step(ReadEncoderData(*data, *length), output);
    return FinishEncoding(data, length, output, result);
}
