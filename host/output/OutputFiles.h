// The byte-level steps of the output files that the drawing library does not do: the PDF finishing pass
// (through qpdf), PostScript insertion points, TIFF encoding (through libtiff) and writing a file by
// temp-and-rename.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "host/output/OutputHooks.h"
#include "host/output/PdfFinishing.h"

// The PostScript with the text that `insert` answers for each position placed at it (see PSInsertPosition);
// an inserted text that does not end a line gets a line end.
std::string InsertPostScript(const std::string& postscript,
                             const std::function<std::string(PSInsertPosition, bool atEnd)>& insert);

// An RGB TIFF (deflate-compressed) of cairo's premultiplied ARGB32 pixels, which are opaque here.
bool EncodeTIFF(const unsigned char* pixels, int width, int height, int stride, double resolution, std::string& out);

// Writes the bytes to a temporary file beside the path and renames it over the path. On failure the reason, when
// given, receives the system's reason (a full disk, a read-only folder), empty when it gave none.
bool WriteWholeOutputFile(const std::string& path, const std::string& bytes, std::string* reason = nullptr);
