// PDF export at scale: a document of 1,000 pages, each with a composed text frame (a story of its own), a filled
// frame and a stroked frame, exported to PDF, against the same pages drawn with raw cairo calls from the same
// glyph runs (the limit of this drawing stack: no layout walk, no hooks, no finishing pass). Reports pages per
// second of both, their ratio (export_ratio: ours over raw cairo; the goal is 0.7 or more) and both file sizes.
// The stories are composed before either is timed.
//
//   build/bin/veldspinner_bench --benchmark_filter=Export
//   VELDSPINNER_BENCH_QUICK=1 build/bin/veldspinner_bench --benchmark_filter=Export   (20 pages)
#include <benchmark/benchmark.h>

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <chrono>
#include <filesystem>
#include <map>
#include <string>

#include "bench/BenchSupport.h"
#include "host/doc/IDocFileHandler.h"
#include "host/doc/IGraphicAttributes.h"
#include "host/doc/IPageList.h"
#include "host/doc/ISpreadList.h"
#include "host/doc/LayoutCmdUtils.h"
#include "host/doc/TransformUtils.h"
#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"
#include "host/output/DocumentExport.h"
#include "host/output/OutputFiles.h"
#include "host/output/Renderer.h"
#include "host/text/ITextModel.h"
#include "host/text/TextCmdUtils.h"
#include "host/text/TextComposer.h"

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

struct BenchPage {
    PMRect filled, stroked, text;
    std::vector<ComposedLine> lines;
};

cairo_status_t Collect(void* closure, const unsigned char* data, unsigned int length)
{
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

// The same pages with raw cairo calls: rectangles and the composer's glyph runs, one FreeType face per font.
std::string DrawRaw(const std::vector<BenchPage>& pages, double width, double height)
{
    std::string bytes;
    cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(Collect, &bytes, width, height);
    cairo_t* cr = cairo_create(surface);
    FT_Library library = nullptr;
    FT_Init_FreeType(&library);
    std::map<std::string, std::pair<FT_Face, cairo_font_face_t*>> faces;
    std::vector<cairo_glyph_t> glyphs;
    for (const BenchPage& page : pages) {
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        cairo_set_source_rgb(cr, 0.8, 0.9, 1);
        cairo_rectangle(cr, page.filled.left, page.filled.top, page.filled.Width(), page.filled.Height());
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_set_line_width(cr, 1);
        cairo_rectangle(cr, page.stroked.left, page.stroked.top, page.stroked.Width(), page.stroked.Height());
        cairo_stroke(cr);
        for (const ComposedLine& line : page.lines)
            for (const ComposedGlyphRun& run : line.runs) {
                auto& face = faces[run.font.fontFile];
                if (!face.second) {
                    FT_New_Face(library, run.font.fontFile.c_str(), run.font.faceIndex, &face.first);
                    face.second = cairo_ft_font_face_create_for_ft_face(face.first, 0);
                }
                glyphs.resize(run.glyphs.size());
                double x = page.text.left + run.frameOrigin.x;
                for (size_t i = 0; i < glyphs.size(); ++i) {
                    glyphs[i] = {run.glyphs[i], x + run.xOffsets[i], page.text.top + run.frameOrigin.y + run.yOffsets[i]};
                    x += run.xAdvances[i];
                }
                cairo_set_font_face(cr, face.second);
                cairo_set_font_size(cr, run.pointSize);
                cairo_show_glyphs(cr, glyphs.data(), static_cast<int>(glyphs.size()));
            }
        cairo_show_page(cr);
    }
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    cairo_surface_destroy(surface);
    for (auto& [file, face] : faces) cairo_font_face_destroy(face.second);
    // cairo keeps the faces in its caches; the library stays with them for the rest of the run.
    return bytes;
}

void BM_ExportPDFAgainstRawCairo(benchmark::State& state)
{
    BenchHost host;
    InterfacePtr<IApplication> application(GetExecutionContextSession()->QueryApplication());
    InterfacePtr<IDocFileHandler> files(application, IID_IDOCFILEHANDLER);
    const int32_t pageCount = static_cast<int32_t>(BenchSize(1000, 20));
    DocumentSetup setup;
    setup.pageCount = pageCount;
    setup.withMaster = false;
    UIDRef document;
    if (files->NewDocument(setup, document, false) != kSuccess) return FailBench(state, "new document");
    InterfacePtr<IPageList> pageList(document, IID_IPAGELIST);
    IDataBase* db = document.GetDataBase();
    std::vector<BenchPage> pages(static_cast<size_t>(pageCount));
    for (int32_t p = 0; p < pageCount; ++p) {
        const UIDRef page(db, pageList->GetNthPageUID(p));
        BenchPage& bench = pages[static_cast<size_t>(p)];
        bench = {{36, 36, 576, 300}, {36, 320, 576, 420}, {36, 440, 576, 756}, {}};
        UIDRef filled, stroked, text, story;
        LayoutCmdUtils::NewPageItem(page, bench.filled, IGraphicFrameData::FrameType::kGraphicFrame, &filled);
        LayoutCmdUtils::NewPageItem(page, bench.stroked, IGraphicFrameData::FrameType::kGraphicFrame, &stroked);
        LayoutCmdUtils::NewPageItem(page, bench.text, IGraphicFrameData::FrameType::kTextFrame, &text);
        if (!filled.IsValid() || !text.IsValid()) return FailBench(state, "new page items");
        InterfacePtr<IGraphicAttributes> look(filled, IID_IGRAPHICATTRIBUTES);
        InterfacePtr<ISwatchList> swatches(document, IID_ISWATCHLIST);
        look->SetFillSwatch(swatches->GetBlackSwatchUID());
        look->SetFillTint(20);
        const std::string words = "Record " + std::to_string(p + 1) +
                                  ": Dear reader, this page greets you by name and carries an offer of its own. ";
        TextCmdUtils::NewStory(document, PMString((words + words + words).c_str()), &story);
        InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
        TextCmdUtils::ApplyParagraphAttributes(story, 0, model->TotalLength(),
                                               {{kTextAttrFontFamily, PMString("DejaVu Sans")},
                                                {kTextAttrPointSize, PMString("14")}});
        TextCmdUtils::ThreadFrames(story, {text.GetUID()});
        bench.lines = TextComposer::GetLines(text);  // composed now, before anything is timed
        if (bench.lines.empty()) return FailBench(state, "composition");
    }
    const std::filesystem::path path = BenchFolder() / "export-bench.pdf";
    for (auto _ : state) {
        auto start = Clock::now();
        ExportReport report;
        if (ExportPDF(document, {}, path.string(), {}, &report) != kSuccess) return FailBench(state, "export: " + report.message);
        const double ours = SecondsSince(start);
        start = Clock::now();
        const std::string rawPdf = DrawRaw(pages, 612, 792);
        const double raw = SecondsSince(start);
        // The finishing pass alone (document information, metadata, rewriting), over the raw file.
        start = Clock::now();
        std::string finished, problem;
        PdfFinishing finishing;
        finishing.title = "bench";
        if (!FinishPdf(rawPdf, finishing, finished, problem)) return FailBench(state, "finishing: " + problem);
        state.counters["finish_ms"] = SecondsSince(start) * 1000;
        state.counters["pages"] = pageCount;
        state.counters["export_pages_per_s"] = pageCount / ours;
        state.counters["raw_pages_per_s"] = pageCount / raw;
        state.counters["export_ratio"] = raw / ours;
        state.counters["export_MB"] = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
        state.counters["raw_MB"] = static_cast<double>(rawPdf.size()) / 1e6;
    }
    files->Close(document);
    std::filesystem::remove(path);
}
BENCHMARK(BM_ExportPDFAgainstRawCairo)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
