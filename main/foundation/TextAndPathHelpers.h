// Small text and path operations that the dialogs, the suites, the merge passes and the request handler share,
// and the two ways of opening and closing host command sequences (a sequence makes the commands of one user
// operation one undo step). Length-prefixed strings are those of PStringUtils.h.
#pragma once

#include <cstdint>

#include "common/foundation/MemoryLayer.h"
#include "host/base/PMString.h"

class ICommandSequence;
class WideString;

// Removes leading and trailing white space in place, each byte tested as the character of the same code with the
// Unicode white-space test; *removed (when given) receives the number of bytes removed.
void TrimPString(uint8_t* pstring, int32_t* removed);
bool IsWhiteSpaceChar(char32_t character);

// Narrows [start, start + length) of the text to the characters that are not removable at either end: CR, LF,
// tab, backspace, white space when the flag is set, and '$' when the three price-trimming switches of the
// preferences are all on. Characters are read whole (surrogate pairs joined); start moves past the characters
// skipped at the front and length counts the code units kept. A range of removable characters only gives length
// 0 with start moved past it; a length of 0 leaves both alone. Answers 0.
int16_t TrimTextRange(const WideString& text, int32_t& start, int32_t& length, int16_t whiteSpace);

// With the flag the byte comparison of ComparePStrings; without it the same of copies with 'a' to 'z' in upper
// case (no other letter folded). -1, 0 or 1.
int16_t ComparePStringsWithCaseFlag(const uint8_t* a, const uint8_t* b, uint8_t exact);

// Splits at the last path separator that is not the first character: the folder keeps the separator, the name is
// what follows. With no such separator the folder is empty and the name the whole path. Nothing for a null
// argument. Both outputs are 256-byte buffers.
void SplitPascalPath(const uint8_t* path, uint8_t* folder, uint8_t* name);
// The same on zero-terminated text, the folder without the separator; separator null means the platform's.
// Both buffers hold the path's length plus one.
void SplitPath(const char* path, char* folder, char* name, const char* separator);

// 1 when the text begins with a letter, ':' and '\\' (a drive-letter path as Windows data names files);
// separator (or null) then receives '\\'. Else 0.
int16_t IsDriveLetterPath(const char* text, char* separator);

// 3 when forced; else 1 for a name whose extension (from its last '.', any case) is ".indd" or one of the
// grouped-picture extensions (GroupedPictureFiles.h), 0 otherwise.
int16_t GetDocumentFileKind(const char* path, uint8_t forced);

// A new zero-terminated copy of the text (MemNewPtr; the receiver frees it) into *out. A pending status is
// answered unchanged; 0 otherwise (also when an argument is missing, with nothing done). *out is null when the
// block cannot be made.
int16_t PStringToNewCString(const uint8_t* pstring, char** out, int16_t status);

// Replaces the block (platform text) by a new block of the same text in UTF-8; lengths without terminator. When
// the new block cannot be made, block and length stay as they were.
void ConvertBytesToUTF8(Ptr* block, int32_t* length);
// Replaces the block (UTF-8) by a new block of its characters below 256 as single platform bytes, dropping the
// others; the lead byte says how many bytes a character takes. A sequence cut by the block's end is dropped.
void ConvertUTF8ToBytes(Ptr* block, int32_t* length);

// A new command sequence named by the text, or null.
ICommandSequence* BeginNamedCommandSequence(const char* name);
// A new command sequence with the name (named clear: the caller found no step name, and the sequence carries
// the name given all the same). EndCommandSequenceIfAny takes the sequence's one reference back, so a step that
// ends its sequence leaves nothing behind, named or not.
ICommandSequence* BeginStepCommandSequence(const PMString& name, int16_t named);
// Ends the sequence when there is one.
void EndCommandSequenceIfAny(ICommandSequence* sequence);
