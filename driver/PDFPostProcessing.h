// What happens to a finished PDF job file before it counts as written: omitted pages taken out, one file per page
// set, and the VDP info record that every job file carries as the embedded file "QVRVDPINFO".
//
// Every edit reads the exported file, builds the new document in memory and writes it through a new file that is
// renamed over the target, so a target holds its old bytes or the complete new file, never a part, and a failure
// answers a failure (the exported file stays where it was).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "driver/PDFJobExportValues.h"

// The name of the embedded VDP info record.
constexpr const char* kVDPInfoName = "QVRVDPINFO";

// The answers of EmbedDataInPDF.
constexpr int16_t kEmbedNoInstance = -400;
constexpr int16_t kEmbedCannotOpen = -402;
constexpr int16_t kEmbedCannotCreateOutput = -403;
constexpr int16_t kEmbedCannotWriteOutput = -404;
constexpr int16_t kEmbedCannotDelete = -405;
constexpr int16_t kEmbedCannotAttach = -406;
constexpr int16_t kEmbedTooManyOfName = -475;

// The VDP info record of the exported pages (compact JSON, no line end): how many pages one page set had in the
// document, how many page sets have a page in the file and how many of those lost pages. A page set is a run of
// consecutive entries with the same number; a run numbered -1 is never counted.
std::string VDPInfoRecordText(const std::vector<ExportedPageEntry>& pages, int32_t pagesPerPageSet);
// The record of the last export and the run's pages per page set.
void BuildVDPInfoJSON(std::string& text);

// Replaces every embedded file of the name by one holding the data and writes the PDF to the output path (empty:
// over the input). Shows nothing; 0 or one of the kEmbed codes.
int16_t EmbedDataInPDF(const std::string& path, std::string_view name, std::string_view data, bool compress,
                       const std::string& outputPath);
// Embeds the VDP info record of the last export into the file in place.
int16_t EmbedVDPInfo(const std::string& path);

// Writes the exported file to the final path without its omitted pages, with the producer and the VDP info
// record. 0, or -1 after an error alert.
int16_t RemoveOmittedPages(const std::string& exportedPath, const std::vector<ExportedPageEntry>& pages,
                           const std::string& finalPath);
// Splits the exported file into one file per page set (omitted pages left out, page sets whose pages were all
// omitted make no file), each with the producer and its VDP info record, into the run's output folder; each file
// is added to the files list, counted as written and registered with the main merge plug-in. 0, or -1 after one
// error alert at the end.
int16_t ExtractPageSetFiles(const std::string& exportedPath, const std::vector<ExportedPageEntry>& pages);
// The path of one extracted file: the run's output folder and the control-box text, or else the name the main
// merge plug-in builds from the page-set base and number.
std::string BuildExtractedFileName(int32_t pageSetBase, int32_t pageSetNumber, const std::string& controlBoxText);
