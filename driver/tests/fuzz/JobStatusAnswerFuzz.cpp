// Fuzz target of what an outside job controller hands the driver: its response file and the status service's
// answer. Neither parser may fail on any text; a cancel is only ever read from a text that says "cancel"
// ("canceling" for the status answer), and an empty answer is always "no service".
//
// Input: the whole input is taken once as the response file's text and once as the status answer.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "driver/JobStatusReports.h"
#include "host/testing/FuzzHost.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > kMaxResponseFileSize) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    std::string error;
    const SessionResponse response = ParseSessionResponse(text, &error);
    if (response == SessionResponse::kCancel)
        FuzzHost::Require(text.find("sessioncommand") != std::string_view::npos &&
                              text.find("cancel") != std::string_view::npos,
                          "a cancel comes from a sessioncommand that says cancel");

    const StatusAnswer answer = ParseStatusAnswer(text);
    FuzzHost::Require((answer == StatusAnswer::kNone) == text.empty(), "only an empty answer means no service");
    if (answer == StatusAnswer::kCanceling)
        FuzzHost::Require(text.find("canceling") != std::string_view::npos, "a cancel says canceling");
    return 0;
}
