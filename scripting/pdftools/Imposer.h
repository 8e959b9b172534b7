// Imposition: the pages of a source PDF placed onto press sheets by a template (ImpositionTemplate.h), in the
// order the job's kind gives (ImpositionJob.h), with the template's layers behind and in front of them, and
// written as a new PDF. Each source page is stored once in the result, as a form that every cell showing it
// places; the sheet sides take the size and boxes of their template pages.
#pragma once

#include <cstdint>
#include <string>

#include "scripting/pdftools/ImpositionJob.h"

class PdfToolProgress;

// Imposes the source onto the template's sheets and writes the result to the output path (which must be
// given). The out counts receive the source's and the result's pages.
int16_t QVRImposePDFFile(const std::string& templatePath, const std::string& sourcePath,
                         const std::string& outputPath, const ImpositionOptions& options,
                         int32_t* sourcePages = nullptr, int32_t* outputPages = nullptr,
                         PdfToolProgress* progress = nullptr);
