// Whether an operation that asks a person before it goes on asks, or takes its caller's Yes. A tool's command is
// the person's Yes by being run: the operation asks no question and goes on as the Yes would.
#pragma once

#include <cstdint>

enum class Confirmation : uint8_t {
    kAsk,    // the question is put (a menu's road; a script's request, whose scripted mode answers the default)
    kGiven,  // the caller said Yes in advance: no question is put
};
