// How the PDF tools and the output driver's post-processing write a changed PDF file: the whole document goes
// to a new file of a unique name beside the target (the file layer's ReplacementFile), which is then renamed over
// the target in one step. The target is the output path, or the input path when the output path is empty (the
// input is replaced). A failure at any step answers the caller's status, removes the temporary file and leaves
// the target, and the input, as they were.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/pdfkit/PdfKitTypes.h"

class PdfDocument;

// The tools hold a path and its temporary name in buffers of this many bytes (with the terminating zero).
constexpr size_t kToolPathBufferSize = 2048;

// A path as the tools use it: normalised by the host's file object.
std::string NormalisedToolPath(std::string_view utf8Path);
// Whether the path fits the tools' path buffers with room for a suffix; longer paths are refused as files that
// cannot be opened or created.
bool FitsToolPathBuffer(const std::string& path);

struct ResultFileStatuses {
    int16_t cannotCreate;  // the temporary file cannot be created (also: the target path cannot be used)
    int16_t cannotWrite;   // the document cannot be written, or the temporary file cannot replace the target
};

// Writes the document as the result of a tool. A document that holds nothing is not written (0).
int16_t WriteResultFile(PdfDocument& document, const std::string& outputPath, const std::string& inputPath,
                        ResultFileStatuses statuses, const PdfWriteOptions& options);

// The producer entry of the scripting plug-in's tools, and a document marked with it.
constexpr const char* kImposerProducer = "QVR Imposer";
void SetImposerProducer(PdfDocument& document);

// The write options of a tool's output: compressed unless the tool's no-compression flag is set.
PdfWriteOptions ToolWriteOptions(int32_t noCompression);
