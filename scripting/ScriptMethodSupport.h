// What the handlers of the script methods share: the optional-parameter flag, script IDs from four letters, the
// integer value, and READ, which ends a handler with the host's error when a parameter cannot be read.
#pragma once

#include "host/script/ScriptProvider.h"

namespace scriptmethods {

constexpr ScriptRequestData::Presence kOptional = ScriptRequestData::Presence::kOptional;

constexpr ScriptID ID(const char (&letters)[5]) { return MakeScriptID(letters); }

inline ScriptData Integer(int32_t value) { return ScriptData::Integer(value); }

}  // namespace scriptmethods

#define READ(call)                                                                        \
    do {                                                                                  \
        if (const ErrorCode readError = (call); readError != kSuccess) return readError; \
    } while (false)
