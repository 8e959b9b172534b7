// The get-name dialog (dialog 253): asks for one name under a prompt, with a minimum length, a length limit
// and, unless any characters are allowed, a ban on the characters that name lists and files cannot hold. The
// asker fills NameRequest, opens the dialog and reads the request after it closed.
#pragma once

#include <cstdint>

#include "host/base/PMString.h"
#include "host/base/IDs.h"

constexpr int32_t kGetNameDialogRsrc = 253;
constexpr WidgetID kGetNamePromptWidgetID{0x1B9B66};
constexpr WidgetID kGetNameEditWidgetID{0x1B9B67};
constexpr ImplementationID kGetNameDialogControllerImpl{0x1B9B15};
constexpr ImplementationID kGetNameDialogObserverImpl{0x1B9B16};

// The error texts the dialog shows: a name too short or holding a banned character, and a name too long.
constexpr int16_t kNameTooShortOrBadCharError = 86;
constexpr int16_t kNameTooLongError = 87;

constexpr int16_t kNameAccepted = 0;
constexpr int16_t kNameCancelled = -1;

struct NameRequest {
    PMString prompt;                 // shown translated (a string key or a text)
    uint8_t* nameBuffer = nullptr;   // the caller's length-prefixed name: the initial text, then the accepted name
    int32_t bufferSize = 0;          // the size of the caller's buffer in bytes (length byte included)
    uint8_t allowAnyCharacters = 0;
    int16_t minimumLength = 0;
    int16_t lengthLimit = 0;         // one more than the greatest accepted length
    int16_t result = kNameAccepted; // kNameAccepted or kNameCancelled
    void Reset() { *this = NameRequest(); }
};
NameRequest& GetNameRequest();
