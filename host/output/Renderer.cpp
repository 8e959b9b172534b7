#include "host/output/Renderer.h"

#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>
#include <string>
#include <tuple>

#include <sys/stat.h>

#include "host/doc/IDataBase.h"
#include "host/doc/IDocFileHandler.h"
#include "host/doc/IDocument.h"
#include "host/doc/IDocumentLayer.h"
#include "host/doc/IDocumentList.h"
#include "host/doc/IGraphicAttributes.h"
#include "host/doc/IGraphicFrameData.h"
#include "host/doc/IHierarchy.h"
#include "host/doc/IMasterOverride.h"
#include "host/doc/IPageItemVisibility.h"
#include "host/doc/IPageList.h"
#include "host/doc/ISpread.h"
#include "host/doc/ISwatch.h"
#include "host/doc/TransformUtils.h"
#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"
#include "host/output/CairoGraphicsPort.h"
#include "host/output/LayoutAdornments.h"
#include "host/output/TextAdornments.h"
#include "host/output/place/IPlacedContent.h"
#include "host/output/place/PlaceUtils.h"
#include "host/output/place/PlacedContentDrawing.h"
#include "host/text/ITableModel.h"
#include "host/text/ITextModel.h"
#include "host/text/TextComposer.h"
#include "host/text/TextOnPathUtils.h"
#include "host/text/TextUtils.h"

namespace {

// Forms are recorded within bounds that any spread fits in (cairo's PDF output loses memory on recordings
// without bounds).
const cairo_rectangle_t kFormExtents{-20000, -20000, 40000, 40000};

cairo_matrix_t ToCairo(const PMMatrix& m)
{
    cairo_matrix_t out;
    cairo_matrix_init(&out, m.a, m.b, m.c, m.d, m.tx, m.ty);
    return out;
}

void Transform(cairo_t* context, const PMMatrix& m)
{
    const cairo_matrix_t matrix = ToCairo(m);
    cairo_transform(context, &matrix);
}

// The spread's page in front of the spread coordinates of a page: the page's bounds there.
PMRect PageArea(const UIDRef& page) { return TransformUtils::GetSpreadBounds(page); }

}  // namespace

bool GetSwatchColor(IDataBase* db, UID swatch, double tint, RenderColor& color)
{
    if (!db || swatch == kInvalidUID) return false;
    InterfacePtr<ISwatch> data(db, swatch, IID_ISWATCH);
    if (!data) return false;
    RenderColor full;
    switch (data->GetKind()) {
    case ISwatch::Kind::kNone: return false;
    case ISwatch::Kind::kPaper: full = {1, 1, 1}; break;
    case ISwatch::Kind::kRegistration: full = {0, 0, 0}; break;
    case ISwatch::Kind::kProcess:
    case ISwatch::Kind::kSpot: {
        const std::vector<double> v = data->GetValues();
        auto at = [&v](size_t i) { return i < v.size() ? v[i] : 0.0; };
        switch (data->GetSpace()) {
        case ISwatch::Space::kCMYK: {
            // The plain conversion without a colour profile: each ink takes away its share of the light.
            const double c = at(0) / 100, m = at(1) / 100, y = at(2) / 100, k = at(3) / 100;
            full = {(1 - c) * (1 - k), (1 - m) * (1 - k), (1 - y) * (1 - k)};
            break;
        }
        case ISwatch::Space::kRGB: full = {at(0) / 255, at(1) / 255, at(2) / 255}; break;
        case ISwatch::Space::kGray: full = {1 - at(0) / 100, 1 - at(0) / 100, 1 - at(0) / 100}; break;
        }
        break;
    }
    }
    // A tint lightens the colour towards the paper.
    const double t = std::clamp(tint, 0.0, 100.0) / 100;
    auto clamp01 = [](double x) { return std::clamp(x, 0.0, 1.0); };
    color = {clamp01(1 - t * (1 - full.red)), clamp01(1 - t * (1 - full.green)), clamp01(1 - t * (1 - full.blue))};
    return true;
}

// A form group being drawn: its items, and the recording they are drawn into.
struct Renderer::Group {
    std::vector<UID> items;
    cairo_surface_t* recording = nullptr;
    cairo_t* context = nullptr;
    ~Group()
    {
        if (context) cairo_destroy(context);
        if (recording) cairo_surface_destroy(recording);
    }
};

namespace {

// The documents whose pages are being drawn now, the outermost first: a placed document that is one of them
// places itself (directly or through others) and is refused.
std::vector<IDataBase*> gDocumentsDrawn;

std::vector<IDataBase*>& DocumentsDrawn() { return gDocumentsDrawn; }

// The file of a document being drawn, as the file system knows it (device and inode), so that another spelling
// of its path or a link to it is the same file.
bool FileIdentity(const std::string& path, dev_t& device, ino_t& inode)
{
    struct stat info {};
    if (path.empty() || stat(path.c_str(), &info) != 0) return false;
    device = info.st_dev;
    inode = info.st_ino;
    return true;
}

// Marks a document as being drawn while a page of it is drawn.
class DrawingDocument {
public:
    explicit DrawingDocument(IDataBase* db) { DocumentsDrawn().push_back(db); }
    ~DrawingDocument() { DocumentsDrawn().pop_back(); }
    DrawingDocument(const DrawingDocument&) = delete;
    DrawingDocument& operator=(const DrawingDocument&) = delete;
};

bool IsBeingDrawn(const std::string& path)
{
    dev_t device = 0;
    ino_t inode = 0;
    if (!FileIdentity(path, device, inode)) return false;
    for (IDataBase* db : DocumentsDrawn()) {
        InterfacePtr<IDocument> document(db, db->GetRootUID(), IID_IDOCUMENT);
        dev_t openDevice = 0;
        ino_t openInode = 0;
        if (document && FileIdentity(document->GetFile().GetPath(), openDevice, openInode) && openDevice == device &&
            openInode == inode)
            return true;
    }
    return false;
}

// A page of a placed host document: the file opened without a window (or the document that is open already),
// its page drawn as a page is. Only a document opened here is closed here: one that was open stays open, and
// may be the very document whose page holds this one.
bool DrawPlacedDocumentPage(cairo_t* context, const std::string& path, int32_t pageIndex, std::string& error)
{
    if (IsBeingDrawn(path)) {
        error = "the document \"" + path + "\" places itself (directly or through the documents it places)";
        return false;
    }
    IDocFileHandler* files = GetDocFileHandler();
    if (!files) return false;
    ISession* session = GetExecutionContextSession();
    InterfacePtr<IApplication> application(session ? session->QueryApplication() : nullptr);
    InterfacePtr<IDocumentList> list(application, IID_IDOCUMENTLIST);
    const bool wasOpen = list && list->FindDoc(IDFile(path)) != nullptr;
    UIDRef document;
    if (files->OpenDocument(IDFile(path), document, false) != kSuccess) {
        error = files->GetErrorString();
        return false;
    }
    bool drawn = false;
    {
        InterfacePtr<IPageList> pages(document, IID_IPAGELIST);
        if (pages && pageIndex >= 0 && pageIndex < pages->GetPageCount()) {
            RenderOptions options;
            options.flags = kDrawFlagOutput;
            options.drawPaper = false;
            Renderer renderer(options);
            drawn = renderer.DrawPage(context, UIDRef(document.GetDataBase(), pages->GetNthPageUID(pageIndex)));
            if (!drawn) {
                error = "the page of the placed document \"" + path + "\" could not be drawn";
            } else if (!renderer.Problems().empty()) {
                // What the placed page could not draw is told with the outer page's problems.
                error = "in the placed document \"" + path + "\": " + renderer.Problems().front();
                drawn = false;
            }
        } else {
            error = "the placed document has no page " + std::to_string(pageIndex + 1);
        }
    }
    if (!wasOpen) files->Close(document);
    return drawn;
}

}  // namespace

struct Renderer::GlyphBuffer {
    std::vector<cairo_glyph_t> glyphs;
};

Renderer::Renderer(RenderOptions options) : fOptions(std::move(options)), fGlyphs(std::make_unique<GlyphBuffer>())
{
    PlacedContentDrawing::SetPlacedDocumentDrawer(DrawPlacedDocumentPage);
}

namespace {

// What a placed PDF page or EPS file shows and where it sits in the item: equal keys draw equal pictures. The
// numbers go into the key as their bytes (two numbers give the same bytes exactly when they are the same number).
std::string PlacedFormKey(const UIDRef& item, const UIDRef& content, const PlacedContentRecord& record)
{
    std::string key = record.path;
    key += '\n';
    auto add = [&key](double value) { key.append(reinterpret_cast<const char*>(&value), sizeof value); };
    add(static_cast<double>(record.kind));
    add(record.pageIndex);
    add(record.crop);
    add(record.transparentBackground);
    add(static_cast<double>(record.clipPath.size()));
    for (const double v : record.clipPath) add(v);
    const PMRect box = TransformUtils::GetInnerBounds(content);
    for (const double v : {box.left, box.top, box.right, box.bottom}) add(v);
    if (!(content == item)) {
        const PMRect frame = TransformUtils::GetInnerBounds(item);
        const PMMatrix m = TransformUtils::InnerToParentMatrix(content);
        for (const double v : {frame.left, frame.top, frame.right, frame.bottom, m.a, m.b, m.c, m.d, m.tx, m.ty})
            add(v);
    }
    return key;
}

}  // namespace

void Renderer::DrawPlaced(cairo_t* context, const UIDRef& item, const PMMatrix& toSpread)
{
    std::string message;
    PlacedContentDrawing::DrawResult result = PlacedContentDrawing::DrawResult::kNothingToDraw;
    const UIDRef content = PlaceUtils::GetPlacedContent(item);
    InterfacePtr<IPlacedContent> placed(content, IID_IPLACEDCONTENT);
    if (!placed) return;  // an empty frame
    // Content that is an item of its own inside the frame gets its own draw events, inside the frame's drawing.
    const bool ownItem = !(content == item);
    if (ownItem && SendEvent(kDrawItemEvent, context, content, fDrawingPage)) return;
    if (ownItem && SendEvent(kBeginShapeEvent, context, content, fDrawingPage)) {
        SendEvent(kEndShapeEvent, context, content, fDrawingPage);
        return;
    }
    Settle();
    const bool vector =
        placed && (placed->GetRecord().kind == PlacedKind::kPDF || placed->GetRecord().kind == PlacedKind::kEPS);
    if (vector) {
        // A placed PDF page or EPS file is drawn once into a recording that each later drawing of the same
        // content paints again: in a PDF file it is one form, however many pages show it.
        const std::string key = PlacedFormKey(item, content, placed->GetRecord());
        auto known = fPlacedForms.find(key);
        if (known == fPlacedForms.end()) {
            cairo_surface_t* recording = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &kFormExtents);
            cairo_t* recorder = cairo_create(recording);
            result = PlacedContentDrawing::DrawPlacedContent(recorder, item, content, PMMatrix{}, &message);
            cairo_destroy(recorder);
            if (result != PlacedContentDrawing::DrawResult::kDrawn) {
                cairo_surface_destroy(recording);
            } else {
                known = fPlacedForms.emplace(key, recording).first;
            }
        } else {
            result = PlacedContentDrawing::DrawResult::kDrawn;
        }
        if (known != fPlacedForms.end() && result == PlacedContentDrawing::DrawResult::kDrawn) {
            cairo_save(context);
            Transform(context, toSpread);
            cairo_set_source_surface(context, known->second, 0, 0);
            cairo_paint(context);
            cairo_restore(context);
        }
    } else {
        result = PlacedContentDrawing::DrawPlacedContent(context, item, content, toSpread, &message);
    }
    if (result == PlacedContentDrawing::DrawResult::kLinkMissing ||
        result == PlacedContentDrawing::DrawResult::kContentDamaged)
        fProblems.push_back(message);
    if (ownItem) SendEvent(kEndShapeEvent, context, content, fDrawingPage);
}

Renderer::~Renderer()
{
    for (auto& [items, form] : fForms) cairo_surface_destroy(form);
    for (auto& [file, face] : fFaces) cairo_font_face_destroy(face);
    for (auto& [key, form] : fPlacedForms) cairo_surface_destroy(form);
}

namespace {

// Each face keeps its own FreeType library, released with the face when cairo lets go of it (cairo may keep
// a face in its caches after the renderer is gone).
struct LoadedFace {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
};

void ReleaseFace(void* data)
{
    auto* loaded = static_cast<LoadedFace*>(data);
    FT_Done_Face(loaded->face);
    FT_Done_FreeType(loaded->library);
    delete loaded;
}

const cairo_user_data_key_t kFaceKey{};

// The faces loaded so far, kept beyond the renderer of one export: an output run exports one file after another
// with the same few fonts, and loading a face (reading and parsing its file) costs more than drawing a small
// job's text. A face is known by its file, its index in the file and the file's size and time of change, so that
// a font file replaced on disk is loaded again. The cache holds at most kKeptFaces faces and starts afresh past
// that; a renderer holds its own reference to each face it uses, so a face it draws with never goes under it.
class LoadedFaceCache {
public:
    ~LoadedFaceCache() { Clear(); }
    // A new reference to the face, loaded when it is not known; null when the file cannot be loaded.
    cairo_font_face_t* Get(const std::string& file, int32_t faceIndex)
    {
        struct stat info {};
        if (file.empty() || ::stat(file.c_str(), &info) != 0) return nullptr;
        const Key key{file, faceIndex, static_cast<int64_t>(info.st_size), static_cast<int64_t>(info.st_mtim.tv_sec),
                      static_cast<int64_t>(info.st_mtim.tv_nsec)};
        if (auto found = fFaces.find(key); found != fFaces.end()) return cairo_font_face_reference(found->second);
        cairo_font_face_t* made = Load(file, faceIndex);
        if (!made) return nullptr;  // not kept: a font that is not there now may be installed later
        if (fFaces.size() >= kKeptFaces) Clear();
        fFaces.emplace(key, made);
        return cairo_font_face_reference(made);
    }
    void Clear()
    {
        for (auto& [key, face] : fFaces) cairo_font_face_destroy(face);
        fFaces.clear();
    }

private:
    static constexpr size_t kKeptFaces = 64;
    using Key = std::tuple<std::string, int32_t, int64_t, int64_t, int64_t>;
    static cairo_font_face_t* Load(const std::string& file, int32_t faceIndex)
    {
        cairo_font_face_t* made = nullptr;
        auto* loaded = new LoadedFace;
        if (FT_Init_FreeType(&loaded->library) == 0 &&
            FT_New_Face(loaded->library, file.c_str(), faceIndex, &loaded->face) == 0) {
            made = cairo_ft_font_face_create_for_ft_face(loaded->face, 0);
            if (cairo_font_face_set_user_data(made, &kFaceKey, loaded, ReleaseFace) != CAIRO_STATUS_SUCCESS) {
                cairo_font_face_destroy(made);
                made = nullptr;
            }
        }
        if (!made) {
            if (loaded->face) FT_Done_Face(loaded->face);
            if (loaded->library) FT_Done_FreeType(loaded->library);
            delete loaded;
        }
        return made;
    }
    std::map<Key, cairo_font_face_t*> fFaces;
};

LoadedFaceCache& LoadedFaces()
{
    static LoadedFaceCache cache;
    return cache;
}

}  // namespace

cairo_font_face_t* LoadFontFace(const std::string& file, int32_t faceIndex)
{
    return LoadedFaces().Get(file, faceIndex);
}

void ForgetLoadedFontFaces() { LoadedFaces().Clear(); }

cairo_font_face_t* Renderer::FontFace(const std::string& file, int32_t faceIndex)
{
    if (fLastFaceFile && faceIndex == fLastFaceIndex && file == *fLastFaceFile) return fLastFace;
    auto remember = [this,
                     faceIndex](const std::pair<const std::pair<std::string, int32_t>, cairo_font_face_t*>& entry) {
        fLastFaceFile = &entry.first.first;  // map keys stay where they are while the map lives
        fLastFaceIndex = faceIndex;
        fLastFace = entry.second;
        return fLastFace;
    };
    const auto key = std::make_pair(file, faceIndex);
    if (auto found = fFaces.find(key); found != fFaces.end()) return remember(*found);
    // A file that cannot be loaded is not tried again by this renderer.
    return remember(*fFaces.emplace(key, LoadFontFace(file, faceIndex)).first);
}

bool Renderer::UseRunFont(cairo_t* context, IDataBase* db, const ComposedGlyphRun& run)
{
    if (run.glyphs.empty()) return false;
    cairo_font_face_t* face = FontFace(run.font.fontFile, run.font.faceIndex);
    if (!face) return false;
    RenderColor color;
    if (!GetSwatchColor(db, run.fillSwatch, 100, color)) {
        // No colour named, or a name without a swatch: the text is black; the swatch None draws nothing.
        if (run.fillSwatch != kInvalidUID) return false;
        color = {0, 0, 0};
    }
    cairo_set_font_face(context, face);
    cairo_matrix_t size;
    cairo_matrix_init(&size, run.pointSize * run.horizontalScale, 0, 0, run.pointSize, 0, 0);
    cairo_set_font_matrix(context, &size);
    cairo_set_source_rgb(context, color.red, color.green, color.blue);
    return true;
}

void Renderer::DrawGlyphRun(cairo_t* context, IDataBase* db, const ComposedGlyphRun& run)
{
    const size_t count = run.glyphs.size();
    if (!UseRunFont(context, db, run)) return;
    std::vector<cairo_glyph_t>& glyphs = fGlyphs->glyphs;
    glyphs.resize(count);
    double x = run.frameOrigin.x, y = run.frameOrigin.y;
    for (size_t i = 0; i < count; ++i) {
        glyphs[i].index = run.glyphs[i];
        glyphs[i].x = x + (i < run.xOffsets.size() ? run.xOffsets[i] : 0);
        glyphs[i].y = y + (i < run.yOffsets.size() ? run.yOffsets[i] : 0);
        x += i < run.xAdvances.size() ? run.xAdvances[i] : 0;
        y += i < run.yAdvances.size() ? run.yAdvances[i] : 0;
    }
    cairo_show_glyphs(context, glyphs.data(), static_cast<int>(count));
    // Underline below the baseline, strike-through at about half the x-height, each a twentieth of the size.
    const double thickness = run.pointSize / 20;
    auto rule = [&](double offset) {
        cairo_rectangle(context, run.frameOrigin.x, run.frameOrigin.y + offset - thickness / 2, run.width, thickness);
        cairo_fill(context);
    };
    if (run.underline) rule(run.pointSize / 10);
    if (run.strikethrough) rule(-run.pointSize * 0.3);
}

void Renderer::DrawText(cairo_t* context, const UIDRef& textFrame, const PMMatrix& toSpread)
{
    IDataBase* db = textFrame.GetDataBase();
    InterfacePtr<IGraphicFrameData> frame(textFrame, IID_IGRAPHICFRAMEDATA);
    const UID holder = frame ? frame->GetTextContentUID() : kInvalidUID;
    if (holder == kInvalidUID) return;
    if (fStoriesOf != db || fStoriesChange != db->GetChangeCount()) {
        fStoryOfHolder.clear();
        for (const UID story : TextUtils::GetStories(db)) {
            InterfacePtr<ITextModel> model(db, story, IID_ITEXTMODEL);
            if (!model) continue;
            for (const UID threaded : model->GetFrames()) fStoryOfHolder.emplace(threaded, story);
        }
        fStoriesOf = db;
        fStoriesChange = db->GetChangeCount();
    }
    const auto story = fStoryOfHolder.find(holder);
    if (story == fStoryOfHolder.end()) return;
    const StoryComposition* composition = TextComposer::GetComposition(UIDRef(db, story->second));
    if (!composition) return;
    for (const ComposedFrame& composed : composition->frames) {
        if (composed.frame != holder || composed.lines.empty()) continue;
        cairo_save(context);
        Transform(context, toSpread);
        for (const ComposedLine& line : composed.lines)
            for (const ComposedGlyphRun& run : line.runs) DrawGlyphRun(context, db, run);
        cairo_restore(context);
    }
    for (const TextUtils::AnchoredItem& anchored : TextUtils::GetAnchoredItems(UIDRef(db, story->second))) {
        if (db->GetClass(anchored.item) != kTableModelBoss) continue;
        TextComposer::ComposedTable layout;
        if (!TextComposer::GetTableLayout(UIDRef(db, anchored.item), layout) || layout.frame != holder) continue;
        cairo_save(context);
        Transform(context, toSpread);
        DrawTable(context, db, layout);
        cairo_restore(context);
    }
}

void Renderer::DrawTable(cairo_t* context, IDataBase* db, const TextComposer::ComposedTable& layout)
{
    InterfacePtr<ITableModel> table(db, layout.table, IID_ITABLEMODEL);
    if (!table || layout.rowEdges.empty()) return;
    Transform(context, layout.columnToFrame);
    cairo_translate(context, layout.left, layout.top);
    for (const TableCell& cell : table->GetGrid().cells) {
        const double left = layout.columnEdges[static_cast<size_t>(cell.column)];
        const double top = layout.rowEdges[static_cast<size_t>(cell.row)];
        const double right = layout.columnEdges[static_cast<size_t>(cell.column + cell.columnSpan)];
        const double bottom = layout.rowEdges[static_cast<size_t>(cell.row + cell.rowSpan)];
        // The table model keeps no strokes or fills of its own: each cell has a hairline black border.
        cairo_save(context);
        cairo_set_source_rgb(context, 0, 0, 0);
        cairo_set_line_width(context, 0.25);
        cairo_rectangle(context, left, top, right - left, bottom - top);
        cairo_stroke(context);
        cairo_restore(context);
        const StoryComposition* text = TextComposer::GetComposition(UIDRef(db, cell.story));
        if (!text) continue;
        cairo_save(context);
        cairo_translate(context, left, top);
        for (const ComposedFrame& composed : text->frames)
            if (composed.frame == layout.table)
                for (const ComposedLine& line : composed.lines)
                    for (const ComposedGlyphRun& run : line.runs) DrawGlyphRun(context, db, run);
        cairo_restore(context);
    }
}

void Renderer::DrawPathText(cairo_t* context, const UIDRef& spline, const PMMatrix& toSpread)
{
    const UIDRef story = TextOnPathUtils::GetPathStory(spline);
    const StoryComposition* composition = story.IsValid() ? TextComposer::GetComposition(story) : nullptr;
    if (!composition) return;
    Settle();
    const std::vector<PMPoint> path = TextOnPathUtils::GetPath(spline);
    IDataBase* db = spline.GetDataBase();
    cairo_save(context);
    Transform(context, toSpread);
    for (const ComposedFrame& composed : composition->frames) {
        for (const ComposedLine& line : composed.lines) {
            for (const ComposedGlyphRun& run : line.runs) {
                if (!UseRunFont(context, db, run)) continue;
                // x along the line is the distance along the path; each glyph turns with the path at its middle.
                double x = run.frameOrigin.x;
                for (size_t i = 0; i < run.glyphs.size(); ++i) {
                    const double advance = i < run.xAdvances.size() ? run.xAdvances[i] : 0;
                    PMPoint point;
                    double angle = 0;
                    if (TextOnPathUtils::PointOnPath(path, x + advance / 2, point, angle)) {
                        cairo_glyph_t glyph{run.glyphs[i],
                                            -advance / 2 + (i < run.xOffsets.size() ? run.xOffsets[i] : 0),
                                            run.frameOrigin.y + (i < run.yOffsets.size() ? run.yOffsets[i] : 0)};
                        cairo_save(context);
                        cairo_translate(context, point.x, point.y);
                        cairo_rotate(context, angle);
                        cairo_show_glyphs(context, &glyph, 1);
                        cairo_restore(context);
                    }
                    x += advance;
                }
            }
        }
    }
    cairo_restore(context);
}

bool Renderer::SendEvent(int32_t eventID, cairo_t* context, const UIDRef& item, int32_t pageIndex)
{
    DrawEventData data{item, fOptions.flags, context, pageIndex, fOptions.port};
    for (IDrwEvtHandler* handler : fOptions.drawHandlers) {
        cairo_save(context);
        const bool handled = handler->HandleEvent(eventID, data);
        cairo_restore(context);
        if (handled) return true;
    }
    return false;
}

bool Renderer::LayerShown(IDataBase* db, UID documentLayer) const
{
    if (fOnlyLayer != kInvalidUID && documentLayer != fOnlyLayer) return false;
    if (documentLayer == kInvalidUID) return true;
    InterfacePtr<IDocumentLayer> layer(db, documentLayer, IID_IDOCUMENTLAYER);
    if (!layer) return true;
    if (!layer->IsVisible()) return false;
    return !(fOptions.flags & kDrawFlagOutput) || layer->IsPrintable();
}

void Renderer::DrawSpline(cairo_t* context, const UIDRef& item)
{
    InterfacePtr<IGraphicAttributes> graphic(item, IID_IGRAPHICATTRIBUTES);
    if (!graphic) return;
    const PMRect bounds = TransformUtils::GetInnerBounds(item);
    const PMMatrix toSpread = TransformUtils::InnerToSpreadMatrix(item);
    IDataBase* db = item.GetDataBase();
    auto path = [&]() {
        cairo_save(context);
        Transform(context, toSpread);
        cairo_rectangle(context, bounds.left, bounds.top, bounds.Width(), bounds.Height());
    };
    RenderColor color;
    if (GetSwatchColor(db, graphic->GetFillSwatch(), graphic->GetFillTint(), color)) {
        Settle();
        path();
        cairo_set_source_rgb(context, color.red, color.green, color.blue);
        cairo_fill(context);
        cairo_restore(context);
    }
    // The frame's content lies over its fill and under its stroke.
    InterfacePtr<IGraphicFrameData> frame(item, IID_IGRAPHICFRAMEDATA);
    if (frame && frame->IsTextFrame()) {
        Settle();
        DrawText(context, item, toSpread);
    } else if (frame && frame->IsGraphicFrame()) DrawPlaced(context, item, toSpread);
    const double weight = graphic->GetStrokeWeight();
    if (weight > 0 && GetSwatchColor(db, graphic->GetStrokeSwatch(), graphic->GetStrokeTint(), color)) {
        Settle();
        path();
        cairo_set_source_rgb(context, color.red, color.green, color.blue);
        cairo_set_line_width(context, weight);
        const ClassID type = graphic->GetStrokeType();
        if (type == kDashedPathStrokerBoss) {
            const double dashes[] = {weight * 3, weight * 2};
            cairo_set_dash(context, dashes, 2, 0);
        } else if (type == kDottedPathStrokerBoss) {
            const double dots[] = {0, weight * 2};
            cairo_set_line_cap(context, CAIRO_LINE_CAP_ROUND);
            cairo_set_dash(context, dots, 2, 0);
        }
        cairo_stroke(context);
        cairo_restore(context);
    }
    // Text on the path lies over the stroke.
    DrawPathText(context, item, toSpread);
    if (fOptions.showAdornments) DrawTextAdornments(context, item, toSpread);
}

void Renderer::DrawTextAdornments(cairo_t* context, const UIDRef& item, const PMMatrix& toSpread)
{
    cairo_save(context);
    Transform(context, toSpread);
    {
        CairoGraphicsPort port(context,
                               [this](const std::string& file, int32_t index) { return FontFace(file, index); });
        TextAdornmentDrawing drawing;
        drawing.flags = kDrawFlagLayoutView;
        drawing.spreadArea = fSpreadArea;
        DrawItemTextAdornments(item, port, drawing);
    }
    cairo_restore(context);
}

void Renderer::DrawItem(cairo_t* context, const UIDRef& item, int32_t pageIndex)
{
    // Hidden items are left out, with everything under them.
    InterfacePtr<IPageItemVisibility> visibility(item, IID_IPAGEITEMVISIBILITY);
    if (visibility && visibility->IsHidden()) return;
    if (fOptions.flags & kDrawFlagOutput) {
        // Output leaves non-printing items out.
        InterfacePtr<IGraphicAttributes> graphic(item, IID_IGRAPHICATTRIBUTES);
        if (graphic && graphic->IsNonPrinting()) return;
    }
    if (SendEvent(kDrawItemEvent, context, item, pageIndex)) return;
    fDrawingPage = pageIndex;
    if (!SendEvent(kBeginShapeEvent, context, item, pageIndex)) {
        IDataBase* db = item.GetDataBase();
        const ClassID classID = db->GetClass(item.GetUID());
        if (classID == kGroupItemBoss) {
            InterfacePtr<IHierarchy> group(item, IID_IHIERARCHY);
            if (group)
                for (const UID child : group->GetChildren()) DrawItem(context, UIDRef(db, child), pageIndex);
        } else if (classID == kSplineItemBoss) {
            DrawSpline(context, item);
        } else if (PlacedContentDrawing::HasPlacedContent(item)) {
            DrawPlaced(context, item, TransformUtils::InnerToSpreadMatrix(item));
        }
        if (fOptions.showAdornments) {
            // The item's adornments in spread coordinates, which the context is in here, as the layout view draws
            // them.
            Settle();
            CairoGraphicsPort port(context,
                                   [this](const std::string& file, int32_t index) { return FontFace(file, index); });
            DrawPageItemAdornments(item, port, LayoutViewDrawing{});
        }
    }
    SendEvent(kEndShapeEvent, context, item, pageIndex);
}

void Renderer::CloseGroup(cairo_t* page, const FormDecision& decision)
{
    if (!fGroup) return;
    std::unique_ptr<Group> group = std::move(fGroup);
    cairo_surface_t* form = nullptr;
    auto known = fForms.find(group->items);
    if (decision.kind == FormDecisionKind::kReuseGroup && known != fForms.end()) {
        form = known->second;
        ++fFormsReused;
    } else {
        cairo_destroy(group->context);
        group->context = nullptr;
        form = cairo_surface_reference(group->recording);
        if (known != fForms.end()) {
            cairo_surface_destroy(known->second);
            known->second = form;
        } else {
            fForms.emplace(group->items, form);
        }
        ++fFormsWritten;
    }
    // One recording painted on many pages is written once, as one form.
    cairo_save(page);
    cairo_set_source_surface(page, form, 0, 0);
    cairo_paint(page);
    cairo_restore(page);
}

void Renderer::DecideItem(cairo_t* page, const UIDRef& item, int32_t pageIndex, cairo_t*& target)
{
    (void)pageIndex;
    FormDecision decision;
    fOptions.formProvider->DecideItem(item, decision);
    auto open = [this, page, &item]() {
        fGroup = std::make_unique<Group>();
        fGroup->recording = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &kFormExtents);
        fGroup->context = cairo_create(fGroup->recording);
        fGroup->items.push_back(item.GetUID());
        (void)page;
    };
    switch (decision.kind) {
    case FormDecisionKind::kStartGroup:
        CloseGroup(page, {FormDecisionKind::kEndGroupBefore, 0});
        open();
        break;
    case FormDecisionKind::kContinueGroup:
        if (fGroup) fGroup->items.push_back(item.GetUID());
        else open();
        break;
    case FormDecisionKind::kEndGroupWithItem:
        // The item belongs to the group: it is drawn into it first, then the group closes (DrawItems).
        if (fGroup) fGroup->items.push_back(item.GetUID());
        else open();
        break;
    case FormDecisionKind::kReuseGroup:
    case FormDecisionKind::kEndGroupBefore: CloseGroup(page, decision); break;
    case FormDecisionKind::kEndGroupAndStart:
        CloseGroup(page, decision);
        open();
        break;
    case FormDecisionKind::kNotHandled: break;
    }
    target = fGroup ? fGroup->context : page;
    if (decision.kind == FormDecisionKind::kEndGroupWithItem) {
        DrawItem(target, item, pageIndex);
        CloseGroup(page, decision);
        target = nullptr;  // drawn already
    }
}

void Renderer::DrawItems(cairo_t* context, IDataBase* db, const std::vector<UID>& items, int32_t pageIndex, bool forms)
{
    for (const UID uid : items) {
        const UIDRef item(db, uid);
        cairo_t* target = context;
        if (forms) DecideItem(context, item, pageIndex, target);
        if (target) DrawItem(target, item, pageIndex);
    }
}

void Renderer::DrawLayers(cairo_t* context, const UIDRef& spread, int32_t pageIndex, bool forms,
                          const std::vector<UID>* overridden)
{
    IDataBase* db = spread.GetDataBase();
    InterfacePtr<IHierarchy> tree(spread, IID_IHIERARCHY);
    InterfacePtr<ISpread> spreadData(spread, IID_ISPREAD);
    if (!tree || !spreadData) return;
    // The items of a master page are those that reach into it (only master items are filtered by page).
    UIDList onPage(db);
    if (overridden && pageIndex >= 0) spreadData->GetItemsOnPage(pageIndex, onPage);
    for (int32_t l = 1; l < tree->GetChildCount(); ++l) {
        const UID layerUID = tree->GetChildUID(l);
        InterfacePtr<ISpreadLayer> spreadLayer(db, layerUID, IID_ISPREADLAYER);
        if (!spreadLayer || !LayerShown(db, spreadLayer->GetDocumentLayerUID())) continue;
        InterfacePtr<IHierarchy> layer(db, layerUID, IID_IHIERARCHY);
        if (!layer) continue;
        std::vector<UID> items;
        for (const UID item : layer->GetChildren()) {
            if (overridden && std::find(overridden->begin(), overridden->end(), item) != overridden->end()) continue;
            // Master items are taken from their own page only; a document page shows every item of its
            // spread that reaches into it (the clip cuts them).
            if (overridden && !onPage.Contains(item)) continue;
            items.push_back(item);
        }
        DrawItems(context, db, items, pageIndex, forms);
    }
}

bool Renderer::DrawPage(cairo_t* context, const UIDRef& page, const PageMargins& margins)
{
    IDataBase* db = page.GetDataBase();
    if (!db || db->GetClass(page.GetUID()) != kPageBoss) return false;
    InterfacePtr<IHierarchy> pageTree(page, IID_IHIERARCHY);
    if (!pageTree) return false;
    const UIDRef spread(db, pageTree->GetSpreadUID());
    InterfacePtr<ISpread> spreadData(spread, IID_ISPREAD);
    if (!spreadData) return false;
    const int32_t pageIndex = spreadData->GetPageIndex(page.GetUID());
    const PMRect area = PageArea(page);
    const DrawingDocument drawing(db);

    cairo_save(context);
    cairo_rectangle(context, -margins.left, -margins.top, area.Width() + margins.left + margins.right,
                    area.Height() + margins.top + margins.bottom);
    cairo_clip(context);
    if (fOptions.drawPaper && fOnlyLayer == kInvalidUID) {
        Settle();
        cairo_set_source_rgb(context, 1, 1, 1);
        cairo_paint(context);
    }
    cairo_translate(context, -area.left, -area.top);
    if (fPageEvents) SendEvent(kDrawPageEvent, context, page, pageIndex);

    const bool forms = fOptions.formProvider && fOptions.formProvider->IsActive();
    if (forms) fOptions.formProvider->StartPage(pageIndex);

    // The master page behind: its items, moved from the master page's place to this page's, without those
    // that this spread overrides.
    InterfacePtr<IMasterPage> master(page, IID_IMASTERPAGE);
    if (master && master->GetMasterSpreadUID() != kInvalidUID) {
        const UIDRef masterSpread(db, master->GetMasterSpreadUID());
        InterfacePtr<ISpread> masterData(masterSpread, IID_ISPREAD);
        if (masterData && master->GetMasterPageIndex() < masterData->GetNumPages()) {
            const UIDRef masterPage(db, masterData->GetNthPageUID(master->GetMasterPageIndex()));
            const PMRect masterArea = PageArea(masterPage);
            std::vector<UID> overridden;
            InterfacePtr<IHierarchy> spreadTree(spread, IID_IHIERARCHY);
            std::vector<UID> all;
            if (spreadTree) spreadTree->GetDescendants(all);
            for (const UID uid : all) {
                InterfacePtr<IMasterOverride> overrideData(db, uid, IID_IMASTEROVERRIDE);
                if (overrideData && overrideData->GetMasterItemUID() != kInvalidUID)
                    overridden.push_back(overrideData->GetMasterItemUID());
            }
            cairo_save(context);
            cairo_translate(context, area.left - masterArea.left, area.top - masterArea.top);
            DrawLayers(context, masterSpread, master->GetMasterPageIndex(), false, &overridden);
            cairo_restore(context);
        }
    }
    fSpreadArea = &area;
    DrawLayers(context, spread, pageIndex, forms, nullptr);
    fSpreadArea = nullptr;
    if (forms) {
        FormDecision decision;
        std::vector<int32_t> pageForms;
        fOptions.formProvider->EndPage(decision, pageForms);
        if (fGroup) CloseGroup(context, decision);
    }
    if (fPageEvents) SendEvent(kDrawPageDoneEvent, context, page, pageIndex);
    cairo_restore(context);
    return cairo_status(context) == CAIRO_STATUS_SUCCESS;
}

bool Renderer::DrawSpreadArea(cairo_t* context, const UIDRef& spread, const PMRect& area)
{
    IDataBase* db = spread.GetDataBase();
    InterfacePtr<ISpread> spreadData(spread, IID_ISPREAD);
    if (!spreadData) return false;
    const DrawingDocument drawing(db);
    cairo_save(context);
    cairo_rectangle(context, 0, 0, area.Width(), area.Height());
    cairo_clip(context);
    for (int32_t i = 0; i < spreadData->GetNumPages(); ++i) {
        const UIDRef page(db, spreadData->GetNthPageUID(i));
        const PMRect pageArea = PageArea(page);
        cairo_save(context);
        cairo_translate(context, pageArea.left - area.left, pageArea.top - area.top);
        DrawPage(context, page);
        cairo_restore(context);
    }
    // What lies on the pasteboard, over the pages.
    UIDList loose(db);
    spreadData->GetItemsOnPasteboard(loose);
    cairo_translate(context, -area.left, -area.top);
    DrawItems(context, db, loose.UIDs(), -1, false);
    cairo_restore(context);
    return cairo_status(context) == CAIRO_STATUS_SUCCESS;
}
