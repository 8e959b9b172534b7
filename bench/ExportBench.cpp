// PDF export at scale: a document of 1,000 pages, each with a composed text frame (a story of its own), a filled
// frame, a stroked frame, a placed PNG picture and a placed PDF page, exported to PDF, against the same pages drawn
// with raw cairo calls from the same glyph runs, the same decoded picture and the same PDF page drawn once by
// poppler into a recording (the limit of this drawing stack: no layout walk, no hooks, no finishing pass). Reports
// pages per second of both, their ratio (export_ratio: ours over raw cairo; the goal is 0.7 or more), both file
// sizes and how many pictures each file holds (the picture placed on every page is stored once). The stories are
// composed before either is timed. Both drawings run once untimed and then five times in turn (once each in
// quick mode); the fastest time of each is compared, and first_round_ratio gives the untimed round's ratio.
//
//   build/bin/veldspinner_bench --benchmark_filter=Export
//   VELDSPINNER_BENCH_QUICK=1 build/bin/veldspinner_bench --benchmark_filter=Export   (20 pages)
#include <benchmark/benchmark.h>

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <ft2build.h>
#include <poppler.h>
#include FT_FREETYPE_H

#include <algorithm>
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
#include "host/output/place/PlaceUtils.h"
#include "host/output/tests/support/PdfFacts.h"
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

constexpr PMRect kPictureFrame{36, 600, 136, 700};
constexpr PMRect kPdfPageFrame{200, 600, 300, 700};

// The picture (a 200 by 200 pixel gradient) and the one-page PDF that every page places.
void MakePlacedFiles(const std::string& png, const std::string& pdf)
{
    cairo_surface_t* picture = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 200, 200);
    cairo_t* cr = cairo_create(picture);
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, 0, 200, 200);
    cairo_pattern_add_color_stop_rgb(gradient, 0, 0.1, 0.3, 0.8);
    cairo_pattern_add_color_stop_rgb(gradient, 1, 0.9, 0.8, 0.2);
    cairo_set_source(cr, gradient);
    cairo_paint(cr);
    cairo_pattern_destroy(gradient);
    cairo_destroy(cr);
    cairo_surface_write_to_png(picture, png.c_str());
    cairo_surface_destroy(picture);
    cairo_surface_t* page = cairo_pdf_surface_create(pdf.c_str(), 100, 100);
    cr = cairo_create(page);
    cairo_set_source_rgb(cr, 0.7, 0.1, 0.1);
    cairo_arc(cr, 50, 50, 40, 0, 6.283);
    cairo_fill(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(page);
}

cairo_status_t Collect(void* closure, const unsigned char* data, unsigned int length)
{
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

// The same pages with raw cairo calls: rectangles and the composer's glyph runs, one FreeType face per font.
std::string DrawRaw(const std::vector<BenchPage>& pages, double width, double height, const std::string& png,
                    const std::string& pdf)
{
    // The picture decoded once and the PDF page drawn once by poppler, both painted on every page.
    cairo_surface_t* picture = cairo_image_surface_create_from_png(png.c_str());
    const std::string uri = "file://" + pdf;
    PopplerDocument* placed = poppler_document_new_from_file(uri.c_str(), nullptr, nullptr);
    cairo_surface_t* placedPage = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr);
    if (placed) {
        cairo_t* rec = cairo_create(placedPage);
        PopplerPage* first = poppler_document_get_page(placed, 0);
        if (first) poppler_page_render_for_printing(first, rec);
        if (first) g_object_unref(first);
        cairo_destroy(rec);
        g_object_unref(placed);
    }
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
        cairo_save(cr);
        cairo_translate(cr, kPictureFrame.left, kPictureFrame.top);
        cairo_scale(cr, kPictureFrame.Width() / 200, kPictureFrame.Height() / 200);
        cairo_set_source_surface(cr, picture, 0, 0);
        cairo_paint(cr);
        cairo_restore(cr);
        cairo_save(cr);
        cairo_rectangle(cr, kPdfPageFrame.left, kPdfPageFrame.top, kPdfPageFrame.Width(), kPdfPageFrame.Height());
        cairo_clip(cr);
        cairo_set_source_surface(cr, placedPage, kPdfPageFrame.left, kPdfPageFrame.top);
        cairo_paint(cr);
        cairo_restore(cr);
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
    cairo_surface_destroy(picture);
    cairo_surface_destroy(placedPage);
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
    const std::string png = (BenchFolder() / "export-bench.png").string();
    const std::string placedPdf = (BenchFolder() / "export-bench-placed.pdf").string();
    MakePlacedFiles(png, placedPdf);
    std::vector<UIDRef> pictureFrames, pdfFrames;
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
        UIDRef pictureFrame, pdfFrame;
        LayoutCmdUtils::NewPageItem(page, kPictureFrame, IGraphicFrameData::FrameType::kGraphicFrame, &pictureFrame);
        LayoutCmdUtils::NewPageItem(page, kPdfPageFrame, IGraphicFrameData::FrameType::kGraphicFrame, &pdfFrame);
        pictureFrames.push_back(pictureFrame);
        pdfFrames.push_back(pdfFrame);
    }
    // Every page places the same picture and the same PDF page (the place gun stays loaded).
    const std::pair<const std::string*, std::vector<UIDRef>*> placings[] = {{&png, &pictureFrames}, {&placedPdf, &pdfFrames}};
    for (const auto& [file, frames] : placings) {
        std::string message;
        if (PlaceUtils::ImportIntoPlaceGun(db, *file, 0, 0, &message) != kSuccess) return FailBench(state, "place: " + message);
        for (const UIDRef& frame : *frames) {
            UIDRef content;
            if (PlaceUtils::PlaceLoadedItemIntoFrame(frame, &content) != kSuccess) return FailBench(state, "place into frame");
        }
        PlaceUtils::ClearPlaceGun(db);
    }
    UIDList pictures(db);
    for (const UIDRef& frame : pictureFrames) pictures.Append(frame.GetUID());
    PlaceUtils::FitContent(PlaceUtils::FitOperation::kContentProportionally, pictures);
    const std::filesystem::path path = BenchFolder() / "export-bench.pdf";
    // One round runs both drawings, ours first. The first round is not compared (the libraries load their code
    // and tables and the heap grows in it, which a long export pays once); then the fastest of the timed rounds
    // of each counts, which keeps the other work of a busy machine out of the comparison as far as it can be.
    const int rounds = BenchQuick() ? 1 : 5;
    for (auto _ : state) {
        double ours = 0, raw = 0, firstOurs = 0, firstRaw = 0;
        ExportReport report;
        std::string rawPdf;
        for (int round = 0; round <= rounds; ++round) {
            auto start = Clock::now();
            report = {};
            if (ExportPDF(document, {}, path.string(), {}, &report) != kSuccess) return FailBench(state, "export: " + report.message);
            const double oursNow = SecondsSince(start);
            start = Clock::now();
            rawPdf = DrawRaw(pages, 612, 792, png, placedPdf);
            const double rawNow = SecondsSince(start);
            if (round == 0) {
                firstOurs = oursNow;
                firstRaw = rawNow;
            } else {
                ours = round == 1 ? oursNow : std::min(ours, oursNow);
                raw = round == 1 ? rawNow : std::min(raw, rawNow);
            }
        }
        // The finishing pass alone (document information, metadata, rewriting), over the raw file.
        auto start = Clock::now();
        std::string finished, problem;
        PdfFinishing finishing;
        finishing.title = "bench";
        if (!FinishPdf(rawPdf, finishing, finished, problem)) return FailBench(state, "finishing: " + problem);
        state.counters["finish_ms"] = SecondsSince(start) * 1000;
        state.counters["pages"] = pageCount;
        state.counters["export_pages_per_s"] = pageCount / ours;
        state.counters["raw_pages_per_s"] = pageCount / raw;
        state.counters["export_ratio"] = raw / ours;
        state.counters["first_round_ratio"] = firstRaw / firstOurs;
        state.counters["export_MB"] = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
        state.counters["raw_MB"] = static_cast<double>(rawPdf.size()) / 1e6;
        if (!report.warnings.empty()) return FailBench(state, "placed content left out: " + report.warnings.front());
        const PdfFacts facts = ReadPdfFacts(path.string());
        state.counters["export_images"] = facts.distinctImages;
        state.counters["export_forms"] = facts.distinctForms;
    }
    files->Close(document);
    std::filesystem::remove(path);
}
BENCHMARK(BM_ExportPDFAgainstRawCairo)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
