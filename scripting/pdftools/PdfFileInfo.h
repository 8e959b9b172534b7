// Page information of a PDF file as JSON, and its page count.
//
// The JSON (no white space; integers as integers, reals in their shortest form with ".0" for whole numbers):
//   {"version":1,"pageCount":N,"pageInfo":[{"page":1,"artBox":{...},"trimBox":{...},"bleedBox":{...},
//    "cropBox":{...},"mediaBox":{...}}, ...]}
// with each box only when the page defines it, as {"left":x1,"right":x2,"bottom":y1,"top":y2}, turned into the
// page's displayed orientation.
#pragma once

#include <cstdint>
#include <string>

class PdfDocument;

// Describes page `page` of the file, or every page when it is 0. -6664 (and no text) for a page the file does
// not have or whose media box cannot be read.
int16_t GetPDFFileInfo(const std::string& path, int32_t page, std::string& json);
int16_t WritePDFPageInfoJSON(PdfDocument& document, int32_t page, std::string& json);
int16_t GetPDFPageCount(const std::string& path, int32_t& pageCount);
