// Answers of HTTP data sources of any shape through the answer reader: it never stops the process, its result is
// one of the codes an answer can give, an unreadable answer always explains itself, and an error text never
// carries more of the answer than its excerpt limit allows.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "http/HTTPResultCodes.h"
#include "http/JSONRPCAnswer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view answer(reinterpret_cast<const char*>(data), size);
    const JSONRPCReading reading = ReadJSONRPCAnswer(answer);
    switch (reading.result) {
    case kHTTPResultOK:
    case kHTTPResultAnswerErrorMinus1:
    case kHTTPResultAnswerErrorMinus2:
    case kHTTPResultAnswerError:
        break;
    case kHTTPResultAnswerNotJSON:
        if (!reading.hasErrorText || reading.errorText.rfind("JSON ERROR: ", 0) != 0) std::abort();
        if (reading.hasData) std::abort();
        break;
    default:
        std::abort();
    }
    // "JSON ERROR: ", a reason of at most a few dozen bytes, and an excerpt with its "...".
    if (reading.errorText.size() > kJSONErrorExcerptMax + 200) std::abort();
    if (reading.hasData && reading.data.size() > size) std::abort();
    return 0;
}
