// The small modal dialog in which the output dialogs ask for a preset name: a prompt, one text field, OK and
// Cancel (resource 256).
#pragma once

#include <cstdint>

#include "driver/DriverBuild.h"
#include "host/base/IDs.h"
#include "host/base/PMString.h"

constexpr int32_t kGetNameDialogRsrc = 256;
constexpr ClassID kGetNameDialogBoss{kVSPDPrefix + 0x24};
constexpr ImplementationID kGetNameDialogControllerImpl{kVSPDPrefix + 0x24};
constexpr ImplementationID kGetNameDialogObserverImpl{kVSPDPrefix + 0x25};
constexpr WidgetID kGetNameDialogWidgetID{kVSPDPrefix + 0xCD};
constexpr WidgetID kGetNamePromptWidgetID{kVSPDPrefix + 0xCE};
constexpr WidgetID kGetNameFieldWidgetID{kVSPDPrefix + 0xCF};

// Asks for a name: the prompt (a string key is shown translated), the proposed name in the length-prefixed
// buffer of bufferSize bytes. OK (0) leaves the typed name in the buffer (cut to the buffer); Cancel (-1) leaves
// the buffer as it was. A name shorter than the minimum is refused with driver message 26, one of maximum or more
// bytes with message 27; without anyCharacters a name holding a carriage return or one of ! ( / ; < ^ - is
// refused with message 26. 0, the buffer unchanged, when the dialog cannot be made.
int16_t AskForName(const PMString& prompt, bool anyCharacters, int32_t minimum, int32_t maximum, uint8_t* buffer,
                   int32_t bufferSize);

// The request of the dialog that is open (one at a time).
struct GetNameRequest {
    PMString prompt;
    uint8_t* buffer = nullptr;
    int32_t bufferSize = 0;
    bool anyCharacters = true;
    int32_t minimum = 1;
    int32_t maximum = 255;
    int16_t result = 0;
};
