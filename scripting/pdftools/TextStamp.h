// Text stamped onto the pages of a PDF file as a JSON request describes it (StampRequest.h). The result
// replaces the source file or goes to another file.
#pragma once

#include <cstdint>
#include <string>

class PdfToolProgress;

// -6634 (nothing written) when the JSON cannot be read or names a page the file does not have. Without
// "version" (-6635) or "text" (-6636), or with a version other than 1 (0), the file is written without text.
// A non-empty progress message is shown while the items are drawn.
int16_t QVRModifyPDFFile(const std::string& sourcePath, const std::string& json, const std::string& outputPath,
                         const std::string& progressMessage, int32_t noCompression,
                         PdfToolProgress* progress = nullptr);
