// Putting a named embedded file into a PDF file, as the scripting plug-in's PDF tools and the output driver's
// post-processing both do (the driver keeps its VDP info record in every job file this way). Every embedded
// file of that name is replaced by one, and the document goes to the output path, or over the input file when
// that is empty, through a new file renamed over the target (PdfResultFile.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The answers of each caller, by failure.
struct EmbeddedFileStatuses {
    int16_t noMemory;      // the document cannot be held
    int16_t cannotOpen;    // the PDF cannot be opened
    int16_t cannotDelete;  // an embedded file of the name cannot be removed
    int16_t tooMany;       // 1,000 or more embedded files carry the name
    int16_t cannotAttach;  // the new embedded file cannot be added
    int16_t cannotCreate;  // the output cannot be created (or its path used)
    int16_t cannotWrite;   // the output cannot be written or put in place
};

// 0, or the caller's status of the failure. The data is stored deflated with `compress`; a non-empty producer
// becomes the document's producer entry.
int16_t ReplaceEmbeddedFileData(const std::string& path, std::string_view name, std::string_view data, bool compress,
                                const std::string& outputPath, const std::string& producer,
                                const EmbeddedFileStatuses& statuses);
