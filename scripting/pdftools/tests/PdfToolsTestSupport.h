// What the PDF tools' tests share: template JSON made from a list of cells, template PDFs with that JSON
// embedded, and a sheet visitor that records where each page went.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/pdfkit/tests/support/PdfTestFiles.h"
#include "scripting/pdftools/PdfToolProgress.h"
#include "scripting/pdftools/SheetWalk.h"

// A cell of a template page, in top-down points.
struct TestCell {
    int32_t sequence = 1;
    double left = 0, top = 0, right = 100, bottom = 100;
    int32_t rotation = 0;
    std::string previewName;
};

// Template JSON with one page object per list of cells, every page `width` by `height`, and the given rows and
// columns recorded.
std::string TemplateJson(const std::vector<std::vector<TestCell>>& pages, double width = 600, double height = 400,
                         int32_t rows = 1, int32_t columns = 1);

// A row of n cells of w by h, sequences first, first + 1 ..., left to right.
std::vector<TestCell> CellRow(int32_t n, int32_t first = 1, double w = 100, double h = 100);

// A template PDF: one page per template page (labelled "Sheet-1" ...), the JSON embedded as QVRIMPOSITION.
TestPdf TemplatePdf(const std::string& json, int32_t pdfPages, double width = 600, double height = 400);

// The walk's placements: for each sheet side (in output order), the source page (from 0) in each cell, -1 when
// the cell stayed empty.
class RecordingVisitor final : public SheetVisitor {
public:
    explicit RecordingVisitor(const std::vector<int32_t>& cellsPerPage) : fCellsPerPage(cellsPerPage) {}
    int16_t BeginSheet(int32_t templatePage) override;
    int16_t PlaceCell(int32_t templatePage, int32_t cell, int32_t sourcePage, double creep) override;
    int16_t EndSheet(int32_t templatePage) override;

    std::vector<std::vector<int32_t>> sides;
    std::vector<std::vector<double>> creeps;

private:
    std::vector<int32_t> fCellsPerPage;
};

// The text of the file at the path, empty when there is none.
std::string FileBytes(const std::string& path);

// The PDF at the path written again with its streams uncompressed, so that tests can look for content in it.
std::string UncompressedBytes(const std::string& path);

// Every progress update a tool shows, in order.
class ProgressLog final : public PdfToolProgress {
public:
    void Update(const std::string& text, int32_t percent) override { updates.emplace_back(text, percent); }
    std::vector<std::pair<std::string, int32_t>> updates;
};
