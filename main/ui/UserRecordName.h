// Asking the user for a name: the get-name dialog run modally (RunGetNameDialog), and the question for the name
// of a new record definition, search criteria or price style, which insists on a new name unless the user
// agrees to replace the existing one (GetUserRecordName).
#pragma once

#include <cstdint>

#include "host/base/PMString.h"

// RunGetNameDialog's answers.
constexpr uint16_t kGetNameConfirmed = 0;
constexpr uint16_t kGetNameCancelled = 0xFFFF;

// Asks for a name under the title (a string key or a text) in the get-name dialog: lengths from minimum to
// lengthLimit - 1, the characters that names cannot hold refused unless allowAnyCharacters is set. The buffer
// (length-prefixed, bufferSize bytes) holds the initial text and receives the name. kGetNameCancelled when the
// user cancelled or the dialog could not be opened.
uint16_t RunGetNameDialog(const PMString& title, uint8_t allowAnyCharacters, int16_t minimum, int16_t lengthLimit,
                          uint8_t* buffer, int32_t bufferSize);

// The kinds of GetUserRecordName.
constexpr int16_t kUserNameRecordDefinition = 1;
constexpr int16_t kUserNameSearchCriteria = 3;
constexpr int16_t kUserNameStyleRecord = 4;

constexpr const char* kGetUserRecordNameTitleKey = "0x1B9B00kORVSGetUserRecordNameTitleKey";
// Message 21 asks whether to replace the thing (^1) of that name (^2).
constexpr int16_t kReplaceExistingMessage = 21;

// Asks for the name of a new thing of the kind (1 to 63 characters), proposing the name the buffer holds
// (length-prefixed, 256 bytes). A name that a record definition of the current set (kind 1), or a search
// criteria or style record of the current definition (kinds 3 and 4), already has is accepted only after the
// user agreed to replace it; No asks again with the first proposal. A cancel sets *cancelled and leaves the
// buffer alone. Follows the engine's status chain; without a buffer or cancelled flag answers 0.
int16_t GetUserRecordName(int16_t kind, uint8_t* name, uint8_t* cancelled, int16_t status);
