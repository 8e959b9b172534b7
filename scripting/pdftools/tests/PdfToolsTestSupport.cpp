/*
 * Builds the inputs of the PDF tools' tests and reads back their results. Rows of cells become
 * template JSON, and that JSON is embedded in a PDF of labelled pages, so a tool can be run on a
 * template made wholly in code. The recording visitor keeps what a sheet walk reports: starting a
 * sheet adds a row, and each placement fills a cell of the newest row, so the start must come
 * first. The byte readers give tests the file as stored or with its streams uncompressed for text
 * searches.
 */
#include "scripting/pdftools/tests/PdfToolsTestSupport.h"

#include <sstream>

#include "platform/pdfkit/PdfDocument.h"

std::string TemplateJson(const std::vector<std::vector<TestCell>>& pages, double width, double height, int32_t rows,
                         int32_t columns)
{
    std::ostringstream out;
    // A new stream takes the global locale, which might write 0.5 as "0,5" or 1000 as "1,000" and
    // break the JSON. The classic locale prevents both.
    out.imbue(std::locale::classic());
    out << R"({"JSONID":"QVRImpositionTemplate","Version":1,"TimeStamp":"2026-01-01T00:00:00Z","PDFPreset":"Test",)"
        << R"("Description":"test template","PageCount":)" << pages.size()
        << R"(,"ImposeType":0,"Duplex":0,"Reverse":0,"Sequencing":0,"Pad":0,"Rows":)" << rows << R"(,"Columns":)"
        << columns << R"(,"Pages":[)";
    for (size_t p = 0; p < pages.size(); ++p) {
        if (p > 0) out << ',';
        out << R"({"PageName":"Side )" << p + 1 << R"(","PageWidth":)" << width << R"(,"PageHeight":)" << height
            << R"(,"ImpositionFrameCount":)" << pages[p].size() << R"(,"ImpositionFrames":[)";
        for (size_t c = 0; c < pages[p].size(); ++c) {
            const TestCell& cell = pages[p][c];
            if (c > 0) out << ',';
            // The name goes in as it stands, without escaping, so it must not hold quotes or
            // backslashes.
            out << R"({"previewName":")" << cell.previewName << R"(","sequence":)" << cell.sequence << R"(,"top":)"
                << cell.top << R"(,"left":)" << cell.left << R"(,"bottom":)" << cell.bottom << R"(,"right":)"
                << cell.right << R"(,"rotation":)" << cell.rotation << '}';
        }
        out << "]}";
    }
    out << "]}";
    return out.str();
}

std::vector<TestCell> CellRow(int32_t n, int32_t first, double w, double h)
{
    std::vector<TestCell> cells;
    for (int32_t i = 0; i < n; ++i) {
        TestCell cell;
        cell.sequence = first + i;
        // Neighbouring cells share an edge: with w = 100, cell 0 spans 0 to 100 and cell 1 spans
        // 100 to 200.
        cell.left = i * w;
        cell.right = (i + 1) * w;
        cell.top = 0;
        cell.bottom = h;
        cells.push_back(cell);
    }
    return cells;
}

TestPdf TemplatePdf(const std::string& json, int32_t pdfPages, double width, double height)
{
    TestPdf pdf = NumberedPdf(pdfPages, width, height);
    for (int32_t i = 0; i < pdfPages; ++i) {
        pdf.pages[static_cast<size_t>(i)].label = "Sheet-" + std::to_string(i + 1);
        pdf.pages[static_cast<size_t>(i)].labelX = 10;
        pdf.pages[static_cast<size_t>(i)].labelY = 10;
    }
    pdf.embeddedFiles = {{"QVRIMPOSITION", json}};
    return pdf;
}

int16_t RecordingVisitor::BeginSheet(int32_t templatePage)
{
    // Both lists grow together, so one index means the same side in each. The -1 marks an empty
    // cell, since 0 is a real source page.
    sides.emplace_back(static_cast<size_t>(fCellsPerPage[static_cast<size_t>(templatePage)]), -1);
    creeps.emplace_back(static_cast<size_t>(fCellsPerPage[static_cast<size_t>(templatePage)]), 0.0);
    return 0;
}

int16_t RecordingVisitor::PlaceCell(int32_t, int32_t cell, int32_t sourcePage, double creep)
{
    // The indexes are not checked: a sheet must have begun, and the cell must be below the count
    // given for its template page.
    sides.back()[static_cast<size_t>(cell)] = sourcePage;
    creeps.back()[static_cast<size_t>(cell)] = creep;
    return 0;
}

int16_t RecordingVisitor::EndSheet(int32_t) { return 0; }

std::string FileBytes(const std::string& path) { return ReadTestFile(path); }

std::string UncompressedBytes(const std::string& path)
{
    PdfDocument document;
    std::string bytes;
    // The document is written only if it opened. Either failure gives an empty string, so a search
    // for content finds nothing instead of seeing half a file.
    if (document.Open(path) != PdfKitStatus::kOk || document.WriteBuffer(bytes, UncompressedWrite()) != PdfKitStatus::kOk)
        bytes.clear();
    return bytes;
}
