// Small operations on the engine's three forms of text and between them: length-prefixed strings (byte 0 the
// length n, bytes 1 to n the text, no terminator, kept in 256-byte buffers), zero-terminated strings (paths are
// UTF-8) and text blocks of the memory layer, the host's PMString, UTF-8 and wide text.
//
// Unless a function says otherwise, a null argument makes it do nothing, and every operation that builds a
// length-prefixed string cuts the result at 255 bytes. The length-prefixed and zero-terminated forms of a
// PMString are in the platform's encoding, Windows-1252, except where a name says UTF-8.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/base/PMString.h"
#include "common/foundation/MemoryLayer.h"

class WideString;

constexpr int32_t kPStringMaxLength = 255;
constexpr int32_t kPStringBufferSize = 256;

// The answer of the equality tests when the strings differ, of CompareCStringToPString when the
// zero-terminated string sorts first (both -1 as 16-bit words), and of PMStringToUTF8PString after a cut.
constexpr int16_t kPStringsDiffer = -1;
constexpr int16_t kCStringSortsFirst = -1;
constexpr uint16_t kUTF8TextCut = 0xFFFF;

// ---- Length-prefixed strings ----

int16_t CopyPString(uint8_t* destination, const uint8_t* source);  // the length copied
void AppendPString(uint8_t* destination, const uint8_t* source);
void AppendCStringToPString(uint8_t* destination, const char* text);
int16_t CStringToPString(uint8_t* destination, const char* text);  // the length, 0 for a null argument
// Writes the text and a terminating zero: the buffer takes at least the source's length plus one byte.
void PStringToCString(char* buffer, const uint8_t* source);
void CopyPStringUpperCase(uint8_t* destination, const uint8_t* source);  // 'a' to 'z' become 'A' to 'Z'
// Counted text: one length byte and the text. At most bufferSize - 1 bytes are copied.
void CountedTextToPString(uint8_t* destination, const uint8_t* countedText, int32_t bufferSize);

// -1, 0 or 1, by unsigned bytes, each text ending at its first zero byte; null counts as empty.
int16_t ComparePStrings(const uint8_t* a, const uint8_t* b);
// 0 when equal with 'A' to 'Z' folded to lower case, else kPStringsDiffer (also for a null argument).
int16_t EqualPStringsNoCase(const uint8_t* a, const uint8_t* b);
int16_t EqualCStringPStringNoCase(const char* text, const uint8_t* pstring);
// kCStringSortsFirst, 0 or 1: the zero-terminated string's first 255 bytes against the other text by
// unsigned bytes; null counts as empty.
int16_t CompareCStringToPString(const char* text, const uint8_t* pstring);
// -1, 0 or 1 over the common length (exact, or with 'A' to 'Z' folded to lower case), then the longer text is
// greater; 0 when either text is null.
int16_t CompareCountedText(bool exact, const uint8_t* a, int32_t lengthA, const uint8_t* b, int32_t lengthB);

// Removes leading and trailing bytes 0 to 32 and the no-break space 0xA0 of the platform's encoding.
void TrimPStringSpaces(uint8_t* pstring);
void TruncatePStringAtLineEnd(uint8_t* pstring);  // cuts the text before its first CR or LF
void CopyPStringWithoutLineEnds(uint8_t* destination, const uint8_t* source);
// Removes character codes of the form '<' four bytes '>' (six bytes), the first one each time, until none is
// left.
void StripAngleBracketCodes(uint8_t* pstring);

// ---- Zero-terminated strings and text blocks ----

void RemoveCharFromCString(char character, char* text);
void ReplaceCharInCString(char character, char* text, char replacement);

enum TextClassFlags : int32_t {
    kTextClassDigits = 1,
    kTextClassUpperCaseASCII = 2,
    kTextClassPrintableASCII = 4,  // 32 to 126
    kTextClassHighBytes = 8,       // 128 to 255
};
// 1 when every byte belongs to one of the classes or to the extra zero-terminated string, else 0. An empty
// text answers 1; null bytes with a length above 0 answer 0.
int16_t IsTextOfClasses(const uint8_t* bytes, int32_t length, int32_t classFlags, const char* extraCharacters);

// Removes leading and trailing spaces (byte 32) by moving the text into a new zero-filled block of the trimmed
// length and freeing the old one. Text without outer spaces, text made only of spaces and empty text stay as
// they are, as does the text when the new block cannot be made.
void TrimBlockSpaces(Ptr* block, int32_t* length);
// Text shorter than a target above 0 is moved into a new zero-filled block of the target length, behind the
// fill characters (rightAlign set) or before them; the old block is freed. Unchanged when the block cannot be
// made.
void PadBlockText(Ptr* block, int32_t* length, int16_t targetLength, char fill, int16_t rightAlign);

bool IsDigit(uint8_t byte);
// CR ! / : ; < > ^ &: refused in typed names and replaced by '_' in list names.
bool IsForbiddenNameChar(uint8_t byte);

// ---- Host strings ----

PMString& MakePMStringFromPString(PMString& out, const uint8_t* pstring, bool translatable);
// The host string's length-prefixed form, cut to maxLength (and 255) bytes.
void PMStringToPStringMax(PMString text, uint8_t* destination, int32_t maxLength);
// A host string of the zero-terminated UTF-8 text, translated when it is a string key, as a length-prefixed
// string in a 256-byte buffer.
void CStringToPStringViaPMString(const char* text, uint8_t* destination);
// Replaces every occurrence from left to right, going on behind each inserted replacement. An empty find text
// replaces nothing.
void ReplaceAllInPMString(PMString& text, const PMString& find, const PMString& replacement);
// The elements in order, the separator (UTF-8) before an element only when the result so far is not empty.
PMString JoinPMStrings(std::vector<PMString> elements, const char* separator);
// Mode 0 removes leading tabs, LFs and CRs, 1 trailing ones, 2 both (trailing first); mode 3 removes every
// character of code 32 or less wherever it stands; other modes remove nothing. Answers the count removed.
int32_t TrimPMStringLineEnds(PMString& text, int mode);
// True when a sorts before b by lower-cased characters; a prefix sorts first.
bool CompareStringsNoCaseLess(const PMString& a, const PMString& b);

// ---- UTF-8 and wide text ----

// The UTF-8 bytes as a length-prefixed string of at most bufferSize - 1 (and 255) bytes; 0, or kUTF8TextCut
// when the text did not fit (the cut may fall inside a character).
uint16_t PMStringToUTF8PString(const PMString& text, uint8_t* buffer, int32_t bufferSize);
PMString& UTF8PStringToPMString(PMString& out, const uint8_t* pstring);
// The UTF-8 bytes, always zero-terminated, the rest of the buffer filled with zeros. Answers false when the text
// did not fit and was cut: to at most bufferSize - 1 bytes, at the end of a whole character.
bool PMStringToUTF8CString(const PMString& text, char* buffer, int32_t bufferSize);
int32_t GetUTF8Length(const PMString& text);
void UTF8StringToPMString(const std::string& utf8, PMString& out);
void UTF8CStringToPMString(const char* utf8, PMString& out);
// Strict conversions for the file layer: false, with the output emptied, for text that is not well-formed
// UTF-8 or wide text with an unpaired surrogate.
bool UTF8ToWideString(WideString& out, const std::string& utf8);
bool WideStringToUTF8(std::string& out, const WideString& text);

// Replaces a letter followed by the UTF-8 form of a combining grave, acute, circumflex, tilde, diaeresis, ring
// above or cedilla by the UTF-8 form of the precomposed letter, in a length-prefixed UTF-8 string.
void ComposeAccentedLetters(uint8_t* pstring);
