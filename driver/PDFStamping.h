// Text stamped onto a finished PDF file from a stamping JSON, for request 1295 of the driver's module service.
// The stamping itself is the suite's shared one (common/pdffiles/TextStamp.h) in the driver's reading: the
// default box of an "ftext-single" item runs from (72, 72) to (144, 144) with top 72, "rotation" is not read, a
// font that cannot be set leaves the font in use, and failures are alerted.
#pragma once

#include <cstdint>

// 0 done (also when "version" is missing or not 1: the file is then rewritten without text), -1 after an alert.
// An empty or null destination writes over the source, through a new file renamed over it; entries of the wrong
// type or on a page the file does not have are refused before anything is written.
int16_t QVRModifyPDFFile(const char* sourcePath, const char* json, const char* destinationPath);
