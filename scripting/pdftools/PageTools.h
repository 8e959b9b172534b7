// The two page tools: joining PDF files and deleting pages of a PDF file. Both write their result through a
// temporary file (PdfResultFile.h); an empty output path replaces the (first) input file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class PdfToolProgress;

// Joins the second file after the first. The out counts, when given, receive the pages of the first file, of
// the second and of the result.
int16_t QVRConcatenatePDFFiles(const std::string& firstPath, const std::string& secondPath, int32_t dpartMode,
                               int32_t noCompression, const std::string& outputPath, int32_t* firstPages = nullptr,
                               int32_t* secondPages = nullptr, int32_t* resultPages = nullptr);

// The same for any number of files (at least two), in order: every file after the first answers the second
// file's statuses. The document-part mode is resolved from the first file. `pages` receives each file's count.
int16_t ConcatenatePDFFiles(const std::vector<std::string>& paths, int32_t dpartMode, int32_t noCompression,
                            const std::string& outputPath, std::vector<int32_t>* pages = nullptr,
                            int32_t* resultPages = nullptr);

// Deletes the pages of the range (PageRange.h); the range text is rewritten in place by its normalisation.
// With `alert` set, range errors and pages that do not exist are shown as error alerts. The out counts receive
// the pages before and after the deletion.
int16_t QVRDeletePDFFilePages(const std::string& path, std::string& pageRange, int32_t dpartMode,
                              int32_t noCompression, int32_t alert, const std::string& outputPath,
                              int32_t* pagesBefore = nullptr, int32_t* pagesAfter = nullptr);
