// Reading the answers of HTTP data sources: a JSON object whose optional member "data" (a string) carries the
// records' text and whose optional member "error" (an object with an integer "code" and a string "message")
// carries a failure. Other members are ignored; of a member named twice the first counts.
//
// The answer is outside input of any shape. It is read by RapidJSON's iterative parser (no recursion, so deep
// nesting cannot exhaust the stack) through a reader that stops at a nesting depth of kJSONMaxDepth ("Parsing
// was terminated"), and only the members above are looked at, each checked for its type.
//
// Results:
//   parse error                      -10047, "JSON ERROR: <code> - <parser text> - offset <n>, data: <answer
//                                    from the offset>"
//   not an object; "error" not an object (nor null); "code" not an integer of 32 bits (nor null); "data" not a
//   string (nor null)                -10047, "JSON ERROR: <what is wrong>, data: <answer>"
//   "error"."code" 0                 0
//   "error"."code" -1, -2            -10009, -10012
//   "error"."code" -3 to -99         -10050
//   any other "error"."code"         -10050 with the whole answer as the error text: an error is a failure
//   neither member                   0 and no data
// "data" becomes the data text whatever the result. When the error has a code other than 0 and a non-empty
// message, an error alert shows the message followed by " [code]" (when alerts are asked for). Excerpts of the
// answer in error texts are cut at kJSONErrorExcerptMax bytes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/foundation/MemoryLayer.h"

constexpr int32_t kJSONMaxDepth = 512;
constexpr size_t kJSONErrorExcerptMax = 1024;

// RapidJSON's parse error texts by code ("Unknown JSON error" for a code it does not have).
const char* JSONParseErrorText(int32_t code);

// What an answer says, read without the memory service.
struct JSONRPCReading {
    int16_t result = 0;
    bool hasData = false;
    std::string data;
    bool hasErrorText = false;
    std::string errorText;
    // The alert's text ("message [code]"), empty when there is none.
    std::string alertText;
};
JSONRPCReading ReadJSONRPCAnswer(std::string_view answer);

// The answer as the requests return it: with raw set, the whole answer is the data text and the result is 0;
// otherwise ReadJSONRPCAnswer, the alert shown when showAlert is set, and the texts as new memory-service
// blocks (a text whose block cannot be made is dropped and its length is 0). Every output may be null.
int16_t ParseJSONRPCResponse(std::string_view answer, bool raw, bool showAlert, Ptr* data, int32_t* dataLength,
                             Ptr* errorText, int32_t* errorLength);
