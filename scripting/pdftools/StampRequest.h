// The text-stamping JSON as the PDF tools read it (the format and the reader are shared: common/pdffiles):
// the box of an "ftext-single" item defaults to (72, 72)-(144, 144) with top 144, and "rotation" turns it.
#pragma once

#include <cstdint>
#include <string_view>

#include "common/pdffiles/StampRequest.h"

// 0, or -6634 when the JSON is not JSON, not an object, or a member has the wrong type; -6631 out of memory.
int16_t ReadStampRequest(std::string_view json, StampRequest& request);
