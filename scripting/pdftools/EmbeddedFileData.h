// Reading and writing a named embedded file of a PDF file, as the scripts and the other plug-ins of the suite
// do (the output driver keeps job data in its PDFs this way).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The content of the first embedded file of that name, decompressed; `data` is cleared first.
int16_t QVRGetPDFEmbeddedFileData(const std::string& path, std::string_view name, std::string& data);

// Replaces every embedded file of that name by one holding the data (deflated with `compress`), and writes the
// PDF to the output path, or over itself when that is empty.
int16_t QVRSetPDFEmbeddedFileData(const std::string& path, std::string_view name, std::string_view data,
                                  int32_t compress, const std::string& outputPath);
